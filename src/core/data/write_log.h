#pragma once

#include <QString>

namespace quorlin {

class Connection;

// Appends one entry to the operation log, stamped with the current date and time.
// An error reaches the caller, so the log line shares the fate of the operation it records.
void WriteLog(Connection &connection, const QString &operatorName, const QString &remark);

// The current date and time as stored in date columns.
QString nowText();

} // namespace quorlin
