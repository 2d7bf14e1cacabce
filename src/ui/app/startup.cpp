/*
 * Runs start-up up to the main window: it lays out the program folder, opens the login database,
 * runs the login dialog and then brings the logged-in book up to date. It also sets up the Chinese
 * locale, Qt's own translations and a CJK font. RunStartup gives false when the login dialog is
 * not accepted, after closing both connections, and also when preparing the book fails.
 */
#include "startup.h"

#include "app/login_service.h"
#include "app/program_folder.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "data/upgrade.h"
#include "select_login.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorlin {

void SetUpChineseInterface(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Parented to the application, which owns it; it is installed only when the Qt translation
    // file loads.
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    const QStringList families = QFontDatabase::families();
    // The first installed family in this list is used at 10 points; when none is installed, the
    // default font stays.
    for (const char *name :
         {"Noto Sans CJK SC", "Noto Sans SC", "WenQuanYi Micro Hei", "Source Han Sans SC"}) {
        if (families.contains(QString::fromLatin1(name))) {
            QFont font(QString::fromLatin1(name));
            font.setPointSize(10);
            QApplication::setFont(font);
            break;
        }
    }
}

void OpenLoginDatabase(Session &session, Interaction &ui)
{
    // A missing or broken login database is only reported; the login dialog then lists no books.
    switch (OpenAndCheckLoginDatabase(session.login(), session.loginDatabasePath())) {
    case LoginDatabaseResult::Opened:
        break;
    case LoginDatabaseResult::Missing:
        ui.plain(QStringLiteral("配置数据库文件没找到！"));
        break;
    case LoginDatabaseResult::Broken:
        ui.plain(QStringLiteral("配置数据库初始化错误,错误代码 200"));
        break;
    }
}

bool PrepareBook(Session &session, Interaction &ui)
{
    return RunReported(ui, QStringLiteral("账套数据库升级失败，程序将退出。\r\n\r\n"), [&] {
        // UpgradeBook works from the version read just before, and the scratch tables are opened
        // on the upgraded book.
        session.values.dbVersion = ReadDbVersion(session.book(), session.login());
        UpgradeBook(session.book(), session.values.dbVersion);
        OpenScratchTables(session.book());
    });
}

bool RunStartup(Session &session, Interaction &ui)
{
    // A missing part shows later with its own message (no login database, no template book, no templates).
    LayOutProgramFolder(session.appDir());
    OpenLoginDatabase(session, ui);
    TFSelectLogin login(session, ui);
    if (ui.runDialog(login) != QDialog::Accepted) {
        // Both connections are closed before returning, including a book opened while the dialog
        // was up.
        session.book().close();
        session.login().close();
        return false;
    }
    return PrepareBook(session, ui);
}

} // namespace quorlin
