/*
 * Tests the connection layer against a book opened by BookFixture: name checking, bound values and
 * LIKE escaping, how errors report themselves, SQLite's journal, sync and busy-timeout settings,
 * transactions with nested savepoints, the write lock between two connections, and cached
 * statements. Each slot builds its own fixture. Most slots then check the outcome through depots,
 * which counts DEPOT rows, so a transaction's effect shows as how many rows survived its commit or
 * rollback.
 */
#include "book_fixture.h"
#include "data/connection.h"
#include "data/dialect.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestConnection : public QObject
{
    Q_OBJECT

    static int depots(Connection &c)
    {
        // scalar returns the first column of the first row, so toInt gives the whole table's row
        // count.
        return c.scalar(QStringLiteral("SELECT count(*) FROM DEPOT")).toInt();
    }

private slots:
    // A valid name is returned unchanged and an invalid one throws DbError. The rows cover one
    // optional dot qualifier, a leading underscore, and rejection of digits first, a second dot,
    // spaces, quotes, empty text and non-ASCII letters.
    void checkedName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("table") << "DEPOTPROD" << true;
        QTest::newRow("alias and column") << "SP.NewProductID" << true;
        QTest::newRow("underscore") << "_x1" << true;
        QTest::newRow("leading digit") << "1abc" << false;
        QTest::newRow("two dots") << "a.b.c" << false;
        QTest::newRow("injection") << "ID; DROP TABLE DEPOT" << false;
        QTest::newRow("quote") << "Name'" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("chinese") << "名称" << false;
    }
    void checkedName()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        bool threw = false;
        try {
            // A valid name that came back altered fails here inside the try, before the throw
            // check below runs.
            QCOMPARE(quorlin::checkedName(name), name);
        } catch (const DbError &) {
            threw = true;
        }
        // Passes only when a throw happened exactly for the rows marked invalid.
        QCOMPARE(threw, !valid);
    }

    void valuesAreBoundAsTyped()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // The text holds a quote, a statement break and both LIKE wildcards. If it were spliced
        // into SQL rather than bound, the DELETE would run or the insert would fail.
        const QString odd = QStringLiteral("O'Brien\"; DELETE FROM DEPOT; --%_");
        f.addDepot(odd);
        f.addDepot(QStringLiteral("正常仓"));
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT Name FROM DEPOT WHERE Name = ?"), {odd}).toString(),
                 odd);
        // Two rows prove the embedded DELETE never ran and both inserts landed.
        QCOMPARE(depots(f.book()), 2);
        // A LIKE pattern built from escaped text finds exactly what it says.
        const QString like = f.book().dialect().like(QStringLiteral("Name"));
        // escapeLike makes the % and _ literal. Only the odd name contains the text "--%_", so
        // exactly one row matches.
        QCOMPARE(f.book()
                     .scalar(QStringLiteral("SELECT count(*) FROM DEPOT WHERE ") + like,
                             {QStringLiteral("%") + escapeLike(QStringLiteral("--%_")) + QStringLiteral("%")})
                     .toInt(),
                 1);
        // An unescaped _ matches any single character and would count both depots (2). Escaped, it
        // matches only the name that contains an underscore.
        QCOMPARE(f.book()
                     .scalar(QStringLiteral("SELECT count(*) FROM DEPOT WHERE ") + like,
                             {QStringLiteral("%") + escapeLike(QStringLiteral("_")) + QStringLiteral("%")})
                     .toInt(),
                 1);
    }

    void errorsCarryStatementAndDriverText()
    {
        BookFixture f;
        QVERIFY(f.ok());
        try {
            // exec throws DbError carrying the failing statement and the engine's own message,
            // which names the missing table.
            f.book().exec(QStringLiteral("SELECT Col FROM NOWHERE"));
            QFAIL("no error");
        } catch (const DbError &e) {
            QCOMPARE(e.statement(), QStringLiteral("SELECT Col FROM NOWHERE"));
            QVERIFY2(e.driverText().contains(QStringLiteral("NOWHERE"), Qt::CaseInsensitive),
                     qPrintable(e.driverText()));
        }
        // execQuiet reports failure as false rather than throwing: a blank statement and an
        // unknown table both give false, and a valid query gives true.
        QVERIFY(!f.book().execQuiet(QStringLiteral("   ")));
        QVERIFY(!f.book().execQuiet(QStringLiteral("SELECT Col FROM NOWHERE")));
        QVERIFY(f.book().execQuiet(QStringLiteral("SELECT 1")));
    }

    void bookRunsInWalWithFullSync()
    {
        QUORLIN_FILE_BOOK_ONLY("SQLite's journal and sync settings");
        BookFixture f;
        QVERIFY(f.ok());
        QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA journal_mode")).toString(), QStringLiteral("wal"));
        // In SQLite, synchronous 2 is FULL: each commit is synced to disk.
        QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA synchronous")).toInt(), 2);
        QVERIFY(f.book().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt() >= 1000);
    }

    void busyTimeoutIsASetting()
    {
        QUORLIN_FILE_BOOK_ONLY(
            "SQLite's busy timeout (a server's is its lock timeout, checked by the desks' tests)");
        BookFixture f;
        QVERIFY(f.ok());
        // The default busy timeout is 5000 ms. setBusyTimeout applies at once, and the value is
        // kept so that reopening the same Connection applies it again.
        QCOMPARE(f.book().busyTimeout(), 5000);
        QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 5000);
        f.book().setBusyTimeout(250);
        QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 250);
        // Kept for the next open of the connection.
        f.book().close();
        f.openBookOn(f.book());
        QCOMPARE(f.book().scalar(QStringLiteral("PRAGMA busy_timeout")).toInt(), 250);
    }

    // A failure whose cause lies outside the statement says so in Chinese, alone; the engine's words
    // stay in the error for diagnosis.
    void fullBookIsExplained()
    {
        QUORLIN_FILE_BOOK_ONLY("a file that may not grow");
        BookFixture f;
        QVERIFY(f.ok());
        const int pages = f.book().scalar(QStringLiteral("PRAGMA page_count")).toInt();
        // Capping max_page_count at the current page count stops the file from growing, so the
        // inserts below must fail once the free pages run out. 2000 rows of 200 characters each
        // are more than those pages hold.
        f.book().exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages));
        try {
            Transaction t(f.book());
            for (int i = 0; i < 2000; ++i)
                f.book().execCached(QStringLiteral("INSERT INTO DEPOT(Name) VALUES(?)"),
                                    {QString(200, u'x')});
            QFAIL("the book grew past its size");
        } catch (const DbError &e) {
            // An explained error shows the same fixed DiskFull text for both display and detail,
            // and still keeps the driver's text.
            QVERIFY(e.isExplained());
            QCOMPARE(e.displayText(), QString::fromUtf8(dbtexts::DiskFull));
            QCOMPARE(e.detailText(), QString::fromUtf8(dbtexts::DiskFull));
            QVERIFY(!e.driverText().isEmpty());
        }
        // The guard unwound without commit, so no row of the failed batch remains.
        QCOMPARE(depots(f.book()), 0);
    }

    void transactionRollsBackUnlessCommitted()
    {
        BookFixture f;
        QVERIFY(f.ok());
        try {
            Transaction t(f.book());
            f.addDepot(QStringLiteral("A"));
            // The exception leaves the scope with t uncommitted, and its destructor rolls back row
            // A.
            throw DbError(QStringLiteral("boom"));
        } catch (const DbError &) {
        }
        QCOMPARE(depots(f.book()), 0);
        {
            Transaction t(f.book());
            f.addDepot(QStringLiteral("B"));
            t.commit();
        }
        QCOMPARE(depots(f.book()), 1);
        // Depth 0 means every guard has been released after commit and rollback.
        QCOMPARE(f.book().transactionDepth(), 0);
    }

    void nestedGuardsAreSavepoints()
    {
        BookFixture f;
        QVERIFY(f.ok());
        {
            Transaction outer(f.book());
            f.addDepot(QStringLiteral("outer"));
            try {
                Transaction inner(f.book());
                f.addDepot(QStringLiteral("inner"));
                // Only the inner savepoint is rolled back, so the outer row stays and the count is
                // 1.
                throw DbError(QStringLiteral("inner fails"));
            } catch (const DbError &) {
            }
            QCOMPARE(depots(f.book()), 1);
            {
                Transaction inner(f.book());
                f.addDepot(QStringLiteral("inner kept"));
                inner.commit();
            }
            outer.commit();
        }
        // The count of 2 is "outer" plus "inner kept". The row from the failed inner guard is
        // gone.
        QCOMPARE(depots(f.book()), 2);
        // An inner commit does not survive the outer rollback.
        {
            Transaction outer(f.book());
            Transaction inner(f.book());
            f.addDepot(QStringLiteral("gone"));
            // inner's commit only releases its savepoint. outer is then destroyed without commit
            // and rolls the row back, so the count stays at 2.
            inner.commit();
        }
        QCOMPARE(depots(f.book()), 2);
    }

    void writerTakesTheLockAtOnce()
    {
        BookFixture f;
        QVERIFY(f.ok());
        Connection other(QStringLiteral("second-instance"));
        f.openBookOn(other);
        // A 50 ms timeout makes the blocked begin fail quickly instead of waiting the default 5000
        // ms.
        other.setBusyTimeout(50);
        Transaction t(f.book());
        bool blocked = false;
        try {
            // The second connection cannot begin its own transaction while f.book() holds one,
            // even though t has written nothing yet.
            Transaction t2(other);
        } catch (const DbError &) {
            blocked = true;
        }
        QVERIFY(blocked);
        // Readers still read the last committed state.
        QCOMPARE(depots(other), 0);
    }

    void cachedStatementsAreReused()
    {
        BookFixture f;
        QVERIFY(f.ok());
        Transaction t(f.book());
        const QString sql = QStringLiteral("INSERT INTO DEPOT(Name) VALUES(?)");
        for (int i = 0; i < 50; ++i)
            f.book().execCached(sql, {QStringLiteral("仓%1").arg(i)});
        // execCached returns a reference to the query held by the connection. The SELECT runs
        // inside the same uncommitted transaction, so it already sees all 50 rows.
        QSqlQuery &q = f.book().execCached(QStringLiteral("SELECT count(*) FROM DEPOT WHERE Name LIKE ?"),
                                           {QStringLiteral("仓%")});
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 50);
        t.commit();
        QCOMPARE(depots(f.book()), 50);
    }
};

// Runs the slots without creating a GUI application object.
QTEST_GUILESS_MAIN(TestConnection)
#include "tst_connection.moc"
