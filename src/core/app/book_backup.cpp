/*
 * Makes backups by writing a new book file from an open connection instead of copying the book's
 * file. BackupBookFile picks the connection to read through: the program's own when it is on that
 * file, otherwise a connection of its own with a unique name, opened on the server book or
 * read-only on a book file that passed InspectAccountBook. Every path ends in BackupBook, which
 * refuses an existing target and an open transaction and turns a DbError into a Failed outcome
 * carrying the error's detail text. The two message functions turn an outcome into what the user
 * reads.
 */
#include "book_backup.h"

#include "data/book_copy.h"
#include "data/connection.h"
#include "data/progress.h"
#include "login_service.h"
#include "open_book_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace quorlin {

QString ProposedBackupFile(const QString &folder, const QDate &day, const QString &dayFormat)
{
    // The day is formatted with dayFormat and joined to the folder; with the default format, 7
    // March 2025 in folder D:/bak gives D:/bak/2025-03-07.vds.
    return QDir(folder).filePath(day.toString(dayFormat) + QStringLiteral(".vds"));
}

BackupOutcome BackupBook(Connection &book, const QString &target, Progress &progress)
{
    // Checked first, so an existing target is reported as TargetExists even when the book is
    // closed.
    if (QFileInfo::exists(target))
        return {BackupResult::TargetExists, {}};
    if (!book.isOpen())
        return {BackupResult::Failed, QStringLiteral("账套没有打开。")};
    // A transaction still open on this connection means a save is under way; the backup is refused
    // instead of being written from the middle of it.
    if (book.transactionDepth() > 0)
        return {BackupResult::Failed, QStringLiteral("账套正在保存数据，请稍后再试。")};
    try {
        // Any DbError from writing the file becomes Failed with the error's detail text.
        WriteBookFile(book, target, progress);
    } catch (const DbError &e) {
        return {BackupResult::Failed, e.detailText()};
    }
    return {BackupResult::Done, {}};
}

BackupOutcome BackupBookFile(Connection &programBook, const QString &file, const QString &target,
                             const QString &serverPassword, Progress &progress)
{
    if (QFileInfo::exists(target))
        return {BackupResult::TargetExists, {}};
    // Equal names are compared first; SameFile then catches two different spellings of the same
    // file, so the open book is read through the program's connection and not opened a second
    // time.
    if (programBook.isOpen() && (programBook.fileName() == file || SameFile(programBook.fileName(), file)))
        return BackupBook(programBook, target, progress);
    if (IsServerBookPath(file)) {
        // The UUID in the name keeps this connection apart from every other connection; it lives
        // only for this call.
        Connection reader(QStringLiteral("backup-") + QUuid::createUuid().toString());
        const BookOpenResult opened = OpenAccountBook(reader, file, serverPassword);
        if (opened != BookOpenResult::Opened)
            return {BackupResult::Failed, BookOpenMessage(opened)};
        return BackupBook(reader, target, progress);
    }
    // A book file is inspected before it is opened, so a file this program cannot use is refused
    // with the text of BookOpenMessage.
    const BookOpenResult verdict = InspectAccountBook(file);
    if (verdict != BookOpenResult::Opened)
        return {BackupResult::Failed, BookOpenMessage(verdict)};
    Connection reader(QStringLiteral("backup-") + QUuid::createUuid().toString());
    try {
        reader.openReadOnly(file);
    } catch (const DbError &e) {
        return {BackupResult::Failed, e.detailText()};
    }
    return BackupBook(reader, target, progress);
}

QString BackupExistsMessage(const QString &target)
{
    // The native separators show the path the way the user typed it; \r\n breaks the message into
    // two lines.
    return QStringLiteral("文件“%1”已经存在，备份没有进行。\r\n已有的文件不会被覆盖，请换一个文件名。")
        .arg(QDir::toNativeSeparators(target));
}

QString BackupFailedMessage(const BackupOutcome &outcome)
{
    return QStringLiteral("备份失败。\r\n%1").arg(outcome.detail);
}

} // namespace quorlin
