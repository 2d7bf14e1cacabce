#pragma once

#include <QDate>
#include <QString>

namespace quorlin {

class Connection;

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

// Copies the account book open on `book` into the new file `target` with SQLite's VACUUM INTO, which
// reads one consistent snapshot through the connection: the copy holds every committed row, also those
// still in the write-ahead log, and the book stays open and usable. Refuses an existing target and
// works only outside a transaction.
BackupOutcome BackupBook(Connection &book, const QString &target);

// Backs up the account book in `file` the same way: through `programBook` when the program has that
// book open, else through a read-only connection of its own, after checking that the file is a book this
// program can use (a refusal is Failed with the reason). The book file is never copied as a file, so the
// rows still in its write-ahead log are in the backup.
BackupOutcome BackupBookFile(Connection &programBook, const QString &file, const QString &target);

// What the user is told when the target exists, and when the backup failed.
QString BackupExistsMessage(const QString &target);
QString BackupFailedMessage(const BackupOutcome &outcome);

} // namespace quorlin
