#pragma once

#include "app/book_backup.h"

namespace quorlin {

class Interaction;

// Tells the user how a backup into `target` went: where it went, that an existing file was refused, or
// why it failed. Shared by 备份数据库 of the main window and 备份账套 of the account-book manager.
void ReportBackup(Interaction &ui, const BackupOutcome &outcome, const QString &target);

} // namespace quorlin
