/*
 * A system settings dialog with a general page and four grid pages over the open book's view
 * settings. Decimal choices change the session settings at once and emit decimalsChanged, while
 * the two switches are copied and everything is saved to storage only on 确认. A grid page is loaded
 * from the book each time its tab becomes current, and every cell edit is written to the book at
 * once through itemChanged; m_filling keeps programmatic fills from counting as edits. reloadPage,
 * expandAll and collapseAll treat the tab index as a Page value, and m_grids, m_models and
 * pageNames are indexed by it, so tabs are added in the order of the enum.
 */
#include "sys_config_dialog.h"

#include "app/settings_store.h"
#include "app/view_settings.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/money_format.h"
#include "data/session.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Used for row numbers, default names and group rows, which the user cannot edit.
QStandardItem *readOnly(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(false);
    return item;
}

QStandardItem *numberItem(int value)
{
    auto *item = readOnly(QString::number(value));
    item->setData(value, Qt::UserRole + 2);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// The value the row holds in the book, to put back when a change is refused.
constexpr int StoredRole = Qt::UserRole + 4;

// The tick can be toggled but not edited as text; StoredRole keeps the state held in the book, so
// itemChanged can tell a real toggle from other item changes and put the state back when a write
// fails.
QStandardItem *tickItem(bool checked)
{
    auto *item = new QStandardItem;
    item->setEditable(false);
    item->setCheckable(true);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    item->setData(checked, StoredRole);
    return item;
}

// StoredRole keeps the text held in the book, which itemChanged compares against and restores.
QStandardItem *textItem(const QString &text)
{
    auto *item = new QStandardItem(text);
    item->setEditable(true);
    item->setData(text, StoredRole);
    return item;
}

// These pages show fields grouped under their page or table name; the page-name page is a flat
// list.
bool isGrouped(TFSysConfig::Page page)
{
    return page == TFSysConfig::CaptionsPage || page == TFSysConfig::HiddenPage ||
           page == TFSysConfig::SearchPage;
}

// Any page other than Hidden or Search maps to Captions.
FieldSettingsPage fieldPageOf(TFSysConfig::Page page)
{
    switch (page) {
    case TFSysConfig::HiddenPage:
        return FieldSettingsPage::Hidden;
    case TFSysConfig::SearchPage:
        return FieldSettingsPage::Search;
    default:
        break;
    }
    return FieldSettingsPage::Captions;
}

// Three columns for each grid page; the general page has no grid and gets none.
QStringList gridHeaders(TFSysConfig::Page page)
{
    switch (page) {
    case TFSysConfig::CaptionsPage:
        return {QStringLiteral("序号"), QStringLiteral("默认名称"), QStringLiteral("显示名")};
    case TFSysConfig::HiddenPage:
        return {QStringLiteral("序号"), QStringLiteral("字段名称"), QStringLiteral("是否隐藏")};
    case TFSysConfig::PageNamesPage:
        return {QStringLiteral("序号"), QStringLiteral("默认显示名"), QStringLiteral("显示名")};
    case TFSysConfig::SearchPage:
        return {QStringLiteral("序号"), QStringLiteral("字段名称"), QStringLiteral("是否查找")};
    case TFSysConfig::GeneralPage:
        break;
    }
    return {};
}

// The line under a grid page saying what the page does and when a change counts.
QString gridHint(TFSysConfig::Page page)
{
    switch (page) {
    case TFSysConfig::CaptionsPage:
        return QStringLiteral("双击“显示名”修改表格列的标题。修改立即保存，窗口下次打开时生效。");
    case TFSysConfig::HiddenPage:
        return QStringLiteral("勾选的字段在表格中隐藏。修改立即保存，窗口下次打开时生效。");
    case TFSysConfig::PageNamesPage:
        return QStringLiteral("双击“显示名”修改页面名。修改立即保存。");
    case TFSysConfig::SearchPage:
        return QStringLiteral("勾选的字段参与关键字查找。修改立即保存，窗口下次打开时生效。");
    case TFSysConfig::GeneralPage:
        break;
    }
    return {};
}

// Fixed sample values for the line under the decimal choices.
const double MoneySample = 12345.6789;
const double QuantitySample = 1234.5;

} // namespace

TFSysConfig::TFSysConfig(Session &session, Interaction &ui, QWidget *parent)
    : TFbaseDialog(session, parent), m_ui(ui)
{
    setObjectName(QStringLiteral("TFSysConfig"));
    setWindowTitle(QStringLiteral("系统设置"));

    m_pages = new QTabWidget(this);
    m_pages->setObjectName(QStringLiteral("pcSysConfig"));
    // Tabs are added before currentChanged is connected, so the first tab becoming current here
    // does not load anything; the first load happens in showEvent.
    m_pages->addTab(makeGeneralPage(), QStringLiteral("系统设置"));
    m_pages->addTab(makeGridPage(CaptionsPage), QStringLiteral("自定义字段"));
    m_pages->addTab(makeGridPage(HiddenPage), QStringLiteral("隐藏字段"));
    m_pages->addTab(makeGridPage(PageNamesPage), QStringLiteral("页面名"));
    m_pages->addTab(makeGridPage(SearchPage), QStringLiteral("查询设置"));

    auto *ok = new QPushButton(QStringLiteral("确认"), this);
    ok->setObjectName(QStringLiteral("btnOk"));
    ok->setDefault(true);
    auto *cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    cancel->setAutoDefault(false);
    for (QPushButton *b : {ok, cancel})
        b->setMinimumWidth(88);
    connect(ok, &QPushButton::clicked, this, &TFSysConfig::confirm);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);

    // Each switch to a grid tab reloads it from the book, so the page shows what is stored now.
    connect(m_pages, &QTabWidget::currentChanged, this, &TFSysConfig::reloadPage);
    resize(660, 500);
}

QWidget *TFSysConfig::makeGeneralPage()
{
    auto *page = new QWidget(this);
    page->setObjectName(QStringLiteral("tsSystem"));

    auto *group = new QGroupBox(QStringLiteral(" 常规设置 "), page);
    group->setObjectName(QStringLiteral("gbGeneral"));

    auto makeCombo = [group](const char *name) {
        auto *combo = new QComboBox(group);
        combo->setObjectName(QString::fromLatin1(name));
        // Nine items, so the index of an item equals its number of decimal places.
        for (int i = 0; i <= 8; ++i)
            combo->addItem(QString::number(i));
        combo->setMinimumWidth(90);
        return combo;
    };
    m_hnum = makeCombo("cbHNum");
    m_pnum = makeCombo("cbPNum");
    m_checkProdName = new QCheckBox(QStringLiteral("检查商品是否重复"), group);
    m_checkProdName->setObjectName(QStringLiteral("chkCheckProdName"));
    m_checkUpdate = new QCheckBox(QStringLiteral("是否自动检查更新"), group);
    m_checkUpdate->setObjectName(QStringLiteral("chkCheckUpdate"));
    m_sample = new QLabel(group);
    m_sample->setObjectName(QStringLiteral("lblSample"));
    m_sample->setStyleSheet(QStringLiteral("color: #4a5568;"));

    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setHorizontalSpacing(14);
    form->setVerticalSpacing(12);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(QStringLiteral("货币小数点位数："), m_hnum);
    form->addRow(QStringLiteral("数量小数点位数："), m_pnum);
    form->addRow(QString(), m_sample);
    form->addRow(QString(), m_checkProdName);
    form->addRow(QString(), m_checkUpdate);

    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setContentsMargins(24, 18, 24, 18);
    groupLayout->addLayout(form);

    auto *note =
        new QLabel(QStringLiteral("小数位数选定后立即生效；按“确认”后保存，下次启动时仍然使用。"), page);
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: #6b7280;"));

    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    layout->addWidget(group);
    layout->addWidget(note);
    layout->addStretch(1);

    // currentIndexChanged also fires when showEvent sets the stored values; the slots ignore it
    // while m_filling is set.
    connect(m_hnum, &QComboBox::currentIndexChanged, this, &TFSysConfig::moneyDecimalsChosen);
    connect(m_pnum, &QComboBox::currentIndexChanged, this, &TFSysConfig::quantityDecimalsChosen);
    return page;
}

// Builds one grid page, registering its view and model under the page's index; only the captions
// page gets the 恢复默认值 button.
QWidget *TFSysConfig::makeGridPage(Page page)
{
    static const char *const pageNames[] = {"tsSystem", "tsCaptions", "tsHidden", "tsPageNames", "tsSearch"};
    auto *w = new QWidget(this);
    w->setObjectName(QString::fromLatin1(pageNames[page]));

    auto *model = new QStandardItemModel(w);
    model->setHorizontalHeaderLabels(gridHeaders(page));
    // All four models share one slot, which finds the page by comparing the item's model.
    connect(model, &QStandardItemModel::itemChanged, this, &TFSysConfig::itemChanged);
    QTreeView *view = makeGrid(page, model, w);
    m_grids[page] = view;
    m_models[page] = model;

    auto *hint = new QLabel(w);
    hint->setWordWrap(true);
    hint->setStyleSheet(QStringLiteral("color: #6b7280;"));
    hint->setText(gridHint(page));

    auto *bottom = new QHBoxLayout;
    bottom->addWidget(hint, 1);
    if (page == CaptionsPage) {
        m_restore = new QPushButton(QStringLiteral("恢复默认值"), w);
        m_restore->setObjectName(QStringLiteral("btnRestoreDefault"));
        m_restore->setAutoDefault(false);
        connect(m_restore, &QPushButton::clicked, this, &TFSysConfig::restoreDefaultNames);
        bottom->addWidget(m_restore);
    }

    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    layout->addWidget(view, 1);
    layout->addLayout(bottom);
    return w;
}

QTreeView *TFSysConfig::makeGrid(Page page, QStandardItemModel *model, QWidget *parent)
{
    auto *view = new QTreeView(parent);
    view->setObjectName(QStringLiteral("grid"));
    view->setModel(model);
    view->setAlternatingRowColors(true);
    view->setUniformRowHeights(true);
    // Expansion markers appear only on grouped pages, where the first column also holds group
    // names and is made wider.
    view->setRootIsDecorated(isGrouped(page));
    view->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::SelectedClicked);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->header()->setDefaultAlignment(Qt::AlignCenter);
    view->setColumnWidth(0, isGrouped(page) ? 150 : 70);
    if (page == HiddenPage || page == SearchPage) {
        // A narrow tick column at the right; the names take the room.
        view->header()->setStretchLastSection(false);
        view->header()->setSectionResizeMode(1, QHeaderView::Stretch);
        view->header()->setSectionResizeMode(2, QHeaderView::Fixed);
        view->setColumnWidth(2, 90);
    } else {
        view->header()->setStretchLastSection(true);
        view->setColumnWidth(1, 200);
    }
    if (isGrouped(page)) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        // The requested position is in viewport coordinates, which showGridMenu maps to the
        // screen.
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, page](const QPoint &pos) { showGridMenu(page, pos); });
    }
    return view;
}

QTreeView *TFSysConfig::grid(Page page) const
{
    // The general page has no grid, so callers get nullptr and must check for it.
    return page == GeneralPage ? nullptr : m_grids[page];
}

QStandardItemModel *TFSysConfig::model(Page page) const
{
    return page == GeneralPage ? nullptr : m_models[page];
}

// Runs once, on the first show. The session's values are put into the controls with m_filling set,
// so setting the combo indices neither writes back nor emits decimalsChanged; stored decimal
// counts go through ClampDecimals before being used as an index. The current tab is then loaded,
// which does nothing while it is the general page.
void TFSysConfig::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    if (m_loaded)
        return;
    m_loaded = true;
    const SettingsValues &s = session().settings;
    m_filling = true;
    m_hnum->setCurrentIndex(ClampDecimals(s.hnum));
    m_pnum->setCurrentIndex(ClampDecimals(s.pnum));
    m_checkProdName->setChecked(s.checkProdName);
    m_checkUpdate->setChecked(s.checkUpdate);
    m_filling = false;
    showSample();
    reloadPage(m_pages->currentIndex());
}

void TFSysConfig::moneyDecimalsChosen(int index)
{
    // An index of -1 comes from a combo with no current item and is ignored.
    if (m_filling || index < 0)
        return;
    // Written to the session at once; it reaches storage only when 确认 saves.
    session().settings.hnum = ClampDecimals(index);
    showSample();
    emit decimalsChanged();
}

void TFSysConfig::quantityDecimalsChosen(int index)
{
    if (m_filling || index < 0)
        return;
    session().settings.pnum = ClampDecimals(index);
    showSample();
    emit decimalsChanged();
}

void TFSysConfig::showSample()
{
    const SettingsValues &s = session().settings;
    // For example, with two quantity decimals the Chinese locale shows 1,234.50; the money sample
    // goes through FormatMoney with the money decimals.
    const QString quantity = QLocale(QLocale::Chinese, QLocale::China).toString(QuantitySample, 'f', s.pnum);
    m_sample->setText(QStringLiteral("显示示例：金额 %1，数量 %2")
                          .arg(FormatMoney(Money::fromDouble(MoneySample), s.hnum), quantity));
}

void TFSysConfig::confirm()
{
    SettingsValues &s = session().settings;
    // The switches are taken only here; when saving fails the dialog stays open with the values
    // already set in the session.
    s.checkUpdate = m_checkUpdate->isChecked();
    s.checkProdName = m_checkProdName->isChecked();
    if (!RunReported(m_ui, QStringLiteral("系统设置保存失败。\r\n"), [this] { SaveSettings(session()); }))
        return;
    accept();
}

template <typename F> bool TFSysConfig::write(F &&change)
{
    // Every book read and write for the grids goes through here; it gives false after the failure
    // was reported.
    return RunReported(m_ui, QStringLiteral("设置保存失败。\r\n"), std::forward<F>(change));
}

void TFSysConfig::reloadPage(int page)
{
    // The general page, and -1 from a tab widget with no current tab, have nothing to reload.
    if (page <= GeneralPage || page > SearchPage)
        return;
    if (page == PageNamesPage)
        fillPageNames();
    else
        fillFieldPage(static_cast<Page>(page));
}

void TFSysConfig::fillFieldPage(Page page)
{
    QStandardItemModel *m = m_models[page];
    QList<ViewFieldSetting> rows;
    // A failed load leaves the grid empty rather than showing stale rows.
    if (!write([&] { rows = LoadFieldSettings(session().book(), fieldPageOf(page)); }))
        rows.clear();

    m_filling = true;
    m->removeRows(0, m->rowCount());
    // One group per page name, in the order the keys come; the fields in their column order.
    QHash<QString, QStandardItem *> groups;
    QFont bold = font();
    bold.setBold(true);
    for (const ViewFieldSetting &r : rows) {
        // A field without a page name is grouped under its table name.
        const QString groupName = r.pageName.isEmpty() ? r.tableName : r.pageName;
        QStandardItem *group = groups.value(groupName);
        if (!group) {
            group = readOnly(groupName);
            group->setFont(bold);
            // The plain name is kept under its own role because the shown text gets the field
            // count appended later.
            group->setData(groupName, Qt::UserRole + 3);
            m->appendRow(group);
            // Spanning works only on a row already in the model, which is why the group is
            // appended first.
            m_grids[page]->setFirstColumnSpanned(group->row(), QModelIndex(), true);
            groups.insert(groupName, group);
        }
        QList<QStandardItem *> cells;
        cells << numberItem(r.viewTaxis);
        switch (page) {
        case CaptionsPage: {
            cells << readOnly(r.defaultDisplayName);
            cells << textItem(r.displayName);
            break;
        }
        case HiddenPage:
            cells << readOnly(r.displayName) << tickItem(r.hidden);
            break;
        case SearchPage:
            cells << readOnly(r.displayName) << tickItem(r.searched);
            break;
        default:
            break;
        }
        // Every cell carries the record id, so an edit in any column finds its row; group rows
        // have no id and itemChanged ignores them.
        for (QStandardItem *c : cells)
            c->setData(r.id, RowIdRole);
        group->appendRow(cells);
    }
    for (QStandardItem *group : std::as_const(groups))
        group->setText(
            QStringLiteral("%1（%2）").arg(group->data(Qt::UserRole + 3).toString()).arg(group->rowCount()));
    m_filling = false;
    m_grids[page]->expandAll();
    if (page == CaptionsPage)
        m_restore->setEnabled(!rows.isEmpty());
}

void TFSysConfig::fillPageNames()
{
    QStandardItemModel *m = m_models[PageNamesPage];
    QList<ViewPageName> rows;
    if (!write([&] { rows = LoadPageNames(session().book()); }))
        rows.clear();
    m_filling = true;
    m->removeRows(0, m->rowCount());
    for (const ViewPageName &r : rows) {
        // Page names are a flat list whose number column shows the record id.
        QList<QStandardItem *> cells{numberItem(r.id), readOnly(r.defaultName), textItem(r.newName)};
        for (QStandardItem *c : cells)
            c->setData(r.id, RowIdRole);
        m->appendRow(cells);
    }
    m_filling = false;
}

void TFSysConfig::itemChanged(QStandardItem *item)
{
    // Ignores changes made while filling and changes to group rows, which carry no record id.
    if (m_filling || !item->data(RowIdRole).isValid())
        return;
    const int id = item->data(RowIdRole).toInt();
    int page = GeneralPage;
    for (int p = CaptionsPage; p <= SearchPage; ++p) {
        if (item->model() == m_models[p])
            page = p;
    }
    const bool isTick = item->isCheckable();
    // Changes to roles other than the value, such as setting StoredRole itself, reach this slot
    // too; when the value still equals StoredRole nothing is written. For example, ticking a
    // hidden field whose StoredRole is false calls SetFieldHidden with true, and on success
    // StoredRole becomes true.
    if (isTick && item->data(StoredRole).toBool() == (item->checkState() == Qt::Checked))
        return;
    if (!isTick && item->data(StoredRole).toString() == item->text())
        return;
    bool ok = true;
    bool refused = false;
    switch (page) {
    case CaptionsPage:
        // A false return means the book refused the name, which the warning below reports as an
        // empty name.
        ok = write([&] { refused = !SetFieldDisplayName(session().book(), id, item->text()); });
        break;
    case PageNamesPage:
        ok = write([&] { refused = !SetPageName(session().book(), id, item->text()); });
        break;
    case HiddenPage:
        ok = write([&] { SetFieldHidden(session().book(), id, item->checkState() == Qt::Checked); });
        break;
    case SearchPage:
        ok = write([&] { SetFieldSearched(session().book(), id, item->checkState() == Qt::Checked); });
        break;
    default:
        return;
    }
    if (refused)
        m_ui.warn(QStringLiteral("显示名不能为空。"));
    // The cell shows what the row holds now: the stored value back after a refusal or a failure, the
    // trimmed text after a write. The rows of the model stay as they are while Qt is still delivering
    // this change.
    m_filling = true;
    if (isTick) {
        if (ok)
            item->setData(item->checkState() == Qt::Checked, StoredRole);
        else
            item->setCheckState(item->data(StoredRole).toBool() ? Qt::Checked : Qt::Unchecked);
    } else {
        if (ok && !refused)
            item->setData(item->text().trimmed(), StoredRole);
        item->setText(item->data(StoredRole).toString());
    }
    m_filling = false;
}

void TFSysConfig::restoreDefaultNames()
{
    QList<int> ids;
    QStandardItemModel *m = m_models[CaptionsPage];
    // Ids are taken from the first column of each field row under every group.
    for (int g = 0; g < m->rowCount(); ++g) {
        const QStandardItem *group = m->item(g);
        for (int r = 0; r < group->rowCount(); ++r)
            ids << group->child(r, 0)->data(RowIdRole).toInt();
    }
    if (ids.isEmpty())
        return;
    if (!m_ui.askYesNo(QStringLiteral("是否将本页所有字段的显示名恢复为默认名称？"), QStringLiteral("提示")))
        return;
    // The page is reloaded whether or not the write succeeded, so the grid shows what the book
    // holds.
    write([&] { RestoreDefaultDisplayNames(session().book(), ids); });
    reloadPage(CaptionsPage);
}

void TFSysConfig::expandAll()
{
    // The tab index is used as the page; on the general page there is no grid and nothing happens.
    if (QTreeView *view = grid(static_cast<Page>(m_pages->currentIndex())))
        view->expandAll();
}

void TFSysConfig::collapseAll()
{
    if (QTreeView *view = grid(static_cast<Page>(m_pages->currentIndex())))
        view->collapseAll();
}

void TFSysConfig::showGridMenu(Page page, const QPoint &pos)
{
    QMenu menu(this);
    QAction *expand = menu.addAction(QStringLiteral("展开全部"));
    QAction *collapse = menu.addAction(QStringLiteral("收缩全部"));
    // exec blocks until a choice is made or the menu is dismissed, and a dismissed menu changes
    // nothing.
    QAction *chosen = menu.exec(m_grids[page]->viewport()->mapToGlobal(pos));
    if (chosen == expand)
        m_grids[page]->expandAll();
    else if (chosen == collapse)
        m_grids[page]->collapseAll();
}

} // namespace quorlin
