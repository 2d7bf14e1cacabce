/*
 * Browses the stock of one depot, or of the id-0 entry, by product category. A read-only category
 * tree sits at the left and the list at the right, either as a table or as picture cards under two
 * tabs. The depot box on the toolbar, the category tree, the search box and 显示全部 each set part of
 * the filter state (m_depotId, m_categoryId, m_searchText), and each then calls reloadList, which
 * reads StockListQuery and reopens the grid on the row that was current. Actions come from
 * actionTable; the pop-up menu reuses the same action objects, so their rights and visibility are
 * shared. Subclasses hook in through showInfo, depotChanged and stockRowsChanged, which this
 * window calls after a row double click, a depot change and a direct stock modification.
 */
#include "depot_prod_window.h"

#include "base/action_rights.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/category_tree_panel.h"
#include "data/db_error.h"
#include "data/pick_lists.h"
#include "data/session.h"
#include "gridviews/card_view.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_delegate.h"
#include "gridviews/grid_model.h"
#include "gridviews/list_print.h"
#include "inventory/depot_modify.h"
#include "inventory/stock_list.h"
#include "lines/line_editors.h"
#include "printing/report_config.h"

#include <QAction>
#include <QActionGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Turns the UTF-8 C strings of stocktexts into QStrings.
QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Paints the cells of rows without stock (quantity not above 0) in red, white on the selection.
class StockRowDelegate : public GridDelegate
{
public:
    // Keeps the window so each paint can ask isOutOfStockRow for the row being drawn.
    StockRowDelegate(const TFDepotProd *window, GridModel *model, QTableView *view)
        : GridDelegate(model, view), m_window(window)
    {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        if (!m_window->isOutOfStockRow(index.row())) {
            GridDelegate::paint(painter, option, index);
            return;
        }
        // Only the palette of a copy changes; all other styling comes from the base delegate.
        QStyleOptionViewItem red = option;
        red.palette.setColor(QPalette::Text, Qt::red);
        red.palette.setColor(QPalette::HighlightedText, Qt::white);
        GridDelegate::paint(painter, red, index);
    }

private:
    const TFDepotProd *m_window;
};

// Fields the window reads from rows. DPID is the stock row id used by modify and delete, SumAmount
// decides the red rows, and AvgPrice is the cost passed to the line editor.
const QString kDPID = QStringLiteral("DPID");
const QString kSumAmount = QStringLiteral("SumAmount");
const QString kAvgPrice = QStringLiteral("AvgPrice");

} // namespace

TFDepotProd::TFDepotProd(Session &session, Interaction &ui, QWidget *parent)
    : TFBrowseBase(session, ui, parent)
{
    setObjectName(QStringLiteral("TFDepotProd"));
    setWindowTitle(caption());
    resize(1100, 640);
    // runSaleProd goes through this member with the chosen depot, so every line-editor call gets
    // the session, the Interaction and this window as parent.
    m_saleProdRunner = [this](SaleProdMode mode, const QString &id, int depot, std::optional<Money> cost) {
        return RunSaleProd(this->session(), this->ui(), this, mode, id, depot, cost);
    };

    buildActions();
    buildDepotBox();

    // Without the cost right the list has no cost and no value field, so neither the grid, the cards, the
    // prints nor the exports can show them.
    const QString key = QString::fromLatin1(DepotProdGridKey);
    const QStringList fields = StockListFields(session.hideCost);
    setupBrowse(key, QString(), fields);
    try {
        // A DbError from building the card rows is shown, and the grid keeps no extra fields.
        grid()->CreateCardRows(key, fields);
        // The window reads these from every row, whether the user shows their columns or not.
        QStringList kept;
        // Card fields that are not grid columns are still read, so the card view can show them.
        // Category rows carry no field and are skipped.
        for (const CardRow &row : grid()->cardPlan().rows) {
            if (row.kind != CardRow::Kind::Category &&
                grid()->model()->columnOfField(row.field.oldFieldName) < 0)
                kept << row.field.oldFieldName;
        }
        // Added only when the field list has them. With the cost hidden, AvgPrice is not in the
        // list, and currentCost then finds no value.
        for (const QString &field : {kDPID, kSumAmount, kAvgPrice}) {
            if (fields.contains(field) && grid()->model()->columnOfField(field) < 0)
                kept << field;
        }
        grid()->setExtraFields(kept);
    } catch (const DbError &e) {
        this->ui().error(e.message());
    }
    grid()->setFooterShown(true);
    // Replaces the table's delegate so rows without stock are painted red.
    grid()->tableView()->setItemDelegate(new StockRowDelegate(this, grid()->model(), grid()->tableView()));

    // Left the category pane (read-only: categories are edited beside the product list), right the two
    // views of the list under their tabs.
    m_panel = new CategoryTreePanel(session, ui, this);
    m_panel->setEditable(false);
    m_panel->setMinimumWidth(170);
    m_viewTabs = new QTabBar(this);
    m_viewTabs->setObjectName(QStringLiteral("viewTabs"));
    m_viewTabs->addTab(QStringLiteral("表格方式"));
    m_viewTabs->addTab(QStringLiteral("图片方式"));
    m_viewTabs->setShape(QTabBar::RoundedNorth);
    m_viewTabs->setExpanding(false);
    auto *listPane = new QWidget(this);
    auto *listLayout = new QVBoxLayout(listPane);
    listLayout->setContentsMargins(0, 2, 0, 0);
    listLayout->setSpacing(0);
    listLayout->addWidget(m_viewTabs);
    // The grid moves from the base layout into the list pane under the tabs; the splitter then
    // takes its place with stretch 1.
    layout()->removeWidget(grid());
    listLayout->addWidget(grid(), 1);

    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("depotProdSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    m_splitter->addWidget(m_panel);
    m_splitter->addWidget(listPane);
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Starting widths for the 1100-pixel window. Only the list pane stretches on resize.
    m_splitter->setSizes({220, 880});
    static_cast<QVBoxLayout *>(layout())->addWidget(m_splitter, 1);

    buildPopupMenu();

    connect(m_panel, &CategoryTreePanel::categoryFocused, this, &TFDepotProd::showCategory);
    // Tab 1 is the picture view, matching setPictureView.
    connect(m_viewTabs, &QTabBar::currentChanged, this, [this](int index) { setPictureView(index == 1); });
    // A row double click goes through the actInfo action, so subclasses that override showInfo get
    // it as well.
    connect(grid(), &DataGrid::rowActivated, this,
            [this] { TriggerForGesture(action(QStringLiteral("actInfo"))); });

    // Enter and 查询 search the list of the depot and category.
    disconnect(searchBox(), &QLineEdit::returnPressed, this, nullptr);
    disconnect(searchButton(), &QPushButton::clicked, this, nullptr);
    connect(searchBox(), &QLineEdit::returnPressed, this, &TFDepotProd::searchStock);
    connect(searchButton(), &QPushButton::clicked, this, &TFDepotProd::searchStock);
}

TFDepotProd::~TFDepotProd() = default;

QString TFDepotProd::caption()
{
    return QStringLiteral("仓库商品总汇");
}

QList<BrowseAction> TFDepotProd::actionTable()
{
    using S = QStyle;
    using namespace depotprodtags;
    // Entries without run ("menuPrint", "menuOrder", "menuSettings", "menuAdvanced") become menus.
    // actDelRecord starts hidden and is shown or hidden again by actCanDel and actCloseDel.
    return {
        {.name = "actViewAll",
         .right = ViewAll,
         .icon = S::SP_FileDialogListView,
         .run = [this] { showAll(); },
         .checksRight = false},
        {.name = "actRefresh",
         .right = Refresh,
         .icon = S::SP_BrowserReload,
         .run = [this] { refreshStock(); },
         .checksRight = false},
        {.name = "actFilter",
         .right = Filter,
         .icon = S::SP_FileDialogContentsView,
         .run = [this] { grid()->showFilterBuilder(); },
         .checksRight = false},
        {.name = "actInfo", .right = Info, .icon = S::SP_FileDialogInfoView, .run = [this] { showInfo(); }},
        {.name = "menuPrint", .caption = u"打印", .icon = S::SP_FileDialogDetailedView}, // the template menu
        {.name = "actExportExcel",
         .caption = u"导出",
         .icon = S::SP_DialogSaveButton,
         .run = [this] { exportList(); }},
        {.name = "menuOrder", .caption = u"排序", .icon = S::SP_ArrowDown}, // filled by fillOrderMenu
        {.name = "menuSettings", .caption = u"设置", .icon = S::SP_FileDialogDetailedView},
        {.name = "actSetGrid",
         .right = SetGrid,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Grid); },
         .menu = "menuSettings"},
        {.name = "actSetSeach",
         .right = SetSeach,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Search); },
         .menu = "menuSettings"},
        {.name = "actClose",
         .right = Close,
         .icon = S::SP_DialogCloseButton,
         .run = [this] { close(); },
         .checksRight = false},
        // The pop-up menu's "高级功能" and the delete item; taken off the toolbar by buildActions.
        {.name = "menuAdvanced", .caption = u"高级功能"},
        {.name = "actDepotModify",
         .right = DepotModify,
         .run = [this] { modifyStock(); },
         .menu = "menuAdvanced"},
        {.name = "actCanDel",
         .right = CanDel,
         .run = [this] { setDeleteEnabled(true); },
         .menu = "menuAdvanced"},
        {.name = "actCloseDel",
         .right = CloseDel,
         .run = [this] { setDeleteEnabled(false); },
         .menu = "menuAdvanced"},
        {.name = "actDelRecord",
         .caption = u"删除记录",
         .run = [this] { deleteCurrentRow(); },
         .visible = false},
    };
}

void TFDepotProd::buildActions()
{
    createActions(actionTable());
    // menuAdvanced and actDelRecord are reached only from the pop-up menu.
    toolBar()->removeAction(action(QStringLiteral("menuAdvanced")));
    QAction *del = action(QStringLiteral("actDelRecord"));
    toolBar()->removeAction(del);
    // The delete action is added to the window itself, so its Ctrl+Delete shortcut is scoped to
    // this window and its children.
    del->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    del->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(del);

    m_orderMenu = toolMenu(QStringLiteral("menuOrder"));
    // Exclusive, so only one order item is checked at a time.
    m_orderGroup = new QActionGroup(this);
    m_orderGroup->setExclusive(true);
    m_printMenu = toolMenu(QStringLiteral("menuPrint"));
}

void TFDepotProd::buildDepotBox()
{
    auto *label = new QLabel(text(stocktexts::DepotLabel), toolBar());
    label->setContentsMargins(4, 0, 4, 0);
    m_depotBox = new QComboBox(toolBar());
    m_depotBox->setObjectName(QStringLiteral("CBoxDepot"));
    m_depotBox->setMinimumWidth(140);
    PickList depots;
    // A read failure is reported and leaves the list empty. The box then gets the single id-0
    // entry, which requireDepot treats as no depot.
    RunReported(ui(), [&] { depots = FillDepotBox(session().book(), true); });
    for (const PickItem &item : depots.items)
        m_depotBox->addItem(item.text, item.id);
    if (m_depotBox->count() == 0)
        m_depotBox->addItem(text(stocktexts::AllDepots), 0);
    // The first depot by name, not every depot, when there is one.
    m_depotBox->setCurrentIndex(m_depotBox->count() > 1 ? 1 : 0);
    m_depotId = m_depotBox->currentData().toInt();

    // The label, the box and a separator go in front of the first toolbar action. On an empty
    // toolbar, value(0) gives nullptr and they are appended.
    QAction *first = toolBar()->actions().value(0);
    toolBar()->insertWidget(first, label);
    toolBar()->insertWidget(first, m_depotBox);
    toolBar()->insertSeparator(first);
    // activated fires only on a user choice, so setCurrentIndex calls in chooseDepot and fixDepot
    // do not re-enter it.
    connect(m_depotBox, &QComboBox::activated, this, &TFDepotProd::chooseDepot);
}

void TFDepotProd::buildPopupMenu()
{
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("popupMenu"));
    for (const char *name : {"actRefresh", "actInfo", "actFilter", "actViewAll"})
        m_popup->addAction(action(QLatin1String(name)));
    m_popup->addSeparator();
    m_popup->addMenu(toolMenu(QStringLiteral("menuAdvanced")));
    m_popup->addMenu(m_orderMenu);
    m_popup->addSeparator();
    m_popup->addAction(action(QStringLiteral("actDelRecord")));
    // Both views get the same pop-up, placed at the click point mapped from the view's viewport.
    for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(grid()->tableView()),
                                    static_cast<QAbstractItemView *>(grid()->cardView())}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this,
                [this, view](const QPoint &pos) { m_popup->popup(view->viewport()->mapToGlobal(pos)); });
    }
}

void TFDepotProd::fillOrderMenu()
{
    // Rebuilt from the book on each call. If the read fails, the menu stays empty.
    m_orderMenu->clear();
    for (QAction *a : m_orderGroup->actions())
        m_orderGroup->removeAction(a);
    QList<OrderMenuItem> items;
    if (!RunReported(ui(), [&] { items = FillOrderMenu(session().book(), gridKey()); }))
        return;
    for (const OrderMenuItem &item : items) {
        QAction *a = m_orderMenu->addAction(item.caption);
        a->setObjectName(QStringLiteral("order_") + item.fieldName);
        a->setCheckable(true);
        a->setChecked(item.checked);
        m_orderGroup->addAction(a);
        // Each item keeps its own view configuration id for chooseOrder.
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { chooseOrder(id); });
    }
}

// Saves the chosen order field for this grid key. If saving fails, the list is left as it is.
void TFDepotProd::chooseOrder(int viewcfgId)
{
    if (!RunReported(ui(), [&] { SetOrderField(session().book(), gridKey(), viewcfgId); }))
        return;
    // The chosen field sorts the list, not a column the user clicked earlier.
    grid()->clearSorting();
    reloadList();
}

// The order reported by the last successful StockListQuery.
QString TFDepotProd::listOrder() const
{
    return m_order;
}

void TFDepotProd::showEvent(QShowEvent *event)
{
    // The first show fills the order menu and the category tree and opens the list once. Later
    // shows only pass on to the base.
    if (!m_shown) {
        m_shown = true;
        fillOrderMenu();
        m_panel->reload();
        m_panel->setCurrentId(RootSortID, false);
        // Opened here, so the base does not open a list of its own.
        reloadList();
        grid()->tableView()->setFocus();
    }
    TFBrowseBase::showEvent(event);
    if (!m_printMenuBuilt) {
        // After the base's show, so a missing print configuration is reported over a visible window.
        m_printMenuBuilt = true;
        AttachTemplateMenu(*this, m_printMenu, QString::fromUtf8(printkind::DepotSummary), producttags::Print,
                           producttags::SetPrint);
    }
}

// Grid keys are variant ids, as currentVariant also reads them. Selected rows with an empty key
// are left out.
QStringList TFDepotProd::selectedVariantIds() const
{
    QStringList ids;
    for (const QVariant &key : grid()->selectedKeys()) {
        const QString id = key.toString();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

bool TFDepotProd::isOutOfStockRow(int row) const
{
    const GridModel *model = grid()->model();
    // Rows the model maps to no data row are never painted red.
    if (model->dataRow(row) < 0)
        return false;
    const QVariant amount = model->value(row, kSumAmount);
    // A quantity of 0 or below is out of stock. For example, 0 and -2 give red, 0.5 does not.
    return amount.isValid() && amount.toDouble() <= 0;
}

void TFDepotProd::chooseDepot(int index)
{
    // A fixed depot ignores the box, as does an index outside it.
    if (m_depotFixed || index < 0 || index >= m_depotBox->count())
        return;
    m_depotBox->setCurrentIndex(index);
    m_depotId = m_depotBox->itemData(index).toInt();
    // A depot change starts an unfiltered search; the list is read before depotChanged, so
    // subclasses see the new depot's rows.
    m_searchText.clear();
    reloadList();
    depotChanged();
}

// Pins the window to one depot. The disabled box and m_depotFixed both stop later changes.
void TFDepotProd::fixDepot(int depotId)
{
    m_depotId = depotId;
    const int index = m_depotBox->findData(depotId);
    if (index >= 0) {
        m_depotBox->setCurrentIndex(index);
    } else {
        // A depot that is no longer listed is still the bill's.
        m_depotBox->addItem(QString::number(depotId), depotId);
        m_depotBox->setCurrentIndex(m_depotBox->count() - 1);
    }
    m_depotBox->setEnabled(false);
    m_depotFixed = true;
}

void TFDepotProd::showCategory(int categoryId)
{
    // A negative id, meaning no category, falls back to the root.
    m_categoryId = categoryId < 0 ? RootSortID : categoryId;
    m_searchText.clear();
    reloadList();
}

void TFDepotProd::searchStock()
{
    // Only this path sets the search text. Depot, category and 显示全部 changes clear it.
    m_searchText = searchBox()->text().trimmed();
    reloadList();
}

void TFDepotProd::refreshStock()
{
    // The base's refresh keeps the current row; before the first list there is nothing to refresh.
    if (currentSelect().isEmpty())
        reloadList();
    else
        refreshList();
}

void TFDepotProd::showAll()
{
    m_categoryId = RootSortID;
    m_searchText.clear();
    reloadList();
}

void TFDepotProd::reloadList()
{
    // Captured before the query is reopened and restored afterwards when it is not empty. A failed
    // read closes the query and leaves the grid empty.
    const QVariant current = grid()->currentKey();
    StockListFilter filter;
    filter.depotId = m_depotId;
    filter.categoryId = m_categoryId;
    filter.searchText = m_searchText;
    // Pictures are read only while the card view is shown.
    filter.withPictures = grid()->isCardViewShown();
    filter.hideCost = session().hideCost;
    ListQuery list;
    if (!RunReported(ui(), [&] { list = StockListQuery(session().book(), filter); })) {
        grid()->closeQuery();
        return;
    }
    // The grid sorts by the list's order until the user sorts by a column.
    m_order = list.order;
    m_picturesRead = filter.withPictures;
    openStatement(list.sql, list.values);
    // The table view never reads pictures, so their columns would only stand empty there.
    GridModel *model = grid()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->columnConfig(c).isPicture())
            grid()->tableView()->setColumnHidden(c, true);
    }
    if (current.isValid() && !current.toString().isEmpty())
        grid()->setCurrentKey(current);
}

void TFDepotProd::setPictureView(bool pictures)
{
    if (m_viewTabs->currentIndex() != (pictures ? 1 : 0)) {
        // Blocked so that setting the tab does not emit currentChanged and call this again.
        const QSignalBlocker block(m_viewTabs);
        m_viewTabs->setCurrentIndex(pictures ? 1 : 0);
    }
    // Nothing is read again when the view does not change.
    if (grid()->isCardViewShown() == pictures)
        return;
    grid()->setCardViewShown(pictures);
    // The picture view reads the pictures; the table view goes back to the list without them.
    reloadList();
}

void TFDepotProd::setDeleteEnabled(bool enabled)
{
    action(QStringLiteral("actDelRecord"))->setVisible(enabled);
}

std::optional<Money> TFDepotProd::currentCost() const
{
    const QVariant cost = grid()->currentValue(kAvgPrice);
    // No value, for example when AvgPrice is not in the field list, gives nullopt instead of a
    // zero cost.
    if (!cost.isValid() || cost.isNull())
        return std::nullopt;
    return Money::fromDouble(cost.toDouble());
}

QString TFDepotProd::currentVariant() const
{
    // Empty when no list is open or no row is current. Callers treat that as nothing to do.
    if (!grid()->model()->isOpen() || grid()->currentRow() < 0)
        return {};
    return grid()->currentKey().toString();
}

bool TFDepotProd::requireDepot()
{
    if (m_depotId != 0)
        return true;
    ui().info(text(stocktexts::NeedDepot));
    return false;
}

bool TFDepotProd::runSaleProd(SaleProdMode mode, const QString &id, std::optional<Money> stockCost)
{
    // Returns false when no runner is set.
    return m_saleProdRunner ? m_saleProdRunner(mode, id, m_depotId, stockCost) : false;
}

void TFDepotProd::showInfo()
{
    const QString variant = currentVariant();
    // Opens the line editor in stock-info mode for the current variant, with the chosen depot and
    // the row's cost.
    if (!variant.isEmpty())
        runSaleProd(SaleProdMode::StockInfo, variant, currentCost());
}

void TFDepotProd::modifyStock()
{
    // Needs a single depot, an open list and a current row with a DPID. stockRowsChanged runs only
    // when RunDepotModify reports a write and the user asked for a refresh.
    if (!requireDepot() || !grid()->model()->isOpen() || grid()->currentRow() < 0)
        return;
    const QVariant stockRow = grid()->currentValue(kDPID);
    if (!stockRow.isValid() || stockRow.isNull())
        return;
    if (RunDepotModify(session(), ui(), this, stockRow.toInt()))
        stockRowsChanged();
}

void TFDepotProd::stockRowsChanged()
{
    refreshStock();
}

void TFDepotProd::deleteCurrentRow()
{
    if (!grid()->model()->isOpen() || grid()->currentRow() < 0)
        return;
    const QVariant stockRow = grid()->currentValue(kDPID);
    if (!stockRow.isValid() || stockRow.isNull())
        return;
    // The question defaults to Cancel. The row's id is read before it is asked.
    if (!ui().askOkCancelDefaultCancel(text(stocktexts::DeleteQuestion), QStringLiteral("提示"),
                                       MsgIcon::Warning))
        return;
    // The row position is kept before the reload. A failed delete is reported, and the list is
    // still read again.
    const int row = grid()->currentRow();
    RunReported(ui(), [&] { DeleteStockRow(session(), stockRow.toInt()); });
    reloadList();
    // The row that took the deleted one's place becomes current.
    const int rows = grid()->model()->rowCount();
    // For example, deleting row 9 of 10 leaves 9 rows, and qMin(9, 8) makes row 8, the new last
    // row, current.
    if (rows > 0)
        grid()->setCurrentRow(qMin(row, rows - 1));
}

} // namespace quorlin
