/*
 * Turns a backup outcome into one message: the target path in native form on success, a warning
 * when the target already existed, and an error built from the outcome on failure.
 */
#include "backup_report.h"

#include "base/interaction.h"

#include <QDir>

namespace quorlin {

void ReportBackup(Interaction &ui, const BackupOutcome &outcome, const QString &target)
{
    switch (outcome.result) {
    case BackupResult::Done:
        ui.message(QStringLiteral("备份成功!\r\n备份文件：%1").arg(QDir::toNativeSeparators(target)),
                   QString(), MsgIcon::Information);
        break;
    case BackupResult::TargetExists:
        ui.warn(BackupExistsMessage(target));
        break;
    case BackupResult::Failed:
        ui.error(BackupFailedMessage(outcome));
        break;
    }
}

} // namespace quorlin
