#pragma once

#include <QVariantList>

namespace quorlin {

class Connection;

// The operation log (XLOG) as its window clears it; entries are written by WriteLog (data/write_log.h).

// Deletes the entries of these IDs, all or none. Throws DbError.
void DeleteLogEntries(Connection &book, const QVariantList &ids);

// Empties the log. A failure is swallowed, as the log's window expects nothing back from it: false
// then.
bool DeleteAllLogEntries(Connection &book) noexcept;

} // namespace quorlin
