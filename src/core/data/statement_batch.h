#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

namespace quorlin {

class Connection;

// Runs one writing statement once for every row of bound values, prepared once, inside the caller's
// transaction: a batch of per-line writes such as applying a count. On SQLite it steps the engine's own
// statement: Qt SQL's binding (a placeholder name made for every value) and bookkeeping cost as much as
// a third of such a short statement. On a server, where every statement is a trip over the network, a
// plain insert ("INSERT INTO t(columns) VALUES(?,...)") sends many rows in one statement. Elsewhere, and
// outside a transaction, it runs through Connection::execCached. Returns for every row how many rows it
// changed. Throws DbError at the first
// row that fails; the caller's transaction then takes back the rows before it.
QList<int> ExecEach(Connection &connection, const QString &sql, const QList<QVariantList> &rows);

// A column UpdateEachByKey writes, with its type as the schema scripts spell it ("MONEY", "REAL",
// "INTEGER", "TEXT").
struct TypedColumn
{
    QString name;
    QString schemaType;
};

// Writes `columns` of the rows of `table` whose integer `keyColumn` is given: each of `rows` holds the
// columns' values in order, then the key. Inside the caller's transaction. On a server 100 rows go in one
// statement (an UPDATE joined to a list of typed values); elsewhere ExecEach runs one statement a row.
void UpdateEachByKey(Connection &connection, const QString &table, const QString &keyColumn,
                     const QList<TypedColumn> &columns, const QList<QVariantList> &rows);

} // namespace quorlin
