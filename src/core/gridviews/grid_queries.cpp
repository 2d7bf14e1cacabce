/*
 * Builds a list's sort menu, its single sort field, its ORDER BY clause and its search condition
 * from the VIEWCFG rows of a list key. Every function queries the book's connection directly and
 * shares no state with the others. The helpers qualify a field with the search prefix and restrict
 * it to the statement's columns.
 */
#include "grid_queries.h"

#include "data/connection.h"
#include "data/dialect.h"
#include "data/transaction.h"
#include "gridviews/grid_config.h"

#include <QLocale>
#include <QSqlQuery>

namespace quorlin {

namespace {

// The prefix goes before a bare field name only: a name that carries its own alias is used as it is.
QString qualified(const QString &prefix, const QString &field)
{
    // A field that already has its own alias keeps it. Both paths pass the name through
    // checkedName.
    if (field.contains(QLatin1Char('.')))
        return checkedName(field);
    return checkedName(prefix + field);
}

// Whether a search field names one of the statement's columns: the field as the key's row names it,
// with the prefix the search puts before it or without one.
bool isColumnOf(const SearchOptions &options, const QString &field)
{
    // An empty column list puts no restriction on the fields, so every field counts.
    if (options.columns.isEmpty())
        return true;
    // The prefix is stripped only when the field starts with it, ignoring case. For example,
    // prefix "P." and field "p.Name" give "Name", while "Name" stays as it is.
    const QString bare = !options.prefix.isEmpty() && field.startsWith(options.prefix, Qt::CaseInsensitive)
                             ? field.mid(options.prefix.size())
                             : field;
    return options.columns.contains(bare, Qt::CaseInsensitive);
}

} // namespace

QList<OrderMenuItem> FillOrderMenu(Connection &book, const QString &key)
{
    // Only rows with IsDisplay zero or null and DisplayFormat other than 6 are offered. They are
    // listed in view order, with ID breaking ties.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID, OldFieldName, DisplayName, IsOrder FROM VIEWCFG "
                                           "WHERE TableName = ? AND COALESCE(IsDisplay, 0) = 0 AND "
                                           "COALESCE(DisplayFormat, 0) <> 6 ORDER BY ViewTaxis, ID"),
                            {key});
    QList<OrderMenuItem> items;
    while (q.next())
        items << OrderMenuItem{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toInt() != 0};
    return items;
}

bool SetOrderField(Connection &book, const QString &key, int viewcfgId)
{
    // The existence check and both updates run in one transaction. An unknown ID returns before
    // commit, having written nothing.
    Transaction t(book);
    if (book.isEmpty(QStringLiteral("SELECT ID FROM VIEWCFG WHERE ID = ? AND TableName = ?"),
                     {viewcfgId, key}))
        return false;
    // Clearing every row of the key first leaves exactly one sort field marked afterwards.
    book.exec(QStringLiteral("UPDATE VIEWCFG SET IsOrder = 0 WHERE TableName = ?"), {key});
    book.exec(QStringLiteral("UPDATE VIEWCFG SET IsOrder = 1 WHERE ID = ?"), {viewcfgId});
    t.commit();
    return true;
}

QString GetOrderBySQL(Connection &book, const QString &key, const QString &prefix, const QStringList &columns,
                      bool filtered)
{
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT OldFieldName, IsAsc, ValueType, DisplayFormat FROM VIEWCFG "
                                 "WHERE TableName = ? AND COALESCE(IsOrder, 0) <> 0 "
                                 "ORDER BY OrderTaxis, ID"),
                  {key});
    QStringList terms;
    while (q.next()) {
        const QString field = q.value(0).toString();
        // Only the part after the last dot is compared with the columns. With no dot, lastIndexOf
        // gives -1, so the whole name is used.
        if (!columns.isEmpty() &&
            !columns.contains(field.mid(field.lastIndexOf(QLatin1Char('.')) + 1), Qt::CaseInsensitive))
            continue;
        const bool descending = q.value(1).toInt() != 0;
        QString term = qualified(prefix, field);
        // The scan-order wrapping is applied before the text-order one, so textOrder wraps the
        // already wrapped term.
        if (filtered)
            term = book.dialect().scanOrder(term);
        if (SortsAsText(field, q.value(2).toInt(), q.value(3).toInt()))
            term = book.dialect().textOrder(term);
        terms << term + book.dialect().sortDirection(descending);
    }
    // The result is empty when no term survives. Otherwise it starts with a space so it can be
    // appended directly.
    if (terms.isEmpty())
        return {};
    return QStringLiteral(" ORDER BY ") + terms.join(QStringLiteral(", "));
}

SearchCondition GetSeachWhere(Connection &book, const QString &key, const QString &text,
                              const SearchOptions &options)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};

    const bool numeric = options.valueType == 4 || options.valueType == 5;
    QSqlQuery q = book.exec(
        QStringLiteral(
            "SELECT OldFieldName FROM VIEWCFG WHERE TableName = ? AND COALESCE(IsSeach, 0) <> 0 AND ") +
            (numeric ? QStringLiteral("ValueType IN (4, 5)") : QStringLiteral("ValueType = 1")) +
            QStringLiteral(" ORDER BY SeachTaxis, ID"),
        {key});

    bool isNumber = false;
    // The C locale reads the number with '.' as the decimal point, whatever the user's locale.
    const double number = numeric ? QLocale::c().toDouble(trimmed, &isNumber) : 0.0;
    const QString pattern = QLatin1Char('%') + escapeLike(trimmed) + QLatin1Char('%');

    QStringList tests;
    SearchCondition condition;
    while (q.next()) {
        if (!isColumnOf(options, q.value(0).toString()))
            continue;
        const QString field = qualified(options.prefix, q.value(0).toString());
        // Each test adds its own bound value in the same order as the tests. In exact numeric
        // mode, text that does not parse as a number adds no test.
        if (options.match == SearchMatch::Like) {
            const Dialect &dialect = book.dialect();
            tests << QLatin1Char('(') + (numeric ? dialect.likeNumber(field) : dialect.like(field)) +
                         QLatin1Char(')');
            condition.values << pattern;
        } else if (!numeric) {
            tests << QLatin1Char('(') + field + QStringLiteral(" = ?)");
            condition.values << trimmed;
        } else if (isNumber) {
            tests << QLatin1Char('(') + field + QStringLiteral(" = ?)");
            condition.values << number;
        }
    }
    // With no usable test, the condition is NoMatchCondition with no values, so the search finds
    // nothing rather than every row.
    if (tests.isEmpty()) {
        condition.values.clear();
        condition.sql = QString::fromLatin1(NoMatchCondition);
        return condition;
    }
    condition.sql = QLatin1Char('(') + tests.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    return condition;
}

} // namespace quorlin
