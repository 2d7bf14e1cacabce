#pragma once

#include <QString>

class QApplication;

namespace quorlin {

class Interaction;
class Session;

// Chinese throughout: Qt's own dialogs in Chinese, Chinese number formats, a CJK font.
void SetUpChineseInterface(QApplication &app);

// Opens the login database; a missing or broken one is reported and start-up goes on without it.
void OpenLoginDatabase(Session &session, Interaction &ui);

// After a login: reads the book's schema version and brings an older book up to date.
// False (after telling the user) when the book cannot be prepared; start-up then ends.
bool PrepareBook(Session &session, Interaction &ui);

// The whole start-up: login database, login dialog, version check. True when an operator is
// logged in on a prepared book and the main window may open.
bool RunStartup(Session &session, Interaction &ui);

} // namespace quorlin
