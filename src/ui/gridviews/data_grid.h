#pragma once

#include "gridviews/grid_filter.h"
#include "gridviews/grid_layout.h"

#include <QTableView>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;
class QMenu;
class QScrollBar;
class QStackedWidget;
class QTimer;
class QToolButton;

namespace quorlin {

class CardView;
class Progress;
class GridDelegate;
class GridFooter;
class GridModel;
class Interaction;
class Session;

// The table view of a grid: compact rows, alternating colours, "没有数据供显示" when there are no rows.
class GridTableView : public QTableView
{
    Q_OBJECT
public:
    using QTableView::QTableView;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The indexes CreateBillGridColumns reports (-1 when the column is absent).
struct BillGridColumns
{
    int totalPrice = -1;
    int amount = -1;
    int price = -1;
};

// The one grid of every data window, built from the VIEWCFG rows of a grid key: a table view (and,
// when asked, a card view of the same rows) over a GridModel, the footer row, the Chinese header menu
// (sorting, grouping, alignment, removing and choosing columns, best fit, the footer, the filter
// builder), in-place editing of IsModify columns, and the export of all rows.
//
// Column widths and positions are written back to VIEWCFG whenever the user changes them (widths a
// moment after the last change of a drag, and in any case before the grid is hidden or destroyed).
//
// A window binds its query with setQuery() after building the columns; database errors of building
// and querying reach the caller as DbError. Errors the grid meets on its own (reading further rows,
// writing an edit) are shown through the interaction.
class DataGrid : public QWidget
{
    Q_OBJECT
public:
    DataGrid(Session &session, Interaction &ui, QWidget *parent = nullptr);
    ~DataGrid() override;

    Session &session() const { return m_session; }
    GridModel *model() const { return m_model; }
    QTableView *tableView() const { return m_table; }
    CardView *cardView() const { return m_cards; }
    GridFooter *footer() const { return m_footer; }
    GridDelegate *delegate() const { return m_delegate; }
    QString gridKey() const { return m_key; }

    // --- Building (from VIEWCFG) ---
    // The table columns of a key; `dataSetFields` are the fields of the grid's data set (empty: all
    // rows). Returns the key column's index (the added hidden "编号" column when no row is bound to ID).
    int CreateGridColumns(const QString &key, const QStringList &dataSetFields = {});
    // The columns of a bill line grid: Price and Amount always editable, no added key column.
    BillGridColumns CreateBillGridColumns(const QString &key, const QStringList &dataSetFields = {});
    // The card rows of a key (the card view); returns the key row's index, -1 when none.
    int CreateCardRows(const QString &key, const QStringList &dataSetFields = {});
    const GridColumnPlan &columnPlan() const { return m_plan; }
    const CardPlan &cardPlan() const { return m_cardPlan; }
    int keyColumn() const { return m_plan.keyColumn; }
    // Fields the window reads from its rows although no column shows them.
    void setExtraFields(const QStringList &fields);

    // --- Views ---
    void setCardViewShown(bool cards);
    bool isCardViewShown() const;
    void setFooterShown(bool shown);
    bool isFooterShown() const;

    // --- The query ---
    // Opens the list: `select` with its bound values, `order` an ORDER BY clause used while the user has
    // not sorted by a column. Throws DbError.
    void setQuery(const QString &select, const QVariantList &values = {}, const QString &order = {});
    // Runs the same statement again and returns to the row that was current (by its key). Throws DbError.
    void refresh();
    // Empties the grid until the next setQuery or refresh.
    void closeQuery();

    // --- Rows ---
    int currentRow() const;
    QVariant currentKey() const;
    QVariant currentValue(const QString &field) const;
    // Data rows selected (group header rows left out), in ascending order; the current row when nothing
    // is selected.
    QList<int> selectedRows() const;
    QVariantList selectedKeys() const;
    // Makes the row of a key current; false when no row has it. `nearRow`: where it was (see
    // GridModel::findKey).
    bool setCurrentKey(const QVariant &key, int nearRow = -1);
    void setCurrentRow(int row);

    // --- Editing and deleting ---
    // In-place editing of the IsModify columns, written to `table` by `tableKey` (the row's key from
    // `rowKeyField`, by default the key column).
    void setInPlaceEditing(bool on, const QString &table = {}, const QString &tableKey = QStringLiteral("ID"),
                           const QString &rowKeyField = {});
    // The table deletions go to, when in-place editing is off.
    void setDeleteTarget(const QString &table, const QString &tableKey = QStringLiteral("ID"),
                         const QString &rowKeyField = {});
    // The grid's own delete command: asks "你确信要删除记录吗？此操作不可恢复!" (or, for several rows,
    // "你确信要删除所有选中记录吗？此操作不可恢复!") and deletes the selected rows by key in one
    // transaction. Returns how many were deleted; a database error is shown and gives 0.
    int deleteSelectedRows();

    // --- Sorting, grouping, filtering ---
    void sortByColumn(int column, Qt::SortOrder order);
    void clearSorting();
    void groupByColumn(int column); // -1 ends grouping
    void setFilter(const GridFilter &filter);
    GridFilter filter() const;
    void clearFilter();
    // Opens the filter builder on the visible columns; applying it filters the list.
    void showFilterBuilder();

    // --- Column layout ---
    // Writes the widths (all columns, in their current order) or the positions now. False on a failed
    // write, which is not reported.
    bool saveColumnWidths();
    bool saveColumnPositions();
    // Writes whatever layout change is still waiting.
    void flushLayout();
    // Best fit of one column or of all visible ones.
    void bestFit(int column);
    void bestFitAll();
    // The user's "移除该列": the column's row gets IsDisplay and the columns are rebuilt.
    void removeColumn(int column);
    // Shows or hides a field as the field chooser does (IsDisplay) and rebuilds the columns.
    void setFieldShown(int viewcfgId, bool shown);

    // --- Menus (built on demand; the caller owns them) ---
    QMenu *headerMenu(int column, QWidget *parent = nullptr);
    QMenu *footerMenu(int column, QWidget *parent = nullptr);

    // --- Export ---
    // The columns an export writes: visible, not pictures, in their on-screen order.
    QList<int> exportColumns() const;
    // Writes every row of the list to the file (format by its suffix). False with `error` set when the
    // file cannot be written.
    // `progress` hears of the rows written; a cancel throws Cancelled and leaves no file.
    bool exportToFile(const QString &fileName, QString *error = nullptr, Progress *progress = nullptr);
    // Asks for a file (xlsx, html or txt) and exports; a failure is shown as "不能创建导出输出文件".
    bool exportRows();

    // --- Settings ---
    // Reads the money and quantity decimals again from the session and repaints.
    void applyDisplaySettings();

signals:
    void currentRowChanged(int row);
    // A data row was double-clicked (or Enter pressed on it) where no in-place editor opened.
    void rowActivated(int row);
    void selectionChanged();
    void layoutSaved();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void buildColumns(const GridColumnPlan &plan);
    // The width a column is shown at: its stored width, widened to the text of a date column.
    int shownWidth(const FieldConfig &config) const;
    void rebuildColumns();
    void applyPickLists();
    void updateFilterBar();
    void updateScrollBar();
    void reportError(const QString &message);
    void showHeaderMenu(const QPoint &pos);
    void headerClicked(int column);
    bool runGuarded(const std::function<void()> &work);

    Session &m_session;
    Interaction &m_ui;
    GridModel *m_model;
    GridTableView *m_table;
    GridDelegate *m_delegate;
    CardView *m_cards;
    GridFooter *m_footer;
    QScrollBar *m_hScroll;
    QStackedWidget *m_stack;
    QWidget *m_filterBar = nullptr; // made with the first filter
    QLabel *m_filterText = nullptr;
    QTimer *m_widthTimer;
    QTimer *m_positionTimer;

    QString m_key;
    QStringList m_dataSetFields;
    bool m_billGrid = false;
    GridColumnPlan m_plan;
    CardPlan m_cardPlan;
    bool m_building = false;
};

} // namespace quorlin
