/*
 * Edits the print configuration: the kinds sit in a tree, and the chosen kind's template file
 * names sit in a list. m_config holds the whole configuration, and m_kind is the index of the
 * chosen kind in m_config.kinds, or -1 for none. Each edit changes the list widget first;
 * syncFromList then copies the list back into m_config so the two stay equal, and save writes
 * m_config. Reading waits for the first show, so setKind called before then only records the
 * wanted kind for load. Button enabling follows the chosen kind and the number of selected rows.
 */
#include "report_config_window.h"

#include "base/gradient.h"
#include "base/interaction.h"
#include "data/session.h"
#include "print_design_hook.h"

#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorlin {

namespace {

// The heading band of the window, painted like the guided dialogs' header.
class HeadingBand : public QWidget
{
public:
    // The height is fixed at 73, so the band keeps its size when the window is resized; the
    // explanation label takes the spare height with stretch 1 and wraps.
    HeadingBand(const QString &title, const QString &text, QWidget *parent) : QWidget(parent)
    {
        setFixedHeight(73);
        auto *heading = new QLabel(title, this);
        heading->setObjectName(QStringLiteral("lblHeading"));
        QFont bold = heading->font();
        bold.setBold(true);
        bold.setPointSizeF(bold.pointSizeF() * 1.15);
        heading->setFont(bold);
        auto *explanation = new QLabel(text, this);
        explanation->setObjectName(QStringLiteral("lblExplanation"));
        explanation->setWordWrap(true);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(18, 10, 18, 8);
        layout->setSpacing(4);
        layout->addWidget(heading);
        layout->addWidget(explanation, 1);
    }

protected:
    // The gradient fills the whole widget rect, behind both labels.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        paintStripedGradient(p, rect(), QColor(240, 240, 240), QColor(199, 205, 220));
    }
};

} // namespace

// Builds the widgets only; the configuration file is read on the first show, in load.
TFReportConfig::TFReportConfig(Session &session, Interaction &ui, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui)
{
    setObjectName(QStringLiteral("TFReportConfig"));
    setWindowTitle(caption());
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto *band = new HeadingBand(heading(), explanation(), this);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("tvKinds"));
    m_tree->setHeaderLabel(QStringLiteral("打印分类"));
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setMinimumWidth(170);

    m_kindLabel = new QLabel(this);
    m_kindLabel->setObjectName(QStringLiteral("lblKind"));
    QFont bold = m_kindLabel->font();
    bold.setBold(true);
    m_kindLabel->setFont(bold);
    auto *listCaption = new QLabel(QStringLiteral("打印模板："), this);
    listCaption->setStyleSheet(QStringLiteral("color: #4a5568;"));

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstTemplates"));
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->setUniformItemSizes(true);

    auto *actionColumn = new QVBoxLayout;
    actionColumn->setSpacing(6);
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnAdd"), QStringLiteral("增加"), &TFReportConfig::addTemplate));
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnDelete"), QStringLiteral("删除"), &TFReportConfig::removeTemplates));
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnEdit"), QStringLiteral("编辑"), &TFReportConfig::editTemplate));
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnCopy"), QStringLiteral("复制"), &TFReportConfig::copyTemplates));
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnRename"), QStringLiteral("重命名"), &TFReportConfig::renameTemplate));
    actionColumn->addSpacing(10);
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnUp"), QStringLiteral("向上移"), &TFReportConfig::moveUp));
    actionColumn->addWidget(
        makeButton(QStringLiteral("btnDown"), QStringLiteral("向下移"), &TFReportConfig::moveDown));
    actionColumn->addStretch(1);

    auto *listRow = new QHBoxLayout;
    listRow->setSpacing(10);
    listRow->addWidget(m_list, 1);
    listRow->addLayout(actionColumn);

    auto *right = new QWidget(this);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    rightLayout->setSpacing(6);
    auto *kindRow = new QHBoxLayout;
    auto *kindCaption = new QLabel(QStringLiteral("打印分类："), this);
    kindCaption->setStyleSheet(QStringLiteral("color: #4a5568;"));
    kindRow->addWidget(kindCaption);
    kindRow->addWidget(m_kindLabel, 1);
    rightLayout->addLayout(kindRow);
    rightLayout->addWidget(listCaption);
    rightLayout->addLayout(listRow, 1);

    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("spConfig"));
    splitter->setChildrenCollapsible(false);
    splitter->addWidget(m_tree);
    splitter->addWidget(right);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 420});

    // Save gets no slot through makeButton because save returns bool and makeButton only takes a
    // void member; the lambda drops the result.
    QPushButton *saveButton = makeButton(QStringLiteral("btnSave"), QStringLiteral("保存"), nullptr);
    connect(saveButton, &QPushButton::clicked, this, [this] { save(); });
    QPushButton *closeButton = makeButton(QStringLiteral("btnClose"), QStringLiteral("关闭"), nullptr);
    // Close rejects the dialog; list changes not yet saved to the file are dropped with m_config.
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    auto *bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(saveButton);
    bottom->addWidget(closeButton);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(14, 12, 14, 12);
    body->setSpacing(12);
    body->addWidget(splitter, 1);
    body->addLayout(bottom);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(band);
    outer->addWidget(line);
    outer->addLayout(body, 1);

    // The lambda ignores the item arguments; kindChosen reads the current item itself.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] { kindChosen(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, &TFReportConfig::updateButtons);
    // A double-click opens the designer; editTemplate does nothing unless exactly one row is
    // selected.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { editTemplate(); });
    resize(700, 540);
    // m_kind is still -1 here, so every button that needs a kind starts disabled.
    updateButtons();
}

QString TFReportConfig::caption()
{
    return QStringLiteral("打印配置");
}

QString TFReportConfig::heading()
{
    return QStringLiteral("打印配置窗口");
}

QString TFReportConfig::explanation()
{
    return QStringLiteral("左边为打印分类选择,右边为具体项目打印模板，可以添加,删除,编辑等操作");
}

QString TFReportConfig::readErrorMessage()
{
    return QStringLiteral("读入配置文件出错。现已读入默认配置！");
}

QString TFReportConfig::editMissingMessage()
{
    return QStringLiteral("当前模板文件不存在。");
}

QString TFReportConfig::copyFailedMessage()
{
    return QStringLiteral("不能复制模板文件，可能已经存在此文件名。");
}

QString TFReportConfig::askRemoveMissingMessage()
{
    return QStringLiteral("模板文件不存在，是否要删除此模板配置。");
}

QString TFReportConfig::renameFailedMessage()
{
    return QStringLiteral("不能修改此模板名，可能名称重复。");
}

// Registers each button under its object name; updateButtons finds the buttons by these names, so
// the names it uses must stay registered here.
QPushButton *TFReportConfig::makeButton(const QString &name, const QString &text,
                                        void (TFReportConfig::*slot)())
{
    auto *button = new QPushButton(text, this);
    button->setObjectName(name);
    // Without autoDefault, Enter in the dialog does not press a list button.
    button->setAutoDefault(false);
    button->setMinimumWidth(84);
    if (slot)
        connect(button, &QPushButton::clicked, this, slot);
    m_buttons.insert(name, button);
    return button;
}

// Before load only the name is stored; load picks it up. After load the tree selection changes at
// once.
void TFReportConfig::setKind(const QString &kind)
{
    m_wantedKind = kind;
    if (m_loaded)
        selectKind(kind);
}

void TFReportConfig::setDesignerOpener(
    std::function<void(Interaction &, const QString &, const ReportDataSets *, QWidget *)> open)
{
    m_openDesigner = std::move(open);
}

QString TFReportConfig::templateDir() const
{
    return ReportTemplateDir(session().appDir());
}

// Loads only on the first show; later shows keep the edits in progress.
void TFReportConfig::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    if (!m_loaded)
        load();
}

// The flag is set first, so a setKind during or after load selects at once.
void TFReportConfig::load()
{
    m_loaded = true;
    const LoadedReportConfig loaded = LoadReportConfig(ReportConfigPath(session().appDir()));
    // An unreadable file is still followed by taking loaded.config.
    if (loaded.status == ReportConfigStatus::Unreadable)
        m_ui.message(readErrorMessage(), QString(), MsgIcon::Information);
    m_config = loaded.config;
    // Default kinds absent from the file are appended, so the tree always offers them.
    m_config.addMissingDefaultKinds();

    // Blocked so that clearing and setting the current item do not run kindChosen on a half-built
    // tree; kindChosen is called once at the end instead.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    // The old index refers to the configuration just replaced.
    m_kind = -1;
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    for (const PrintKind &kind : std::as_const(m_config.kinds))
        m_tree->addTopLevelItem(new QTreeWidgetItem(QStringList{kind.name}));
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i)
        m_tree->topLevelItem(i)->setIcon(0, icon);
    // The first kind is the default; a wanted kind replaces it only on an exact name match. An
    // empty tree leaves no current item.
    QTreeWidgetItem *first = m_tree->topLevelItemCount() ? m_tree->topLevelItem(0) : nullptr;
    if (!m_wantedKind.isEmpty()) {
        const QList<QTreeWidgetItem *> found = m_tree->findItems(m_wantedKind, Qt::MatchExactly);
        if (!found.isEmpty())
            first = found.first();
    }
    if (first)
        m_tree->setCurrentItem(first);
    // With no current item this sets m_kind to -1 and empties the list.
    kindChosen();
}

void TFReportConfig::selectKind(const QString &kind)
{
    const QList<QTreeWidgetItem *> found = m_tree->findItems(kind, Qt::MatchExactly);
    if (!found.isEmpty())
        m_tree->setCurrentItem(found.first());
}

QString TFReportConfig::currentKind() const
{
    // Empty when no kind is chosen.
    return m_kind >= 0 ? m_config.kinds.at(m_kind).name : QString();
}

void TFReportConfig::kindChosen()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    // The index comes from the kind name through m_config.indexOf, not from the tree row.
    m_kind = item ? m_config.indexOf(item->text(0)) : -1;
    m_kindLabel->setText(currentKind());
    fillList(m_kind >= 0 ? m_config.kinds.at(m_kind).templates : QStringList());
}

void TFReportConfig::fillList(const QStringList &entries, const QList<int> &selected)
{
    // Blocked so itemSelectionChanged does not fire for every item added or selected;
    // updateButtons runs once at the end.
    const QSignalBlocker block(m_list);
    m_list->clear();
    const QIcon icon = style()->standardIcon(QStyle::SP_FileIcon);
    for (const QString &entry : entries)
        m_list->addItem(new QListWidgetItem(icon, entry));
    // Rows past the end are skipped, because item() gives null for them.
    for (int row : selected)
        if (QListWidgetItem *item = m_list->item(row))
            item->setSelected(true);
    // NoUpdate moves the current row without changing the selection just set.
    if (!selected.isEmpty())
        m_list->setCurrentRow(selected.first(), QItemSelectionModel::NoUpdate);
    updateButtons();
}

QStringList TFReportConfig::listedTemplates() const
{
    QStringList entries;
    for (int i = 0; i < m_list->count(); ++i)
        entries.append(m_list->item(i)->text());
    return entries;
}

void TFReportConfig::syncFromList()
{
    // The list widget is the source: its names replace the current kind's templates. Every list
    // edit must end here, or save would write the old list.
    if (m_kind >= 0)
        m_config.kinds[m_kind].templates = listedTemplates();
    updateButtons();
}

QList<int> TFReportConfig::selectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->isSelected())
            rows.append(i);
    return rows;
}

void TFReportConfig::selectRows(const QList<int> &rows)
{
    m_list->clearSelection();
    for (int row : rows)
        if (QListWidgetItem *item = m_list->item(row))
            item->setSelected(true);
    if (!rows.isEmpty())
        m_list->setCurrentRow(rows.first(), QItemSelectionModel::NoUpdate);
}

void TFReportConfig::updateButtons()
{
    // For example, with two rows selected, delete, copy and the moves are on, while edit and
    // rename are off.
    const int selected = static_cast<int>(selectedRows().size());
    const bool hasKind = m_kind >= 0;
    m_buttons.value(QStringLiteral("btnAdd"))->setEnabled(hasKind);
    for (const char *name : {"btnDelete", "btnCopy", "btnUp", "btnDown"})
        m_buttons.value(QLatin1String(name))->setEnabled(hasKind && selected > 0);
    for (const char *name : {"btnEdit", "btnRename"})
        m_buttons.value(QLatin1String(name))->setEnabled(hasKind && selected == 1);
}

void TFReportConfig::addTemplate()
{
    if (m_kind < 0)
        return;
    // The dialog opens in the template folder, filtered to .fr3 files.
    const QString file =
        m_ui.openFileName(QStringLiteral("打开"), templateDir(), QStringLiteral("fr3 (*.fr3)"));
    // An empty result, such as a cancelled dialog, adds nothing.
    if (file.isEmpty())
        return;
    // Only the file name is listed, not its folder, and the file is not copied; edit, copy and
    // rename look the name up under templateDir().
    m_list->addItem(
        new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), QFileInfo(file).fileName()));
    syncFromList();
}

void TFReportConfig::removeTemplates()
{
    const QList<int> rows = selectedRows();
    // Rows are taken from the highest down, so each removal leaves the lower rows still to remove
    // in place; for rows {1, 3}, row 3 goes first. The template files on disk stay.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete m_list->takeItem(*it);
    syncFromList();
}

void TFReportConfig::editTemplate()
{
    const QList<int> rows = selectedRows();
    if (rows.size() != 1)
        return;
    const QString name = m_list->item(rows.first())->text();
    // A listed name without a file gets an error and no designer.
    if (!TemplateFileExists(templateDir(), name)) {
        m_ui.message(editMissingMessage(), QString(), MsgIcon::Error);
        return;
    }
    // The designer gets no data sets, so its field lists and sample data have nothing bound.
    const QString path = templateDir() + name;
    if (m_openDesigner)
        m_openDesigner(m_ui, path, nullptr, this);
    else
        OpenTemplateDesigner(m_ui, path, nullptr, this);
}

void TFReportConfig::copyTemplates()
{
    const QList<int> rows = selectedRows();
    // Highest row first: removing a missing entry then cannot shift rows still to process. New
    // copies are appended after all selected rows, so they do not disturb them either. For rows
    // {0, 2}, a copy of row 2 goes to row 3 and row 0 is still row 0.
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const QString name = m_list->item(*it)->text();
        const TemplateFileChange change = CopyTemplateFile(templateDir(), name);
        switch (change.result) {
        case TemplateFileResult::Done:
            // The copy's new name comes from CopyTemplateFile and is listed at the end.
            m_list->addItem(new QListWidgetItem(style()->standardIcon(QStyle::SP_FileIcon), change.newName));
            break;
        case TemplateFileResult::Failed:
            m_ui.message(copyFailedMessage(), QString(), MsgIcon::Question);
            break;
        case TemplateFileResult::SourceMissing:
            // When the source file is gone, the user may drop the entry; answering no keeps it.
            if (m_ui.askYesNo(askRemoveMissingMessage(), QString(), MsgIcon::Question))
                delete m_list->takeItem(*it);
            break;
        }
        // Synced after each row, so m_config matches the list even when a later row stops at a
        // message.
        syncFromList();
    }
}

void TFReportConfig::renameTemplate()
{
    const QList<int> rows = selectedRows();
    if (rows.size() != 1)
        return;
    QListWidgetItem *item = m_list->item(rows.first());
    const QString name = item->text();
    // A missing file cannot be renamed; the user may remove the entry instead.
    if (!TemplateFileExists(templateDir(), name)) {
        if (m_ui.askYesNo(askRemoveMissingMessage(), QString(), MsgIcon::Question)) {
            delete m_list->takeItem(rows.first());
            syncFromList();
        }
        return;
    }
    // The prompt starts from the name without its extension.
    const std::optional<QString> newName =
        m_ui.inputText(QStringLiteral("修改模板名称窗口"), QStringLiteral("请输入新的名称:"),
                       TemplateNameWithoutExtension(name));
    // A cancelled prompt (no value) or an empty name changes nothing.
    if (!newName || newName->isEmpty())
        return;
    // The file is renamed on disk at once; only the listed name waits for save.
    const TemplateFileChange change = RenameTemplateFile(templateDir(), name, *newName);
    if (change.result != TemplateFileResult::Done) {
        m_ui.message(renameFailedMessage(), QString(), MsgIcon::Information);
        return;
    }
    // The list shows the name RenameTemplateFile reports, not the typed text.
    item->setText(change.newName);
    syncFromList();
}

void TFReportConfig::move(bool up)
{
    // MoveTemplateEntries works on a copy of the names and the selected rows, and returns the new
    // order and the rows to select.
    const MovedEntries moved = MoveTemplateEntries(listedTemplates(), selectedRows(), up);
    // When nothing can move, the list and its selection stay as they are.
    if (!moved.moved)
        return;
    // The list is rebuilt with the moved rows still selected, then copied into m_config.
    fillList(moved.entries, moved.selected);
    syncFromList();
}

void TFReportConfig::moveUp()
{
    move(true);
}

void TFReportConfig::moveDown()
{
    move(false);
}

bool TFReportConfig::save()
{
    QString error;
    // The whole configuration is written, every kind included, not only the one shown; a failure
    // shows the writer's error text.
    if (!SaveReportConfig(m_config, ReportConfigPath(session().appDir()), &error)) {
        m_ui.error(error);
        return false;
    }
    return true;
}

void OpenReportConfig(Session &session, Interaction &ui, QWidget *parent, const QString &kind)
{
    // The window lives on the stack for the modal run.
    TFReportConfig window(session, ui, parent);
    // The kind is set before the first show, so load selects it.
    if (!kind.isEmpty())
        window.setKind(kind);
    ui.runDialog(window);
}

} // namespace quorlin
