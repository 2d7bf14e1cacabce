#include "book_backup.h"

#include "data/connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quorlin {

QString ProposedBackupFile(const QString &folder, const QDate &day)
{
    return QDir(folder).filePath(day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".vds"));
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

} // namespace quorlin
