// Start-up and login on a big book: the bench book of the grid benchmarks (100,000 products, 300,000
// stock rows) grown with log lines to QUORLIN_BENCH_BOOK_MB megabytes (default 1,024). Each round starts
// a process of its own (this program again), as a user starts the program:
//   to_login   from starting the process until the login dialog is shown (Qt and the Chinese interface
//              set up, the program folder checked, the login database opened, the dialog filled);
//   login      from pressing 打开 until the main window is shown and painted (the book opened and
//              checked, its scratch tables made, the main window built for the operator).
// There is no SQLite floor for these; the aim is under a second each.
#include "bench_support.h"
#include "large_book.h"

#include "app/main_window.h"
#include "app/program_folder.h"
#include "app/select_login.h"
#include "app/startup.h"
#include "data/connection.h"
#include "data/transaction.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <cstdio>
#include <cstring>

namespace quorlin {

namespace {

constexpr auto kChild = "--startup-child";

// Log lines of about 1 kB until the book file has `megabytes`.
void growBook(Connection &book, const QString &file, qint64 megabytes)
{
    const qint64 wanted = megabytes * 1024 * 1024;
    while (QFileInfo(file).size() < wanted) {
        Transaction t(book);
        book.exec(
            QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE v < 100000) "
                           "INSERT INTO XLOG (Remark, Operator, WriteDate) SELECT hex(randomblob(480)), "
                           "'Admin', '2026-01-01 09:00:00' FROM n"));
        t.commit();
        book.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    }
}

void startup(benchmark::State &state)
{
    LargeBenchBook &bench = LargeBenchBook::instance();
    const qint64 megabytes = qEnvironmentVariableIntValue("QUORLIN_BENCH_BOOK_MB") > 0
                                 ? qEnvironmentVariableIntValue("QUORLIN_BENCH_BOOK_MB")
                                 : 1024;
    growBook(bench.session().book(), bench.fileName(), megabytes);
    const double bookMb = double(QFileInfo(bench.fileName()).size()) / 1048576;
    // The child opens the book as a user would: nobody else holds it.
    bench.session().book().close();
    double toLogin = 0;
    double login = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kChild), bench.session().appDir()});
        if (!child.waitForReadyRead(60000)) {
            state.SkipWithError("the program did not show its login dialog");
            return;
        }
        const double shown = double(timer.nsecsElapsed()) / 1e9;
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError(qPrintable(QStringLiteral("the login failed: ") +
                                           QString::fromLocal8Bit(child.readAllStandardError())));
            return;
        }
        const QStringList figures =
            QString::fromLatin1(child.readAllStandardOutput()).simplified().split(u' ');
        const double loggedIn = figures.value(1).toDouble();
        state.SetIterationTime(shown + loggedIn);
        toLogin += shown;
        login += loggedIn;
    }
    bench.session().book().open(bench.fileName());
    const double iterations = double(state.iterations());
    state.counters["to_login_ms"] = toLogin / iterations * 1e3;
    state.counters["login_ms"] = login / iterations * 1e3;
    state.counters["book_MB"] = bookMb;
}

// The program's start, driven: prints "shown" once the login dialog is up, then presses 打开 and prints
// the seconds until the main window is shown and painted.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    SetUpChineseInterface(app);
    Session session(QString::fromLocal8Bit(argv[2]));
    SilentInteraction ui;
    LayOutProgramFolder(session.appDir());
    OpenLoginDatabase(session, ui);
    TFSelectLogin dialog(session, ui);
    dialog.show();
    QCoreApplication::processEvents();
    std::printf("shown ");
    std::fflush(stdout);
    QElapsedTimer timer;
    timer.start();
    dialog.open();
    if (dialog.result() != QDialog::Accepted || !PrepareBook(session, ui)) {
        std::fprintf(stderr, "not logged in\n");
        return 1;
    }
    {
        TFmain mainWindow(session, ui);
        mainWindow.resize(1280, 800);
        mainWindow.show();
        QCoreApplication::processEvents();
        mainWindow.repaint();
        std::printf("%.4f\n", double(timer.nsecsElapsed()) / 1e9);
        std::fflush(stdout);
    }
    session.book().close();
    session.login().close();
    return 0;
}

} // namespace

} // namespace quorlin

int main(int argc, char **argv)
{
    quorlin::UseOffscreenUnlessSet();
    if (argc > 2 && std::strcmp(argv[1], quorlin::kChild) == 0)
        return quorlin::runChild(argc, argv);
    QApplication app(argc, argv);
    benchmark::RegisterBenchmark("startup/big_book", quorlin::startup)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(3);
    return quorlin::RunBenchmarks(argc, argv);
}
