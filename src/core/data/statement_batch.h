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

} // namespace quorlin
