/*
 * Extends the depot stock window with a count pane: instructions, a toolbar and a DataGrid of
 * count lines for the chosen depot and category. Count lines are identified by their DCID. After
 * every change (a new line through runSaleProd, an edit, a deletion, applying counts, a depot
 * change or a stock reload) rebuildCountList runs CountListQuery again and selects the previously
 * current DCID once more. The Change, Edit and Delete actions are enabled only while the current
 * row carries a DCID. The list is first loaded when the window is first shown, not when it is
 * built.
 */
#include "depot_check_window.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/session.h"
#include "gridviews/column_settings_dialog.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/stock_count.h"
#include "inventory/stock_list.h"

#include <QAction>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// The count-line key, read from the current row, from each shown row and from selected rows.
const QString kDCID = QStringLiteral("DCID");

} // namespace

TFDepotCheck::TFDepotCheck(Session &session, Interaction &ui, QWidget *parent)
    : TFDepotProd(session, ui, parent)
{
    setObjectName(QStringLiteral("TFDepotCheck"));
    setWindowTitle(caption());
    buildCountPane();
    resize(1200, 640);
}

TFDepotCheck::~TFDepotCheck() = default;

QString TFDepotCheck::caption()
{
    return QStringLiteral("库存盘点");
}

QString TFDepotCheck::instructions()
{
    return QStringLiteral("操作说明：1、先选择要盘点的仓库。2、再选中商品名称再双击。\r\n"
                          "3、在弹出页面里输入盘点数量。4、最后点击修改库存。");
}

void TFDepotCheck::buildCountPane()
{
    auto *pane = new QWidget(this);
    pane->setObjectName(QStringLiteral("countPane"));
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(2);

    m_instructions = new QLabel(instructions(), pane);
    m_instructions->setObjectName(QStringLiteral("lblInstructions"));
    m_instructions->setWordWrap(true);
    m_instructions->setStyleSheet(QStringLiteral("color: #0000a0;"));

    m_countBar = new QToolBar(pane);
    m_countBar->setObjectName(QStringLiteral("countToolBar"));
    m_countBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_countBar->setIconSize(QSize(16, 16));
    // Each action gets the objectName given here; countAction and updateCountActions find actions
    // by these names, so the two must match.
    struct Def
    {
        const char *name;
        const char16_t *text;
        QStyle::StandardPixmap icon;
        std::function<void()> run;
    };
    using S = QStyle;
    const Def defs[] = {
        {"actCChange", u"修改库存", S::SP_DialogApplyButton, [this] { applyCounts(); }},
        {"actCEdit", u"编辑", S::SP_FileDialogDetailedView, [this] { editCountLine(); }},
        {"actCDel", u"删除", S::SP_TrashIcon, [this] { deleteCountLines(); }},
        {"actCSetGrid", u"设置表格", S::SP_FileDialogListView,
         [this] {
             // The grid's layout is flushed before the dialog opens; afterwards the columns are
             // rebuilt from the grid key and the list is queried again so the new settings show.
             m_countGrid->flushLayout();
             TFSet dialog(this->session(), this->ui(), this);
             dialog.setMode(ColumnSettingsMode::Grid);
             dialog.setGridKey(QString::fromLatin1(CountListGridKey));
             this->ui().runDialog(dialog);
             buildCountColumns();
             rebuildCountList();
         }},
        {"actCRefresh", u"刷新", S::SP_BrowserReload, [this] { rebuildCountList(); }},
        {"actCExit", u"退出", S::SP_DialogCloseButton, [this] { close(); }},
    };
    for (const Def &def : defs) {
        QAction *a = m_countBar->addAction(style()->standardIcon(def.icon), QString::fromUtf16(def.text));
        a->setObjectName(QString::fromLatin1(def.name));
        connect(a, &QAction::triggered, this, def.run);
        m_countActions << a;
    }

    m_countGrid = new DataGrid(session(), ui(), pane);
    m_countGrid->setObjectName(QStringLiteral("countGrid"));
    buildCountColumns();
    m_countGrid->setFooterShown(true);
    connect(m_countGrid, &DataGrid::currentRowChanged, this, &TFDepotCheck::updateCountActions);
    // Activating a row edits it, as the Edit button does.
    connect(m_countGrid, &DataGrid::rowActivated, this, &TFDepotCheck::editCountLine);

    layout->addWidget(m_instructions);
    layout->addWidget(m_countBar);
    layout->addWidget(m_countGrid, 1);

    // The count list at the right gets the room its columns take (850 pixels in a new book), the stock
    // list, where lines are only picked, what is left: at 1280 pixels every count column shows. A wider
    // or narrower window widens or narrows the count list.
    splitter()->addWidget(pane);
    splitter()->setStretchFactor(1, 0);
    splitter()->setStretchFactor(2, 1);
    splitter()->setSizes({150, 250, 792});
    updateCountActions();
}

void TFDepotCheck::buildCountColumns()
{
    const QString key = QString::fromLatin1(CountListGridKey);
    const QStringList fields = CountListFields(session().hideCost);
    // The loop below runs even when building the columns fails and RunReported has shown the
    // error.
    RunReported(ui(), [&] { m_countGrid->CreateGridColumns(key, fields); });
    // The window reads these from every line, whether the user shows their columns or not.
    QStringList kept;
    // If the user hid DPID, columnOfField gives -1 and DPID joins the extra fields, so value() and
    // currentValue() can still read it.
    for (const QString &field : {kDCID, QStringLiteral("DPID"), QStringLiteral("ID")}) {
        if (m_countGrid->model()->columnOfField(field) < 0)
            kept << field;
    }
    m_countGrid->setExtraFields(kept);
}

QAction *TFDepotCheck::countAction(const QString &name) const
{
    for (QAction *a : m_countActions) {
        if (a->objectName() == name)
            return a;
    }
    return nullptr;
}

void TFDepotCheck::showEvent(QShowEvent *event)
{
    TFDepotProd::showEvent(event);
    // Only the first show loads the list; later shows leave it as it is.
    if (!m_countShown) {
        m_countShown = true;
        rebuildCountList();
    }
}

void TFDepotCheck::updateCountActions()
{
    // A row with no DCID, or no current row, disables the three line actions.
    const QVariant line = m_countGrid->currentRow() >= 0 ? m_countGrid->currentValue(kDCID) : QVariant();
    const bool current = line.isValid() && !line.isNull();
    // These three names all appear in the action table, so countAction finds each of them.
    for (const char *name : {"actCChange", "actCEdit", "actCDel"})
        countAction(QLatin1String(name))->setEnabled(current);
}

QList<int> TFDepotCheck::shownCountLines() const
{
    QList<int> ids;
    GridModel *model = m_countGrid->model();
    if (!model->isOpen())
        return ids;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Rows that map to no data row are skipped; the ids come back in display order.
        if (model->dataRow(row) < 0)
            continue;
        const QVariant id = model->value(row, kDCID);
        if (id.isValid() && !id.isNull())
            ids << id.toInt();
    }
    return ids;
}

bool TFDepotCheck::selectCountLine(int countLineId)
{
    GridModel *model = m_countGrid->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        // The first matching data row becomes current; false when the line is not shown, for
        // instance outside the listed category.
        if (model->dataRow(row) >= 0 && model->value(row, kDCID).toInt() == countLineId) {
            m_countGrid->setCurrentRow(row);
            return true;
        }
    }
    return false;
}

void TFDepotCheck::rebuildCountList()
{
    // The current DCID is read before the query is replaced, so the same line can be selected
    // again afterwards.
    const QVariant current = m_countGrid->currentRow() >= 0 ? m_countGrid->currentValue(kDCID) : QVariant();
    StockListFilter filter;
    filter.depotId = depotId();
    filter.categoryId = listedCategory();
    filter.hideCost = session().hideCost;
    ListQuery list;
    // When the query cannot be built the grid is closed, so it shows nothing instead of the
    // previous depot's lines.
    if (!RunReported(ui(), [&] { list = CountListQuery(session().book(), filter); })) {
        m_countGrid->closeQuery();
        updateCountActions();
        return;
    }
    RunReported(ui(), [&] { m_countGrid->setQuery(list.sql, list.values, list.order); });
    if (current.isValid() && !current.isNull())
        selectCountLine(current.toInt());
    updateCountActions();
}

void TFDepotCheck::showInfo()
{
    if (!requireDepot())
        return;
    const QString variant = currentVariant();
    if (variant.isEmpty())
        return;
    // A snapshot of the shown ids, used to tell which line the dialog added.
    const QList<int> before = shownCountLines();
    if (!runSaleProd(SaleProdMode::NewCountLine, variant, currentCost()))
        return;
    rebuildCountList();
    // The new line becomes current.
    int newest = 0;
    // The newest line is the largest DCID not in the snapshot: before {3, 5}, after {3, 5, 9}
    // gives 9; if the new line is not shown, nothing is selected.
    for (int id : shownCountLines()) {
        if (!before.contains(id))
            newest = qMax(newest, id);
    }
    if (newest > 0)
        selectCountLine(newest);
}

void TFDepotCheck::editCountLine()
{
    if (m_countGrid->currentRow() < 0)
        return;
    const QVariant line = m_countGrid->currentValue(kDCID);
    if (!line.isValid() || line.isNull())
        return;
    // The line is passed by its DCID as text with no cost; the list is reloaded only when
    // runSaleProd returns true.
    if (runSaleProd(SaleProdMode::EditCountLine, QString::number(line.toInt()), std::nullopt))
        rebuildCountList();
}

void TFDepotCheck::deleteCountLines()
{
    QList<int> ids;
    // Every selected row with a DCID is deleted; a selection without one does nothing.
    for (int row : m_countGrid->selectedRows()) {
        const QVariant id = m_countGrid->model()->value(row, kDCID);
        if (id.isValid() && !id.isNull())
            ids << id.toInt();
    }
    if (ids.isEmpty())
        return;
    RunReported(ui(), [&] { DeleteCountLines(session(), ids); });
    // The list is reloaded even when the deletion failed and was reported.
    rebuildCountList();
}

void TFDepotCheck::applyCounts()
{
    if (!m_countGrid->model()->isOpen())
        return;
    // One depot's count is never written into another depot's rows.
    if (!requireDepot())
        return;
    // Only the lines shown now, for this depot and category, are applied.
    const QList<int> shown = shownCountLines();
    if (shown.isEmpty())
        return;
    // When applying fails the error is shown after the prefix and the method stops: nothing is
    // deleted and nothing is refreshed.
    if (!RunReported(ui(), QStringLiteral("库存没有修改："),
                     [&] { ApplyStockCounts(session(), depotId(), shown); }))
        return;
    ui().info(QStringLiteral("库存修改完毕！"));
    if (ui().askYesNo(QStringLiteral("是否要删除当前仓库的盘点内容。"), QStringLiteral("提示"),
                      MsgIcon::Question))
        RunReported(ui(), [&] { DeleteCountLines(session(), shown); });
    // The stock list shows the counted quantities at once.
    refreshStock();
    rebuildCountList();
}

void TFDepotCheck::depotChanged()
{
    // The count query takes its depot from depotId(), so switching depot reloads the list for the
    // new one.
    rebuildCountList();
}

void TFDepotCheck::stockRowsChanged()
{
    // The base class first handles its stock rows, then the count list is reloaded as well.
    TFDepotProd::stockRowsChanged();
    rebuildCountList();
}

} // namespace quorlin
