#include "product_window.h"

#include "base/app_icons.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/categories.h"
#include "basic/import_window.h"
#include "basic/product_info_dialog.h"
#include "basic/products.h"
#include "category_tree_panel.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "gridviews/list_print.h"
#include "printing/print_aliases.h"
#include "printing/report_config.h"

#include <QAbstractItemView>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDrag>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

const QString kProductTable = QStringLiteral("PRODUCT");

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Starts a drag of the selected rows of an item view when the mouse is pressed on a selected row and
// moved: the rows go as product IDs. While the press may still become a drag the view does not see
// the mouse moving, so a multi-row selection is not reduced to one row before the drag starts; a
// press released without moving selects that one row as usual.
class RowDragStarter : public QObject
{
public:
    RowDragStarter(QAbstractItemView *view, std::function<QStringList()> ids)
        : QObject(view), m_view(view), m_ids(std::move(ids))
    {
        view->viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            const QModelIndex index = m_view->indexAt(mouse->position().toPoint());
            m_armed = mouse->button() == Qt::LeftButton &&
                      !(mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) && index.isValid() &&
                      m_view->selectionModel()->isSelected(index);
            m_pressed = mouse->position().toPoint();
            return false;
        }
        case QEvent::MouseMove: {
            if (!m_armed)
                return false;
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (!(mouse->buttons() & Qt::LeftButton)) {
                m_armed = false;
                return false;
            }
            if ((mouse->position().toPoint() - m_pressed).manhattanLength() <
                QApplication::startDragDistance())
                return true;
            m_armed = false;
            const QStringList ids = m_ids();
            if (ids.isEmpty())
                return true;
            auto *drag = new QDrag(m_view);
            drag->setMimeData(CategoryTreeWidget::productMimeData(ids));
            drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
            return true;
        }
        case QEvent::MouseButtonRelease:
            m_armed = false;
            return false;
        default:
            return false;
        }
    }

private:
    QAbstractItemView *m_view;
    std::function<QStringList()> m_ids;
    QPoint m_pressed;
    bool m_armed = false;
};

} // namespace

TFProduct::TFProduct(Session &session, Interaction &ui, QWidget *parent) : TFBrowseBase(session, ui, parent)
{
    setObjectName(QStringLiteral("TFProduct"));
    setWindowTitle(caption());
    resize(1100, 640);

    buildActions();

    setupBrowse(QString::fromLatin1(ProductGridKey), kProductTable);
    try {
        grid()->CreateCardRows(QString::fromLatin1(ProductGridKey),
                               session.book().columnNames(kProductTable));
    } catch (const DbError &e) {
        this->ui().error(e.message());
    }
    grid()->setFooterShown(true);
    grid()->setInPlaceEditing(true, kProductTable);
    hidePictureColumns();

    // The category pane left of the list; the grid moves from the base's layout into the splitter.
    m_panel = new CategoryTreePanel(session, ui, this);
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->setObjectName(QStringLiteral("productSplitter"));
    m_splitter->setChildrenCollapsible(false);
    m_splitter->setHandleWidth(4);
    layout()->removeWidget(grid());
    m_splitter->addWidget(m_panel);
    m_splitter->addWidget(grid());
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({220, 880});
    m_panel->setMinimumWidth(170);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_splitter, 1);

    m_panel->tree()->addProductDragSource(grid()->tableView());
    m_panel->tree()->addProductDragSource(grid()->tableView()->viewport());
    new RowDragStarter(grid()->tableView(), [this] { return selectedProductIds(); });

    connect(m_panel, &CategoryTreePanel::categoryFocused, this, &TFProduct::showCategory);
    connect(m_panel, &CategoryTreePanel::productsDropped, this, &TFProduct::moveSelectedProductsTo);
    connect(m_panel, &CategoryTreePanel::categoriesChanged, this, [this] {
        // A deleted category hands the focus to its parent; renames and moves change the listed texts.
        if (m_searchText.isEmpty() && m_panel->currentId() >= 0 && m_panel->currentId() != m_categoryId)
            showCategory(m_panel->currentId());
        else
            reloadList();
    });
    connect(grid(), &DataGrid::rowActivated, this, [this] { productActivated(); });

    // Enter and 查询 search the products; the button inside the box opens the grid's filter builder.
    disconnect(searchBox(), &QLineEdit::returnPressed, this, nullptr);
    disconnect(searchButton(), &QPushButton::clicked, this, nullptr);
    connect(searchBox(), &QLineEdit::returnPressed, this, &TFProduct::searchProducts);
    connect(searchButton(), &QPushButton::clicked, this, &TFProduct::searchProducts);
    QAction *filter =
        searchBox()->addAction(StandardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    filter->setObjectName(QStringLiteral("actFilterBuilder"));
    filter->setToolTip(QStringLiteral("过滤器创建器"));
    connect(filter, &QAction::triggered, grid(), &DataGrid::showFilterBuilder);
}

TFProduct::~TFProduct() = default;

QString TFProduct::caption()
{
    return QStringLiteral("商品");
}

QList<BrowseAction> TFProduct::actionTable()
{
    using S = QStyle;
    // 打印 prints report/product.fr3 with the fixed product aliases; the templates of 商品汇总 are on its
    // drop-down (buildPrintMenu).
    const auto printFixed = [this](PrintMode mode) {
        PrintBrowseListFixed(*this, QStringLiteral("product.fr3"), mode, ProductListAliases());
    };
    return {
        {.name = "actInsert", .caption = u"添加", .icon = S::SP_FileIcon, .run = [this] { addProduct(); }},
        {.name = "actEdit",
         .right = producttags::Edit,
         .icon = S::SP_FileDialogContentsView,
         .run = [this] { editProduct(); }},
        {.name = "actDelete",
         .right = producttags::Delete,
         .icon = S::SP_TrashIcon,
         .run = [this] { deleteProducts(); }},
        // Deleting with every trace is at least as much a deletion as 删除, so it asks the same right.
        {.name = "actAdvDelete",
         .caption = u"高级删除",
         .right = producttags::Delete,
         .icon = S::SP_DialogDiscardButton,
         .run = [this] { advancedDeleteProducts(); }},
        {.name = "actRefresh",
         .caption = u"刷新",
         .icon = S::SP_BrowserReload,
         .run = [this] { reloadList(); }},
        {.name = "actExportExcel",
         .caption = u"导出",
         .icon = S::SP_DialogSaveButton,
         .run = [this] { exportList(); }},
        {.name = "actLoad",
         .caption = u"导入",
         .icon = S::SP_DialogOpenButton,
         .run = [this] { importProducts(); }},
        {.name = "menuOrder", .caption = u"排序", .icon = S::SP_ArrowDown}, // filled by fillOrderMenu
        {.name = "menuViews", .caption = u"显示方式", .icon = S::SP_FileDialogListView},
        {.name = "actTableView",
         .caption = u"表格方式",
         .run = [this] { setPictureView(false); },
         .menu = "menuViews"},
        {.name = "actCardView",
         .caption = u"图片方式",
         .run = [this] { setPictureView(true); },
         .menu = "menuViews"},
        {.name = "actPrint",
         .right = producttags::Print,
         .icon = S::SP_FileDialogInfoView,
         .run = [printFixed] { printFixed(PrintMode::Preview); }},
        {.name = "menuSettings", .caption = u"设置", .icon = S::SP_FileDialogDetailedView},
        {.name = "actSetGrid",
         .right = producttags::SetGrid,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Grid); },
         .menu = "menuSettings"},
        {.name = "actSetSeach",
         .right = producttags::SetSeach,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Search); },
         .menu = "menuSettings"},
        {.name = "actSetPrint",
         .right = producttags::SetPrint,
         .run = [printFixed] { printFixed(PrintMode::Design); },
         .menu = "menuSettings"},
        {.name = "actExit", .caption = u"退出", .icon = S::SP_DialogCloseButton, .run = [this] { close(); }},
    };
}

void TFProduct::buildActions()
{
    createActions(actionTable());
    m_orderMenu = toolMenu(QStringLiteral("menuOrder"));
    m_orderGroup = new QActionGroup(this);
    m_orderGroup->setExclusive(true);

    auto *viewGroup = new QActionGroup(this);
    for (const char *name : {"actTableView", "actCardView"}) {
        QAction *a = action(QLatin1String(name));
        a->setCheckable(true);
        viewGroup->addAction(a);
    }
    action(QStringLiteral("actTableView"))->setChecked(true);

    // 打印 is a split button: a click prints, its arrow opens the template menu.
    m_printMenu = new QMenu(QStringLiteral("打印"), this);
    m_printMenu->setObjectName(QStringLiteral("menuPrint"));
    if (auto *button =
            qobject_cast<QToolButton *>(toolBar()->widgetForAction(action(QStringLiteral("actPrint"))))) {
        button->setMenu(m_printMenu);
        button->setPopupMode(QToolButton::MenuButtonPopup);
    }
}

void TFProduct::buildPrintMenu()
{
    AttachTemplateMenu(*this, m_printMenu, QString::fromUtf8(printkind::ProductSummary), producttags::Print,
                       producttags::SetPrint);
}

void TFProduct::fillOrderMenu()
{
    m_orderMenu->clear();
    for (QAction *a : m_orderGroup->actions())
        m_orderGroup->removeAction(a);
    QList<OrderMenuItem> items;
    try {
        items = FillOrderMenu(session().book(), QString::fromLatin1(ProductGridKey));
    } catch (const DbError &e) {
        ui().error(e.message());
        return;
    }
    for (const OrderMenuItem &item : items) {
        QAction *a = m_orderMenu->addAction(item.caption);
        a->setObjectName(QStringLiteral("order_") + item.fieldName);
        a->setData(item.id);
        a->setCheckable(true);
        a->setChecked(item.checked);
        m_orderGroup->addAction(a);
        const int id = item.id;
        connect(a, &QAction::triggered, this, [this, id] { chooseOrder(id); });
    }
}

void TFProduct::chooseOrder(int viewcfgId)
{
    if (!runGuardedWork(
            [&] { SetOrderField(session().book(), QString::fromLatin1(ProductGridKey), viewcfgId); }))
        return;
    // The chosen field sorts the list, not a column the user clicked earlier.
    grid()->clearSorting();
    reloadList();
}

void TFProduct::productActivated()
{
    action(QStringLiteral("actEdit"))->trigger();
}

QString TFProduct::baseSelect() const
{
    return QStringLiteral("SELECT * FROM PRODUCT AS P");
}

QString TFProduct::listOrder() const
{
    return m_order;
}

void TFProduct::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        fillOrderMenu();
        m_panel->reload();
        m_panel->setCurrentId(RootSortID, false);
        // Opened here, so the base does not open its plain table list.
        reloadList();
        grid()->tableView()->setFocus();
    }
    TFBrowseBase::showEvent(event);
    if (!m_printMenuBuilt) {
        // After the base's show, so a missing print configuration is reported over a visible window.
        m_printMenuBuilt = true;
        buildPrintMenu();
    }
}

void TFProduct::importProducts()
{
    if (RunProductImport(session(), ui(), this)) {
        m_panel->reload();
        reloadList();
    }
}

bool TFProduct::runGuardedWork(const std::function<void()> &work)
{
    return RunReported(ui(), work);
}

QStringList TFProduct::selectedProductIds() const
{
    QStringList ids;
    for (const QVariant &key : grid()->selectedKeys()) {
        const QString id = key.toString();
        if (!id.isEmpty())
            ids << id;
    }
    return ids;
}

void TFProduct::reloadList()
{
    const QVariant current = grid()->currentKey();
    const ProductListFilter filter{m_categoryId, m_searchText, grid()->isCardViewShown(), m_keptIds};
    ListQuery list;
    if (!runGuardedWork([&] { list = ProductListQuery(session().book(), filter); })) {
        grid()->closeQuery();
        return;
    }
    // The grid sorts by the list's order until the user sorts by a column.
    m_order = list.order;
    m_picturesRead = filter.withPictures;
    openStatement(list.sql, list.values);
    hidePictureColumns();
    if (current.isValid() && !current.toString().isEmpty())
        grid()->setCurrentKey(current);
}

void TFProduct::hidePictureColumns()
{
    // The table view never reads pictures, so their columns would only stand empty there.
    GridModel *model = grid()->model();
    for (int c = 0; c < model->columnCount(); ++c) {
        if (model->columnConfig(c).isPicture())
            grid()->tableView()->setColumnHidden(c, true);
    }
}

void TFProduct::showCategory(int categoryId)
{
    m_categoryId = categoryId < 0 ? RootSortID : categoryId;
    m_searchText.clear();
    m_keptIds.clear();
    reloadList();
}

void TFProduct::searchProducts()
{
    m_searchText = searchBox()->text().trimmed();
    m_categoryId = RootSortID;
    m_keptIds.clear();
    // The search runs over every product: the pane says so by focusing its root.
    m_panel->setCurrentId(RootSortID, false);
    reloadList();
}

void TFProduct::setPictureView(bool pictures)
{
    if (QAction *a = action(pictures ? QStringLiteral("actCardView") : QStringLiteral("actTableView")))
        a->setChecked(true);
    if (grid()->isCardViewShown() == pictures)
        return;
    grid()->setCardViewShown(pictures);
    // The picture view reads the pictures; the table view goes back to the list without them.
    reloadList();
}

QStringList TFProduct::runProductDialog(ProductDialogMode mode, const QString &productId)
{
    TFProductInfo dialog(session(), ui(), this);
    dialog.setMode(mode);
    if (!productId.isEmpty())
        dialog.setProductId(productId);
    // A new product starts in the category the tree shows.
    if (mode == ProductDialogMode::New && m_categoryId != RootSortID && m_searchText.isEmpty())
        dialog.startInCategory(m_categoryId, m_panel->captionOf(m_categoryId));
    ui().runDialog(dialog);
    return dialog.savedProductIds();
}

void TFProduct::afterProductsSaved(const QStringList &saved, const QString &editedId)
{
    if (saved.isEmpty())
        return;
    // New products are listed even when they do not match the category or search; an edited one follows
    // the filter, so one moved out of the shown category leaves the list.
    for (const QString &id : saved) {
        if (id == editedId)
            m_keptIds.removeAll(id);
        else if (!m_keptIds.contains(id))
            m_keptIds << id;
    }
    reloadList();
    grid()->setCurrentKey(saved.last());
    m_panel->reload();
}

void TFProduct::addProduct()
{
    afterProductsSaved(runProductDialog(ProductDialogMode::New, {}));
}

void TFProduct::editProduct()
{
    const QString id = grid()->currentKey().toString();
    if (id.isEmpty())
        return;
    afterProductsSaved(runProductDialog(ProductDialogMode::Edit, id), id);
}

void TFProduct::deleteProducts()
{
    const QStringList ids = selectedProductIds();
    if (ids.isEmpty())
        return;
    QString refusal;
    if (!runGuardedWork([&] { refusal = ProductDeleteRefusal(session().book(), ids); }))
        return;
    if (!refusal.isEmpty()) {
        ui().message(refusal, QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    if (!ui().askOkCancel(text(producttexts::DeleteQuestion), QStringLiteral("提示"), MsgIcon::Question))
        return;
    if (!runGuardedWork([&] { DeleteProducts(session().book(), ids); }))
        return;
    for (const QString &id : ids)
        m_keptIds.removeAll(id);
    reloadList();
    m_panel->reload();
}

void TFProduct::advancedDeleteProducts()
{
    if (!grid()->model()->isOpen())
        return;
    const QStringList ids = selectedProductIds();
    if (ids.isEmpty())
        return;
    QStringList inUse;
    if (!runGuardedWork([&] { inUse = ProductsInUse(session().book(), ids); }))
        return;
    // Products without traces are deleted with 删除.
    if (inUse.isEmpty())
        return;
    // Both questions preselect "否": Enter must not purge stock rows and bill lines.
    if (!ui().askYesNo(text(producttexts::AdvancedDeleteQuestion), QStringLiteral("提示"), MsgIcon::Warning,
                       true))
        return;
    ProductTraces traces;
    if (!runGuardedWork([&] { traces = CountProductTraces(session().book(), ids); }))
        return;
    if (!ui().askYesNo(text(producttexts::TraceReportQuestion).arg(traces.reportText()),
                       QStringLiteral("提示"), MsgIcon::Warning, true))
        return;
    if (!runGuardedWork([&] { AdvancedDeleteProducts(session().book(), ids); }))
        return;
    for (const QString &id : ids)
        m_keptIds.removeAll(id);
    reloadList();
    m_panel->reload();
    ui().info(text(producttexts::Done));
}

void TFProduct::moveSelectedProductsTo(int categoryId)
{
    if (categoryId == RootSortID) {
        ui().message(text(sorttexts::FixedNode), QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    const QStringList ids = selectedProductIds();
    if (ids.isEmpty())
        return;
    if (!ui().askYesNo(text(sorttexts::MoveProductsQuestion), QStringLiteral("提示"), MsgIcon::Question))
        return;
    QStringList failed;
    if (!runGuardedWork([&] {
            failed =
                MoveProductsToCategory(session().book(), ids, categoryId, m_panel->captionOf(categoryId));
        }))
        return;
    for (int i = 0; i < failed.size(); ++i)
        ui().error(text(producttexts::MoveFailed));
    // The moved rows stay in the list, now with their new category text.
    for (const QString &id : ids) {
        if (!failed.contains(id) && !m_keptIds.contains(id))
            m_keptIds << id;
    }
    reloadList();
    m_panel->reload();
}

} // namespace quorlin
