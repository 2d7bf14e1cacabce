#pragma once

#include "data/progress.h"

#include <QDate>
#include <QString>

namespace quorlin {

class Connection;
class Progress;

// The proposed name of a backup made on `day`: "yyyy-MM-dd.vds" (or the day in `dayFormat`) in `folder`.
QString ProposedBackupFile(const QString &folder, const QDate &day,
                           const QString &dayFormat = QStringLiteral("yyyy-MM-dd"));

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

// Copies the account book open on `book` into the new book file `target` (WriteBookFile): one consistent
// snapshot, every committed row, and the book stays open and usable. A server book gives the same kind
// of file as a book file does. Refuses an existing target and works only outside a transaction.
BackupOutcome BackupBook(Connection &book, const QString &target, Progress &progress = NoProgress());

// Backs up the account book in `file` the same way: through `programBook` when the program has that
// book open, else through a read-only connection of its own, after checking that the file is a book this
// program can use (a refusal is Failed with the reason). The book file is never copied as a file, so the
// rows still in its write-ahead log are in the backup.
// A server book not open on `programBook` is read through a connection of its own, with the password
// given (empty: the server's own ways).
BackupOutcome BackupBookFile(Connection &programBook, const QString &file, const QString &target,
                             const QString &serverPassword = {}, Progress &progress = NoProgress());

// What the user is told when the target exists, and when the backup failed.
QString BackupExistsMessage(const QString &target);
QString BackupFailedMessage(const BackupOutcome &outcome);

} // namespace quorlin
