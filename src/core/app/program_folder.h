#pragma once

#include <QString>
#include <QStringList>

namespace quorlin {

// Lays out a program folder (sys/, dat/, report/, help/) with everything a first start needs: the
// template account book, the login database, the print-kind file sys/report.json, the default print
// templates and the help page. Only what is missing is made; nothing that is there is ever replaced, so
// the user's books, print menus and edited templates survive. The defaults come from the program itself,
// so any empty folder (`--home DIR`) becomes a working program folder.
// Returns the files that could not be made (empty when the folder is complete).
QStringList LayOutProgramFolder(const QString &appDir);

} // namespace quorlin
