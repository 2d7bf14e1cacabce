#include "book_fixture.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/row_cursor.h"
#include "data/statement_batch.h"
#include "data/transaction.h"
#include "gridviews/grid_layout.h"
#include "gridviews/grid_model.h"

#include <QSet>
#include <QSqlQuery>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

// Long lists on either kind of book: read a part at a time (a server is asked for them in parts), and
// written many rows to a statement (as a server is sent them). Rows come once each, in order, as written.
class TestLongLists : public QObject
{
    Q_OBJECT

    static constexpr int Rows = 3000;
    static constexpr int Groups = 7; // Grp ties: every group holds hundreds of rows

    // LL: rows 1..Rows, their group ID % Groups, a name; written through the batch.
    static void makeList(Connection &book)
    {
        book.exec(QStringLiteral("CREATE TABLE LL (ID INTEGER PRIMARY KEY, Grp INTEGER, Name TEXT, Qty "
                                 "DOUBLE PRECISION)"));
        QList<QVariantList> rows;
        for (int i = 1; i <= Rows; ++i)
            rows.append({i, i % Groups, QStringLiteral("名称%1").arg(i), i * 0.5});
        Transaction t(book);
        ExecEach(book, QStringLiteral("INSERT INTO LL (ID, Grp, Name, Qty) VALUES (?, ?, ?, ?)"), rows);
        t.commit();
    }

    // The IDs in the list's order: group, then ID.
    static QList<int> expectedOrder()
    {
        QList<int> ids;
        for (int group = 0; group < Groups; ++group) {
            for (int i = 1; i <= Rows; ++i) {
                if (i % Groups == group)
                    ids << i;
            }
        }
        return ids;
    }

private slots:
    void aCursorGivesEveryRowFromWhereItStarts_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("firstPart");
        QTest::newRow("from the top, a screenful first") << 0 << 257;
        QTest::newRow("from the top, one row first") << 0 << 1;
        QTest::newRow("from within") << 1000 << 257;
        QTest::newRow("the last row") << Rows - 1 << 257;
        QTest::newRow("past the end") << Rows << 257;
    }
    void aCursorGivesEveryRowFromWhereItStarts()
    {
        QFETCH(int, start);
        QFETCH(int, firstPart);
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        makeList(f.book());
        for (bool inSnapshot : {true, false}) {
            Connection reader(QStringLiteral("long-list-reader"));
            f.openBookOn(reader);
            if (inSnapshot)
                reader.beginSnapshot();
            RowCursor cursor(reader, QStringLiteral("SELECT ID, Name FROM LL ORDER BY Grp ASC, ID"), {},
                             start, firstPart);
            QList<int> ids;
            while (cursor.next())
                ids << cursor.value(0).toInt();
            QVERIFY(!cursor.lastError().isValid());
            cursor.finish();
            reader.endSnapshot();
            QCOMPARE(ids, expectedOrder().mid(start));
        }
    }

    // Rows that tie on the sort column still come once each, in one order, however far the user scrolls.
    void aLongListWithTiesShowsEveryRowOnce_data()
    {
        QTest::addColumn<bool>("sortedByUser");
        QTest::newRow("the list's own order") << false;
        QTest::newRow("sorted by the user") << true;
    }
    void aLongListWithTiesShowsEveryRowOnce()
    {
        QFETCH(bool, sortedByUser);
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        makeList(f.book());
        FieldConfig group;
        group.oldFieldName = QStringLiteral("Grp");
        group.displayName = QStringLiteral("分组");
        group.valueType = ValueType::Quantity;
        FieldConfig name;
        name.oldFieldName = QStringLiteral("Name");
        name.displayName = QStringLiteral("名称");
        const GridColumnPlan plan = PlanGridColumns({group, name});
        GridModel model(f.book());
        model.setColumns(plan.columns, plan.keyColumn);
        model.setWindowPages(2);
        model.setQuery(QStringLiteral("SELECT ID, Grp, Name FROM LL"), {}, QStringLiteral(" ORDER BY Grp"));
        if (sortedByUser)
            model.sort(model.columnOfField(QStringLiteral("Grp")), Qt::DescendingOrder);
        QVERIFY(model.isWindowed());
        QCOMPARE(model.rowCount(), Rows);

        // Top to bottom: the groups in order, every row once. Then jumps back up: each row is where it was.
        QList<int> groups;
        QList<int> ids;
        for (int r = 0; r < Rows; ++r) {
            groups << model.value(r, QStringLiteral("Grp")).toInt();
            ids << model.value(r, QStringLiteral("ID")).toInt();
        }
        QCOMPARE(QSet<int>(ids.cbegin(), ids.cend()).size(), Rows);
        QList<int> sortedGroups = groups;
        std::sort(sortedGroups.begin(), sortedGroups.end());
        if (sortedByUser)
            std::reverse(sortedGroups.begin(), sortedGroups.end());
        QCOMPARE(groups, sortedGroups);
        for (int r : {Rows / 2, 300, Rows - 1, 0, 1234})
            QCOMPARE(model.value(r, QStringLiteral("ID")).toInt(), ids.at(r));
    }

    // Rows written in one batch land as written, and a failing row leaves none of the batch.
    void aBatchOfInsertsIsWrittenWholeOrNotAtAll()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        Connection &book = f.book();
        makeList(book);
        QSqlQuery q = book.exec(QStringLiteral("SELECT ID, Grp, Name, Qty FROM LL ORDER BY ID"));
        int wrong = 0;
        int read = 0;
        while (q.next()) {
            ++read;
            wrong += q.value(0).toInt() != read || q.value(1).toInt() != read % Groups ||
                     q.value(2).toString() != QStringLiteral("名称%1").arg(read) ||
                     q.value(3).toDouble() != read * 0.5;
        }
        q.finish();
        QCOMPARE(read, Rows);
        QCOMPARE(wrong, 0);

        // Nulls, quotes and a row past the hundredth that repeats a key.
        QList<QVariantList> rows;
        for (int i = 1; i <= 250; ++i)
            rows.append({Rows + i, QVariant(), QStringLiteral("it's \"%1\"").arg(i), QVariant()});
        rows[180][0] = 1;
        {
            Transaction t(book);
            QVERIFY_THROWS_EXCEPTION(
                DbError,
                ExecEach(book, QStringLiteral("INSERT INTO LL (ID, Grp, Name, Qty) VALUES (?, ?, ?, ?)"),
                         rows));
        }
        QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM LL")).toInt(), Rows);

        rows[180][0] = Rows + 181;
        {
            Transaction t(book);
            const QList<int> changed = ExecEach(
                book, QStringLiteral("INSERT INTO LL (ID, Grp, Name, Qty) VALUES (?, ?, ?, ?)"), rows);
            QCOMPARE(changed, QList<int>(250, 1));
            t.commit();
        }
        QCOMPARE(
            book.scalar(QStringLiteral("SELECT COUNT(*) FROM LL WHERE Grp IS NULL AND Qty IS NULL")).toInt(),
            250);
        QCOMPARE(book.scalar(QStringLiteral("SELECT Name FROM LL WHERE ID = ?"), {Rows + 200}).toString(),
                 QStringLiteral("it's \"200\""));
    }

    // Rows written by their key in one batch: each named row takes its values, no other row changes.
    void aBatchOfUpdatesByKeyWritesEachNamedRow()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        Connection &book = f.book();
        makeList(book);
        QList<QVariantList> rows;
        for (int id = 2; id <= 500; id += 2) // 250 rows: three statements' worth on a server
            rows.append(
                {id * 0.25, id % 10 == 0 ? QVariant() : QVariant(QStringLiteral("改%1").arg(id)), id});
        {
            Transaction t(book);
            UpdateEachByKey(book, QStringLiteral("LL"), QStringLiteral("ID"),
                            {{QStringLiteral("Qty"), QStringLiteral("REAL")},
                             {QStringLiteral("Name"), QStringLiteral("TEXT")}},
                            rows);
            t.commit();
        }
        QSqlQuery q = book.exec(QStringLiteral("SELECT ID, Qty, Name FROM LL WHERE ID <= 502 ORDER BY ID"));
        int wrong = 0;
        while (q.next()) {
            const int id = q.value(0).toInt();
            const bool named = id % 2 == 0 && id <= 500;
            const QVariant name = named
                                      ? (id % 10 == 0 ? QVariant() : QVariant(QStringLiteral("改%1").arg(id)))
                                      : QVariant(QStringLiteral("名称%1").arg(id));
            wrong += q.value(1).toDouble() != (named ? id * 0.25 : id * 0.5) ||
                     q.value(2).isNull() != name.isNull() || q.value(2).toString() != name.toString();
        }
        QCOMPARE(wrong, 0);
    }
};

QTEST_GUILESS_MAIN(TestLongLists)
#include "tst_long_lists.moc"
