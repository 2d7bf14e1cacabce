// Quorlin (沃拓进销存): purchasing, sales and stock for a small trading business.
#include "app/main_window.h"
#include "app/startup.h"
#include "base/interaction.h"
#include "base/notice.h"
#include "data/session.h"
#include "demo_command.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>

int main(int argc, char **argv)
{
    // The application must exist before the parser runs: process(app) reads its arguments, and on
    // --help, --version or an unknown option it prints and ends the process.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorlin"));
    QApplication::setApplicationVersion(QStringLiteral("2.7.0"));
    quorlin::SetUpChineseInterface(app);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("沃拓进销存管理系统"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption home(
        QStringLiteral("home"),
        QStringLiteral("程序文件夹（含 sys/、dat/、report/），默认为程序所在文件夹。"),
        QStringLiteral("DIR"));
    parser.addOption(home);
    quorlin::AddDemoOptions(parser);
    parser.process(app);

    // A relative --home is made absolute against the current folder at start-up; without --home
    // the folder of the executable is used.
    const QString appDir =
        parser.isSet(home) ? QDir(parser.value(home)).absolutePath() : QApplication::applicationDirPath();
    // A demo run returns before any Session or window is made.
    if (quorlin::IsDemoRequested(parser))
        return quorlin::RunDemoCommand(parser, appDir);
    quorlin::Session session(appDir);
    quorlin::QtInteraction ui;
    // A start-up the user leaves ends the process with code 0.
    if (!quorlin::RunStartup(session, ui))
        return 0;
    int result = 0;
    {
        // The block destroys the main window before freeAll and before the book and login
        // connections are closed; the book is closed before the login database.
        quorlin::TFmain mainWindow(session, ui);
        // Also ends the run when the main window was hidden for a new login that was cancelled.
        QObject::connect(&mainWindow, &quorlin::TFmain::ended, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        mainWindow.show();
        result = app.exec();
    }
    quorlin::TFMsg::freeAll();
    session.book().close();
    session.login().close();
    return result;
}
