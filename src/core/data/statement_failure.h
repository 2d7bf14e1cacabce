#pragma once

#include "db_error.h"

#include <QSqlError>
#include <QString>

namespace quorlin {

// The DbError of a failed statement: explained (the user's message alone) when the engine names a
// cause outside the statement (busy, read-only, full disk, damaged file, a server gone), else the plain
// database error. `server`: the error came from a database server (SQLSTATE codes), else from SQLite.
DbError StatementFailure(const QString &sql, const QSqlError &error, bool server = false);

} // namespace quorlin
