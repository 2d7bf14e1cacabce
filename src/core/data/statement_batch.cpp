/*
 * Runs one writing statement for many rows of bound values, choosing one of three paths in
 * ExecEach. On a server, a plain single-row insert is recognised by insertParts and folded into
 * multi-row statements. Inside a transaction on SQLite, the raw sqlite3 handle taken from Qt's
 * driver prepares the statement once and steps it per row, using bind for values and failure for
 * errors. Otherwise each row goes through Connection::execCached. UpdateEachByKey hands a per-row
 * UPDATE to ExecEach on SQLite. On a server it joins the table to a VALUES list of CAST
 * placeholders, 100 rows per statement.
 */
#include "statement_batch.h"

#include "connection.h"
#include "dialect.h"
#include "statement_failure.h"
#include "text_helpers.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <optional>
#include <sqlite3.h>

namespace quorlin {

namespace {

// Qt's SQLite driver exposes its connection as a QVariant typed "sqlite3*". No driver, or any
// other type name, yields nullptr, and ExecEach then falls back to Qt's path.
sqlite3 *sqliteHandle(const QSqlDatabase &db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // constData points at the stored sqlite3*, so the handle is read through a pointer to that
    // pointer.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

DbError failure(sqlite3 *db, const QString &sql)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    // The extended code is passed as the native code, which StatementFailure maps to a cause by
    // its low byte.
    return StatementFailure(
        sql, QSqlError(text, text, QSqlError::StatementError, QString::number(sqlite3_extended_errcode(db))));
}

// Binds a value as Qt's SQLite driver does: null, integer, number or text (stored alike).
int bind(sqlite3_stmt *statement, int place, const QVariant &given)
{
    // The value is first converted by BindableValue, and the switch below dispatches on the
    // converted type.
    const QVariant value = BindableValue(given);
    // A null text is NULL too, as Qt binds it.
    if (!value.isValid() || value.isNull() ||
        (value.typeId() == QMetaType::QString && value.toString().isNull()))
        return sqlite3_bind_null(statement, place);
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // All integer-like types, including bool (true binds as 1), are widened to a 64-bit
        // integer.
        return sqlite3_bind_int64(statement, place, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, place, value.toDouble());
    // Any other type binds as its toString text.
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because `text` is
        // destroyed when this function returns.
        return sqlite3_bind_text(statement, place, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
    }
}

// A plain insert of bound values: "INSERT INTO table(columns) VALUES" and its row "(?,...)".
struct InsertParts
{
    QString head;
    QString row;
};

std::optional<InsertParts> insertParts(const QString &sql)
{
    // The anchored pattern accepts a single VALUES row made only of placeholders, with nothing
    // after it. Example: "INSERT INTO t(a,b) VALUES (?,?)" gives head "INSERT INTO t(a,b) VALUES "
    // and row "(?,?)". A SELECT source, literal values or any trailing clause fails to match and
    // takes the per-row path.
    static const QRegularExpression plain(
        QStringLiteral(R"(^(\s*INSERT\s+INTO\s+[\w.]+\s*\([\w\s,]*\)\s*VALUES\s*)(\([?,\s]*\))\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = plain.match(sql);
    if (!match.hasMatch())
        return std::nullopt;
    return InsertParts{match.captured(1), match.captured(2)};
}

// Example: 250 rows go as statements of 100, 100 and 50 rows.
constexpr qsizetype RowsPerStatement = 100;

// A server answers every statement over the network, so the rows of a plain insert go many to one
// statement. Each row inserts one row.
QList<int> insertInGroups(Connection &connection, const InsertParts &insert, const QList<QVariantList> &rows)
{
    for (qsizetype first = 0; first < rows.size(); first += RowsPerStatement) {
        const qsizetype count = qMin(RowsPerStatement, rows.size() - first);
        QStringList tuples(count, insert.row);
        QVariantList values;
        for (qsizetype i = first; i < first + count; ++i)
            values << rows.at(i);
        // Values are appended in row order to line up with the repeated tuples. Only two statement
        // texts ever arise: a full group and the final remainder.
        connection.execCached(insert.head + tuples.join(QLatin1Char(',')), values);
    }
    // No affected count is read back from the server; each row reports 1.
    return QList<int>(rows.size(), 1);
}

} // namespace

QList<int> ExecEach(Connection &connection, const QString &sql, const QList<QVariantList> &rows)
{
    QList<int> changed;
    changed.reserve(rows.size());
    // Only servers take this path, and only when the text matches a plain insert.
    if (connection.isServer()) {
        if (const std::optional<InsertParts> insert = insertParts(sql))
            return insertInGroups(connection, *insert, rows);
    }
    // With no open transaction, db stays null and every row runs through Qt.
    sqlite3 *db = connection.transactionDepth() > 0 ? sqliteHandle(connection.database()) : nullptr;
    if (!db) {
        for (const QVariantList &values : rows)
            changed << connection.execCached(sql, values).numRowsAffected();
        return changed;
    }
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    // No tail pointer is asked for, so only the first statement in `sql` is compiled.
    if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr) != SQLITE_OK)
        throw failure(db, sql);
    // The guard finalizes the statement on every exit, including the throws from bind and step
    // below.
    const auto finalize = qScopeGuard([statement] { sqlite3_finalize(statement); });
    for (const QVariantList &values : rows) {
        for (int i = 0; i < values.size(); ++i) {
            // SQLite numbers placeholders from 1, so value i goes to place i + 1.
            if (bind(statement, i + 1, values.at(i)) != SQLITE_OK)
                throw failure(db, sql);
        }
        // SQLITE_ROW is accepted for statements that return rows; only one step is taken per row.
        const int result = sqlite3_step(statement);
        if (result != SQLITE_DONE && result != SQLITE_ROW) {
            // The error is captured before sqlite3_reset, which can change the connection's error
            // state.
            const DbError error = failure(db, sql);
            sqlite3_reset(statement);
            throw error;
        }
        // sqlite3_changes counts the rows changed by the most recent completed write, which here
        // is this row's step.
        changed << sqlite3_changes(db);
        // Reset makes the statement ready for the next row's bindings.
        sqlite3_reset(statement);
    }
    return changed;
}

void UpdateEachByKey(Connection &connection, const QString &table, const QString &keyColumn,
                     const QList<TypedColumn> &columns, const QList<QVariantList> &rows)
{
    QStringList sets;
    for (const TypedColumn &column : columns)
        sets << checkedName(column.name) + QStringLiteral(" = ?");
    // Example: table Stock, columns Qty and Price, key ID give "UPDATE Stock SET Qty = ?,Price = ?
    // WHERE ID = ?". Each row then holds {qty, price, id}.
    if (!connection.isServer()) {
        ExecEach(connection,
                 QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                     .arg(checkedName(table), sets.join(QLatin1Char(',')), checkedName(keyColumn)),
                 rows);
        return;
    }
    // The list's values carry their column's type, as a server types a list of values by what is in it.
    const Dialect &dialect = connection.dialect();
    QStringList casts;
    QStringList names;
    sets.clear();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QString &type = columns.at(i).schemaType;
        // MONEY and REAL take the dialect's spelling; any other schema type is used as written,
        // through checkedName.
        const QString spelled = type == QLatin1String("MONEY")  ? dialect.moneyType
                                : type == QLatin1String("REAL") ? dialect.floatType
                                                                : checkedName(type);
        casts << QStringLiteral("CAST(? AS %1)").arg(spelled);
        // The VALUES columns are named C0, C1, and so on in column order. The key is named K and
        // comes last, matching the order of each row.
        names << QStringLiteral("C%1").arg(i);
        sets << checkedName(columns.at(i).name) + QStringLiteral(" = UV.C%1").arg(i);
    }
    casts << QStringLiteral("CAST(? AS INTEGER)");
    names << QStringLiteral("K");
    const QString row = QLatin1Char('(') + casts.join(QLatin1Char(',')) + QLatin1Char(')');
    for (qsizetype first = 0; first < rows.size(); first += RowsPerStatement) {
        const qsizetype count = qMin(RowsPerStatement, rows.size() - first);
        QVariantList values;
        for (qsizetype i = first; i < first + count; ++i)
            values << rows.at(i);
        // Example with two columns and two rows: "UPDATE Stock SET Qty = UV.C0,Price = UV.C1 FROM
        // (VALUES (CAST(? AS …),CAST(? AS …),CAST(? AS INTEGER)),(…)) AS UV(C0,C1,K) WHERE
        // Stock.ID = UV.K".
        connection.execCached(QStringLiteral("UPDATE %1 SET %2 FROM (VALUES %3) AS UV(%4) WHERE %1.%5 = UV.K")
                                  .arg(checkedName(table), sets.join(QLatin1Char(',')),
                                       QStringList(count, row).join(QLatin1Char(',')),
                                       names.join(QLatin1Char(',')), checkedName(keyColumn)),
                              values);
    }
}

} // namespace quorlin
