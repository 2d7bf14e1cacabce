#include "startup.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data/upgrade.h"
#include "select_login.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace quorlin {

void SetUpChineseInterface(QApplication &app)
{
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    auto *translator = new QTranslator(&app);
    if (translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(translator);
    const QStringList families = QFontDatabase::families();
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
    const QString file = session.loginDatabasePath();
    if (!QFileInfo::exists(file)) {
        ui.plain(QStringLiteral("配置数据库文件没找到！"));
        return;
    }
    try {
        session.login().open(file);
        session.login().scalar(QStringLiteral("SELECT count(*) FROM DATAPATH"));
    } catch (const DbError &) {
        session.login().close();
        ui.plain(QStringLiteral("配置数据库初始化错误,错误代码 200"));
    }
}

bool PrepareBook(Session &session, Interaction &ui)
{
    return RunReported(ui, QStringLiteral("账套数据库升级失败，程序将退出。\r\n\r\n"), [&] {
        session.values.dbVersion = ReadDbVersion(session.book(), session.login());
        UpgradeBook(session.book(), session.values.dbVersion);
    });
}

bool RunStartup(Session &session, Interaction &ui)
{
    OpenLoginDatabase(session, ui);
    TFSelectLogin login(session, ui);
    if (ui.runDialog(login) != QDialog::Accepted) {
        session.book().close();
        session.login().close();
        return false;
    }
    return PrepareBook(session, ui);
}

} // namespace quorlin
