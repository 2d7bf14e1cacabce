// Clearing the operation log: chosen entries all or none, and the whole log without a word on failure.
#include "book_fixture.h"
#include "refusals.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/write_log.h"
#include "users/operation_log.h"

#include <QSqlQuery>
#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// The remarks left in the log, in ID order.
QStringList remarks(Connection &book)
{
    // The ORDER BY ID keeps the remarks in the order the entries were written, so the tests can
    // compare against an exact list rather than a set.
    QSqlQuery q = book.exec(QStringLiteral("SELECT Remark FROM XLOG ORDER BY ID"));
    QStringList out;
    while (q.next())
        out << q.value(0).toString();
    return out;
}

// A log of entries "1" to "5" with IDs 1 to 5.
void fillLog(Connection &book)
{
    // The table is emptied first because each test's book may already hold log rows from its own
    // setup.
    book.exec(QStringLiteral("DELETE FROM XLOG"));
    // The next key follows the rows stored: none.
    book.syncAutoNumbers();
    // On a local book the SQLite counter for XLOG lives in sqlite_sequence; deleting its entry
    // restarts the IDs at 1, which the ID lists in deleteEntries_data rely on.
    if (!book.isServer())
        book.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'XLOG'"));
    // Entry n carries the remark n, so with the restarted counter remark and ID match, and a
    // deleted ID shows up as a missing number.
    for (int i = 1; i <= 5; ++i)
        WriteLog(book, QStringLiteral("Admin"), QString::number(i));
}

} // namespace

class TestOperationLog : public QObject
{
    Q_OBJECT

private slots:
    void deleteEntries_data()
    {
        QTest::addColumn<QVariantList>("ids");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("one") << QVariantList{3} << QStringList{"1", "2", "4", "5"};
        QTest::newRow("several") << QVariantList{1, 5, 2} << QStringList{"3", "4"};
        // ID 9 has no row; it must be passed over without error while 4 is still removed.
        QTest::newRow("one that is gone") << QVariantList{9, 4} << QStringList{"1", "2", "3", "5"};
        // An empty ID list deletes nothing and is not an error.
        QTest::newRow("none") << QVariantList{} << QStringList{"1", "2", "3", "4", "5"};
    }
    void deleteEntries()
    {
        QFETCH(QVariantList, ids);
        QFETCH(QStringList, left);
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        fillLog(f.book());
        DeleteLogEntries(f.book(), ids);
        QCOMPARE(remarks(f.book()), left);
    }

    void deleteEntriesIsAllOrNothing()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        fillLog(f.book());
        // A trigger refuses only the delete of ID 4, so the call fails partway through; the checks
        // below require IDs 1 and 2 to be back as well.
        test::RefuseWrites(f.book(), QStringLiteral("KeepFour"), QStringLiteral("BEFORE DELETE"),
                           QStringLiteral("XLOG"), QStringLiteral("OLD.ID = 4"));
        QVERIFY_THROWS_EXCEPTION(DbError, DeleteLogEntries(f.book(), {1, 2, 4}));
        // A depth of 0 shows the failed delete closed its transaction instead of leaving it open.
        QCOMPARE(f.book().transactionDepth(), 0);
        QCOMPARE(remarks(f.book()), QStringList({"1", "2", "3", "4", "5"}));
    }

    void deleteAllEntries()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        fillLog(f.book());
        // This call reports failure by its result, not by throwing, unlike DeleteLogEntries.
        QVERIFY(DeleteAllLogEntries(f.book()));
        QVERIFY(remarks(f.book()).isEmpty());
        // New entries go on as before.
        WriteLog(f.book(), QStringLiteral("Admin"), QStringLiteral("登录系统"));
        QCOMPARE(remarks(f.book()), QStringList{QStringLiteral("登录系统")});
        // A failure is swallowed.
        f.book().exec(QStringLiteral("DROP TABLE XLOG"));
        QVERIFY(!DeleteAllLogEntries(f.book()));
    }
};

QTEST_GUILESS_MAIN(TestOperationLog)
#include "tst_operation_log.moc"
