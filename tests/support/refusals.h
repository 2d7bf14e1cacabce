#pragma once

#include <QString>

namespace quorlin {
class Connection;
}

namespace quorlin::test {

// Makes the book refuse some writes, as a full disk, a lock or another program would, so a test can see
// that an operation fails whole: a trigger `name` on `table` that raises an error on `event` ("BEFORE
// INSERT", "BEFORE UPDATE OF IsHide", ...) for each row, when `when` (an SQL condition on NEW or OLD)
// holds, or always. Written for the book's engine.
void RefuseWrites(Connection &book, const QString &name, const QString &event, const QString &table,
                  const QString &when = {});
// Takes a refusal (or FailNthStatement's trigger) away again.
void StopRefusing(Connection &book, const QString &name, const QString &table);

// A trigger that aborts the `n`-th row of `event` ("INSERT", "UPDATE" or "DELETE") on `table`, counted
// from the moment it is made, with the message "injected fault". StopFailing takes it away.
void FailNthStatement(Connection &book, const QString &table, const QString &event, int n);
void StopFailing(Connection &book);

} // namespace quorlin::test
