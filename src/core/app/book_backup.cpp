#include "book_backup.h"

#include "data/connection.h"
#include "login_service.h"
#include "open_book_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

namespace quorlin {

QString ProposedBackupFile(const QString &folder, const QDate &day, const QString &dayFormat)
{
    return QDir(folder).filePath(day.toString(dayFormat) + QStringLiteral(".vds"));
}

BackupOutcome BackupBook(Connection &book, const QString &target)
{
    if (QFileInfo::exists(target))
        return {BackupResult::TargetExists, {}};
    if (!book.isOpen())
        return {BackupResult::Failed, QStringLiteral("账套没有打开。")};
    if (book.transactionDepth() > 0)
        return {BackupResult::Failed, QStringLiteral("账套正在保存数据，请稍后再试。")};
    try {
        book.exec(QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(target)});
    } catch (const DbError &e) {
        // VACUUM INTO refuses a file that appeared meanwhile, so whatever is there now is its own
        // half-written copy, or a file someone else made: only a copy of ours is removed.
        if (!e.driverText().contains(QLatin1String("exists")))
            QFile::remove(target);
        return {BackupResult::Failed, e.detailText()};
    }
    return {BackupResult::Done, {}};
}

BackupOutcome BackupBookFile(Connection &programBook, const QString &file, const QString &target)
{
    if (QFileInfo::exists(target))
        return {BackupResult::TargetExists, {}};
    if (programBook.isOpen() && SameFile(programBook.fileName(), file))
        return BackupBook(programBook, target);
    const BookOpenResult verdict = InspectAccountBook(file);
    if (verdict != BookOpenResult::Opened)
        return {BackupResult::Failed, BookOpenMessage(verdict)};
    Connection reader(QStringLiteral("backup-") + QUuid::createUuid().toString());
    try {
        reader.openReadOnly(file);
    } catch (const DbError &e) {
        return {BackupResult::Failed, e.detailText()};
    }
    return BackupBook(reader, target);
}

QString BackupExistsMessage(const QString &target)
{
    return QStringLiteral("文件“%1”已经存在，备份没有进行。\r\n已有的文件不会被覆盖，请换一个文件名。")
        .arg(QDir::toNativeSeparators(target));
}

QString BackupFailedMessage(const BackupOutcome &outcome)
{
    return QStringLiteral("备份失败。\r\n%1").arg(outcome.detail);
}

} // namespace quorlin
