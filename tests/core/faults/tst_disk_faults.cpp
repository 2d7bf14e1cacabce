// When the disk or the book's file stops a write (no room left, a file that may not be written, a file
// moved, deleted or replaced under the running program, a login database another instance holds), every
// write fails with a Chinese message that says why, nothing already saved is lost or half changed, the
// program goes on, and the same write succeeds once the cause is gone.
//
// This runs as root in CI, where file permissions stop no write; a read-only book is therefore simulated
// with "PRAGMA query_only", which makes the engine refuse writes with the same error a read-only file
// gives. A full disk is simulated with a file size limit of 0 for the process (RLIMIT_FSIZE), so no
// write to any file gets through.
#include "bill_helpers.h"
#include "book_fixture.h"
#include "scripted_interaction.h"
#include "write_attempts.h"

#include "app/login_service.h"
#include "app/settings_store.h"
#include "base/show_failure.h"
#include "data/book_file.h"
#include "data/connection.h"
#include "data/db_error.h"

#include <QFile>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QtTest>
#include <algorithm>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace quorlin;
using namespace quorlin::test;

namespace {

struct Fault
{
    std::function<void(BookFixture &)> cause;
    std::function<void(BookFixture &)> mend;
    const char *text;
};

// No file of this process may grow past `bytes`: a write past it fails (EFBIG) as on a full disk, and
// the signal that would end the process for it is ignored, as a program that checks its writes does.
void setFileSizeLimit(rlim_t bytes)
{
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = std::min(bytes, limit.rlim_max);
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
        qFatal("setrlimit failed");
}

Fault faultNamed(const QString &name)
{
    const auto rename = [](const QString &from, const QString &to) {
        if (!QFile::rename(from, to))
            qFatal("cannot rename %s", qPrintable(from));
    };
    if (name == QLatin1String("read-only book"))
        return {[](BookFixture &f) { f.book().exec(QStringLiteral("PRAGMA query_only = 1")); },
                [](BookFixture &f) { f.book().exec(QStringLiteral("PRAGMA query_only = 0")); },
                dbtexts::ReadOnly};
    if (name == QLatin1String("disk full"))
        // The engine reports a write the limit stops as a failed write (a real full disk is its own
        // error, dbtexts::DiskFull; tst_connection checks that message).
        return {[](BookFixture &) { setFileSizeLimit(0); },
                [](BookFixture &) { setFileSizeLimit(RLIM_INFINITY); }, dbtexts::FileError};
    // Deleted for good as far as the folder goes; a second name kept aside lets the test put the very same
    // file back, which is all "the cause goes away" can mean for a deleted file the program still holds.
    if (name == QLatin1String("book file removed"))
        return {[](BookFixture &f) {
                    const QByteArray path = QFile::encodeName(f.bookPath());
                    if (::link(path.constData(), (path + ".kept").constData()) != 0 ||
                        ::unlink(path.constData()) != 0)
                        qFatal("cannot remove the book");
                },
                [](BookFixture &f) {
                    const QByteArray path = QFile::encodeName(f.bookPath());
                    if (::link((path + ".kept").constData(), path.constData()) != 0 ||
                        ::unlink((path + ".kept").constData()) != 0)
                        qFatal("cannot put the book back");
                },
                dbtexts::FileMoved};
    // Replaced by a copy of itself: the same contents, but another file than the one the program writes.
    return {[rename](BookFixture &f) {
                rename(f.bookPath(), f.bookPath() + QStringLiteral(".old"));
                QFile::copy(f.bookPath() + QStringLiteral(".old"), f.bookPath());
            },
            [rename](BookFixture &f) {
                QFile::remove(f.bookPath());
                rename(f.bookPath() + QStringLiteral(".old"), f.bookPath());
            },
            dbtexts::FileMoved};
}

// The rows a write may leave when it stops part way by design: an import keeps the rows before the
// one that failed (and says how many).
QStringList withoutImportedRows(const QStringList &snapshot)
{
    QStringList out;
    for (const QString &row : snapshot)
        if (!row.startsWith(QLatin1String("PRODUCT|")) || !row.contains(QLatin1String("|IMP")))
            out << row;
    return out;
}

// A message for the user: Chinese, without the engine's English words.
bool isPlainChinese(const QString &text)
{
    static const QRegularExpression english(QStringLiteral("[A-Za-z]{3,}"));
    return !english.match(text).hasMatch();
}

} // namespace

class TestDiskFaults : public QObject
{
    Q_OBJECT

private slots:
    void everyWriteFailsClearlyAndWorksAgain_data()
    {
        QTest::addColumn<QString>("fault");
        for (const char *name : {"read-only book", "disk full", "book file removed", "book file replaced"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void everyWriteFailsClearlyAndWorksAgain()
    {
        QFETCH(QString, fault);
        const Fault f = faultNamed(fault);
        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        const QList<WriteAttempt> attempts = PrepareWriteAttempts(fixture);
        const QStringList before = withoutImportedRows(BookSnapshot(fixture.book()));

        f.cause(fixture);
        // A failing check must not leave the next test with the cause still there.
        bool mended = false;
        const auto mendOnce = qScopeGuard([&] {
            if (!mended)
                f.mend(fixture);
        });
        for (const WriteAttempt &a : attempts) {
            // Through the one path a window shows a failure on.
            ScriptedInteraction ui;
            QVERIFY2(!RunReported(ui, a.attempt), qPrintable(a.name + QStringLiteral(" was written")));
            const QString shown = ui.lastText();
            QVERIFY2(shown.contains(QString::fromUtf8(f.text)),
                     qPrintable(a.name + QStringLiteral(": ") + shown));
            QVERIFY2(isPlainChinese(shown), qPrintable(a.name + QStringLiteral(": ") + shown));
        }
        f.mend(fixture);
        mended = true;

        QCOMPARE(withoutImportedRows(BookSnapshot(fixture.book())), before);
        for (const WriteAttempt &a : attempts) {
            try {
                a.attempt();
            } catch (const UserError &e) {
                QFAIL(qPrintable(a.name + QStringLiteral(" failed again: ") + e.displayText()));
            }
        }
        // What was written went into the book's file, where the next start finds it.
        fixture.book().close();
        QCOMPARE(IntegrityProblems(fixture.bookPath()), QString());
        Connection reopened(QStringLiteral("reopened"));
        QCOMPARE(OpenAccountBook(reopened, fixture.bookPath()), BookOpenResult::Opened);
        QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM STOCK")).toInt(), 2);
        QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM STOCKPROD")).toInt(), 202);
        QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM SALEPROD")).toInt(), 2);
        QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM SWITCHDEPOT")).toInt(), 1);
        QCOMPARE(
            reopened.scalar(QStringLiteral("SELECT count(*) FROM PRODUCT WHERE NewID LIKE 'IMP%'")).toInt(),
            300);
        QCOMPARE(reopened.scalar(QStringLiteral("SELECT count(*) FROM DEPOTPROD WHERE Amount IN (77, 33)"))
                     .toInt(),
                 2);
    }

    // A second program instance holding the login database (it is saving its settings) makes this one's
    // settings writes fail clearly, not hang and not crash; they work again once it lets go.
    void loginDatabaseHeldByAnotherInstance()
    {
        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        fixture.login().setBusyTimeout(100);
        WriteIntSetting(fixture.login(), QString(settingkeys::HNum), 2);

        Connection other(QStringLiteral("other-instance"));
        other.open(fixture.session().loginDatabasePath());
        other.exec(QStringLiteral("BEGIN IMMEDIATE"));
        other.exec(QStringLiteral("UPDATE SysConfig SET Content = Content"));

        ScriptedInteraction ui;
        QVERIFY(!RunReported(ui, [&] { WriteIntSetting(fixture.login(), QString(settingkeys::HNum), 4); }));
        QCOMPARE(ui.lastText(), QString::fromUtf8(dbtexts::Busy));
        // Reading goes on meanwhile.
        QCOMPARE(ReadIntSetting(fixture.login(), QString(settingkeys::HNum), 0), 2);

        other.exec(QStringLiteral("ROLLBACK"));
        WriteIntSetting(fixture.login(), QString(settingkeys::HNum), 4);
        QCOMPARE(ReadIntSetting(fixture.login(), QString(settingkeys::HNum), 0), 4);
    }
};

QTEST_GUILESS_MAIN(TestDiskFaults)
#include "tst_disk_faults.moc"
