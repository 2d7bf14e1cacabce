/*
 * Serves query results as a Qt table model for the grid views. setColumns maps each column to a
 * deduplicated result slot and closes the model, so a query is opened after it. open composes the
 * list's SELECT with the filter, group and sort terms and reads it on a pooled reader or on the
 * book itself. It then holds every row, or, for a long ungrouped list, keeps the reader's snapshot
 * and a window of pages that are loaded on demand. Grouping builds group headers over held rows.
 * Footers come from memory or from one aggregate query. Edits and deletions go through the
 * caller's writer or deleter, or through a direct UPDATE or DELETE, and then patch the held rows
 * or renew the window.
 */
#include "grid_model.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/money.h"
#include "data/money_format.h"
#include "data/reader_pool.h"
#include "data/row_cursor.h"
#include "data/transaction.h"
#include "printing/report_format.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <limits>

namespace quorlin {

namespace {

// True when the statement names a temporary table of the connection: a reader of its own would see
// the book's table of that name instead (or none).
bool readsTemporaryTable(Connection &book, const QString &sql)
{
    // Any DbError while listing temporary tables is swallowed, so the statement is then treated as
    // naming none.
    try {
        for (const QString &table : book.temporaryTableNames()) {
            // The match is whole-word and ignores case, so table "T1" does not match inside "T10".
            // The name is escaped so that its symbols match literally.
            const QRegularExpression name(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(table)),
                                          QRegularExpression::CaseInsensitiveOption);
            if (sql.contains(name))
                return true;
        }
    } catch (const DbError &) {
    }
    return false;
}

bool isNull(const QVariant &v)
{
    // Covers both an invalid variant and a typed null read from the database.
    return !v.isValid() || v.isNull();
}

bool isNumeric(const QVariant &v)
{
    // Only built-in integer and floating types count. A number held as text is not numeric here.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

// Values of one column compared as the database would order them: numbers before text.
bool lessThan(const QVariant &a, const QVariant &b)
{
    // A number compared with text sorts first: 2 is less than "abc". Two texts compare by code
    // units, so "10" is less than "9".
    if (isNumeric(a) && isNumeric(b))
        return a.toDouble() < b.toDouble();
    if (isNumeric(a) != isNumeric(b))
        return isNumeric(a);
    return a.toString() < b.toString();
}

QString aggregateOf(FooterKind kind, const QString &field)
{
    // The footer kind picks the SQL aggregate. COUNT ignores the field and counts every row. None
    // yields the NULL literal.
    switch (kind) {
    case FooterKind::Sum:
        return QStringLiteral("SUM(%1)").arg(field);
    case FooterKind::Minimum:
        return QStringLiteral("MIN(%1)").arg(field);
    case FooterKind::Maximum:
        return QStringLiteral("MAX(%1)").arg(field);
    case FooterKind::Count:
        return QStringLiteral("COUNT(*)");
    case FooterKind::Average:
        return QStringLiteral("AVG(%1)").arg(field);
    case FooterKind::None:
        break;
    }
    return QStringLiteral("NULL");
}

} // namespace

GridModel::GridModel(Connection &book, QObject *parent) : QAbstractTableModel(parent), m_book(book) {}

GridModel::~GridModel()
{
    // Finishes any cursor, ends the reader's snapshot and hands the reader back before the model
    // goes.
    releaseReader();
}

// ---------------------------------------------------------------------------------------------------
// Columns

QString GridModel::resultName(const QString &field) const
{
    // Keeps only the part after the last dot: "T.Name" gives "Name". A name without a dot is kept
    // whole.
    const qsizetype dot = field.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 ? field.mid(dot + 1) : field;
}

void GridModel::setColumns(const QList<FieldConfig> &columns, int keyColumn)
{
    // Everything tied to the old columns is dropped and the model counts as closed. Rows show
    // again only after setQuery or reload opens it.
    beginResetModel();
    clearRows();
    m_open = false;
    m_columns = columns;
    // An out-of-range key column becomes -1. It is not clamped.
    m_keyColumn = keyColumn >= 0 && keyColumn < columns.size() ? keyColumn : -1;
    m_sortColumn = -1;
    m_groupColumn = -1;
    m_filter = {};
    m_alignment.clear();
    m_footerKinds.clear();
    for (const FieldConfig &c : m_columns)
        m_footerKinds << c.footerKind();
    // There is one footer value per column, and each stays invalid until computed.
    m_footerValues = QList<QVariant>(m_columns.size());
    m_footersFromDatabase = false;

    m_fields.clear();
    m_slots.clear();
    m_columnSlot.clear();
    // Fields are deduplicated by lower-case result name, so "A.Qty" and "B.qty" share one slot and
    // show the same value. Slots are numbered in order of first appearance: columns, then extra
    // fields, then the row key field.
    auto addField = [this](const QString &field) {
        const QString name = resultName(field);
        const QString lower = name.toLower();
        auto it = m_slots.constFind(lower);
        if (it != m_slots.constEnd())
            return it.value();
        const int slot = int(m_fields.size());
        m_fields << name;
        m_slots.insert(lower, slot);
        return slot;
    };
    for (const FieldConfig &c : m_columns)
        m_columnSlot << addField(c.oldFieldName);
    for (const QString &f : m_extraFields)
        addField(f);
    if (!m_rowKeyField.isEmpty())
        addField(m_rowKeyField);
    endResetModel();
    // Sent after the reset because the footer values were just cleared.
    emit footersChanged();
}

int GridModel::columnOfField(const QString &field) const
{
    const QString name = resultName(field);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // Compares result names with case ignored, so "T.Qty" finds a column bound to "qty". The
        // first match wins.
        if (resultName(m_columns.at(i).oldFieldName).compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}

void GridModel::setExtraFields(const QStringList &fields)
{
    m_extraFields = fields;
    // The copy keeps the argument apart from m_columns, which setColumns overwrites. Like
    // setColumns, this closes the model.
    setColumns(QList<FieldConfig>(m_columns), m_keyColumn);
}

void GridModel::setDecimals(int money, int quantity)
{
    m_moneyDecimals = ClampDecimals(money);
    m_quantityDecimals = ClampDecimals(quantity);
    // The guard avoids building index(-1, …) on an empty model. Only the display text changes;
    // held values stay as they were read.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::DisplayRole});
    emit footersChanged();
}

void GridModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    // A zero alignment removes the custom entry, so data falls back to the per-format default.
    if (alignment)
        m_alignment.insert(column, alignment);
    else
        m_alignment.remove(column);
    if (rowCount() > 0)
        emit dataChanged(index(0, column), index(rowCount() - 1, column), {Qt::TextAlignmentRole});
}

int GridModel::slotOf(const QString &field) const
{
    // Uses the same key as addField (the lower-case result name). Returns -1 for a field that has
    // no slot.
    return m_slots.value(resultName(field).toLower(), -1);
}

// ---------------------------------------------------------------------------------------------------
// The statement

QString GridModel::composed(bool ordered, QVariantList *values) const
{
    return composedFrom(m_select, m_values, m_order, ordered, values);
}

ListQuery GridModel::arranged(const ListQuery &list) const
{
    ListQuery out;
    // Applies this model's filter, group and sort to another list's statement and values.
    out.sql = composedFrom(list.sql, list.values, list.order, true, &out.values);
    return out;
}

QString GridModel::composedFrom(const QString &select, const QVariantList &selectValues, const QString &order,
                                bool ordered, QVariantList *values) const
{
    QVariantList bound = selectValues;
    // The filter's values are appended after the select's own values, because the WHERE clause
    // comes after the inner select in the text.
    const SearchCondition where = FilterWhere(m_filter, m_book.dialect());
    QStringList terms;
    if (ordered) {
        auto term = [this](int column, bool descending) {
            const FieldConfig &field = m_columns.at(column);
            QString name = checkedName(resultName(field.oldFieldName));
            // Text (names above all) sorts as Chinese readers expect; numbers keep their order.
            if (field.sortsAsText())
                name = m_book.dialect().textOrder(name);
            return name + m_book.dialect().sortDirection(descending);
        };
        const bool descending = m_sortOrder == Qt::DescendingOrder;
        // The group column sorts first so each group's rows are contiguous, which rebuildGroups
        // relies on. It is descending only when the user sorts that same column descending.
        if (m_groupColumn >= 0)
            terms << term(m_groupColumn, m_sortColumn == m_groupColumn && descending);
        // A sort on the group column itself is not repeated.
        if (m_sortColumn >= 0 && m_sortColumn != m_groupColumn)
            terms << term(m_sortColumn, descending);
    }
    // Where a long list is read in parts, rows that tie must come in one order in every part: the key
    // ends the order.
    QString ownOrder = ordered ? order : QString();
    if (ordered && m_keyColumn >= 0 && RowCursor::ordersInParts(m_book)) {
        const QString key = checkedName(resultName(m_columns.at(m_keyColumn).oldFieldName));
        // An empty order becomes " ORDER BY <key>", and " ORDER BY Name" becomes " ORDER BY Name,
        // <key>". When outer terms exist, the key also ends the outer order.
        ownOrder += (ownOrder.isEmpty() ? QStringLiteral(" ORDER BY ") : QStringLiteral(", ")) + key;
        if (!terms.isEmpty())
            terms << key;
    }
    QString sql;
    // With no filter and no sort, the select runs as given. Otherwise it is wrapped as the derived
    // table GQ, so the filter and the outer order refer to result names.
    if (where.isEmpty() && terms.isEmpty()) {
        sql = select + ownOrder;
    } else {
        // The list's own order stays inside, so rows keep it where the user has not sorted.
        sql = QStringLiteral("SELECT * FROM (") + select + ownOrder + QStringLiteral(") AS GQ");
        if (!where.isEmpty()) {
            sql += QStringLiteral(" WHERE ") + where.sql;
            bound << where.values;
        }
        if (!terms.isEmpty())
            sql += QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
    }
    if (values)
        *values = bound;
    return sql;
}

QString GridModel::statement() const
{
    // statement and statementValues each compose the same text. One gives the SQL and the other
    // gives its bound values.
    return composed(true, nullptr);
}

QVariantList GridModel::statementValues() const
{
    QVariantList values;
    composed(true, &values);
    return values;
}

void GridModel::setQuery(const QString &select, const QVariantList &values, const QString &order)
{
    m_select = select;
    m_values = values;
    m_order = order;
    // Opens at once. Errors from open reach the caller.
    open();
}

void GridModel::reload()
{
    // Does nothing until setQuery has supplied a statement.
    if (m_select.isEmpty())
        return;
    open();
}

void GridModel::clearRows()
{
    // Returning the reader also drops its pages and cursor. The rest of the row state is then
    // cleared to match.
    releaseReader();
    m_rows.clear();
    m_windowed = false;
    m_total = 0;
    m_groups.clear();
    m_viewRows.clear();
}

void GridModel::open()
{
    // The whole read happens inside one reset, so views never see a half-built list.
    beginResetModel();
    clearRows();
    m_open = false;
    bool footersDone = false;
    try {
        QVariantList values;
        const QString sql = composed(true, &values);
        Connection &connection = openReader(sql);
        // Only an ungrouped list read on a pooled reader may be windowed. Grouping needs every row
        // held, and the book's own connection is always read whole.
        const bool mayBeLong = m_reader && m_groupColumn < 0;
        if (mayBeLong)
            m_reader->beginSnapshot(); // every page will be read in it
        startCursor(connection, sql, values, 0);
        if (mayBeLong) {
            // A first page and one row more. A list that ends within it (most searches) is read whole
            // in one pass, without being counted.
            Page first = readRows(FetchChunk + 1);
            if (first.size() > FetchChunk) {
                // Counting also fills the footers from the database, so they are not computed
                // again below.
                const int total = countAndSummarise(*m_reader);
                // The window is used only when the list exceeds m_windowPages pages. A shorter
                // list is held in memory whole.
                if (total > m_windowPages * FetchChunk) {
                    m_windowed = true;
                    m_total = total;
                    footersDone = true;
                    // The row read past the first page is where the cursor goes on.
                    m_pendingRow = first.takeLast();
                    // The pending row is data row FetchChunk and comes first on the next read, so
                    // the cursor counts as standing there.
                    m_cursorRow = FetchChunk;
                    m_pages.insert(0, std::move(first));
                    m_pageUse << 0;
                }
            }
            if (!m_windowed) {
                m_rows = std::move(first);
                // When the first read came up short, the cursor is already finished and this
                // appends nothing. Otherwise it goes on after the extra row, which stays in first.
                m_rows.append(readRows(std::numeric_limits<int>::max()));
            }
        } else {
            m_rows = readRows(std::numeric_limits<int>::max());
        }
        if (!m_windowed) {
            // Once every row is held, the reader and its snapshot go back at once. A windowed list
            // keeps them for later pages.
            releaseReader();
            rebuildGroups();
        }
        m_open = true;
    } catch (...) {
        // On failure the model is left empty and closed with its footers cleared, and the error is
        // rethrown.
        clearRows();
        endResetModel();
        computeFooters();
        if (m_groupColumn >= 0)
            emit groupsChanged();
        throw;
    }
    endResetModel();
    if (m_groupColumn >= 0)
        emit groupsChanged();
    if (footersDone)
        emit footersChanged();
    else
        computeFooters();
}

void GridModel::close()
{
    beginResetModel();
    clearRows();
    m_open = false;
    endResetModel();
    if (m_groupColumn >= 0)
        emit groupsChanged();
    computeFooters();
}

Connection &GridModel::openReader(const QString &sql)
{
    releaseReader();
    // Inside a transaction only the book's own connection sees what the transaction wrote, and only it
    // sees its temporary tables (the scratch tables of bill entry).
    if (m_readWhole || m_book.transactionDepth() > 0 || m_book.fileName().isEmpty() ||
        readsTemporaryTable(m_book, sql))
        return m_book;
    m_reader = TakeReader(m_book);
    // When the pool gives no reader, the book is used and the list is never windowed.
    return m_reader ? *m_reader : m_book;
}

void GridModel::startCursor(Connection &connection, const QString &sql, const QVariantList &values,
                            int start) const
{
    finishCursor();
    m_cursor = std::make_unique<RowCursor>(connection, sql, values, start, FetchChunk + 1);
    const QSqlRecord record = m_cursor->record();
    // Maps each slot to its position in the result, or -1 when the result lacks that field. Such a
    // slot then stays an invalid QVariant in every row.
    m_recordIndex.clear();
    for (const QString &field : std::as_const(m_fields))
        m_recordIndex << record.indexOf(field);
}

void GridModel::finishCursor() const
{
    // The pending row belongs to the cursor being finished, so it goes too.
    m_pendingRow.reset();
    if (m_cursor) {
        m_cursor->finish();
        m_cursor.reset();
    }
    m_cursorRow = 0;
}

void GridModel::releaseReader()
{
    finishCursor();
    m_pages.clear();
    m_pageUse.clear();
    if (m_reader)
        m_reader->endSnapshot();
    ReturnReader(std::move(m_reader));
}

GridModel::Page GridModel::readRows(int count) const
{
    // Returns up to count rows, the pending row first, and advances m_cursorRow by the number
    // returned.
    Page rows;
    if (!m_cursor)
        return rows;
    const qsizetype slotCount = m_fields.size();
    // Only bounded reads reserve, so an INT_MAX read does not try to allocate for that many rows.
    if (count < FetchChunk * 64)
        rows.reserve(count);
    if (m_pendingRow && count > 0) {
        rows.append(std::move(*m_pendingRow));
        m_pendingRow.reset();
    }
    while (rows.size() < count && m_cursor->next()) {
        Row row(slotCount);
        for (qsizetype s = 0; s < slotCount; ++s) {
            const int at = m_recordIndex.at(s);
            if (at >= 0)
                row[s] = m_cursor->value(at);
        }
        rows.append(std::move(row));
    }
    m_cursorRow += int(rows.size());
    if (rows.size() < count) {
        // The end of the list (or a failure): let go of the statement at once.
        const QSqlError error = m_cursor->lastError();
        finishCursor();
        if (error.isValid())
            throw DbError(QStringLiteral("数据库操作错误"), {}, error.text());
    }
    return rows;
}

// ---------------------------------------------------------------------------------------------------
// The window of a long list

const GridModel::Row &GridModel::row(int dataRow) const
{
    if (!m_windowed)
        return m_rows.at(dataRow);
    // In a window, data row r is entry r % FetchChunk of page r / FetchChunk.
    return page(dataRow / FetchChunk).at(dataRow % FetchChunk);
}

const GridModel::Page &GridModel::page(int index) const
{
    // A held page is returned directly, and a missing one is loaded. m_pageUse keeps pages from
    // least to most recently used.
    auto it = m_pages.constFind(index);
    if (it == m_pages.constEnd()) {
        try {
            loadPage(index);
        } catch (const DbError &e) {
            // Shown as empty rows; the view is told once the painting is over.
            finishCursor();
            auto *self = const_cast<GridModel *>(this);
            QMetaObject::invokeMethod(
                self, [self, message = e.detailText()] { emit self->queryFailed(message); },
                Qt::QueuedConnection);
        }
        it = m_pages.constFind(index);
        if (it == m_pages.constEnd()) {
            // The last page holds only the remainder, m_total - index * FetchChunk rows. These
            // placeholder rows are invalid values in every slot.
            const int rows = qMin(FetchChunk, m_total - index * FetchChunk);
            it = m_pages.insert(index, Page(rows, Row(m_fields.size())));
            m_pageUse << index;
        }
    } else if (m_pageUse.constLast() != index) {
        m_pageUse.removeOne(index);
        m_pageUse << index;
    }
    return it.value();
}

void GridModel::loadPage(int index) const
{
    const int first = index * FetchChunk;
    const int rows = qMin(FetchChunk, m_total - first);
    // Nothing is read for a page past the end or when there is no reader.
    if (rows <= 0 || !m_reader)
        return;
    // Going on with the statement already stepping costs nothing; skipping a few pages costs little. Else
    // the statement runs again from a little before the page, so that scrolling back up reads a few pages
    // per run instead of one.
    int start = first;
    // The cursor goes on when it stands at or before the page start and at most four pages short
    // of it.
    const bool goesOn = m_cursor && m_cursorRow <= first && first - m_cursorRow <= 4 * FetchChunk;
    if (!goesOn) {
        const bool backwards = m_cursor && first < m_cursorRow;
        if (backwards)
            start = qMax(0, first - (m_windowPages / 4) * FetchChunk);
        QVariantList values;
        const QString sql = composed(true, &values);
        startCursor(*m_reader, sql, values, start);
        m_cursorRow = start;
    }
    while (m_cursorRow < first) {
        // Pages on the way are kept (when not held already): scrolling back over them is then free.
        const int at = m_cursorRow;
        const int p = at / FetchChunk;
        Page skipped = readRows(qMin(FetchChunk, first - at));
        // Only full pages that start on a page boundary are kept, and a page already held is never
        // replaced.
        if (at % FetchChunk == 0 && skipped.size() == FetchChunk && !m_pages.contains(p)) {
            m_pages.insert(p, std::move(skipped));
            m_pageUse.prepend(p); // first to go
        }
        // A finished cursor means the list ended before the page; the rows are padded below.
        if (!m_cursor)
            break;
    }
    Page read = m_cursor ? readRows(rows) : Page();
    // Rows the snapshot no longer gives (it cannot, unless a read failed) show empty.
    while (read.size() < rows)
        read.append(Row(m_fields.size()));
    m_pages.insert(index, std::move(read));
    m_pageUse.removeOne(index);
    m_pageUse << index;
    // Least recently used pages go first, including skipped pages prepended above, until at most
    // m_windowPages remain.
    while (m_pageUse.size() > m_windowPages)
        m_pages.remove(m_pageUse.takeFirst());
}

void GridModel::dropPages()
{
    finishCursor();
    m_pages.clear();
    m_pageUse.clear();
}

ListQuery GridModel::summaryQuery() const
{
    // Result column 0 is the row count, then one aggregate per footer column in column order.
    // countAndSummarise reads them by that position. The inner statement is composed without ORDER
    // BY.
    QStringList aggregates{QStringLiteral("COUNT(*)")};
    for (int column = 0; column < m_columns.size(); ++column) {
        const FooterKind kind = m_footerKinds.at(column);
        if (kind != FooterKind::None)
            aggregates << aggregateOf(kind, checkedName(resultName(m_columns.at(column).oldFieldName)));
    }
    ListQuery out;
    const QString inner = composed(false, &out.values);
    out.sql = QStringLiteral("SELECT ") + aggregates.join(QStringLiteral(", ")) + QStringLiteral(" FROM (") +
              inner + QStringLiteral(") AS GF");
    return out;
}

int GridModel::countAndSummarise(Connection &connection)
{
    QList<int> columns;
    for (int column = 0; column < m_columns.size(); ++column) {
        if (m_footerKinds.at(column) != FooterKind::None)
            columns << column;
    }
    const ListQuery summary = summaryQuery();
    QSqlQuery q = connection.exec(summary.sql, summary.values);
    // No result row gives a total of 0 and leaves the footers as they were.
    if (!q.next())
        return 0;
    for (QVariant &v : m_footerValues)
        v = QVariant();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const int column = columns.at(i);
        QVariant v = q.value(int(i) + 1);
        // SUM over no values is NULL in SQL; here it shows as 0.
        if (m_footerKinds.at(column) == FooterKind::Sum && isNull(v))
            v = 0.0;
        if (m_footerKinds.at(column) == FooterKind::Sum && m_columns.at(column).isMoney() && !isNull(v))
            v = Money::fromDouble(v.toDouble()).toDouble();
        m_footerValues[column] = v;
    }
    m_footersFromDatabase = true;
    return q.value(0).toInt();
}

void GridModel::renewWindow()
{
    if (!m_windowed || !m_reader)
        return;
    // Pages from the old snapshot would show rows as they were before the write, so they go and a
    // fresh snapshot is counted.
    dropPages();
    m_reader->endSnapshot();
    int total = m_total;
    try {
        m_reader->beginSnapshot();
        total = countAndSummarise(*m_reader);
    } catch (const DbError &e) {
        // On failure the old total is kept and the error is reported by signal, not thrown.
        emit queryFailed(e.detailText());
    }
    // A changed count needs a reset. The same count only needs every row refetched, from pages
    // that are now empty.
    if (total != m_total) {
        beginResetModel();
        m_total = total;
        endResetModel();
    } else if (m_total > 0) {
        emit dataChanged(index(0, 0), index(m_total - 1, columnCount() - 1));
    }
    emit footersChanged();
}

// ---------------------------------------------------------------------------------------------------
// Filter, sort, group

void GridModel::setFilter(const GridFilter &filter)
{
    const GridFilter previous = m_filter;
    // A closed model only stores the filter. If reopening throws, the previous filter is restored
    // before the error goes on.
    m_filter = filter;
    if (!m_open)
        return;
    try {
        open();
    } catch (...) {
        m_filter = previous;
        throw;
    }
}

void GridModel::sort(int column, Qt::SortOrder order)
{
    // Column -1 is accepted and leaves only the list's own order. Columns past the end and picture
    // columns are ignored.
    if (column >= columnCount() || (column >= 0 && m_columns.at(column).isPicture()))
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    if (m_open)
        open();
}

void GridModel::clearSort()
{
    m_sortColumn = -1;
    m_sortOrder = Qt::AscendingOrder;
    if (m_open)
        open();
}

void GridModel::setGroupColumn(int column)
{
    // An out-of-range column or a picture column turns grouping off.
    if (column >= columnCount() || (column >= 0 && m_columns.at(column).isPicture()))
        column = -1;
    const bool was = m_groupColumn >= 0;
    m_groupColumn = column;
    if (m_open) {
        open();
    } else {
        beginResetModel();
        m_groups.clear();
        m_viewRows.clear();
        endResetModel();
        if (was || column >= 0)
            emit groupsChanged();
    }
    if (was && column < 0 && !m_open)
        emit groupsChanged();
}

void GridModel::rebuildGroups()
{
    m_groups.clear();
    if (m_groupColumn < 0)
        return;
    const int slot = m_columnSlot.at(m_groupColumn);
    for (int r = 0; r < m_rows.size(); ++r) {
        const QVariant &v = m_rows.at(r).at(slot);
        if (m_groups.isEmpty() || m_groups.last().value != v) {
            Group g;
            g.value = v;
            g.first = r;
            m_groups << g;
        }
        ++m_groups.last().count;
    }
    rebuildViewRows();
}

void GridModel::rebuildViewRows()
{
    m_viewRows.clear();
    for (int g = 0; g < m_groups.size(); ++g) {
        const Group &group = m_groups.at(g);
        // Group g's header is stored as -(g + 1), so group 0 is -1. Data rows are never negative.
        m_viewRows << -(g + 1);
        // A collapsed group shows its header only.
        if (group.collapsed)
            continue;
        for (int r = group.first; r < group.first + group.count; ++r)
            m_viewRows << r;
    }
}

bool GridModel::isGroupRow(int row) const
{
    return m_groupColumn >= 0 && row >= 0 && row < m_viewRows.size() && m_viewRows.at(row) < 0;
}

void GridModel::toggleGroup(int row)
{
    if (!isGroupRow(row))
        return;
    beginResetModel();
    // Decodes the header entry back to its group index: -1 gives group 0.
    Group &g = m_groups[-m_viewRows.at(row) - 1];
    g.collapsed = !g.collapsed;
    rebuildViewRows();
    endResetModel();
    emit groupsChanged();
}

// ---------------------------------------------------------------------------------------------------
// Rows

int GridModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    // A grouped list counts headers plus the rows of expanded groups.
    if (m_groupColumn >= 0)
        return int(m_viewRows.size());
    return m_windowed ? m_total : int(m_rows.size());
}

int GridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

int GridModel::heldRowCount() const
{
    // A windowed list holds only its cached pages, so this can be far below rowCount.
    if (!m_windowed)
        return int(m_rows.size());
    int held = 0;
    for (const Page &p : std::as_const(m_pages))
        held += int(p.size());
    return held;
}

int GridModel::dataRow(int row) const
{
    // Maps a view row to a data row. Headers and out-of-range rows give -1.
    if (m_groupColumn >= 0) {
        if (row < 0 || row >= m_viewRows.size())
            return -1;
        const int r = m_viewRows.at(row);
        return r >= 0 ? r : -1;
    }
    return row >= 0 && row < rowCount() ? row : -1;
}

int GridModel::viewRowOf(int dataRow) const
{
    if (m_groupColumn < 0)
        return dataRow >= 0 && dataRow < rowCount() ? dataRow : -1;
    // A row inside a collapsed group has no view row, so this gives -1.
    return int(m_viewRows.indexOf(dataRow));
}

QVariant GridModel::value(int row, const QString &field) const
{
    const int r = dataRow(row);
    const int slot = slotOf(field);
    if (r < 0 || slot < 0)
        return {};
    return this->row(r).at(slot);
}

QVariant GridModel::value(int row, int column) const
{
    const int r = dataRow(row);
    if (r < 0 || column < 0 || column >= m_columns.size())
        return {};
    return this->row(r).at(m_columnSlot.at(column));
}

QVariant GridModel::key(int row) const
{
    // The row key field, when set, takes precedence over the key column.
    if (!m_rowKeyField.isEmpty())
        return value(row, m_rowKeyField);
    return m_keyColumn >= 0 ? value(row, m_keyColumn) : QVariant();
}

int GridModel::findKey(const QVariant &key, int nearRow)
{
    if (isNull(key))
        return -1;
    const int keySlot = !m_rowKeyField.isEmpty() ? slotOf(m_rowKeyField)
                        : m_keyColumn >= 0       ? m_columnSlot.at(m_keyColumn)
                                                 : -1;
    if (keySlot < 0)
        return -1;
    // Keys are compared as text, so 5 and "5" match. Null keys never match.
    const QString wanted = key.toString();
    auto matches = [&wanted](const QVariant &k) { return !isNull(k) && k.toString() == wanted; };
    if (!m_windowed) {
        for (int r = 0; r < m_rows.size(); ++r) {
            if (matches(m_rows.at(r).at(keySlot)))
                return viewRowOf(r);
        }
        return -1;
    }
    // The pages around the row it had, then the held pages; then the list is stepped through in the
    // snapshot.
    if (nearRow >= 0 && nearRow < m_total) {
        // Searches a band of one page centred on the row's previous position, which may load up to
        // two pages. Windowed lists are never grouped, so data rows equal view rows here.
        const int first = qMax(0, nearRow - FetchChunk / 2);
        const int last = qMin(m_total - 1, nearRow + FetchChunk / 2);
        for (int r = first; r <= last; ++r) {
            if (matches(row(r).at(keySlot)))
                return r;
        }
    }
    for (auto it = m_pages.cbegin(); it != m_pages.cend(); ++it) {
        for (int i = 0; i < it.value().size(); ++i) {
            if (matches(it.value().at(i).at(keySlot)))
                return it.key() * FetchChunk + i;
        }
    }
    try {
        QVariantList values;
        const QString sql = composed(true, &values);
        // The full search runs the statement again on the reader and steps through its rows. A
        // match past the counted total is not a row of the model.
        QSqlQuery q = m_reader->exec(sql, values);
        const int at = q.record().indexOf(m_fields.at(keySlot));
        if (at < 0)
            return -1;
        for (int r = 0; q.next(); ++r) {
            if (matches(q.value(at)))
                return r < m_total ? r : -1;
        }
    } catch (const DbError &e) {
        emit queryFailed(e.detailText());
    }
    return -1;
}

QString GridModel::displayText(int column, const QVariant &value) const
{
    if (isNull(value))
        return {};
    const FieldConfig &c = m_columns.at(column);
    switch (c.displayFormat) {
    case DisplayFormat::Currency:
        return FormatMoney(Money::fromDouble(value.toDouble()), m_moneyDecimals);
    case DisplayFormat::Number:
        return QString::number(value.toDouble(), 'f', m_quantityDecimals);
    case DisplayFormat::CheckBox:
    case DisplayFormat::Picture:
        return {};
    case DisplayFormat::Time: {
        const QString text = value.toString();
        // A value ending in "14:05:30" shows as "14:05". When the last eight characters do not
        // parse, the last five are tried. Unparsable text is shown as it is.
        QTime t = QTime::fromString(text.right(8), QStringLiteral("HH:mm:ss"));
        if (!t.isValid())
            t = QTime::fromString(text.right(5), QStringLiteral("HH:mm"));
        return t.isValid() ? t.toString(QStringLiteral("HH:mm")) : text;
    }
    case DisplayFormat::Memo:
    case DisplayFormat::LargeText: {
        const QString text = value.toString();
        const qsizetype br = text.indexOf(QLatin1Char('\n'));
        // Only the first line shows, followed by an ellipsis: "abc \nxyz" gives "abc …". The
        // tooltip carries the whole text.
        return br < 0 ? text : text.left(br).trimmed() + QStringLiteral(" …");
    }
    default:
        break;
    }
    if (value.typeId() == QMetaType::Double) {
        // A floating value in a text column: no binary noise ("0.30000000000000004").
        return QString::number(value.toDouble(), 'g', 15);
    }
    return value.toString();
}

QVariant GridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const int column = index.column();
    if (isGroupRow(index.row())) {
        const Group &g = m_groups.at(-m_viewRows.at(index.row()) - 1);
        switch (role) {
        case GroupRowRole:
            return true;
        case Qt::DisplayRole:
            // Only column 0 shows the header text, in the form "▾ caption: value (count)", with ▸
            // when the group is collapsed.
            if (column != 0)
                return {};
            {
                QString shown = displayText(m_groupColumn, g.value);
                // When the formatted value is blank, the header shows a placeholder for null and
                // the raw text otherwise, such as a checkbox value.
                if (shown.isEmpty())
                    shown = isNull(g.value) ? QStringLiteral("<空>") : g.value.toString();
                return QStringLiteral("%1 %2: %3 (%4)")
                    .arg(g.collapsed ? QStringLiteral("▸") : QStringLiteral("▾"),
                         m_columns.at(m_groupColumn).displayName, shown)
                    .arg(g.count);
            }
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        default:
            return {};
        }
    }
    const int r = dataRow(index.row());
    if (r < 0)
        return {};
    const FieldConfig &c = m_columns.at(column);
    const QVariant &v = row(r).at(m_columnSlot.at(column));
    switch (role) {
    case Qt::DisplayRole:
        return displayText(column, v);
    case Qt::EditRole:
    case RawValueRole:
        return v;
    case Qt::ToolTipRole:
        if (c.displayFormat == DisplayFormat::Memo || c.displayFormat == DisplayFormat::LargeText)
            return v.toString();
        return {};
    case Qt::CheckStateRole:
        if (c.displayFormat == DisplayFormat::CheckBox)
            return v.toInt() != 0 ? Qt::Checked : Qt::Unchecked;
        return {};
    case Qt::TextAlignmentRole: {
        const auto custom = m_alignment.constFind(column);
        if (custom != m_alignment.constEnd())
            return QVariant::fromValue(Qt::Alignment(custom.value() | Qt::AlignVCenter));
        if (c.displayFormat == DisplayFormat::Currency || c.displayFormat == DisplayFormat::Number)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
        if (c.displayFormat == DisplayFormat::CheckBox)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    }
    case GroupRowRole:
        return false;
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        // Vertical headers number view rows from 1, group headers included.
        if (role == Qt::DisplayRole)
            return section + 1;
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns.at(section).displayName;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (isGroupRow(index.row()))
        return Qt::ItemIsEnabled;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const FieldConfig &c = m_columns.at(index.column());
    // Editing also requires an edit table even when a writer is set. A column with id 0 never
    // edits, nor does a key column.
    const bool editable =
        m_editable && c.isModify && !c.isPicture() && !m_editTable.isEmpty() && !c.isKey() && c.id != 0;
    if (editable) {
        if (c.displayFormat == DisplayFormat::CheckBox)
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

QVariant GridModel::writtenValue(int column, const QVariant &value, int role) const
{
    const FieldConfig &c = m_columns.at(column);
    if (role == Qt::CheckStateRole)
        return value.toInt() == Qt::Checked ? 1 : 0;
    // Blank text in number, money or date columns is written as NULL, not as 0 or an empty string.
    if (isNull(value) ||
        (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty() &&
         (c.displayFormat == DisplayFormat::Currency || c.displayFormat == DisplayFormat::Number ||
          c.displayFormat == DisplayFormat::Date)))
        return QVariant();
    switch (c.displayFormat) {
    case DisplayFormat::Currency:
        return writtenMoney(Money::fromDouble(value.toDouble()), m_moneyDecimals);
    case DisplayFormat::Number:
        return writtenQuantity(value.toDouble(), m_quantityDecimals);
    case DisplayFormat::CheckBox:
        return value.toBool() ? 1 : 0;
    case DisplayFormat::Date:
        if (value.typeId() == QMetaType::QDateTime)
            return value.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
        return value.toString();
    case DisplayFormat::Time:
        if (value.typeId() == QMetaType::QTime)
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        return value.toString();
    default:
        break;
    }
    return value.toString();
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::CheckStateRole))
        return false;
    const Qt::ItemFlags f = flags(index);
    if (!(f & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int r = dataRow(index.row());
    // A row without a key cannot be addressed by UPDATE, so the write is refused.
    const QVariant rowKey = key(index.row());
    if (r < 0 || isNull(rowKey))
        return false;
    const int column = index.column();
    const QVariant written = writtenValue(column, value, role);
    const QVariant current = row(r).at(m_columnSlot.at(column));
    // Both the value and its nullness must match to skip the write, which then counts as a
    // success.
    if (written == current && isNull(written) == isNull(current))
        return true;
    const QString field = resultName(m_columns.at(column).oldFieldName);
    if (m_editWriter) {
        QVariantHash wrote;
        try {
            // The writer returns any other fields it changed, and they are copied into the held
            // row below. Only UserError is caught here; other exceptions reach the caller.
            wrote = m_editWriter(index.row(), field, written);
        } catch (const UserError &e) {
            emit writeFailed(e.detailText());
            return false;
        }
        if (m_windowed) {
            renewWindow();
            return true;
        }
        m_rows[r][m_columnSlot.at(column)] = written;
        for (auto it = wrote.cbegin(); it != wrote.cend(); ++it) {
            if (const int slot = slotOf(it.key()); slot >= 0)
                m_rows[r][slot] = it.value();
        }
        emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
        // Footers are recomputed unconditionally here, because the writer may have changed footer
        // columns.
        computeFooters();
        return true;
    }
    try {
        QSqlQuery q =
            m_book.exec(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                            .arg(checkedName(m_editTable), checkedName(field), checkedName(m_editTableKey)),
                        {written, rowKey});
        // No affected row means the keyed record is gone, and the held value is left as it was.
        if (q.numRowsAffected() == 0) {
            emit writeFailed(QStringLiteral("这条记录已不存在，修改没有保存。"));
            return false;
        }
    } catch (const DbError &e) {
        emit writeFailed(e.detailText());
        return false;
    }
    if (m_windowed) {
        renewWindow();
        return true;
    }
    // Every field bound to the same result column shows the new value.
    m_rows[r][m_columnSlot.at(column)] = written;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), columnCount() - 1));
    // Footers are recomputed only when the edited column has one.
    if (footerKind(column) != FooterKind::None)
        computeFooters();
    return true;
}

int GridModel::deleteRows(const QList<int> &rows)
{
    if (m_editTable.isEmpty() && !m_rowDeleter)
        return 0;
    // Deletion needs a key slot, taken from the row key field first and the key column otherwise.
    const int keySlot = !m_rowKeyField.isEmpty() ? slotOf(m_rowKeyField)
                        : m_keyColumn >= 0       ? m_columnSlot.at(m_keyColumn)
                                                 : -1;
    if (keySlot < 0)
        return 0;
    QList<int> dataRows;
    // View rows map to data rows. Headers, keyless rows and duplicates are dropped, and the result
    // is sorted ascending.
    for (int viewRow : rows) {
        const int r = dataRow(viewRow);
        if (r >= 0 && !isNull(row(r).at(keySlot)))
            dataRows << r;
    }
    std::sort(dataRows.begin(), dataRows.end());
    dataRows.erase(std::unique(dataRows.begin(), dataRows.end()), dataRows.end());
    if (dataRows.isEmpty())
        return 0;
    QVariantList keys;
    for (int r : std::as_const(dataRows))
        keys << row(r).at(keySlot);
    if (m_rowDeleter) {
        m_rowDeleter(keys);
    } else {
        const QString sql = QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                .arg(checkedName(m_editTable), checkedName(m_editTableKey));
        // The direct deletes run one by one inside a single Transaction, which commits after the
        // last one.
        Transaction t(m_book);
        for (const QVariant &key : std::as_const(keys))
            m_book.execCached(sql, {key});
        t.commit();
    }
    if (m_windowed) {
        // Counted again in a fresh snapshot: the rows after the deleted ones move up.
        renewWindow();
        return int(dataRows.size());
    }
    if (m_groupColumn >= 0) {
        // A grouped list is reset rather than shrunk row by row, because headers and group counts
        // shift.
        beginResetModel();
        // Removing from the highest index keeps the lower indexes valid.
        for (auto it = dataRows.crbegin(); it != dataRows.crend(); ++it)
            m_rows.removeAt(*it);
        // Keep the collapsed groups collapsed.
        QList<QVariant> collapsed;
        for (const Group &g : std::as_const(m_groups))
            if (g.collapsed)
                collapsed << g.value;
        rebuildGroups();
        // Collapsed state is carried over by group value into the rebuilt groups.
        for (Group &g : m_groups)
            g.collapsed = collapsed.contains(g.value);
        rebuildViewRows();
        endResetModel();
        emit groupsChanged();
    } else {
        // From the end, one contiguous block at a time.
        qsizetype end = dataRows.size();
        while (end > 0) {
            qsizetype start = end - 1;
            while (start > 0 && dataRows.at(start - 1) == dataRows.at(start) - 1)
                --start;
            const int first = dataRows.at(start);
            const int last = dataRows.at(end - 1);
            beginRemoveRows({}, first, last);
            m_rows.remove(first, last - first + 1);
            endRemoveRows();
            end = start;
        }
    }
    computeFooters();
    return int(dataRows.size());
}

// ---------------------------------------------------------------------------------------------------
// Footers

FooterKind GridModel::footerKind(int column) const
{
    return column >= 0 && column < m_footerKinds.size() ? m_footerKinds.at(column) : FooterKind::None;
}

void GridModel::setFooterKind(int column, FooterKind kind)
{
    if (column < 0 || column >= m_footerKinds.size())
        return;
    // Takes effect at once by recomputing every footer.
    m_footerKinds[column] = kind;
    computeFooters();
}

QVariant GridModel::footerValue(int column) const
{
    return column >= 0 && column < m_footerValues.size() ? m_footerValues.at(column) : QVariant();
}

QString GridModel::footerText(int column) const
{
    const FooterKind kind = footerKind(column);
    if (kind == FooterKind::None)
        return {};
    const FieldConfig &c = m_columns.at(column);
    QVariant v = footerValue(column);
    // A count that is not yet computed shows as 0. Other empty footers show nothing.
    if (kind == FooterKind::Count && isNull(v))
        v = 0;
    if (isNull(v))
        return {};
    const QString format = c.footerFormat(MoneyFormat(m_moneyDecimals));
    const bool numeric =
        isNumeric(v) || kind == FooterKind::Sum || kind == FooterKind::Average || kind == FooterKind::Count;
    // A non-numeric minimum or maximum, such as text, shows the way the cell would.
    if (!numeric)
        return displayText(column, v);
    if (format.isEmpty())
        return QString::number(v.toDouble(), 'g', 15);
    // Money columns format through FormatMoney, except counts. Other columns use the footer
    // pattern.
    if (c.isMoney() && kind != FooterKind::Count)
        return FormatMoney(Money::fromDouble(v.toDouble()), m_moneyDecimals);
    return FormatFloatPattern(format, v.toDouble());
}

void GridModel::computeFooters()
{
    for (QVariant &v : m_footerValues)
        v = QVariant();
    m_footersFromDatabase = false;
    const bool any = std::any_of(m_footerKinds.cbegin(), m_footerKinds.cend(),
                                 [](FooterKind k) { return k != FooterKind::None; });
    if (any && m_open) {
        if (!m_windowed) {
            computeFootersInMemory();
        } else {
            try {
                // A windowed list sums in the database on its snapshot. A failure leaves the
                // footers empty and is reported by signal.
                countAndSummarise(*m_reader);
            } catch (const DbError &e) {
                emit queryFailed(e.detailText());
            }
        }
    }
    emit footersChanged();
}

void GridModel::computeFootersInMemory()
{
    for (int column = 0; column < m_columns.size(); ++column) {
        const FooterKind kind = m_footerKinds.at(column);
        if (kind == FooterKind::None)
            continue;
        if (kind == FooterKind::Count) {
            // Count covers every held row, nulls included. The other kinds skip null values.
            m_footerValues[column] = int(m_rows.size());
            continue;
        }
        const int slot = m_columnSlot.at(column);
        const bool money = m_columns.at(column).isMoney();
        Money moneySum;
        long double sum = 0;
        int count = 0;
        QVariant low;
        QVariant high;
        for (const QList<QVariant> &row : std::as_const(m_rows)) {
            const QVariant &v = row.at(slot);
            if (isNull(v))
                continue;
            ++count;
            if (kind == FooterKind::Sum || kind == FooterKind::Average) {
                // Money sums accumulate in Money and other sums in long double, which limits
                // rounding drift over many rows.
                if (money)
                    moneySum += Money::fromDouble(v.toDouble());
                else
                    sum += v.toDouble();
            } else {
                // Minimum and maximum use lessThan, so numbers rank below text.
                if (isNull(low) || lessThan(v, low))
                    low = v;
                if (isNull(high) || lessThan(high, v))
                    high = v;
            }
        }
        const double total = money ? moneySum.toDouble() : double(sum);
        switch (kind) {
        case FooterKind::Sum:
            m_footerValues[column] = total;
            break;
        case FooterKind::Average:
            // The average of no values is null, not zero.
            m_footerValues[column] = count > 0 ? QVariant(total / count) : QVariant();
            break;
        case FooterKind::Minimum:
            m_footerValues[column] = low;
            break;
        case FooterKind::Maximum:
            m_footerValues[column] = high;
            break;
        default:
            break;
        }
    }
    m_footersFromDatabase = false;
}

// ---------------------------------------------------------------------------------------------------
// Writing

void GridModel::setEditTarget(const QString &table, const QString &tableKey, const QString &rowKeyField)
{
    m_editTable = table;
    // An empty table key means the column "ID".
    m_editTableKey = tableKey.isEmpty() ? QStringLiteral("ID") : tableKey;
    const bool changed = m_rowKeyField != rowKeyField;
    m_rowKeyField = rowKeyField;
    // A new row key field without a slot is added by re-running setColumns, which closes the
    // model.
    if (changed && !rowKeyField.isEmpty() && slotOf(rowKeyField) < 0)
        setColumns(QList<FieldConfig>(m_columns), m_keyColumn);
}

ExportRowReader GridModel::rowReader(const QList<int> &columns) const
{
    QVariantList values;
    const QString sql = composed(true, &values);
    // The statement runs once on the book's own connection. The shared pointer keeps the query
    // alive for as long as the returned reader exists.
    auto q = std::make_shared<QSqlQuery>(m_book.exec(sql, values));
    const QSqlRecord record = q->record();
    QList<int> indexes;
    for (int column : columns)
        indexes << (column >= 0 && column < m_columns.size()
                        ? record.indexOf(resultName(m_columns.at(column).oldFieldName))
                        : -1);
    return [q, indexes](QVariantList &row) {
        // At the end of the results the query is finished and the reader returns false. Each other
        // call fills row with the chosen columns in the given order.
        if (!q->next()) {
            q->finish();
            return false;
        }
        row.clear();
        row.reserve(indexes.size());
        for (int at : indexes)
            row << (at >= 0 ? q->value(at) : QVariant());
        return true;
    };
}

} // namespace quorlin
