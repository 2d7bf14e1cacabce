#pragma once

#include "grid_config.h"
#include "grid_export.h"
#include "grid_filter.h"
#include "list_query.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace quorlin {

class Connection;
class RowCursor;

// The rows of one list query behind a configured grid. Columns are VIEWCFG rows (PlanGridColumns);
// each is bound to the result column of its OldFieldName (an alias prefix such as "P." is dropped).
//
// A list's first page (and one row more) is read when it is opened; one that ends there is complete.
// Else it is counted, so the view knows its size from the start (scroll bar, Ctrl+End): a short list is
// then read whole, a long one is held as a window: pages of FetchChunk rows are read as
// the view asks for them and only the most recently used WindowPages pages stay in memory, so reading a
// list of 300,000 rows from top to bottom holds no more than a window of them. A page is read by going on
// with the statement already stepping when it follows it, else by running the statement again from that
// row (the engine's skip-rows clause).
//
// Sorting, the filter and grouping re-run the query in the database: the list is wrapped as
// "SELECT * FROM (list) AS GQ WHERE filter ORDER BY ...". Grouping reads every row. Footers of a list
// read whole are computed from its rows; those of a long list come from one aggregate query (which also
// counts it).
//
// A long list is read on a read-only connection of its own inside a read snapshot, so every page comes
// from the same state of the book and the book's connection never holds an old snapshot (with one, its
// next write would fail as soon as another program had written to the book). A list opened inside a
// transaction of the book's connection, one that reads the connection's temporary tables, and a list
// marked read-whole are read whole on the book's connection, so they see what it wrote.
//
// In-place edits of IsModify columns are written at once to the edit table by the row's key with a
// bound UPDATE; deleting rows deletes them from that table by key in one transaction. A long list then
// takes a fresh snapshot, so it shows what was written.
//
// A failing statement while opening, sorting or filtering throws DbError from the call that ran it;
// reading a page for the view cannot throw into it, so it shows empty rows and emits queryFailed.
class GridModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int FetchChunk = 256;
    static constexpr int DefaultWindowPages = 32;

    enum Role {
        RawValueRole = Qt::UserRole + 1, // the value as read from the database
        GroupRowRole,                    // true on a group header row
        FieldConfigRole,                 // column role only: nothing; see columnConfig()
    };

    explicit GridModel(Connection &book, QObject *parent = nullptr);
    ~GridModel() override;

    Connection &book() const { return m_book; }

    // --- Columns ---
    // Replaces the columns; `keyColumn` is the column holding the row key (-1: none). Drops the rows.
    void setColumns(const QList<FieldConfig> &columns, int keyColumn = -1);
    const QList<FieldConfig> &columns() const { return m_columns; }
    const FieldConfig &columnConfig(int column) const { return m_columns.at(column); }
    int keyColumn() const { return m_keyColumn; }
    // The column bound to a field (letter case and alias prefix ignored), -1 when none.
    int columnOfField(const QString &field) const;
    // Fields kept with every row although no column shows them (card rows, values a window reads).
    void setExtraFields(const QStringList &fields);
    // Decimal places of money (HNum) and quantities (PNum) for display, footers and written values.
    void setDecimals(int money, int quantity);
    int moneyDecimals() const { return m_moneyDecimals; }
    int quantityDecimals() const { return m_quantityDecimals; }
    // Runtime alignment of a column (the header menu's 布局); 0 restores the default.
    void setColumnAlignment(int column, Qt::Alignment alignment);

    // --- The statement ---
    // Opens `select` (a SELECT with its bound values); `order` is an ORDER BY clause appended to it while
    // the user has not sorted by a column. Reads the first rows and the footers.
    void setQuery(const QString &select, const QVariantList &values = {}, const QString &order = {});
    QString select() const { return m_select; }
    QVariantList values() const { return m_values; }
    QString defaultOrder() const { return m_order; }
    // The statement as run now (wrapping, filter and sort included) and its values.
    QString statement() const;
    QVariantList statementValues() const;
    // `list` (the statement the list was opened with) under the grid's filter and sort: the rows the
    // user sees, in the order he sees them, for printing.
    ListQuery arranged(const ListQuery &list) const;
    // The statement that counts the list and computes its footers (COUNT(*) first), and its values.
    ListQuery summaryQuery() const;
    // Runs the same statement again from its first rows.
    void reload();
    // Closes the list: no rows until the next setQuery or reload.
    void close();
    bool isOpen() const { return m_open; }

    // --- Filter, sort, group ---
    void setFilter(const GridFilter &filter);
    const GridFilter &filter() const { return m_filter; }
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    void clearSort();
    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }
    // Groups the rows by a column (-1: no grouping). Grouping reads every row; each group starts with a
    // header row ("操作员: Admin (12)") that spans the grid.
    void setGroupColumn(int column);
    int groupColumn() const { return m_groupColumn; }
    bool isGroupRow(int row) const;
    // Collapses or expands the group of a header row.
    void toggleGroup(int row);

    // --- Rows ---
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // Pages of FetchChunk rows a long list keeps in memory; a list of no more rows than these hold is read
    // whole. Applies from the next open.
    void setWindowPages(int pages) { m_windowPages = qMax(2, pages); }
    int windowPages() const { return m_windowPages; }
    // True when the list is long and only a window of its rows is held.
    bool isWindowed() const { return m_windowed; }
    // A short list (the lines of one bill below a bill list): read to its end at once on the book's
    // connection, without opening a reader connection of its own each time it is opened.
    void setReadWhole(bool whole) { m_readWhole = whole; }
    bool readsWhole() const { return m_readWhole; }
    // Data rows held in memory now (all of a list read whole; the window of a long one).
    int heldRowCount() const;
    // The data row behind a view row, -1 for a group header row or a row out of range.
    int dataRow(int row) const;
    // The view row showing a data row, -1 when its group is collapsed.
    int viewRowOf(int dataRow) const;
    // The value of a field (any kept field) or a column in a view row; invalid for a group header row.
    QVariant value(int row, const QString &field) const;
    QVariant value(int row, int column) const;
    // The key of a view row (the key column's value).
    QVariant key(int row) const;
    // The view row of a key, looking through the whole list; -1 when no row has it. `nearRow`, where
    // the row was before the list was read again, is looked at first: in a long list the row is found
    // there without stepping through every row before it.
    int findKey(const QVariant &key, int nearRow = -1);

    // --- Footers ---
    FooterKind footerKind(int column) const;
    void setFooterKind(int column, FooterKind kind);
    // The computed summary, invalid when the column has none or there is nothing to summarise.
    QVariant footerValue(int column) const;
    // The summary as the footer shows it: FFormat applied, money in the money format.
    QString footerText(int column) const;
    // True when the last footers came from the aggregate query (a long list).
    bool footersFromDatabase() const { return m_footersFromDatabase; }
    void computeFooters();

    // --- Writing ---
    // The table in-place edits and deletions go to, with its key column; the row key read from
    // `rowKeyField` (default: the key column's field).
    void setEditTarget(const QString &table, const QString &tableKey = QStringLiteral("ID"),
                       const QString &rowKeyField = {});
    QString editTable() const { return m_editTable; }
    // In-place editing of the IsModify columns; off by default.
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    // Deletes the rows of these view rows from the edit table by key, in one transaction, and drops them
    // from the list. Returns how many were deleted. Throws DbError (nothing deleted then).
    int deleteRows(const QList<int> &rows);
    // Deletes the rows of these keys from the book, all or none; throws when nothing was deleted.
    using RowDeleter = std::function<void(const QVariantList &keys)>;
    // Where the rows of a list are deleted by a core operation of their own, deleteRows hands their
    // keys to it instead of deleting from the edit table.
    void setRowDeleter(RowDeleter deleter) { m_rowDeleter = std::move(deleter); }
    // Writes an in-place edit whose row changes beyond the edited cell (a bill line's total follows its
    // price and amount): it gets the view row (whose values, key included, are still those before the
    // edit), the edited field and the value to write, writes the row itself and returns the fields it
    // wrote with their new values, which the row then shows. It throws a UserError when nothing was
    // written.
    using EditWriter = std::function<QVariantHash(int row, const QString &field, const QVariant &value)>;
    // Where a list's edits are written by a core operation of their own, setData hands them to it instead
    // of updating the edited column of the edit table.
    void setEditWriter(EditWriter writer) { m_editWriter = std::move(writer); }

    // Every row of the statement, read afresh, with the values of these columns: for exports.
    ExportRowReader rowReader(const QList<int> &columns) const;

signals:
    void footersChanged();
    // A statement failed where no caller could be told by an exception (reading on, writing an edit).
    void queryFailed(const QString &message);
    void writeFailed(const QString &message);
    // Group header rows were made or dropped: the view sets its spans again.
    void groupsChanged();

private:
    struct Group
    {
        QVariant value;
        int first = 0; // first data row
        int count = 0;
        bool collapsed = false;
    };

    using Row = QList<QVariant>;
    using Page = QList<Row>;

    QString resultName(const QString &field) const;
    QString composed(bool ordered, QVariantList *values) const;
    QString composedFrom(const QString &select, const QVariantList &selectValues, const QString &order,
                         bool ordered, QVariantList *values) const;
    void open();
    void clearRows();
    Connection &openReader(const QString &sql);
    // Runs `sql` from row `start` as the cursor on `connection` and binds the record to the kept fields.
    void startCursor(Connection &connection, const QString &sql, const QVariantList &values, int start) const;
    Page readRows(int count) const;
    void finishCursor() const;
    void releaseReader();
    // A long list's pages.
    const Row &row(int dataRow) const;
    const Page &page(int index) const;
    void loadPage(int index) const;
    void dropPages();
    // COUNT(*) and the footer aggregates of the list on `connection`: the count, and the footers set.
    int countAndSummarise(Connection &connection);
    // After a write: a long list takes a fresh snapshot and shows the book as it is now.
    void renewWindow();
    void rebuildGroups();
    void rebuildViewRows();
    QString displayText(int column, const QVariant &value) const;
    QVariant writtenValue(int column, const QVariant &value, int role) const;
    void computeFootersInMemory();
    int slotOf(const QString &field) const;

    Connection &m_book;
    QList<FieldConfig> m_columns;
    int m_keyColumn = -1;
    QStringList m_extraFields;
    QStringList m_fields;        // result names of the kept fields: columns first, then extras
    QHash<QString, int> m_slots; // lower-case result name -> slot
    QList<int> m_columnSlot;     // column -> slot
    QHash<int, Qt::Alignment> m_alignment;
    int m_moneyDecimals = 2;
    int m_quantityDecimals = 2;

    QString m_select;
    QVariantList m_values;
    QString m_order;
    bool m_open = false;
    GridFilter m_filter;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    int m_groupColumn = -1;

    // A long list is read on a read-only connection of its own, in a snapshot that lasts while it is open.
    std::unique_ptr<Connection> m_reader;
    mutable std::unique_ptr<RowCursor> m_cursor;
    mutable int m_cursorRow = 0;                         // the data row the cursor gives next
    mutable std::optional<QList<QVariant>> m_pendingRow; // read past a page: the cursor's next row
    mutable QList<int> m_recordIndex; // slot -> index in the cursor's record, -1 when absent
    bool m_readWhole = false;
    int m_windowPages = DefaultWindowPages;

    QList<Row> m_rows; // a list read whole
    bool m_windowed = false;
    int m_total = 0; // rows of a long list
    mutable QHash<int, Page> m_pages;
    mutable QList<int> m_pageUse; // least recently used first

    QList<Group> m_groups;
    QList<int> m_viewRows; // while grouping: data row, or -(group + 1) for a header row

    QList<FooterKind> m_footerKinds;
    QList<QVariant> m_footerValues;
    bool m_footersFromDatabase = false;

    QString m_editTable;
    QString m_editTableKey = QStringLiteral("ID");
    QString m_rowKeyField;
    RowDeleter m_rowDeleter;
    EditWriter m_editWriter;
    bool m_editable = false;
};

} // namespace quorlin
