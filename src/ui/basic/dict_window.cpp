/*
 * A two-pane window for editing the dictionary. It builds the section and item tree, the value
 * list and four buttons, then fills the tree once at the end of the constructor. Picking a tree
 * node runs nodeChanged(), which records the section and item and reloads the list.
 * updateButtons() follows both the node choice and the list selection. Add, edit and delete each
 * write through the session's book first and change the list only when the write succeeds, so the
 * list never shows a change the book refused.
 */
#include "dict_window.h"

#include "base/add_dict_dialog.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/dictionary.h"
#include "data/session.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace quorlin {

namespace {

// What failed, in front of the driver's words.
const QString ReadFailed = QStringLiteral("数据字典读取失败。\n");
// The same prefix serves both adding and editing.
const QString SaveFailed = QStringLiteral("数据项保存失败。\n");
const QString DeleteFailed = QStringLiteral("数据项删除失败。\n");

} // namespace

TFDict::TFDict(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui)
{
    // Object names give each widget a stable name, so they can be found with findChild().
    setObjectName(QStringLiteral("TFDict"));
    setWindowTitle(caption());
    setTitle(heading());
    setSubtitle(hint());

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("TreeDict"));
    m_tree->setHeaderLabel(QStringLiteral("分类"));
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    // A fixed width keeps the tree from taking the space the value list gets through its stretch
    // factor of 1 below.
    m_tree->setFixedWidth(190);

    m_nodeCaption = new QLabel(this);
    m_nodeCaption->setObjectName(QStringLiteral("lblNode"));
    QFont bold = m_nodeCaption->font();
    bold.setBold(true);
    m_nodeCaption->setFont(bold);
    // Ten pixels above the font height leave room for the border and padding, so the caption bar
    // keeps its height even while its text is empty.
    m_nodeCaption->setMinimumHeight(m_nodeCaption->fontMetrics().height() + 10);
    m_nodeCaption->setContentsMargins(8, 0, 8, 0);
    m_nodeCaption->setStyleSheet(
        QStringLiteral("QLabel { background: #eef1f6; border: 1px solid #c9d0dc; }"));

    m_values = new QListWidget(this);
    m_values->setObjectName(QStringLiteral("ListValues"));
    // Extended selection lets 删除 remove several values at once, while 修改 is only enabled for
    // exactly one.
    m_values->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_values->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_values->setAlternatingRowColors(true);

    auto makeButton = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        // Inside the dialog, Enter must not press whichever button last had focus, such as 删除.
        b->setAutoDefault(false);
        b->setMinimumWidth(84);
        return b;
    };
    m_add = makeButton(QStringLiteral("增加"), "BtnAdd");
    m_edit = makeButton(QStringLiteral("修改"), "BtnEdit");
    m_delete = makeButton(QStringLiteral("删除"), "BtnDelete");
    m_close = makeButton(QStringLiteral("关闭"), "BtnClose");

    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    right->addWidget(m_nodeCaption);
    right->addWidget(m_values, 1);

    auto *buttons = new QVBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(m_add);
    buttons->addWidget(m_edit);
    buttons->addWidget(m_delete);
    // The stretch pushes 关闭 to the bottom, apart from the editing buttons.
    buttons->addStretch(1);
    buttons->addWidget(m_close);

    auto *panes = new QHBoxLayout;
    panes->setSpacing(10);
    panes->addWidget(m_tree);
    panes->addLayout(right, 1);
    panes->addLayout(buttons);
    body()->addLayout(panes, 1);

    // Only the new current node is passed on; the previous one is not needed.
    connect(m_tree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { nodeChanged(node); });
    connect(m_values, &QListWidget::itemSelectionChanged, this, &TFDict::updateButtons);
    connect(m_values, &QListWidget::itemDoubleClicked, this, &TFDict::editValue);
    connect(m_add, &QPushButton::clicked, this, &TFDict::addValue);
    connect(m_edit, &QPushButton::clicked, this, &TFDict::editValue);
    connect(m_delete, &QPushButton::clicked, this, &TFDict::deleteValues);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    resize(660, 480);
    // This must run after every widget above exists, because nodeChanged() and updateButtons() use
    // the label, the list and all the buttons.
    reloadTree();
}

QString TFDict::caption()
{
    return QStringLiteral("数据字典");
}

QString TFDict::heading()
{
    return QStringLiteral("基本数据配置窗口");
}

QString TFDict::hint()
{
    return QStringLiteral("左边为分类选择,右边为具体项目数据,可以进行增加,删除,编辑等操作");
}

void TFDict::reloadTree()
{
    QList<DictSection> sections;
    // When the read fails, `sections` stays empty and the tree ends up empty rather than keeping
    // stale nodes.
    RunReported(m_ui, ReadFailed, [&] { sections = LoadDictTree(m_session.book()); });
    // Blocking signals stops clear() and the inserts from calling nodeChanged() on each change;
    // the single explicit nodeChanged(nullptr) below resets the state once instead.
    const QSignalBlocker block(m_tree);
    m_tree->clear();
    for (const DictSection &section : std::as_const(sections)) {
        auto *top = new QTreeWidgetItem(m_tree, {section.name});
        for (const QString &item : section.items)
            new QTreeWidgetItem(top, {item});
    }
    m_tree->expandAll();
    nodeChanged(nullptr);
}

void TFDict::nodeChanged(QTreeWidgetItem *node)
{
    m_nodeCaption->setText(node ? node->text(0) : QString());
    // The tree has two levels, and only a child node (an item) names a section and an item. For
    // example, picking item "X" under section "S" gives m_section "S" and m_item "X".
    if (node && node->parent()) {
        m_section = node->parent()->text(0);
        m_item = node->text(0);
    } else {
        // A section (or nothing) selected: no values to show or change.
        m_section.clear();
        m_item.clear();
    }
    loadValues();
}

void TFDict::loadValues()
{
    QList<DictValue> rows;
    // Without an item, nothing is read and the list simply ends up empty.
    if (!m_item.isEmpty())
        RunReported(m_ui, ReadFailed, [&] { rows = LoadDictValues(m_session.book(), m_section, m_item); });
    m_values->clear();
    for (const DictValue &row : std::as_const(rows)) {
        auto *entry = new QListWidgetItem(row.content, m_values);
        // The row ID travels with each list entry, so edit and delete can address the stored value
        // without searching by its text.
        entry->setData(RowIdRole, row.id);
    }
    updateButtons();
}

void TFDict::updateButtons()
{
    // For example, three selected values enable 删除 but not 修改. With no item chosen, all three
    // buttons are off, whatever is selected.
    const int selected = int(m_values->selectedItems().size());
    m_add->setEnabled(!m_item.isEmpty());
    m_edit->setEnabled(!m_item.isEmpty() && selected == 1);
    m_delete->setEnabled(!m_item.isEmpty() && selected > 0);
}

bool TFDict::selectItem(const QString &section, const QString &item)
{
    for (int i = 0; i < m_tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem *top = m_tree->topLevelItem(i);
        // Sections with the same name are all searched in turn. The first child whose text matches
        // in any of them wins.
        if (top->text(0) != section)
            continue;
        for (int j = 0; j < top->childCount(); ++j) {
            if (top->child(j)->text(0) == item) {
                // Changing the current item raises currentItemChanged, which runs nodeChanged()
                // and loads that item's values.
                m_tree->setCurrentItem(top->child(j));
                return true;
            }
        }
    }
    return false;
}

int TFDict::selectValues(const QStringList &texts)
{
    // Clearing first means only matching entries end up selected. Each matching list entry counts
    // once, so two entries with the same text give 2.
    m_values->clearSelection();
    int found = 0;
    for (int i = 0; i < m_values->count(); ++i) {
        QListWidgetItem *entry = m_values->item(i);
        if (texts.contains(entry->text())) {
            entry->setSelected(true);
            ++found;
        }
    }
    return found;
}

QStringList TFDict::valueTexts() const
{
    QStringList texts;
    for (int i = 0; i < m_values->count(); ++i)
        texts << m_values->item(i)->text();
    return texts;
}

QString TFDict::askValue(const QString &text)
{
    TFAddDict dialog(this);
    dialog.setText(text);
    // Cancelling and an accepted empty text both come back empty. Callers treat either one as "do
    // nothing".
    if (m_ui.runDialog(dialog) != QDialog::Accepted)
        return {};
    return dialog.text();
}

void TFDict::addValue()
{
    if (m_item.isEmpty())
        return;
    const QString text = askValue(QString());
    // An empty text is never saved.
    if (text.isEmpty())
        return;
    int id = 0;
    if (!RunReported(m_ui, SaveFailed, [&] { id = AddDictValue(m_session.book(), m_section, m_item, text); }))
        return;
    // The new row's ID comes back, so the value can be edited or deleted at once.
    auto *entry = new QListWidgetItem(text, m_values);
    entry->setData(RowIdRole, id);
    m_values->clearSelection();
    // In extended selection, making the entry current also selects it, so after clearSelection()
    // it is the only value selected and 修改 becomes enabled.
    m_values->setCurrentItem(entry);
    m_values->scrollToItem(entry);
}

void TFDict::editValue()
{
    const QList<QListWidgetItem *> selected = m_values->selectedItems();
    if (m_item.isEmpty() || selected.size() != 1)
        return;
    QListWidgetItem *entry = selected.first();
    const QString text = askValue(entry->text());
    // An unchanged text skips the write altogether.
    if (text.isEmpty() || text == entry->text())
        return;
    bool updated = false;
    if (!RunReported(m_ui, SaveFailed, [&] {
            updated = UpdateDictValue(m_session.book(), entry->data(RowIdRole).toInt(), text);
        }))
        return;
    // A write that succeeded but touched no row (`updated` false) reloads the list instead of
    // renaming an entry that no longer exists.
    if (!updated) {
        // Someone else removed it meanwhile: show what the book holds now.
        loadValues();
        return;
    }
    entry->setText(text);
}

void TFDict::deleteValues()
{
    QList<QListWidgetItem *> selected = m_values->selectedItems();
    if (m_item.isEmpty() || selected.isEmpty())
        return;
    // From the last to the first, as they stand in the list.
    std::sort(selected.begin(), selected.end(),
              [this](QListWidgetItem *a, QListWidgetItem *b) { return m_values->row(a) > m_values->row(b); });
    // IDs are collected in the sorted order, last row first.
    QList<int> ids;
    for (QListWidgetItem *entry : std::as_const(selected))
        ids << entry->data(RowIdRole).toInt();
    // When the delete fails, the list is left exactly as it was, selection included.
    if (!RunReported(m_ui, DeleteFailed, [&] { DeleteDictValues(m_session.book(), ids); }))
        return;
    for (QListWidgetItem *entry : std::as_const(selected))
        delete m_values->takeItem(m_values->row(entry));
    // The selection is now empty, so 修改 and 删除 must turn off.
    updateButtons();
}

} // namespace quorlin
