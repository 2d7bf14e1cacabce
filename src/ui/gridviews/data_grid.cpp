/*
 * Shows the rows of a query through one GridModel in two views stacked on each other: page 0 holds
 * the table with its footer and an outer horizontal bar, page 1 the card view. Columns come from
 * the stored configuration of a grid key: CreateGridColumns or CreateBillGridColumns plans them
 * and buildColumns applies widths, hidden flags and pick lists, and CreateCardRows, which asks the
 * model for the columns already set, follows them. rebuildColumns loads that configuration again
 * and keeps the query, filter, sort, grouping and current key by field name. Widths and column
 * order the user drags are written back under the key, and flushLayout writes a pending write
 * before a rebuild, a hide or destruction. Work that can throw goes through runGuarded, which
 * shows the failure through the Interaction.
 */
#include "data_grid.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "basic/dictionary.h"
#include "card_view.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/progress.h"
#include "data/session.h"
#include "filter_builder.h"
#include "grid_delegate.h"
#include "grid_footer.h"
#include "grid_texts.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_export.h"
#include "gridviews/grid_model.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Column widths are written this long after the last change of a drag.
constexpr int kWidthSaveDelayMs = 300;

// Set on the table alone, so the footer, the cards and the filter bar keep their own look.
const QString kTableStyle = QStringLiteral(
    "QTableView { gridline-color: #dfe3ea; selection-background-color: #cde2fb; selection-color: #10161f;"
    " alternate-background-color: #f5f7fa; background: #ffffff; border: 1px solid #c3c9d3; }"
    "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdfe, stop:1 "
    "#e7eaef);"
    " border: none; border-right: 1px solid #ccd2db; border-bottom: 1px solid #b9c1cd; padding: 3px 6px; }"
    "QHeaderView::section:pressed { background: #dde3ec; }");

} // namespace

// ---------------------------------------------------------------------------------------------------

void GridTableView::paintEvent(QPaintEvent *event)
{
    // The base class paints first; with a model of no rows the "no data" text is drawn over the
    // empty viewport, centred and 12 pixels below its top. Without a model nothing more is drawn.
    QTableView::paintEvent(event);
    if (model() && model()->rowCount() == 0) {
        QPainter p(viewport());
        p.setPen(QColor(0x8A, 0x93, 0xA3));
        p.drawText(viewport()->rect().adjusted(0, 12, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                   LocalizeGridTexts().noData);
    }
}

// ---------------------------------------------------------------------------------------------------

DataGrid::DataGrid(Session &session, Interaction &ui, QWidget *parent)
    : QWidget(parent), m_session(session), m_ui(ui)
{
    // The result is dropped here; every later use calls LocalizeGridTexts again.
    LocalizeGridTexts();
    m_model = new GridModel(session.book(), this);
    // applyDisplaySettings reads the same two settings again when they change.
    m_model->setDecimals(session.settings.hnum, session.settings.pnum);

    // Every widget is made under the parent it keeps: moving a styled table to another parent styles it
    // again, with all its parts (7 % of opening a grid on a long list).
    m_stack = new QStackedWidget(this);
    auto *tablePage = new QWidget(m_stack);

    m_table = new GridTableView(tablePage);
    m_table->setObjectName(QStringLiteral("gridTable"));
    m_table->setModel(m_model);
    // Parented to the table; it holds the pick lists that applyPickLists fills per column index.
    m_delegate = new GridDelegate(m_model, m_table);
    m_table->setItemDelegate(m_delegate);
    // Whole rows are selected; the cells stay read-only until setInPlaceEditing sets edit
    // triggers.
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setAlternatingRowColors(true);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // The table's own bar is never shown; m_hScroll below the footer takes its place.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setCornerButtonEnabled(false);
    m_table->setStyleSheet(kTableStyle);
    m_table->verticalHeader()->hide();
    // Fixed row height of the font's height plus 7: a font 17 pixels high gives rows of 24, and
    // Fixed mode keeps them from being dragged.
    const int rowHeight = m_table->fontMetrics().height() + 7;
    m_table->verticalHeader()->setMinimumSectionSize(16);
    m_table->verticalHeader()->setDefaultSectionSize(rowHeight);
    m_table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionsMovable(true);
    header->setHighlightSections(false);
    header->setSectionsClickable(true);
    header->setMinimumSectionSize(MinColumnWidth / 2);
    header->setDefaultAlignment(Qt::AlignCenter);
    // The header's right-click goes to showHeaderMenu through customContextMenuRequested.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    header->setSortIndicatorShown(false);
    // The last column keeps the width it was given instead of filling the rest of the view, so the
    // widths saved are the ones set.
    header->setStretchLastSection(false);

    m_footer = new GridFooter(m_model, m_table, tablePage);
    m_footer->setObjectName(QStringLiteral("gridFooter"));

    // The table's own horizontal bar would sit between the rows and the footer; this one sits below the
    // footer and mirrors it.
    m_hScroll = new QScrollBar(Qt::Horizontal, tablePage);
    // Stays hidden until updateScrollBar finds the inner bar has somewhere to scroll.
    m_hScroll->hide();
    QScrollBar *inner = m_table->horizontalScrollBar();
    // Range and steps are copied on each change; the values follow each other both ways, and since
    // QScrollBar::setValue emits valueChanged only when the value actually changes, the two
    // connections don't loop.
    connect(inner, &QScrollBar::rangeChanged, this, [this] { updateScrollBar(); });
    connect(inner, &QScrollBar::valueChanged, m_hScroll, &QScrollBar::setValue);
    connect(m_hScroll, &QScrollBar::valueChanged, inner, &QScrollBar::setValue);

    // Added to the stack second, so it is page 1, the index isCardViewShown tests.
    m_cards = new CardView(m_model, m_stack);
    m_cards->setObjectName(QStringLiteral("gridCards"));

    auto *tableLayout = new QVBoxLayout(tablePage);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->setSpacing(0);
    tableLayout->addWidget(m_table, 1);
    tableLayout->addWidget(m_footer);
    tableLayout->addWidget(m_hScroll);

    // The order matters: page 0 is the table and page 1 the cards, which setCardViewShown and
    // isCardViewShown rely on.
    m_stack->addWidget(tablePage);
    m_stack->addWidget(m_cards);

    // updateFilterBar later appends the filter bar to this layout, under the stack.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_stack, 1);

    // Single-shot and restarted by each resize, so a drag that resizes a column many times writes
    // the widths once, 300 ms after the last change.
    m_widthTimer = new QTimer(this);
    m_widthTimer->setSingleShot(true);
    m_widthTimer->setInterval(kWidthSaveDelayMs);
    connect(m_widthTimer, &QTimer::timeout, this, &DataGrid::saveColumnWidths);
    // Single-shot with no delay; flushLayout writes the positions at once if it is pending.
    m_positionTimer = new QTimer(this);
    m_positionTimer->setSingleShot(true);
    m_positionTimer->setInterval(0);
    connect(m_positionTimer, &QTimer::timeout, this, &DataGrid::saveColumnPositions);

    // m_building is set while the code itself sizes columns (buildColumns, setExtraFields,
    // setDeleteTarget), so only widths the user changes are written back.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_building)
            m_widthTimer->start();
    });
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        // Written at once: a move is one event, not a stream of them.
        if (!m_building)
            saveColumnPositions();
    });
    connect(header, &QHeaderView::sectionClicked, this, &DataGrid::headerClicked);
    connect(header, &QHeaderView::customContextMenuRequested, this, &DataGrid::showHeaderMenu);

    // Double-click on the table: a group row opens or closes, an editable or checkable cell is
    // left to its editor, and any other row is announced through rowActivated.
    auto activated = [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        if (m_model->isGroupRow(index.row())) {
            m_model->toggleGroup(index.row());
            return;
        }
        if (m_table->isVisible() && (index.flags() & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
            return; // the cell's editor takes the double-click
        emit rowActivated(index.row());
    };
    connect(m_table, &QTableView::doubleClicked, this, activated);
    // A card double-click activates any valid row, with no group or editor check.
    connect(m_cards, &QListView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            emit rowActivated(index.row());
    });
    // Both views share the model but have their own selection models. setCurrentRow moves both, so
    // only the shown view's current-row change is emitted and listeners hear it once;
    // selectionChanged is forwarded from either view.
    auto watchSelection = [this](QAbstractItemView *view) {
        connect(view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, view](const QModelIndex &current) {
                    if (view == (isCardViewShown() ? static_cast<QAbstractItemView *>(m_cards) : m_table))
                        emit currentRowChanged(current.isValid() ? current.row() : -1);
                });
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                &DataGrid::selectionChanged);
    };
    watchSelection(m_table);
    watchSelection(m_cards);

    // Query and write failures from the model reach the user through m_ui.error; a change of
    // groups repaints the table.
    connect(m_model, &GridModel::queryFailed, this, &DataGrid::reportError);
    connect(m_model, &GridModel::writeFailed, this, &DataGrid::reportError);
    connect(m_model, &GridModel::groupsChanged, m_table->viewport(), qOverload<>(&QWidget::update));
}

// Pending width or position writes are made only while the book is still open; otherwise they are
// dropped.
DataGrid::~DataGrid()
{
    if (m_session.book().isOpen())
        flushLayout();
}

// ---------------------------------------------------------------------------------------------------
// Building

int DataGrid::CreateGridColumns(const QString &key, const QStringList &dataSetFields)
{
    // The key, the data-set fields and the kind of grid are kept so rebuildColumns can plan the
    // same grid again; the returned index is the plan's key column.
    m_key = key;
    m_dataSetFields = dataSetFields;
    m_billGrid = false;
    buildColumns(PlanGridColumns(LoadGridConfig(m_session.book(), key), dataSetFields));
    return m_plan.keyColumn;
}

// Same as CreateGridColumns, but planned as a bill grid; the three indexes of the total price,
// amount and price columns are returned.
BillGridColumns DataGrid::CreateBillGridColumns(const QString &key, const QStringList &dataSetFields)
{
    m_key = key;
    m_dataSetFields = dataSetFields;
    m_billGrid = true;
    buildColumns(PlanBillGridColumns(LoadGridConfig(m_session.book(), key), dataSetFields));
    return {m_plan.totalPriceColumn, m_plan.amountColumn, m_plan.priceColumn};
}

// Must follow CreateGridColumns or CreateBillGridColumns: it asks the model which fields already
// have columns. The returned index is the plan's key row.
int DataGrid::CreateCardRows(const QString &key, const QStringList &dataSetFields)
{
    m_cardPlan = PlanCardRows(LoadGridConfig(m_session.book(), key), dataSetFields);
    m_cards->cardDelegate()->setPlan(m_cardPlan);
    // Card rows normally show fields that have columns; any other is kept with the rows too.
    QStringList extra;
    for (const CardRow &row : std::as_const(m_cardPlan.rows)) {
        // Category rows carry no field to look up, so they are never added as extra fields.
        if (row.kind != CardRow::Kind::Category && m_model->columnOfField(row.field.oldFieldName) < 0)
            extra << row.field.oldFieldName;
    }
    if (!extra.isEmpty())
        setExtraFields(extra);
    m_cards->doItemsLayout();
    return m_cardPlan.keyRow;
}

// Once the model takes the extra fields, the width and hidden flag of each planned column are set
// again, with m_building on so these resizes aren't written back as the user's widths.
void DataGrid::setExtraFields(const QStringList &fields)
{
    m_building = true;
    m_model->setExtraFields(fields);
    for (int c = 0; c < m_plan.columns.size(); ++c) {
        m_table->setColumnWidth(c, shownWidth(m_plan.columns.at(c)));
        m_table->setColumnHidden(c, !m_plan.columns.at(c).isVisible());
    }
    m_building = false;
}

// Worked example: with a focus-frame margin of 1 the margins are 2 × (1 + 1) = 4; a text 120
// pixels wide needs 120 + 4 + 4 = 128, so a stored 130 stays 130, while a text 140 wide raises it
// to 148.
int DataGrid::shownWidth(const FieldConfig &config) const
{
    const int width = config.columnWidth();
    if (config.displayFormat != DisplayFormat::Date)
        return width;
    // A date column shows a date and time ("2024-03-05 10:00:00"), which the stored 130 pixels cut off in
    // the CJK fonts: it is never made narrower than that text and the cell's margins.
    const int margins =
        2 * (m_table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_table) + 1);
    const int text = m_table->fontMetrics().horizontalAdvance(QStringLiteral("2088-08-08 08:08:08"));
    return qMax(width, text + margins + 4);
}

// flushLayout runs first because saveColumnWidths reads each column's configuration from the
// model: a drag still pending must be written while the old columns are in place. Repaints are
// held off while every column is sized.
void DataGrid::buildColumns(const GridColumnPlan &plan)
{
    flushLayout();
    m_building = true;
    m_table->setUpdatesEnabled(false);
    m_plan = plan;
    m_model->setColumns(plan.columns, plan.keyColumn);
    QHeaderView *header = m_table->horizontalHeader();
    // A rebuilt grid starts from the stored order, whatever the user moved before.
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (logical != visual)
            header->moveSection(header->visualIndex(visual), visual);
    }
    // Logical column c is plan column c, so widths and hidden flags are set by plan index.
    for (int c = 0; c < plan.columns.size(); ++c) {
        const FieldConfig &config = plan.columns.at(c);
        m_table->setColumnWidth(c, shownWidth(config));
        m_table->setColumnHidden(c, !config.isVisible());
    }
    // Hidden because the columns are new; rebuildColumns shows the indicator again if the sorted
    // field is still there.
    header->setSortIndicatorShown(false);
    applyPickLists();
    m_table->setUpdatesEnabled(true);
    m_building = false;
    updateFilterBar();
}

// Cleared first so a rebuilt plan keeps no list on a column index that now holds another field.
// Only modifiable Combo columns with a known pick-list source get one.
void DataGrid::applyPickLists()
{
    m_delegate->clearPickLists();
    for (int c = 0; c < m_plan.columns.size(); ++c) {
        const FieldConfig &config = m_plan.columns.at(c);
        if (config.displayFormat != DisplayFormat::Combo || !config.isModify)
            continue;
        const PickListSource source = PickListSourceOf(config.oldFieldName);
        if (source.isEmpty())
            continue;
        try {
            m_delegate->setPickList(c, FillPickList(m_session.book(), source.section, source.item));
        } catch (const DbError &) {
            // A book without the dictionary still edits the column as free text.
        }
    }
}

// Everything the user set is saved before the rebuild by field name, not column index, since the
// new plan may place or drop columns differently. If loading or planning throws, the error is
// shown and none of it is put back.
void DataGrid::rebuildColumns()
{
    if (m_key.isEmpty())
        return;
    const bool wasOpen = m_model->isOpen();
    const QString select = m_model->select();
    const QVariantList values = m_model->values();
    const QString order = m_model->defaultOrder();
    const QVariant key = currentKey();
    const GridFilter filter = m_model->filter();
    const QString sortField =
        m_model->sortColumn() >= 0 ? m_model->columnConfig(m_model->sortColumn()).oldFieldName : QString();
    const Qt::SortOrder sortOrder = m_model->sortOrder();
    const QString groupField =
        m_model->groupColumn() >= 0 ? m_model->columnConfig(m_model->groupColumn()).oldFieldName : QString();

    if (!runGuarded([&] {
            const QList<FieldConfig> rows = LoadGridConfig(m_session.book(), m_key);
            buildColumns(m_billGrid ? PlanBillGridColumns(rows, m_dataSetFields)
                                    : PlanGridColumns(rows, m_dataSetFields));
            // Card rows are planned again only when cards were made before.
            if (!m_cardPlan.rows.isEmpty())
                CreateCardRows(m_key, m_dataSetFields);
        }))
        return;

    // What the user had set up stays, as far as its columns are still there.
    GridFilter kept;
    kept.matchAny = filter.matchAny;
    for (const FilterCondition &c : filter.conditions)
        if (m_model->columnOfField(c.field) >= 0)
            kept.conditions << c;
    m_model->setFilter(kept);
    // A sort or group field that no longer has a column gives -1 and is dropped.
    const int sortColumn = sortField.isEmpty() ? -1 : m_model->columnOfField(sortField);
    if (sortColumn >= 0) {
        m_model->sort(sortColumn, sortOrder);
        m_table->horizontalHeader()->setSortIndicatorShown(true);
        m_table->horizontalHeader()->setSortIndicator(sortColumn, sortOrder);
    }
    const int groupColumn = groupField.isEmpty() ? -1 : m_model->columnOfField(groupField);
    if (groupColumn >= 0)
        m_model->setGroupColumn(groupColumn);
    updateFilterBar();
    // The same select, values and order are run again only if the list was open; the old current
    // key is selected again only if that query succeeds.
    if (wasOpen && runGuarded([&] { m_model->setQuery(select, values, order); }))
        setCurrentKey(key);
}

// ---------------------------------------------------------------------------------------------------
// Views

void DataGrid::setCardViewShown(bool cards)
{
    // The row is read from the view being left, before the switch; setting it after the switch
    // scrolls the card view, which setCurrentRow only does while the cards are shown.
    const int row = currentRow();
    m_stack->setCurrentIndex(cards ? 1 : 0);
    if (row >= 0)
        setCurrentRow(row);
}

bool DataGrid::isCardViewShown() const
{
    return m_stack->currentIndex() == 1;
}

void DataGrid::setFooterShown(bool shown)
{
    m_footer->setVisible(shown);
}

bool DataGrid::isFooterShown() const
{
    // isHidden reports the footer's own setting, even while the grid itself is not on screen,
    // where isVisible would be false.
    return !m_footer->isHidden();
}

void DataGrid::updateScrollBar()
{
    const QScrollBar *inner = m_table->horizontalScrollBar();
    m_hScroll->setRange(inner->minimum(), inner->maximum());
    m_hScroll->setPageStep(inner->pageStep());
    m_hScroll->setSingleStep(inner->singleStep());
    m_hScroll->setValue(inner->value());
    // Shown only when there is somewhere to scroll: a range of 0 to 0 hides it.
    m_hScroll->setVisible(inner->maximum() > inner->minimum());
}

// ---------------------------------------------------------------------------------------------------
// The query

void DataGrid::setQuery(const QString &select, const QVariantList &values, const QString &order)
{
    // After a new query the first row becomes current when there are rows and no row is current.
    m_model->setQuery(select, values, order);
    if (m_model->rowCount() > 0 && currentRow() < 0)
        setCurrentRow(0);
}

// The key is looked for near the old row. If it is gone the old row is clamped: row 7 with 5 rows
// left becomes row 4, and -1 becomes 0. The horizontal scroll is put back last, since making a row
// current scrolls to its first visible column.
void DataGrid::refresh()
{
    const QVariant key = currentKey();
    const int row = currentRow();
    const int scroll = m_table->horizontalScrollBar()->value();
    m_model->reload();
    if (!setCurrentKey(key, row) && m_model->rowCount() > 0)
        setCurrentRow(qBound(0, row, m_model->rowCount() - 1));
    m_table->horizontalScrollBar()->setValue(scroll);
}

void DataGrid::closeQuery()
{
    m_model->close();
}

// ---------------------------------------------------------------------------------------------------
// Rows

int DataGrid::currentRow() const
{
    // Read from whichever view is shown; the other view's current index is ignored.
    const QAbstractItemView *view =
        isCardViewShown() ? static_cast<const QAbstractItemView *>(m_cards) : m_table;
    const QModelIndex current = view->currentIndex();
    return current.isValid() ? current.row() : -1;
}

QVariant DataGrid::currentKey() const
{
    const int row = currentRow();
    return row >= 0 ? m_model->key(row) : QVariant();
}

QVariant DataGrid::currentValue(const QString &field) const
{
    const int row = currentRow();
    return row >= 0 ? m_model->value(row, field) : QVariant();
}

// Rows the model maps to no data row (dataRow below 0) are left out. Ranges can overlap, hence the
// sort and unique. With nothing selected the current row is returned alone, if it is a data row.
QList<int> DataGrid::selectedRows() const
{
    const QAbstractItemView *view =
        isCardViewShown() ? static_cast<const QAbstractItemView *>(m_cards) : m_table;
    // By ranges, not by index: selecting all of a long list gives one range, not a million indexes.
    QList<int> rows;
    for (const QItemSelectionRange &range : view->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (m_model->dataRow(row) >= 0)
                rows << row;
        }
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.isEmpty()) {
        const int row = currentRow();
        if (row >= 0 && m_model->dataRow(row) >= 0)
            rows << row;
    }
    return rows;
}

QVariantList DataGrid::selectedKeys() const
{
    QVariantList keys;
    for (int row : selectedRows())
        keys << m_model->key(row);
    return keys;
}

// An invalid or null key returns false without moving; nearRow is passed to findKey as a hint for
// where to look.
bool DataGrid::setCurrentKey(const QVariant &key, int nearRow)
{
    if (!key.isValid() || key.isNull())
        return false;
    const int row = m_model->findKey(key, nearRow);
    if (row < 0)
        return false;
    setCurrentRow(row);
    return true;
}

// Rows out of range are ignored. The table's current cell is the first column in visual order that
// is not hidden (column 0 if all are), and both views are moved so a switch of view keeps the row.
void DataGrid::setCurrentRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    int column = 0;
    const QHeaderView *header = m_table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        if (!header->isSectionHidden(header->logicalIndex(visual))) {
            column = header->logicalIndex(visual);
            break;
        }
    }
    const QModelIndex tableIndex = m_model->index(row, column);
    m_table->selectionModel()->setCurrentIndex(tableIndex, QItemSelectionModel::ClearAndSelect |
                                                               QItemSelectionModel::Rows);
    m_table->scrollTo(tableIndex);
    const QModelIndex cardIndex = m_model->index(row, 0);
    m_cards->selectionModel()->setCurrentIndex(cardIndex, QItemSelectionModel::ClearAndSelect);
    // Scrolling lays out every card of the list first (100,000 of them in a long list); a hidden card
    // view is scrolled when it is shown.
    if (isCardViewShown())
        m_cards->scrollTo(cardIndex);
}

// ---------------------------------------------------------------------------------------------------
// Editing and deleting

void DataGrid::setInPlaceEditing(bool on, const QString &table, const QString &tableKey,
                                 const QString &rowKeyField)
{
    // An empty table name leaves the delete target as it was; pick lists are applied again after
    // the model's editable state changes.
    if (!table.isEmpty())
        setDeleteTarget(table, tableKey, rowKeyField);
    m_model->setEditable(on);
    m_table->setEditTriggers(on ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                      QAbstractItemView::SelectedClicked
                                : QAbstractItemView::NoEditTriggers);
    applyPickLists();
}

void DataGrid::setDeleteTarget(const QString &table, const QString &tableKey, const QString &rowKeyField)
{
    // m_building keeps any resize the model change causes from being written back as the user's
    // widths.
    m_building = true;
    m_model->setEditTarget(table, tableKey, rowKeyField);
    m_building = false;
}

// Asks first, with a singular or plural question. Returns 0 on no rows, a cancel or a failure;
// otherwise the current row moves to where the first deleted row was, clamped: deleting rows 3 to
// 5 of 10 leaves 7 rows and row 3 current.
int DataGrid::deleteSelectedRows()
{
    const QList<int> rows = selectedRows();
    if (rows.isEmpty())
        return 0;
    const GridTexts &t = LocalizeGridTexts();
    if (!m_ui.askOkCancel(rows.size() > 1 ? t.deleteSelectedRecords : t.deleteRecord, QStringLiteral("提示"),
                          MsgIcon::Question))
        return 0;
    const int first = rows.first();
    int deleted = 0;
    if (!runGuarded([&] { deleted = m_model->deleteRows(rows); }))
        return 0;
    if (m_model->rowCount() > 0)
        setCurrentRow(qMin(first, m_model->rowCount() - 1));
    return deleted;
}

// ---------------------------------------------------------------------------------------------------
// Sorting, grouping, filtering

bool DataGrid::runGuarded(const std::function<void()> &work)
{
    try {
        return RunReported(m_ui, work);
    } catch (const std::exception &e) {
        reportError(QString::fromUtf8(e.what()));
    }
    return false;
}

void DataGrid::reportError(const QString &message)
{
    m_ui.error(message);
}

// Picture columns and clicks outside the columns do nothing. Clicking the column already sorted
// ascending sorts it descending; every other click sorts ascending.
void DataGrid::headerClicked(int column)
{
    if (column < 0 || column >= m_model->columnCount() || m_model->columnConfig(column).isPicture())
        return;
    const Qt::SortOrder order = m_model->sortColumn() == column && m_model->sortOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    sortByColumn(column, order);
}

void DataGrid::sortByColumn(int column, Qt::SortOrder order)
{
    // The current key is kept across the sort, and the indicator changes only if the sort
    // succeeds.
    const QVariant key = currentKey();
    if (!runGuarded([&] { m_model->sort(column, order); }))
        return;
    QHeaderView *header = m_table->horizontalHeader();
    header->setSortIndicatorShown(true);
    header->setSortIndicator(column, order);
    setCurrentKey(key);
}

void DataGrid::clearSorting()
{
    const QVariant key = currentKey();
    if (!runGuarded([&] { m_model->clearSort(); }))
        return;
    m_table->horizontalHeader()->setSortIndicatorShown(false);
    setCurrentKey(key);
}

// Column -1 ungroups, as the header menu's remove-from-grouping action does.
void DataGrid::groupByColumn(int column)
{
    const QVariant key = currentKey();
    if (!runGuarded([&] { m_model->setGroupColumn(column); }))
        return;
    setCurrentKey(key);
}

void DataGrid::setFilter(const GridFilter &filter)
{
    // The bar is updated whether or not the model took the filter, and the first row becomes
    // current if none is.
    runGuarded([&] { m_model->setFilter(filter); });
    updateFilterBar();
    if (m_model->rowCount() > 0 && currentRow() < 0)
        setCurrentRow(0);
}

GridFilter DataGrid::filter() const
{
    return m_model->filter();
}

void DataGrid::clearFilter()
{
    setFilter({});
}

// The bar is made on first need and added to the outer layout under the stack; afterwards it is
// only hidden while the filter is empty.
void DataGrid::updateFilterBar()
{
    const GridFilter &f = m_model->filter();
    if (f.isEmpty() && !m_filterBar)
        return;
    // Made when a filter is first set: most grids never have one, and a styled bar costs every grid its
    // making.
    if (!m_filterBar) {
        m_filterBar = new QWidget(this);
        m_filterBar->setObjectName(QStringLiteral("gridFilterBar"));
        m_filterBar->setStyleSheet(
            QStringLiteral("#gridFilterBar { background: #fff8e1; border: 1px solid #e7d9a8; }"));
        auto *filterLine = new QHBoxLayout(m_filterBar);
        filterLine->setContentsMargins(6, 2, 6, 2);
        auto *clearFilterButton = new QToolButton(m_filterBar);
        clearFilterButton->setText(QStringLiteral("✕"));
        clearFilterButton->setToolTip(LocalizeGridTexts().emptyFilter);
        clearFilterButton->setAutoRaise(true);
        m_filterText = new QLabel(m_filterBar);
        auto *editFilterButton = new QToolButton(m_filterBar);
        editFilterButton->setText(LocalizeGridTexts().customFilterEntry);
        editFilterButton->setAutoRaise(true);
        filterLine->addWidget(clearFilterButton);
        filterLine->addWidget(m_filterText, 1);
        filterLine->addWidget(editFilterButton);
        connect(clearFilterButton, &QToolButton::clicked, this, &DataGrid::clearFilter);
        connect(editFilterButton, &QToolButton::clicked, this, &DataGrid::showFilterBuilder);
        static_cast<QVBoxLayout *>(layout())->addWidget(m_filterBar);
    }
    m_filterText->setText(FilterDescription(f));
    m_filterBar->setVisible(!f.isEmpty());
}

// Only visible, non-picture columns are offered. A dialog with no conditions starts with one; each
// apply goes straight to setFilter while the dialog stays open.
void DataGrid::showFilterBuilder()
{
    QList<FieldConfig> fields;
    for (const FieldConfig &c : std::as_const(m_plan.columns)) {
        if (c.isVisible() && !c.isPicture())
            fields << c;
    }
    FilterBuilderDialog dialog(fields, m_ui, this);
    dialog.setFilter(m_model->filter());
    if (dialog.conditionCount() == 0)
        dialog.addCondition();
    connect(&dialog, &FilterBuilderDialog::applied, this, &DataGrid::setFilter);
    m_ui.runDialog(dialog);
}

// ---------------------------------------------------------------------------------------------------
// Column layout

bool DataGrid::saveColumnWidths()
{
    // Stops the timer so flushLayout doesn't write again. Widths go in visual order; layoutSaved
    // is emitted whether or not the write succeeded, and nothing is written without a key.
    m_widthTimer->stop();
    if (m_key.isEmpty())
        return false;
    const QHeaderView *header = m_table->horizontalHeader();
    QList<QPair<QString, int>> widths;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        const FieldConfig &config = m_model->columnConfig(logical);
        if (config.id == 0)
            continue; // the added key column has no row
        // A column that cannot be seen keeps the width it was stored with.
        const int width =
            header->isSectionHidden(logical) ? config.displayWidth : header->sectionSize(logical);
        widths << qMakePair(config.oldFieldName, width);
    }
    const bool saved = SaveColumnWidths(m_session.book(), m_key, widths);
    emit layoutSaved();
    return saved;
}

// Every column's field goes in visual order, hidden ones included, so the stored order covers the
// whole grid.
bool DataGrid::saveColumnPositions()
{
    m_positionTimer->stop();
    if (m_key.isEmpty())
        return false;
    const QHeaderView *header = m_table->horizontalHeader();
    QStringList fields;
    for (int visual = 0; visual < header->count(); ++visual)
        fields << m_model->columnConfig(header->logicalIndex(visual)).oldFieldName;
    const bool saved = SaveColumnPositions(m_session.book(), m_key, fields);
    emit layoutSaved();
    return saved;
}

// Writes only what a timer still holds pending; nothing happens otherwise.
void DataGrid::flushLayout()
{
    if (m_widthTimer->isActive())
        saveColumnWidths();
    if (m_positionTimer->isActive())
        saveColumnPositions();
}

void DataGrid::hideEvent(QHideEvent *event)
{
    flushLayout();
    QWidget::hideEvent(event);
}

// Hidden or out-of-range columns are skipped. The resize fires sectionResized, so the fitted width
// is written like a dragged one.
void DataGrid::bestFit(int column)
{
    if (column < 0 || column >= m_model->columnCount() || m_table->isColumnHidden(column))
        return;
    m_table->resizeColumnToContents(column);
    // The header's caption needs its room too.
    const int headerWidth = m_table->horizontalHeader()->sectionSizeHint(column);
    if (m_table->columnWidth(column) < headerWidth)
        m_table->setColumnWidth(column, headerWidth);
}

void DataGrid::bestFitAll()
{
    for (int c = 0; c < m_model->columnCount(); ++c)
        bestFit(c);
}

// Hiding sets the Display flag on the column's configuration row; the added key column (id 0) has
// no row and is left alone. Pending layout is written first, since rebuildColumns loads the
// configuration before buildColumns flushes.
void DataGrid::removeColumn(int column)
{
    if (column < 0 || column >= m_model->columnCount())
        return;
    const FieldConfig config = m_model->columnConfig(column);
    if (config.id == 0)
        return;
    flushLayout();
    if (runGuarded([&] { SetViewFlag(m_session.book(), config.id, ViewFlag::Display, true); }))
        rebuildColumns();
}

// The Display flag is set when the field is to be hidden, so it is the inverse of shown.
void DataGrid::setFieldShown(int viewcfgId, bool shown)
{
    flushLayout();
    if (runGuarded([&] { SetViewFlag(m_session.book(), viewcfgId, ViewFlag::Display, !shown); }))
        rebuildColumns();
}

// ---------------------------------------------------------------------------------------------------
// Menus

QMenu *DataGrid::headerMenu(int column, QWidget *parent)
{
    const GridTexts &t = LocalizeGridTexts();
    auto *menu = new QMenu(parent ? parent : this);
    const bool valid = column >= 0 && column < m_model->columnCount();
    const bool sortable = valid && !m_model->columnConfig(column).isPicture();
    const bool sortedHere = valid && m_model->sortColumn() == column;

    // The two sort actions are exclusive and checked to match the model's current sort of this
    // column.
    auto *sortGroup = new QActionGroup(menu);
    QAction *ascending =
        menu->addAction(t.sortAscending, this, [this, column] { sortByColumn(column, Qt::AscendingOrder); });
    ascending->setObjectName(QStringLiteral("sortAscending"));
    QAction *descending = menu->addAction(t.sortDescending, this,
                                          [this, column] { sortByColumn(column, Qt::DescendingOrder); });
    descending->setObjectName(QStringLiteral("sortDescending"));
    for (QAction *a : {ascending, descending}) {
        a->setCheckable(true);
        a->setActionGroup(sortGroup);
        a->setEnabled(sortable);
    }
    ascending->setChecked(sortedHere && m_model->sortOrder() == Qt::AscendingOrder);
    descending->setChecked(sortedHere && m_model->sortOrder() == Qt::DescendingOrder);
    QAction *clearSort = menu->addAction(t.clearSorting, this, &DataGrid::clearSorting);
    clearSort->setObjectName(QStringLiteral("clearSorting"));
    clearSort->setEnabled(m_model->sortColumn() >= 0);
    menu->addSeparator();

    if (valid && m_model->groupColumn() == column) {
        QAction *ungroup = menu->addAction(t.removeFromGrouping, this, [this] { groupByColumn(-1); });
        ungroup->setObjectName(QStringLiteral("removeFromGrouping"));
    } else {
        QAction *group = menu->addAction(t.groupByThisField, this, [this, column] { groupByColumn(column); });
        group->setObjectName(QStringLiteral("groupByThisField"));
        group->setEnabled(sortable);
    }
    menu->addSeparator();

    QMenu *align = menu->addMenu(t.alignment);
    align->setEnabled(valid);
    const QList<std::pair<QString, Qt::Alignment>> alignments = {
        {t.alignLeft, Qt::AlignLeft}, {t.alignRight, Qt::AlignRight}, {t.alignCenter, Qt::AlignHCenter}};
    for (const auto &[caption, alignment] : alignments) {
        // Copied because, before C++20, a lambda cannot capture a structured binding.
        const Qt::Alignment a = alignment;
        align->addAction(caption, this, [this, column, a] { m_model->setColumnAlignment(column, a); });
    }
    QAction *remove = menu->addAction(t.removeThisColumn, this, [this, column] { removeColumn(column); });
    remove->setObjectName(QStringLiteral("removeThisColumn"));
    remove->setEnabled(valid && m_model->columnConfig(column).id != 0 && !m_key.isEmpty());

    QMenu *chooser = menu->addMenu(t.fieldChooser);
    chooser->menuAction()->setObjectName(QStringLiteral("fieldChooser"));
    chooser->setEnabled(!m_key.isEmpty());
    if (!m_key.isEmpty()) {
        runGuarded([&] {
            // With no data-set fields every configuration row is offered; otherwise only fields
            // the data set has, compared case-insensitively. Ticked means not hidden, and toggling
            // writes the flag and rebuilds the grid.
            for (const FieldConfig &row : LoadSettingsRows(m_session.book(), m_key, ViewFlag::Display)) {
                if (!m_dataSetFields.isEmpty() &&
                    !m_dataSetFields.contains(row.oldFieldName, Qt::CaseInsensitive))
                    continue;
                QAction *a = chooser->addAction(row.displayName);
                a->setCheckable(true);
                a->setChecked(!row.isDisplay);
                a->setData(row.id);
                const int id = row.id;
                connect(a, &QAction::toggled, this, [this, id](bool shown) { setFieldShown(id, shown); });
            }
        });
    }
    menu->addSeparator();
    QAction *fit = menu->addAction(t.bestFit, this, [this, column] { bestFit(column); });
    fit->setObjectName(QStringLiteral("bestFit"));
    fit->setEnabled(valid);
    QAction *fitAll = menu->addAction(t.bestFitAllColumns, this, &DataGrid::bestFitAll);
    fitAll->setObjectName(QStringLiteral("bestFitAll"));
    menu->addSeparator();
    QAction *footer = menu->addAction(t.footer);
    footer->setObjectName(QStringLiteral("footer"));
    footer->setCheckable(true);
    footer->setChecked(isFooterShown());
    connect(footer, &QAction::toggled, this, &DataGrid::setFooterShown);
    menu->addSeparator();
    QAction *custom = menu->addAction(t.customFilterEntry, this, &DataGrid::showFilterBuilder);
    custom->setObjectName(QStringLiteral("customFilter"));
    QAction *noFilter = menu->addAction(t.emptyFilter, this, &DataGrid::clearFilter);
    noFilter->setObjectName(QStringLiteral("emptyFilter"));
    noFilter->setEnabled(!m_model->filter().isEmpty());
    return menu;
}

QMenu *DataGrid::footerMenu(int column, QWidget *parent)
{
    return m_footer->summaryMenu(column, parent ? parent : this);
}

void DataGrid::showHeaderMenu(const QPoint &pos)
{
    QHeaderView *header = m_table->horizontalHeader();
    // WA_DeleteOnClose frees the menu once it closes.
    QMenu *menu = headerMenu(header->logicalIndexAt(pos), this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(header->viewport()->mapToGlobal(pos));
}

// ---------------------------------------------------------------------------------------------------
// Export

QList<int> DataGrid::exportColumns() const
{
    // Visible, exportable columns in the order the user sees them.
    QList<int> columns;
    const QHeaderView *header = m_table->horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical) && ExportableColumn(m_model->columnConfig(logical)))
            columns << logical;
    }
    return columns;
}

// Each column carries its caption, kind, the money or quantity decimals, and its width on screen.
// A file name with no known format is written as Xlsx; a DbError becomes "export failed: message"
// in error.
bool DataGrid::exportToFile(const QString &fileName, QString *error, Progress *progress)
{
    const QList<int> columns = exportColumns();
    QList<ExportColumn> described;
    for (int c : columns) {
        const FieldConfig &config = m_model->columnConfig(c);
        ExportColumn e;
        e.caption = config.displayName;
        e.kind = ExportKindOf(config);
        e.decimals = e.kind == ExportKind::Money ? m_model->moneyDecimals() : m_model->quantityDecimals();
        e.width = m_table->columnWidth(c);
        described << e;
    }
    const ExportFormat format = ExportFormatOfFile(fileName).value_or(ExportFormat::Xlsx);
    try {
        ExportRowReader reader;
        qint64 total = 0;
        if (m_model->isOpen()) {
            reader = m_model->rowReader(columns);
            // The list was counted when it opened; a grouped one holds every row, besides its headers.
            total = m_model->groupColumn() >= 0 ? m_model->heldRowCount() : m_model->rowCount();
        } else {
            // A closed list (the log after 删除全部) exports its captions only.
            reader = [](QVariantList &) { return false; };
        }
        return ExportRows(format, fileName, described, reader, error, progress ? *progress : NoProgress(),
                          total);
    } catch (const DbError &e) {
        if (error)
            *error = LocalizeGridTexts().exportFailed + QStringLiteral(": ") + e.message();
        return false;
    }
}

// A cancel during the export reports that no file was saved; any other failure shows the error
// text, or the general export-failed text if there is none.
bool DataGrid::exportRows()
{
    QString type;
    const QString chosen = m_ui.saveFileName(LocalizeGridTexts().exportText.trimmed(), QString(),
                                             ExportFileFilter(), ExistingFile::AskToReplace, &type);
    if (chosen.isEmpty())
        return false;
    // A name typed without an extension gets the one of the file type chosen in the dialog.
    const QString file = ExportFileName(chosen, type);
    QString error;
    bool exported = false;
    try {
        const std::unique_ptr<Progress> progress = m_ui.progress(
            QStringLiteral("导出"), QStringLiteral("正在导出到 %1 ……").arg(QFileInfo(file).fileName()));
        exported = exportToFile(file, &error, progress.get());
    } catch (const Cancelled &) {
        m_ui.info(QStringLiteral("导出已取消，没有保存文件。"));
        return false;
    }
    if (!exported) {
        m_ui.error(error.isEmpty() ? LocalizeGridTexts().exportFailed : error);
        return false;
    }
    m_ui.message(QStringLiteral("导出完成，文件已保存为：\r\n%1").arg(QDir::toNativeSeparators(file)),
                 QStringLiteral("提示"), MsgIcon::Information);
    return true;
}

// ---------------------------------------------------------------------------------------------------

void DataGrid::applyDisplaySettings()
{
    // Both views are repainted, since their cells are drawn with the new decimals.
    m_model->setDecimals(m_session.settings.hnum, m_session.settings.pnum);
    m_table->viewport()->update();
    m_cards->viewport()->update();
}

} // namespace quorlin
