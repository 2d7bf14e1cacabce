/*
 * Checks that ExecEach, given one statement and a list of value rows, returns each row's affected
 * count and leaves the table exactly as calling execCached once per row on a second, identical
 * book would. It runs both inside a Transaction and without one. It also checks that a row
 * breaking a constraint throws DbError carrying the driver's text, and that the table then reads
 * as before the batch. After that failure the same connection still runs a batch.
 */
#include "book_fixture.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/statement_batch.h"
#include "data/transaction.h"

#include <QSqlQuery>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

// ExecEach writes what execCached would write, row by row, whichever way it runs.
class TestStatementBatch : public QObject
{
    Q_OBJECT

    static void makeTable(Connection &c)
    {
        // Code is UNIQUE so a batch can be made to break a constraint. Note and N start null, so
        // the stored types of whatever the update writes show up in rows().
        c.exec(QStringLiteral("CREATE TABLE SB (ID INTEGER PRIMARY KEY, Code TEXT NOT NULL UNIQUE, Qty REAL, "
                              "Note TEXT, N INTEGER)"));
        c.exec(
            QStringLiteral("INSERT INTO SB (ID, Code, Qty) VALUES (1, '甲', 1), (2, 'B', 2), (3, 'C', 3)"));
    }
    // Every row as "ID Code Qty Note N" with the stored types of Qty, Note and N.
    static QStringList rows(Connection &c)
    {
        QStringList out;
        // The typeof columns make a value stored as another type count as a difference, even where
        // its text would look the same, such as an integer against a real.
        QSqlQuery q = c.exec(QStringLiteral(
            "SELECT ID, Code, Qty, Note, N, typeof(Qty), typeof(Note), typeof(N) FROM SB ORDER BY ID"));
        while (q.next()) {
            QStringList cells;
            // Eight cells: the five columns, then the three typeof results.
            for (int i = 0; i < 8; ++i)
                cells << q.value(i).toString();
            out << cells.join(u' ');
        }
        return out;
    }

private slots:
    void writesAsExecCachedDoes_data()
    {
        QTest::addColumn<bool>("inTransaction");
        QTest::newRow("in a transaction") << true;
        QTest::newRow("outside one") << false;
    }
    void writesAsExecCachedDoes()
    {
        QFETCH(bool, inTransaction);
        const QString update = QStringLiteral("UPDATE SB SET Qty = ?, Note = ?, N = ? WHERE Code = ?");
        // Expected counts are {1, 0, 1, 1}: the second row's Code matches nothing. The null, the
        // 2^40 integer, the lone surrogate and the bool test how each value is bound.
        const QList<QVariantList> values = {
            {2.5, QStringLiteral("蓝色 T恤"), 7, QStringLiteral("甲")},
            {0.0, QVariant(), qint64(1) << 40, QStringLiteral("nobody")},
            {-1.25, QString(QChar(0xD800)) + QStringLiteral("x"), true, QStringLiteral("B")},
            {4.0, QString(), 0, QStringLiteral("B")}, // a later row sees what an earlier one wrote
        };

        // Two separate books start from the same data, so the batch result can be compared with
        // the one-row-at-a-time result.
        BookFixture batch;
        BookFixture single;
        QVERIFY2(batch.ok() && single.ok(), qPrintable(batch.error()));
        makeTable(batch.book());
        makeTable(single.book());
        QList<int> changed;
        {
            // An optional Transaction lets one code path cover both data rows. When it is empty,
            // ExecEach runs without a transaction opened by the caller.
            std::optional<Transaction> t;
            if (inTransaction)
                t.emplace(batch.book());
            changed = ExecEach(batch.book(), update, values);
            if (t)
                t->commit();
        }
        QList<int> expected;
        // The reference result: the same statement through execCached, one row at a time and in
        // order, on the other book.
        for (const QVariantList &v : values)
            expected << single.book().execCached(update, v).numRowsAffected();
        QCOMPARE(changed, expected);
        // A fixed expectation as well, so both paths being wrong in the same way still fails.
        QCOMPARE(changed, QList<int>({1, 0, 1, 1}));
        QCOMPARE(rows(batch.book()), rows(single.book()));
    }

    void aFailingRowTakesTheBatchBack()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        makeTable(f.book());
        const QStringList before = rows(f.book());
        bool threw = false;
        try {
            Transaction t(f.book());
            // The first row turns ID 1 into D. The second tries to give ID 2 the Code C, which ID
            // 3 already holds, so UNIQUE refuses it. commit() is then skipped.
            ExecEach(f.book(), QStringLiteral("UPDATE SB SET Code = ? WHERE ID = ?"),
                     {{QStringLiteral("D"), 1}, {QStringLiteral("C"), 2}, {QStringLiteral("E"), 3}});
            t.commit();
        } catch (const DbError &e) {
            threw = true;
            QVERIFY(!e.isExplained()); // the statement's own fault, shown with the driver's text
            QVERIFY2(e.driverText().contains(QStringLiteral("UNIQUE")), qPrintable(e.driverText()));
            QVERIFY(e.statement().startsWith(QStringLiteral("UPDATE SB")));
        }
        QVERIFY(threw);
        // Equal to before means ID 1's change to D, made before the failing row, was taken back
        // too.
        QCOMPARE(rows(f.book()), before);
        // The connection goes on as before.
        QCOMPARE(ExecEach(f.book(), QStringLiteral("UPDATE SB SET Qty = ? WHERE ID = ?"), {{9.0, 3}}),
                 QList<int>{1});
    }
};

QTEST_GUILESS_MAIN(TestStatementBatch)
#include "tst_statement_batch.moc"
