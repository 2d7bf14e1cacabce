#pragma once

#include <QDate>
#include <QString>

namespace quorlin {

class Connection;

// The proposed name of a backup made on `day`: "yyyy-MM-dd.vds" in `folder`.
QString ProposedBackupFile(const QString &folder, const QDate &day);

enum class BackupResult {
    Done,
    TargetExists, // nothing written: an existing file is never overwritten
    Failed,       // nothing left behind; see the detail
};

struct BackupOutcome
{
    BackupResult result = BackupResult::Failed;
    QString detail; // the driver's text of a failure
};

// Copies the account book open on `book` into the new file `target` with SQLite's VACUUM INTO, which
// reads one consistent snapshot through the connection: the copy holds every committed row, also those
// still in the write-ahead log, and the book stays open and usable. Refuses an existing target and
// works only outside a transaction.
BackupOutcome BackupBook(Connection &book, const QString &target);

} // namespace quorlin
