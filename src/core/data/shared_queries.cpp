/*
 * Thin helpers that each run one statement against a Connection and turn its outcome into a
 * boolean, a count or text. Table and column names are spliced into the SQL text through
 * checkedName, and every value travels as a bound parameter. The existence checks all go through
 * anyRow, which reads the first column of a count select. The try/catch helpers turn a DbError
 * into false or empty text; the rest let it reach the caller.
 */
#include "shared_queries.h"

#include "connection.h"

#include <QSqlQuery>

namespace quorlin {

namespace {

// "count(*) > 0" of a bound select.
bool anyRow(Connection &connection, const QString &sql, const QVariantList &values)
{
    // An invalid or non-numeric scalar converts to 0, so it reads as false.
    return connection.scalar(sql, values).toLongLong() > 0;
}

// An excluded ID given as nothing, null or empty text means "exclude nothing".
bool isEmptyId(const QVariant &id)
{
    // Covers both an absent argument (the default QVariant) and a typed null.
    if (!id.isValid() || id.isNull())
        return true;
    // Whitespace-only text also counts as empty. A numeric 0 is not empty, so ID 0 is still
    // excluded.
    return id.typeId() == QMetaType::QString && id.toString().trimmed().isEmpty();
}

} // namespace

bool ExecSQLQuiet(Connection &connection, const QString &sql, const QVariantList &values)
{
    return connection.execQuiet(sql, values);
}

bool ExecSQLWithMessage(Connection &connection, const QString &sql, const QVariantList &values,
                        QString *message)
{
    try {
        // exec reports failure by throwing DbError. The message is written only when the caller
        // passed a pointer.
        connection.exec(sql, values);
        if (message)
            *message = QStringLiteral("执行成功！");
        return true;
    } catch (const DbError &e) {
        if (message)
            *message = e.detailText();
        return false;
    }
}

bool IsQueryEmpty(Connection &connection, const QString &sql, const QVariantList &values)
{
    return connection.isEmpty(sql, values);
}

bool CountMatching(Connection &connection, const QString &table, const QString &column, const QVariant &value,
                   const QVariant &excludedId)
{
    QString sql = QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (%2 = ?)")
                      .arg(checkedName(table), checkedName(column));
    QVariantList values{value};
    // Example: CountMatching(c, "Goods", "Code", "A1", 7) binds {"A1", 7} and skips the row with
    // ID 7, so a row being edited does not clash with itself.
    if (!isEmptyId(excludedId)) {
        sql += QStringLiteral(" AND (ID <> ?)");
        values << excludedId;
    }
    return anyRow(connection, sql, values);
}

bool CountMatchingPair(Connection &connection, const QString &table, const QString &textColumn,
                       const QString &textValue, const QString &intColumn, int intValue)
{
    return anyRow(connection,
                  QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (%2 = ?) AND (%3 = ?)")
                      .arg(checkedName(table), checkedName(textColumn), checkedName(intColumn)),
                  {textValue, intValue});
}

bool IDExists(Connection &connection, const QString &table, const QString &id)
{
    return anyRow(connection,
                  QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE ID = ?").arg(checkedName(table)),
                  {id});
}

QString LookupColumnByID(Connection &connection, const QString &table, const QString &column, int id)
{
    try {
        QSqlQuery q = connection.exec(
            QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(checkedName(column), checkedName(table)),
            {id});
        // With no row the result is empty text. next() must succeed before value(0) can be read.
        if (!q.next())
            return {};
        const QString text = q.value(0).toString();
        // A second row makes the answer ambiguous.
        return q.next() ? QString() : text;
    } catch (const DbError &) {
        // A failed select also yields empty text, so callers cannot tell it apart from a missing
        // row.
        return {};
    }
}

bool OtherDefaultExists(Connection &connection, const QString &table, int id)
{
    // Any nonzero IsDefault counts as default. A NULL IsDefault makes the comparison NULL, so that
    // row is not counted.
    return anyRow(connection,
                  QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (IsDefault <> 0) AND (ID <> ?)")
                      .arg(checkedName(table)),
                  {id});
}

int SumMatchingCounts(Connection &connection, const QString &table, const QString &column,
                      const QStringList &values)
{
    // The text is built once and reused for every value, one query per value. Example: values
    // {"A","A","B"}, where two rows hold "A" and one holds "B", give 2+2+1 = 5. An empty list
    // gives 0 and runs no query.
    const QString sql = QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE (%2 = ?)")
                            .arg(checkedName(table), checkedName(column));
    int sum = 0;
    for (const QString &value : values)
        sum += connection.scalar(sql, {value}).toInt();
    return sum;
}

bool DeleteByKey(Connection &connection, const QString &table, const QString &column, const QVariant &value)
{
    try {
        // Any DbError, including one from a bad name, becomes false.
        connection.exec(
            QStringLiteral("DELETE FROM %1 WHERE (%2 = ?)").arg(checkedName(table), checkedName(column)),
            {value});
        return true;
    } catch (const DbError &) {
        return false;
    }
}

void DeleteAllRows(Connection &connection, const QString &table)
{
    // With no WHERE clause every row goes. Failure is thrown, not returned.
    connection.exec(QStringLiteral("DELETE FROM %1").arg(checkedName(table)));
}

} // namespace quorlin
