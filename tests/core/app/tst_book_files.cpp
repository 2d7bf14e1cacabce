// The account book's file as a whole: the safe compaction (a compact copy checked and renamed over the
// book, the book untouched by every failure), looking at a file before it is listed, and the backup of
// a listed book.
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "app/book_backup.h"
#include "app/book_compaction.h"
#include "app/login_service.h"
#include "data/connection.h"
#include "data/progress.h"
#include "data/scratch_tables.h"
#include "data/transaction.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStorageInfo>
#include <QTest>
#include <iostream>
#include <string>
#include <unistd.h>

using namespace quorlin;
using quorlin::test::BookFixture;
using quorlin::test::ScriptedInteraction;

namespace {

QByteArray bytesOf(const QString &file)
{
    // An unreadable or missing file yields an empty array, which never equals a non-empty
    // snapshot.
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every table of a book with its number of rows, read through its own connection.
QMap<QString, qint64> rowCounts(const QString &file)
{
    // A separate named, read-only connection, so counting neither uses nor disturbs the connection
    // under test.
    Connection c(QStringLiteral("counts"));
    c.openReadOnly(file);
    QMap<QString, qint64> counts;
    for (const QString &t : c.tableNames())
        counts.insert(t, c.scalar(QStringLiteral("SELECT count(*) FROM \"%1\"").arg(t)).toLongLong());
    return counts;
}

// Fills the log with long rows and deletes most of them, so the book has free pages to give back.
void bloat(Connection &book, int rows = 3000)
{
    // All inserts and the delete run in one transaction, committed at the end.
    Transaction t(book);
    for (int i = 0; i < rows; ++i)
        book.execCached(
            QStringLiteral("INSERT INTO XLOG(Remark, Operator, WriteDate) VALUES(?, 'tester', ?)"),
            {QString(400, QChar(u'账')), QStringLiteral("2026-01-01 10:00:00")});
    // Deletes every row whose ID is not a multiple of ten, roughly nine in ten; with 400-character
    // remarks this frees many pages.
    book.exec(QStringLiteral("DELETE FROM XLOG WHERE ID % 10 <> 0"));
    t.commit();
}

// The files in the book's folder other than the books themselves (copies, logs, indexes).
QStringList leftovers(const QString &folder)
{
    QStringList out;
    // Hidden entries are included so that dot-files left by a failed compaction also count.
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        if (!name.endsWith(QLatin1String(".vds")))
            out << name;
    }
    return out;
}

// Run as a separate program by the tests: keeps the book in QUORLIN_HOLD_BOOK open, as another desk
// does, says "ready" and waits until its input closes.
int holdBookOpen(const QString &file)
{
    Connection desk(QStringLiteral("desk"));
    // The connection is opened writable and then read, so the helper really holds the file open.
    desk.open(file);
    desk.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER"));
    // endl flushes, so the test's waitForReadyRead sees "ready" only once the book is open.
    std::cout << "ready" << std::endl;
    std::string line;
    // Blocks until the test closes the helper's input, which is how the helper is told to exit.
    std::getline(std::cin, line);
    return 0;
}

} // namespace

class TestBookFiles : public QObject
{
    Q_OBJECT

private slots:
    void compactingTheOpenBookShrinksItKeepsEveryRowAndReopensIt();
    void failedCompactionLeavesTheBookAsItWas_data();
    void failedCompactionLeavesTheBookAsItWas();
    void failedCompactionReopensTheProgramBook();
    void aReplacementThatFailsKeepsEveryRow();
    void aBookBeingSavedIsNotCompacted();
    void compactionMessages_data();
    void compactionMessages();
    void inspectingAFileChangesNothing_data();
    void inspectingAFileChangesNothing();
    void backupOfAListedBookHasEveryRowAndNeverOverwrites();
};

void TestBookFiles::compactingTheOpenBookShrinksItKeepsEveryRowAndReopensIt()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    bloat(f.book());
    // A row of this desk's scratch table must not survive (it is private to the connection), but the
    // scratch tables themselves must be there again.
    f.book().exec(QStringLiteral("INSERT INTO PRODVIEW(SID) VALUES('x')"));
    const QMap<QString, qint64> before = rowCounts(f.bookPath());

    ScriptedInteraction ui;
    CompactOptions options;
    // ScriptedInteraction records every report of this progress; they are read back below through
    // progressRuns.
    std::unique_ptr<Progress> progress = ui.progress(QStringLiteral("压缩账套"), {});
    options.progress = progress.get();
    const CompactOutcome out = CompactBook(f.book(), f.bookPath(), options);
    QCOMPARE(out.result, CompactResult::Done);
    // The phases in order: copy, check, replace, done.
    QList<qint64> phases;
    for (const ScriptedInteraction::ProgressReport &report : ui.progressRuns.first().reports) {
        QCOMPARE(report.total, qint64(3));
        phases << report.done;
    }
    // Four reports against a total of 3: 0 before the copy, then one each after the copy, the
    // check and the replacement.
    QCOMPARE(phases, (QList<qint64>{0, 1, 2, 3}));
    QVERIFY(out.reopened);
    QVERIFY(out.reopenError.isEmpty());
    // bloat freed about nine tenths of the log's rows, so the file is expected to lose more than
    // half its size.
    QVERIFY2(out.sizeAfter < out.sizeBefore / 2,
             qPrintable(QStringLiteral("%1 -> %2").arg(out.sizeBefore).arg(out.sizeAfter)));

    QVERIFY(f.book().isOpen());
    QVERIFY(HasScratchTables(f.book()));
    // The scratch tables exist again but are empty: the row inserted before compaction is gone.
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM PRODVIEW")).toInt(), 0);
    QCOMPARE(rowCounts(f.bookPath()), before);
    QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    // The reopened book is in log mode and takes writes.
    QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    f.book().exec(QStringLiteral("INSERT INTO XLOG(Remark) VALUES('after')"));
    // The insert lands in the write-ahead log, so the main file keeps its compacted size.
    QCOMPARE(QFileInfo(f.bookPath()).size(), out.sizeAfter);
    // No copy is left beside the book.
    for (const QString &name : leftovers(QFileInfo(f.bookPath()).absolutePath()))
        QVERIFY2(name.endsWith(QLatin1String("-wal")) || name.endsWith(QLatin1String("-shm")),
                 qPrintable(name));
}

void TestBookFiles::failedCompactionLeavesTheBookAsItWas_data()
{
    QTest::addColumn<QString>("failure");
    QTest::addColumn<CompactResult>("result");
    QTest::newRow("open in another connection") << "other" << CompactResult::InUse;
    QTest::newRow("open in another program") << "program" << CompactResult::InUse;
    QTest::newRow("folder not writable") << "folder" << CompactResult::NotWritable;
    QTest::newRow("copy cannot be written") << "copy" << CompactResult::CopyFailed;
    QTest::newRow("copy fails the integrity check") << "damaged" << CompactResult::CheckFailed;
    QTest::newRow("copy lost rows") << "rows" << CompactResult::CheckFailed;
    // 取消 is heard after each report: before the copy, after it, and after the check.
    QTest::newRow("cancelled before the copy") << "cancel 1" << CompactResult::Cancelled;
    QTest::newRow("cancelled after the copy") << "cancel 2" << CompactResult::Cancelled;
    QTest::newRow("cancelled before the replacement") << "cancel 3" << CompactResult::Cancelled;
}

void TestBookFiles::failedCompactionLeavesTheBookAsItWas()
{
    QFETCH(QString, failure);
    QFETCH(CompactResult, result);
    // Permissions do not bind the super-user, so that row cannot fail as intended there.
    if (failure == QLatin1String("folder") && ::geteuid() == 0)
        QSKIP("the super-user writes into any folder");
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    bloat(f.book());
    f.book().close(); // the log is folded in: from here on the file's bytes are the book
    const QString folder = QFileInfo(f.bookPath()).absolutePath();
    // Snapshot of the closed book's bytes; every failure must leave exactly these bytes.
    const QByteArray before = bytesOf(f.bookPath());
    QVERIFY(!before.isEmpty());

    // Declared for every row so that the clean-up below can close and check them unconditionally.
    Connection other(QStringLiteral("otherDesk"));
    QProcess program;
    CompactOptions options;
    ScriptedInteraction ui;
    std::unique_ptr<Progress> progress;
    if (failure.startsWith(QLatin1String("cancel "))) {
        // mid(7) skips "cancel " and reads the digit, so "cancel 2" cancels after the second
        // report.
        ui.cancelProgressAfter(failure.mid(7).toInt());
        progress = ui.progress(QStringLiteral("压缩账套"), {});
        options.progress = progress.get();
    } else if (failure == QLatin1String("program")) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QUORLIN_HOLD_BOOK"), f.bookPath());
        program.setProcessEnvironment(env);
        // Starts this same test binary. main sees QUORLIN_HOLD_BOOK and runs holdBookOpen instead
        // of the tests.
        program.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(program.waitForStarted());
        // Waiting for "ready" makes sure the other program has the book open before compaction
        // starts.
        QVERIFY(program.waitForReadyRead(20000));
        QCOMPARE(program.readAllStandardOutput().trimmed(), QByteArray("ready"));
    } else if (failure == QLatin1String("other")) {
        other.open(f.bookPath());
        // Reading forces the other connection to actually open the file; the fixture's SYSUSER
        // holds no rows.
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER")).toInt(), 0);
    } else if (failure == QLatin1String("folder")) {
        // Read and execute only, so no copy can be created in the book's folder.
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    } else if (failure == QLatin1String("copy")) {
        // The copy's folder does not exist, so writing the copy fails.
        options.tempFile = folder + QStringLiteral("/no such folder/copy.compact");
    } else if (failure == QLatin1String("damaged")) {
        // afterCopy runs on the finished copy before it is checked.
        options.afterCopy = [](const QString &copy) {
            QFile f(copy);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // Garbage over the pages after the first: the file still opens, its trees are broken.
            f.seek(4096);
            // The first 4096 bytes are kept, so the file still opens; everything after them is
            // overwritten with one filler byte.
            f.write(QByteArray(int(f.size() - 4096), '\x5a'));
        };
    } else if (failure == QLatin1String("rows")) {
        options.afterCopy = [](const QString &copy) {
            Connection c(QStringLiteral("thief"));
            c.open(copy);
            // A single row removed with the file otherwise sound, so only the row-count comparison
            // can catch it.
            c.exec(QStringLiteral("DELETE FROM XLOG WHERE ID IN (SELECT ID FROM XLOG LIMIT 1)"));
        };
    }

    const CompactOutcome out = CompactBook(f.book(), f.bookPath(), options);
    // Permissions are restored before any QCOMPARE can return early, so a failing row does not
    // leave the folder unwritable.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(out.result, result);
    QVERIFY(!out.reopened);
    QVERIFY(!CompactMessage(out).isEmpty());
    other.close();
    if (program.state() != QProcess::NotRunning) {
        // Closing the helper's input ends its getline, and it exits with 0.
        program.closeWriteChannel();
        QVERIFY(program.waitForFinished(20000));
        QCOMPARE(program.exitCode(), 0);
    }
    // The book must be byte-for-byte what it was before the attempt.
    QVERIFY(bytesOf(f.bookPath()) == before);
    QVERIFY2(leftovers(folder).isEmpty(), qPrintable(leftovers(folder).join(u' ')));
}

void TestBookFiles::failedCompactionReopensTheProgramBook()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection other(QStringLiteral("otherDesk"));
    other.open(f.bookPath());
    other.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER"));

    // Unlike the previous test, the book is still open here, and the refused compaction must leave
    // it open again with its scratch tables.
    const CompactOutcome out = CompactBook(f.book(), f.bookPath());
    QCOMPARE(out.result, CompactResult::InUse);
    QVERIFY(out.reopened);
    QVERIFY(f.book().isOpen());
    QVERIFY(HasScratchTables(f.book()));
    QVERIFY(CompactMessage(out).contains(QStringLiteral("正被其他程序打开使用，不能压缩")));
}

void TestBookFiles::aReplacementThatFailsKeepsEveryRow()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // A copy on another file system cannot be renamed over the book: the last step fails.
    const QString elsewhere = QStringLiteral("/dev/shm");
    // Skipped when /dev/shm is not writable or lives on the same device as the book, since then
    // the rename would succeed.
    if (!QFileInfo(elsewhere).isWritable() ||
        QStorageInfo(elsewhere).device() == QStorageInfo(QFileInfo(f.bookPath()).absolutePath()).device())
        QSKIP("no second file system to write the copy to");
    bloat(f.book(), 500);
    const QMap<QString, qint64> before = rowCounts(f.bookPath());
    CompactOptions options;
    options.tempFile =
        elsewhere + QStringLiteral("/quorlin-%1.compact").arg(QCoreApplication::applicationPid());
    const CompactOutcome out = CompactBook(f.book(), f.bookPath(), options);
    QCOMPARE(out.result, CompactResult::ReplaceFailed);
    // The copy is removed after the failed rename.
    QVERIFY(!QFileInfo::exists(options.tempFile));
    QVERIFY(out.reopened);
    QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
    QCOMPARE(rowCounts(f.bookPath()), before);
    QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

void TestBookFiles::aBookBeingSavedIsNotCompacted()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // An open transaction with a pending insert is what makes the book count as being saved.
    Transaction t(f.book());
    f.book().exec(QStringLiteral("INSERT INTO XLOG(Remark) VALUES('pending')"));
    const CompactOutcome out = CompactBook(f.book(), f.bookPath());
    QCOMPARE(out.result, CompactResult::Saving);
    // The connection and its pending work are left alone.
    QCOMPARE(f.book().transactionDepth(), 1);
    t.commit();
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG WHERE Remark = 'pending'")).toInt(),
             1);
}

void TestBookFiles::compactionMessages_data()
{
    QTest::addColumn<CompactResult>("result");
    QTest::addColumn<qint64>("before");
    QTest::addColumn<qint64>("after");
    QTest::addColumn<QString>("message");
    // Sizes are shown in units of 1048576 bytes with two decimals: 1234567890 / 1048576 = 1177.38
    // and 524288 / 1048576 = 0.50.
    QTest::newRow("done") << CompactResult::Done << qint64(1234567890) << qint64(524288)
                          << QStringLiteral("压缩成功。 压缩前后的文件大小分别为 1,177.38 Mb,0.50 Mb");
    // 5243 / 1048576 is just over 0.005, which rounds up to 0.01; a zero size shows as 0.00.
    QTest::newRow("done, small") << CompactResult::Done << qint64(0) << qint64(5243)
                                 << QStringLiteral("压缩成功。 压缩前后的文件大小分别为 0.00 Mb,0.01 Mb");
    QTest::newRow("missing") << CompactResult::Missing << qint64(0) << qint64(0)
                             << QStringLiteral("数据库文件不存在!");
    QTest::newRow("cancelled") << CompactResult::Cancelled << qint64(0) << qint64(0)
                               << QStringLiteral("压缩已取消，账套没有改变。");
}

void TestBookFiles::compactionMessages()
{
    QFETCH(CompactResult, result);
    QFETCH(qint64, before);
    QFETCH(qint64, after);
    QFETCH(QString, message);
    // The outcome is built by hand, with no compaction run, so only the message formatting is
    // tested.
    CompactOutcome out;
    out.result = result;
    out.sizeBefore = before;
    out.sizeAfter = after;
    QCOMPARE(CompactMessage(out), message);
}

void TestBookFiles::inspectingAFileChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<BookOpenResult>("result");
    QTest::newRow("a book") << "book" << BookOpenResult::Opened;
    QTest::newRow("not a database") << "text" << BookOpenResult::NotABook;
    QTest::newRow("a database without operators") << "foreign" << BookOpenResult::NotABook;
    QTest::newRow("a book of a newer program") << "newer" << BookOpenResult::TooNew;
}

void TestBookFiles::inspectingAFileChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(BookOpenResult, result);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const QString file = f.appDir() + QStringLiteral("other.vds");
    if (kind == QLatin1String("text")) {
        QFile t(file);
        QVERIFY(t.open(QIODevice::WriteOnly));
        // Plain text bytes, not a database at all.
        t.write("这不是账套，只是一段文字。");
    } else {
        QVERIFY(QFile::copy(f.session().templateBookPath(), file));
        // Made owner-writable so the preparing connection can change the copy.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        Connection c(QStringLiteral("prepare"));
        c.open(file);
        if (kind == QLatin1String("foreign"))
            c.exec(QStringLiteral("DROP TABLE SYSUSER"));
        else if (kind == QLatin1String("newer"))
            c.exec(QStringLiteral("UPDATE DBVER SET VerNumber = '9.9'"));
        c.close();
    }
    const QByteArray before = bytesOf(file);
    QCOMPARE(InspectAccountBook(file), result);
    // Inspection must not change a single byte of the file.
    QVERIFY(bytesOf(file) == before);
    // The program's book stays open: looking is not opening.
    QVERIFY(f.book().isOpen());
    QCOMPARE(f.book().fileName(), f.bookPath());
}

void TestBookFiles::backupOfAListedBookHasEveryRowAndNeverOverwrites()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // A second book, not the program's, with rows still in its write-ahead log: another desk has it
    // open and has just written.
    const QString second = f.session().dataDir() + QStringLiteral("Vexadb1.vds");
    QVERIFY(QFile::copy(f.session().templateBookPath(), second));
    QFile::setPermissions(second, QFile::ReadOwner | QFile::WriteOwner);
    Connection desk(QStringLiteral("desk"));
    desk.open(second);
    // With automatic checkpoints off, the insert stays in the write-ahead log, so a correct backup
    // must include the log's rows and not just copy the main file.
    desk.exec(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
    desk.exec(QStringLiteral("INSERT INTO XLOG(Remark) VALUES('in the log')"));
    const QMap<QString, qint64> counts = rowCounts(second);

    // Both the second book and the program's own, open book are backed up.
    for (const QString &book : {second, f.bookPath()}) {
        const QString target = f.appDir() + QFileInfo(book).baseName() + QStringLiteral("-backup.vds");
        const BackupOutcome done = BackupBookFile(f.book(), book, target);
        QCOMPARE(done.result, BackupResult::Done);
        QCOMPARE(rowCounts(target), rowCounts(book));
        // A second backup onto the same name is refused and the first one stays.
        const QByteArray first = bytesOf(target);
        // The second backup is refused with TargetExists, and the first backup's bytes are left
        // unchanged.
        QCOMPARE(BackupBookFile(f.book(), book, target).result, BackupResult::TargetExists);
        QVERIFY(bytesOf(target) == first);
    }
    // The second book's backup holds the counts taken while its new row was still only in the log.
    QCOMPARE(rowCounts(f.appDir() + QStringLiteral("Vexadb1-backup.vds")), counts);
    QVERIFY(f.book().isOpen());

    const QString text = f.appDir() + QStringLiteral("notes.vds");
    QFile t(text);
    QVERIFY(t.open(QIODevice::WriteOnly));
    t.write("not a book");
    t.close();
    // A text file is refused as Failed, and no target file is created.
    const BackupOutcome refused = BackupBookFile(f.book(), text, f.appDir() + QStringLiteral("x.vds"));
    QCOMPARE(refused.result, BackupResult::Failed);
    QVERIFY(!QFileInfo::exists(f.appDir() + QStringLiteral("x.vds")));
    QVERIFY(BackupExistsMessage(QStringLiteral("/a/b.vds")).contains(QStringLiteral("已经存在")));
}

int main(int argc, char **argv)
{
    // Helper mode for the "program" row: this binary only holds the book open and runs no tests.
    if (qEnvironmentVariableIsSet("QUORLIN_HOLD_BOOK")) {
        QCoreApplication app(argc, argv);
        return holdBookOpen(qEnvironmentVariable("QUORLIN_HOLD_BOOK"));
    }
    QCoreApplication app(argc, argv);
    TestBookFiles test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_book_files.moc"
