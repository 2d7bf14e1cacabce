/*
 * Runs the bill list window shared by the bill kinds: the constructor builds the action table, a
 * date toolbar, two tabs that each pair a main grid with a detail grid, and the grids' pop-up
 * menus. A search turns the date boxes and keyword into a ListQuery, and openIn opens it in the
 * active tab's main grid with that grid's signals blocked. showLinesOfBill or showBillOfLine then
 * fills the detail grid once. Bill actions take the current bill through currentBill, open a bill
 * window through the replaceable m_billRunner, and then read both lists again. The print menu is
 * first built after the first show, rebuilt on each tab change, and rebuilt when it pops up if the
 * print-kind file exists.
 */
#include "basic_bill_seach.h"

#include "base/action_rights.h"

#include "base/interaction.h"
#include "base/session_notifier.h"
#include "base/show_failure.h"
#include "bills/bill_service.h"
#include "bills/sale_window.h"
#include "bills/stock_posting.h"
#include "bills/stock_window.h"
#include "data/db_error.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/text_helpers.h"
#include "date_box.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "gridviews/list_print.h"
#include "lines/line_editors.h"
#include "printing/report_config.h"
#include "printing/report_config_window.h"
#include "printing/template_menu.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace quorlin {

namespace {

// Shown with a colon only until the first tab change; tabChanged then switches between BillLabel
// and ProductLabel, which have none.
const QString BillLabelOnOpen = QStringLiteral("按供应商/单据号查询：");
const QString BillLabel = QStringLiteral("按供应商/单据号查询");
const QString ProductLabel = QStringLiteral("按商品名称查询");
// Asked with Cancel as the default button, after the audit check and before DeleteBill runs.
const QString DeleteQuestion = QStringLiteral("真的要进行删除操作吗，此操作不可恢复！");
const QString DeleteAuditedMessage = QStringLiteral("当前单据已经审核过,不能进行删除操作。");
const QString ReturnAuditedMessage = QStringLiteral("当前单据已经审核过,不能进行退货操作。");

// Fields the window reads from a grid's rows although the user may show no column for them.
QStringList missingFields(const DataGrid *grid, const QStringList &fields)
{
    // Keeps only the fields the grid's model has no column for (columnOfField below zero), so
    // setExtraFields loads just those. For example, with fields ID and DepotID and a visible ID
    // column, only DepotID is kept.
    QStringList kept;
    for (const QString &field : fields)
        if (grid->model()->columnOfField(field) < 0)
            kept << field;
    return kept;
}

} // namespace

// m_kind is declared before m_keys, so both are set before the body runs; buildTabs reads both.
TFBasicBillSeach::TFBasicBillSeach(Session &session, Interaction &ui, const BillListWindowKind &kind,
                                   QWidget *parent)
    : TFBrowseBase(session, ui, parent), m_kind(kind), m_keys(BillListGridKeys(kind.kind))
{
    setObjectName(QLatin1String(kind.objectName));
    setWindowTitle(QString::fromUtf16(kind.caption));
    setTag(kind.windowTag);
    resize(1100, 680);

    // The default runner owns the modal dialog through unique_ptr, so the dialog is destroyed when
    // runDialog returns. The source bill and depot are set before the mode. setBillWindowRunner
    // can replace this runner.
    m_billRunner = [this](BillWindowChoice window, int mode, const QString &bill, int depot) {
        std::unique_ptr<TFBasicBill> dialog;
        if (window == BillWindowChoice::Stock)
            dialog = std::make_unique<TFStock>(this->session(), this->ui(), this);
        else
            dialog = std::make_unique<TFSale>(this->session(), this->ui(), this);
        dialog->setSourceBill(bill, depot);
        dialog->setMode(mode);
        this->ui().runDialog(*dialog);
    };
    // The int mode from BillListWindowKind::lineMode is cast to the mode enum of whichever line
    // dialog is chosen.
    m_lineRunner = [this](bool sale, int mode, const QString &lineId, int depot) {
        if (sale)
            RunSaleProd(this->session(), this->ui(), this, SaleProdMode(mode), lineId, depot);
        else
            RunStockProd(this->session(), this->ui(), this, StockProdMode(mode), lineId, depot);
    };

    // The lookups below find actions and the print menu by name, so they must follow
    // createActions.
    createActions(actionTable());
    // The base's keyword box and button give way to the date toolbar's.
    hideSearch();
    // 删除单据 below the line list lives in that grid's pop-up menu only.
    toolBar()->removeAction(action(QStringLiteral("actDelProdBill")));
    // buildPrintMenu and showEvent test this for null before they use it.
    m_printMenu = toolMenu(QStringLiteral("menuPrint"));

    // Order matters here: the date bar is inserted at layout index 1, buildTabs takes the base
    // grid out of the layout, and buildPopups needs both the actions and the grids to exist.
    buildDateBar();
    buildTabs();
    buildPopups();
}

TFBasicBillSeach::~TFBasicBillSeach() = default;

QList<BrowseAction> TFBasicBillSeach::actionTable()
{
    using S = QStyle;
    const BillListRightsTags &r = m_kind.rights;
    // A bill print kind makes the template menu visible and hides the two fixed-template actions;
    // a null kind does the opposite.
    const bool templateMenu = m_kind.billPrintKind != nullptr;
    QList<BrowseAction> table;
    table << BrowseAction{
        .name = "actBill", .right = r.bill, .icon = S::SP_FileDialogInfoView, .run = [this] {
            // The same action serves both tabs: on the by-product tab it opens the bill shown
            // below the line list.
            if (currentTab() == BillListTab::ByBill)
                viewBill();
            else
                viewLineBill();
        }};
    // An action whose mode is 0 is never added to the table, so action() finds nothing for it;
    // buildPopups skips such names.
    if (m_kind.backMode != 0)
        table << BrowseAction{
            .name = "actBack", .right = r.back, .icon = S::SP_ArrowBack, .run = [this] { returnBill(); }};
    if (m_kind.copyMode != 0)
        table << BrowseAction{.name = "actCopyBill",
                              .right = r.copyBill,
                              .icon = S::SP_FileDialogNewFolder,
                              .run = [this] { copyBill(); }};
    if (m_kind.copySaleMode != 0)
        table << BrowseAction{.name = "actCopySale",
                              .right = r.copySale,
                              .icon = S::SP_FileLinkIcon,
                              .run = [this] { copyToSale(); }};
    // actDelBill follows the tab, while actDelProdBill always deletes from the grid below the line
    // list.
    table << BrowseAction{.name = "actDelBill",
                          .right = r.deleteBill,
                          .icon = S::SP_TrashIcon,
                          .run =
                              [this] {
                                  if (currentTab() == BillListTab::ByBill)
                                      deleteBill();
                                  else
                                      deleteLineBill();
                              },
                          .separatorBefore = true}
          << BrowseAction{.name = "actDelProdBill",
                          .caption = u"删除单据",
                          .right = r.deleteLineBill,
                          .run = [this] { deleteLineBill(); }};
    // Refresh is added only when its right tag is non-zero. actViewAll takes the separator when
    // refresh is absent, so this group always starts with one.
    if (r.refresh.tag != 0)
        table << BrowseAction{.name = "actRefresh",
                              .right = r.refresh,
                              .icon = S::SP_BrowserReload,
                              .run = [this] { refreshBills(); },
                              .separatorBefore = true,
                              .checksRight = false};
    // checksRight false: these run without asking for a right, although they still carry a right
    // entry.
    table << BrowseAction{.name = "actViewAll",
                          .right = r.viewAll,
                          .icon = S::SP_FileDialogListView,
                          .run = [this] { showAllBills(); },
                          .separatorBefore = r.refresh.tag == 0,
                          .checksRight = false}
          << BrowseAction{.name = "actFilter",
                          .right = r.filter,
                          .icon = S::SP_FileDialogContentsView,
                          .run = [this] { openFilter(); },
                          .checksRight = false}
          // The purchase and sale lists print through the template menu; their fixed prints stay hidden.
          << BrowseAction{.name = "menuPrint",
                          .caption = u"打印",
                          .icon = S::SP_FileDialogDetailedView,
                          .separatorBefore = true,
                          .visible = templateMenu}
          << BrowseAction{.name = "actPrint",
                          .right = r.print,
                          .icon = S::SP_FileDialogDetailedView,
                          .run = [this] { printFixed(PrintMode::Preview); },
                          .separatorBefore = !templateMenu,
                          .visible = !templateMenu}
          << BrowseAction{.name = "actSetPrint",
                          .right = r.setPrint,
                          .icon = S::SP_FileDialogListView,
                          .run = [this] { printFixed(PrintMode::Design); },
                          .visible = !templateMenu}
          << BrowseAction{.name = "actExit",
                          .right = r.exit,
                          .icon = S::SP_DialogCloseButton,
                          .run = [this] { close(); },
                          .separatorBefore = true,
                          .checksRight = false};
    return table;
}

void TFBasicBillSeach::buildDateBar()
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QStringLiteral("dateToolBar"));
    bar->setStyleSheet(QStringLiteral(
        "QToolBar { border: none; border-bottom: 1px solid #d3d8e0; spacing: 4px; padding: 3px; }"));
    // Every caption on the bar gets the same margins, 4 on the left and 2 on the right.
    auto label = [bar](const QString &text) {
        auto *l = new QLabel(text, bar);
        l->setContentsMargins(4, 0, 2, 0);
        return l;
    };
    m_startDate = new DateBox(bar);
    m_startDate->setObjectName(QStringLiteral("startDate"));
    m_endDate = new DateBox(bar);
    m_endDate->setObjectName(QStringLiteral("endDate"));
    for (DateBox *box : {m_startDate, m_endDate})
        box->setMinimumWidth(118);
    m_keywordLabel = label(BillLabelOnOpen);
    m_keywordLabel->setObjectName(QStringLiteral("keywordLabel"));
    m_keywordBox = new QLineEdit(bar);
    m_keywordBox->setObjectName(QStringLiteral("keywordBox"));
    m_keywordBox->setClearButtonEnabled(true);
    m_keywordBox->setMinimumWidth(180);
    m_keywordBox->setMaximumWidth(260);
    // The buddy lets the label's mnemonic, if it has one, move focus to the keyword box.
    m_keywordLabel->setBuddy(m_keywordBox);
    m_queryButton = new QPushButton(QStringLiteral("查询"), bar);
    m_queryButton->setObjectName(QStringLiteral("queryButton"));

    bar->addWidget(label(QStringLiteral("查询日期：")));
    bar->addWidget(m_startDate);
    bar->addWidget(label(QStringLiteral("至")));
    bar->addWidget(m_endDate);
    bar->addSeparator();
    bar->addWidget(m_keywordLabel);
    bar->addWidget(m_keywordBox);
    bar->addWidget(m_queryButton);
    setTabOrder(m_startDate, m_endDate);
    setTabOrder(m_endDate, m_keywordBox);
    setTabOrder(m_keywordBox, m_queryButton);

    // Pressing Return in the keyword box clicks the button, so both paths reach searchBills.
    connect(m_keywordBox, &QLineEdit::returnPressed, m_queryButton, &QPushButton::click);
    connect(m_queryButton, &QPushButton::clicked, this, &TFBasicBillSeach::searchBills);
    // The bar goes in at index 1 of the base's layout, which must be a QVBoxLayout for this
    // static_cast to hold.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, bar);
}

DataGrid *TFBasicBillSeach::makeGrid(const QString &objectName, const QString &key, const QStringList &fields,
                                     const QStringList &kept)
{
    auto *grid = new DataGrid(session(), ui(), this);
    grid->setObjectName(objectName);
    // A column-creation failure is reported rather than thrown. The extra fields are worked out
    // afterwards, because they depend on which columns were created.
    RunReported(ui(), [&] { grid->CreateGridColumns(key, fields); });
    grid->setExtraFields(missingFields(grid, kept));
    grid->setFooterShown(true);
    return grid;
}

void TFBasicBillSeach::buildTabs()
{
    const BillKind kind = m_kind.kind;
    const QString keyColumn = billKindInfo(kind).keyColumn;
    // currentBill reads ID and DepotID from the bill grids, so both are loaded even when no column
    // shows them.
    const QStringList billKept = {QStringLiteral("ID"), QStringLiteral("DepotID")};
    // The line grids keep ID for viewLine and the bill key column for showBillOfLine.
    const QStringList lineKept = {QStringLiteral("ID"), keyColumn};

    // The base's grid is the bill list.
    DataGrid *bills = grid();
    // The base's grid gets the same setup as makeGrid gives the others, but it is reused rather
    // than created.
    RunReported(ui(), [&] { bills->CreateGridColumns(m_keys.bills, BillListFields(kind)); });
    bills->setExtraFields(missingFields(bills, billKept));
    bills->setFooterShown(true);
    // The grid is taken out of the base's layout so that the splitter below can hold it.
    layout()->removeWidget(bills);
    m_linesGrid = makeGrid(QStringLiteral("linesGrid"), m_keys.lines, BillLineFields(kind), lineKept);
    m_lineListGrid =
        makeGrid(QStringLiteral("lineListGrid"), m_keys.lineList, BillLineFields(kind), lineKept);
    // The bill below the line list uses the bill list's key and fields, so it has the bill list's
    // columns.
    m_lineBillGrid = makeGrid(QStringLiteral("lineBillGrid"), m_keys.bills, BillListFields(kind), billKept);
    // The details are short and read again at every move of the cursor above them.
    for (DataGrid *detail : {m_linesGrid, m_lineBillGrid})
        detail->model()->setReadWhole(true);

    // Each pair splits 3:2 in favour of the top grid, and neither part can collapse.
    auto splitter = [this](const QString &name, QWidget *top, QWidget *bottom) {
        auto *s = new QSplitter(Qt::Vertical, this);
        s->setObjectName(name);
        s->setChildrenCollapsible(false);
        s->setHandleWidth(5);
        s->addWidget(top);
        s->addWidget(bottom);
        s->setStretchFactor(0, 3);
        s->setStretchFactor(1, 2);
        return s;
    };
    m_billSplitter = splitter(QStringLiteral("billSplitter"), bills, m_linesGrid);
    m_productSplitter = splitter(QStringLiteral("productSplitter"), m_lineListGrid, m_lineBillGrid);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setDocumentMode(true);
    m_tabs->addTab(m_billSplitter, QStringLiteral("按单据显示"));
    m_tabs->addTab(m_productSplitter, QStringLiteral("按商品显示"));
    // Stretch factor 1 lets the tabs take all the height the toolbars leave.
    static_cast<QVBoxLayout *>(layout())->addWidget(m_tabs, 1);

    connect(m_tabs, &QTabWidget::currentChanged, this, &TFBasicBillSeach::tabChanged);
    connect(bills, &DataGrid::currentRowChanged, this, &TFBasicBillSeach::showLinesOfBill);
    connect(m_lineListGrid, &DataGrid::currentRowChanged, this, &TFBasicBillSeach::showBillOfLine);
    // A double click on a bill goes through actBill, so it gets the same right check and tab
    // dispatch as the toolbar.
    connect(bills, &DataGrid::rowActivated, this,
            [this] { TriggerForGesture(action(QStringLiteral("actBill"))); });
    // Here the grid asks rights.bill itself, then opens the bill without going through the action.
    connect(m_lineBillGrid, &DataGrid::rowActivated, this, [this] {
        if (guard(m_kind.rights.bill))
            viewLineBill();
    });
    // A line opens in its read-only dialog without any right check.
    connect(m_linesGrid, &DataGrid::rowActivated, this, [this] { viewLine(m_linesGrid); });
    connect(m_lineListGrid, &DataGrid::rowActivated, this, [this] { viewLine(m_lineListGrid); });
}

void TFBasicBillSeach::buildPopups()
{
    // The pop-up position arrives in viewport coordinates and is mapped to global coordinates from
    // the viewport.
    auto attach = [this](DataGrid *grid, QMenu *menu) {
        QTableView *view = grid->tableView();
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [view, menu](const QPoint &pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
    };
    m_billPopup = new QMenu(this);
    m_billPopup->setObjectName(QStringLiteral("billPopup"));
    // Optional actions the kind leaves out return null and are skipped.
    for (const char *name : {"actBill", "actBack", "actCopyBill", "actCopySale"})
        if (QAction *a = action(QLatin1String(name)))
            m_billPopup->addAction(a);
    m_billPopup->addSeparator();
    // actDelBill is always in the table, so no null check is needed here.
    m_billPopup->addAction(action(QStringLiteral("actDelBill")));
    attach(grid(), m_billPopup);

    m_lineBillPopup = new QMenu(this);
    m_lineBillPopup->setObjectName(QStringLiteral("lineBillPopup"));
    m_lineBillPopup->addAction(action(QStringLiteral("actBill")));
    m_lineBillPopup->addSeparator();
    m_lineBillPopup->addAction(action(QStringLiteral("actDelProdBill")));
    attach(m_lineBillGrid, m_lineBillPopup);
}

BillListTab TFBasicBillSeach::currentTab() const
{
    // Index 1 is the by-product tab; any other index, including -1, counts as by-bill.
    return m_tabs->currentIndex() == 1 ? BillListTab::ByProduct : BillListTab::ByBill;
}

DataGrid *TFBasicBillSeach::billGrid() const
{
    return grid();
}

DataGrid *TFBasicBillSeach::activeGrid() const
{
    return currentTab() == BillListTab::ByBill ? grid() : m_lineListGrid;
}

QString TFBasicBillSeach::printKind() const
{
    const char *kind = currentTab() == BillListTab::ByBill ? m_kind.billPrintKind : m_kind.productPrintKind;
    // Lists with fixed templates have no bill print kind, so on the by-bill tab the result is an
    // empty string.
    return kind ? QString::fromUtf8(kind) : QString();
}

void TFBasicBillSeach::showEvent(QShowEvent *event)
{
    TFBrowseBase::showEvent(event);
    // New money or quantity decimals show at once in every grid (the base connects its own).
    if (SessionNotifier *notifier = SessionNotifier::of(this))
        for (DataGrid *g : {m_linesGrid, m_lineListGrid, m_lineBillGrid})
            connect(notifier, &SessionNotifier::displaySettingsChanged, g, &DataGrid::applyDisplaySettings,
                    Qt::UniqueConnection);
    // Everything below runs only on the first show.
    if (m_shown)
        return;
    m_shown = true;
    // The window opens empty, on the month so far.
    const QDate today = QDate::currentDate();
    m_startDate->setValue(FirstDayOfMonth(today));
    m_endDate->setValue(today);
    // Closing every query makes the window open empty until a search or show-all.
    for (DataGrid *g : {grid(), m_linesGrid, m_lineListGrid, m_lineBillGrid})
        g->closeQuery();
    // After the base's show, so a missing print configuration is reported over a visible window.
    buildPrintMenu();
    // Rebuilding on each pop-up picks up template files added since the last build.
    if (m_printMenu) {
        connect(m_printMenu, &QMenu::aboutToShow, this, [this] {
            // Without the print-kind file the build tells the user and opens the configuration; that
            // happens on showing and on a tab change, not while the menu pops up.
            if (QFileInfo::exists(ReportConfigPath(session().appDir())))
                buildPrintMenu();
        });
    }
    // Focus starts in the keyword box, so the user can type and press Return straight away.
    m_keywordBox->setFocus();
}

void TFBasicBillSeach::closeEvent(QCloseEvent *event)
{
    // The layouts of the three grids this window creates are saved before the base's close
    // handling.
    for (DataGrid *g : {m_linesGrid, m_lineListGrid, m_lineBillGrid})
        g->flushLayout();
    TFBrowseBase::closeEvent(event);
}

void TFBasicBillSeach::tabChanged()
{
    // The print menu is rebuilt because printKind follows the tab.
    m_keywordLabel->setText(currentTab() == BillListTab::ByBill ? BillLabel : ProductLabel);
    buildPrintMenu();
}

void TFBasicBillSeach::buildPrintMenu()
{
    // Lists with fixed templates, or without a print menu, have no template menu to build.
    if (!m_kind.billPrintKind || !m_printMenu)
        return;
    const BillListRightsTags &r = m_kind.rights;
    TemplateMenuActions actions;
    // The checks capture the right tags by value, so each menu item asks for the right when it is
    // used.
    actions.mayPrint = [this, tag = r.print.tag] { return guard(tag); };
    actions.mayDesign = [this, tag = r.setPrint.tag] { return guard(tag); };
    actions.printRight = r.print.tag;
    actions.designRight = r.setPrint.tag;
    actions.print = [this](const QString &path) { printFromMenu(path, PrintMode::Preview); };
    actions.design = [this](const QString &path) { printFromMenu(path, PrintMode::Design); };
    // Configuration asks for the design right, then opens on the print kind of the tab current at
    // that moment.
    actions.configure = [this, tag = r.setPrint.tag] {
        if (guard(tag))
            OpenReportConfig(session(), ui(), this, printKind());
    };
    actions.preselectKind = true;
    // The result is not used; when the build fails the menu keeps the items it had.
    BuildTemplateMenu(session(), ui(), printKind(), m_printMenu, actions, this);
}

void TFBasicBillSeach::printFromMenu(const QString &templatePath, PrintMode mode)
{
    // The by-bill tab prints the bill list with its key's captions, the by-product tab the line list.
    PrintGridRows(*this, *activeGrid(), templatePath, mode);
}

void TFBasicBillSeach::printFixed(PrintMode mode)
{
    const bool byBill = currentTab() == BillListTab::ByBill;
    const char *file = byBill ? m_kind.billTemplate : m_kind.productTemplate;
    QStringList (*aliases)() = byBill ? m_kind.billAliases : m_kind.lineAliases;
    // Nothing is printed when the active tab's kind has no fixed template or no alias list.
    if (!file || !aliases)
        return;
    PrintGridRowsFixed(*this, *activeGrid(), QString::fromUtf8(file), mode, aliases());
}

bool TFBasicBillSeach::openIn(DataGrid *target, const ListQuery &list)
{
    try {
        // On success, true. On DbError, the grid is closed and the error shown; callers here
        // ignore the result.
        target->setQuery(list.sql, list.values, list.order);
        return true;
    } catch (const DbError &e) {
        target->closeQuery();
        ShowFailure(ui(), e);
        return false;
    }
}

void TFBasicBillSeach::searchBills()
{
    const BillListTab tab = currentTab();
    const BillSearch search{m_startDate->value(), m_endDate->value(), m_keywordBox->text()};
    ListQuery list;
    // If building the statement fails, the failure is reported and the grids stay as they were.
    if (!RunReported(ui(), [&] { list = BillSearchQuery(session().book(), m_kind.kind, tab, search); }))
        return;
    DataGrid *target = activeGrid();
    {
        // The detail below follows once, after the list is open.
        const QSignalBlocker block(target);
        openIn(target, list);
    }
    // Exactly one detail refresh runs, for the tab that was searched.
    if (tab == BillListTab::ByBill)
        showLinesOfBill();
    else
        showBillOfLine();
}

void TFBasicBillSeach::showAllBills()
{
    // Show-all always targets the bill list, even on the by-product tab, and ignores the dates.
    m_keywordBox->clear();
    ListQuery list;
    if (!RunReported(ui(), [&] { list = AllBillsQuery(session().book(), m_kind.kind); }))
        return;
    {
        const QSignalBlocker block(grid());
        openIn(grid(), list);
    }
    showLinesOfBill();
}

void TFBasicBillSeach::refreshBills()
{
    DataGrid *target = activeGrid();
    // A list that was never opened is not refreshed, and its detail is left alone.
    if (!target->model()->isOpen())
        return;
    try {
        const QSignalBlocker block(target);
        target->refresh();
    } catch (const DbError &e) {
        // A failed refresh is shown, but the detail is still brought in line with whatever row is
        // current.
        ShowFailure(ui(), e);
    }
    if (target == grid())
        showLinesOfBill();
    else
        showBillOfLine();
}

void TFBasicBillSeach::refreshList()
{
    // Both main lists are refreshed, skipping any that is closed; then both details follow. A
    // detail under a closed or empty list closes, because its lookup finds no bill.
    for (DataGrid *list : {grid(), m_lineListGrid}) {
        if (!list->model()->isOpen())
            continue;
        try {
            const QSignalBlocker block(list);
            list->refresh();
        } catch (const DbError &e) {
            ShowFailure(ui(), e);
        }
    }
    showLinesOfBill();
    showBillOfLine();
}

void TFBasicBillSeach::openFilter()
{
    activeGrid()->showFilterBuilder();
}

void TFBasicBillSeach::showLinesOfBill()
{
    const BillRef bill = currentBill(grid());
    // An empty list, a closed list or no current row (-1) all close the lines grid.
    if (bill.isEmpty()) {
        m_linesGrid->closeQuery();
        return;
    }
    ListQuery list;
    if (RunReported(ui(), [&] { list = LinesOfBillQuery(session().book(), m_kind.kind, bill.number); }))
        openIn(m_linesGrid, list);
}

void TFBasicBillSeach::showBillOfLine()
{
    const GridModel *lines = m_lineListGrid->model();
    const int row = m_lineListGrid->currentRow();
    // The bill number comes from the kind's key column of the current line; with no line, the bill
    // grid below is closed.
    const QString number = lines->isOpen() && row >= 0
                               ? m_lineListGrid->currentValue(billKindInfo(m_kind.kind).keyColumn).toString()
                               : QString();
    if (number.isEmpty()) {
        m_lineBillGrid->closeQuery();
        return;
    }
    ListQuery list;
    if (RunReported(ui(), [&] { list = BillOfLineQuery(session().book(), m_kind.kind, number); }))
        openIn(m_lineBillGrid, list);
}

TFBasicBillSeach::BillRef TFBasicBillSeach::currentBill(DataGrid *bills) const
{
    // A closed grid or no current row gives an empty reference with depot 0.
    if (!bills->model()->isOpen() || bills->currentRow() < 0)
        return {};
    return {bills->currentValue(QStringLiteral("ID")).toString(),
            bills->currentValue(QStringLiteral("DepotID")).toInt()};
}

void TFBasicBillSeach::openBillWindow(BillWindowChoice window, int mode, const BillRef &bill)
{
    // Nothing opens for an empty bill, a mode of 0 or a missing runner.
    if (bill.isEmpty() || mode == 0 || !m_billRunner)
        return;
    m_billRunner(window, mode, bill.number, bill.depot);
    // The bill may have been edited, audited or made into another: the lists show it as it is now.
    refreshList();
}

void TFBasicBillSeach::viewBill()
{
    openBillWindow(m_kind.window, m_kind.viewMode, currentBill(grid()));
}

void TFBasicBillSeach::viewLineBill()
{
    openBillWindow(m_kind.window, m_kind.viewMode, currentBill(m_lineBillGrid));
}

void TFBasicBillSeach::returnBill()
{
    // Returns act on the bill list on the by-bill tab and on the bill below the line list
    // otherwise.
    const BillRef bill = currentBill(currentTab() == BillListTab::ByBill ? grid() : m_lineBillGrid);
    if (bill.isEmpty())
        return;
    if (m_kind.backRefusedWhenAudited) {
        // The audit is checked only for kinds that refuse returns of audited bills. If the check
        // fails, it is reported and nothing opens.
        bool audited = true;
        if (!RunReported(ui(), [&] {
                audited = IsBillAudited(session().book(), billKindInfo(m_kind.kind).headerTable, bill.number);
            }))
            return;
        if (audited) {
            ui().info(ReturnAuditedMessage);
            return;
        }
    }
    openBillWindow(m_kind.window, m_kind.backMode, bill);
}

void TFBasicBillSeach::copyBill()
{
    openBillWindow(m_kind.window, m_kind.copyMode,
                   currentBill(currentTab() == BillListTab::ByBill ? grid() : m_lineBillGrid));
}

void TFBasicBillSeach::copyToSale()
{
    openBillWindow(BillWindowChoice::Sale, m_kind.copySaleMode,
                   currentBill(currentTab() == BillListTab::ByBill ? grid() : m_lineBillGrid));
}

void TFBasicBillSeach::deleteBill()
{
    deleteFrom(grid());
}

void TFBasicBillSeach::deleteLineBill()
{
    deleteFrom(m_lineBillGrid);
}

void TFBasicBillSeach::deleteFrom(DataGrid *bills)
{
    // The deletion flow: an audit check, a question, DeleteBill, then a refresh. Each step stops
    // the flow when it refuses or fails.
    const BillRef bill = currentBill(bills);
    if (bill.isEmpty())
        return;
    // Starting at true means that only a successful check that finds the bill unaudited can lead
    // on to the question.
    bool audited = true;
    if (!RunReported(ui(), [&] {
            // A bill whose header is gone counts as audited: there is nothing left to delete.
            audited = IsBillAudited(session().book(), billKindInfo(m_kind.kind).headerTable, bill.number);
        }))
        return;
    if (audited) {
        ui().info(DeleteAuditedMessage);
        return;
    }
    if (!ui().askOkCancelDefaultCancel(DeleteQuestion, QStringLiteral("提示"), MsgIcon::Question))
        return;
    try {
        // Refusal is caught first, so if it is a kind of UserError it still gets the plain info
        // message instead of ShowFailure.
        DeleteBill(session(), m_kind.kind, bill.number);
    } catch (const Refusal &refusal) {
        // Audited or deleted meanwhile, by another desk.
        ui().info(refusal.message());
        return;
    } catch (const UserError &failure) {
        ShowFailure(ui(), failure);
        return;
    }
    // Only now does the row leave the lists.
    refreshList();
}

void TFBasicBillSeach::viewLine(DataGrid *lines)
{
    // A closed grid, no current row or a missing runner leaves the dialog unopened, as does an
    // empty line ID below.
    if (!lines->model()->isOpen() || lines->currentRow() < 0 || !m_lineRunner)
        return;
    const QString lineId = lines->currentValue(QStringLiteral("ID")).toString();
    if (lineId.isEmpty())
        return;
    // The outgoing dialog shows the stock of the bill's depot; the purchase one needs none.
    const BillRef bill = currentBill(lines == m_linesGrid ? grid() : m_lineBillGrid);
    // The purchase dialog always gets depot 0; only the outgoing dialog gets the bill's depot.
    m_lineRunner(m_kind.lineEditorSale, m_kind.lineMode, lineId, m_kind.lineEditorSale ? bill.depot : 0);
}

} // namespace quorlin
