// The rows behind a grid: read in chunks as the view asks, sorted, filtered and grouped by the database,
// footers from memory or from one aggregate query, in-place edits and deletions written by key.
#include "book_fixture.h"

#include "data/connection.h"
#include "data/dialect.h"
#include "data/money.h"
#include "data/money_format.h"
#include "data/refusal.h"
#include "data/transaction.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_layout.h"
#include "gridviews/grid_model.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <algorithm>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Used as VIEWCFG.TableName for the test's field rows, and again when `LoadGridConfig` reads them
// back.
const QString kKey = QStringLiteral("GTEST");

// The columns of the list table, typed as the book's own quantities and money.
QString listColumns(Connection &book)
{
    const Dialect &d = book.dialect();
    // Qty and Price take the dialect's float and money column types, so the values are stored as
    // the book stores quantities and money.
    return QStringLiteral("(ID INTEGER PRIMARY KEY, Name TEXT, Qty %1, Price %2, Made TEXT, Flag INTEGER, "
                          "Memo TEXT)")
        .arg(d.floatType, d.moneyType);
}

// A list table of its own, with one VIEWCFG row per field: a count footer on the name, sums on the
// quantity and the money column, the money column editable in place.
void makeListTable(Connection &book)
{
    book.exec(QStringLiteral("CREATE TABLE GT ") + listColumns(book));
    // One VIEWCFG row per field. The footer kinds used here are 4 for a count and 1 for a sum, per
    // `footerFormats_data`. `fFormat` is the footer's format text.
    struct Row
    {
        const char *field;
        const char *caption;
        int format;
        int valueType;
        const char *fFormat;
        int fKind;
        bool footer;
        bool modify;
        bool hideDisplay;
    };
    // Qty and Price are modifiable but Name is not, which `editsAreWrittenByKey` relies on. ID is
    // written with IsHideDisplay set, so it is kept as the hidden key column.
    const Row rows[] = {
        {"Name", "名称", 0, 1, "共0条", 4, true, false, false},
        {"Qty", "数量", 4, 4, "0.00", 1, true, true, false},
        {"Price", "金额", 5, 5, "0.00", 1, true, true, false},
        {"Made", "日期", 3, 1, "", 0, false, true, false},
        {"Flag", "标记", 9, 0, "", 0, false, true, false},
        {"Memo", "备注", 8, 1, "", 0, false, false, false},
        {"ID", "编号", 0, 4, "", 0, false, false, true},
    };
    // Gives the rows ViewTaxis 0, 1, 2 and so on, in array order.
    int position = 0;
    for (const Row &r : rows) {
        // Every row is written with width 80, IsDisplay and IsHide 0, and IsSeach 0. The bound
        // values follow the placeholders from TableName through IsModify.
        book.exec(
            QStringLiteral("INSERT INTO VIEWCFG (TableName, OldFieldName, DisplayName, DefaultDisplayName, "
                           "DisplayWidth, DisplayFormat, ValueType, FFormat, FKind, ViewTaxis, IsDisplay, "
                           "IsHide, IsHideDisplay, IsFooter, IsModify, IsSeach) VALUES "
                           "(?, ?, ?, ?, 80, ?, ?, ?, ?, ?, 0, 0, ?, ?, ?, 0)"),
            {kKey, QString::fromLatin1(r.field), QString::fromUtf8(r.caption), QString::fromUtf8(r.caption),
             r.format, r.valueType, QString::fromUtf8(r.fFormat), r.fKind, position++, r.hideDisplay ? 1 : 0,
             r.footer ? 1 : 0, r.modify ? 1 : 0});
    }
}

// `count` rows: names "N00001"..., quantities 1..count, prices i * 1.25 (to four decimals), dates over
// several days, every third flagged.
void fillRows(Connection &book, int count)
{
    Transaction t(book);
    // IDs run from 1 to count, so in ID order row r holds ID r + 1. The tests use this to check
    // positions.
    for (int i = 1; i <= count; ++i) {
        book.execCached(
            QStringLiteral(
                "INSERT INTO GT (ID, Name, Qty, Price, Made, Flag, Memo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {i, QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')), double(i), i * 1.25,
             QStringLiteral("2024-03-%1 10:00:00").arg(1 + i % 28, 2, 10, QLatin1Char('0')),
             i % 3 == 0 ? 1 : 0, QStringLiteral("line one\nline two")});
    }
    t.commit();
}

struct ListFixture
{
    BookFixture f;
    std::unique_ptr<GridModel> model;
    GridColumnPlan plan;

    explicit ListFixture(int rows)
    {
        // When the book failed to open, `model` stays null. Every test checks `f.ok()` before it
        // touches `model`.
        if (!f.ok())
            return;
        makeListTable(f.book());
        fillRows(f.book(), rows);
        plan = PlanGridColumns(LoadGridConfig(f.book(), kKey));
        model = std::make_unique<GridModel>(f.book());
        // The model is given the planned columns and the position of the key column among them,
        // which `findKey`, `key` and the edits use.
        model->setColumns(plan.columns, plan.keyColumn);
    }
    // Returns the model column showing a field.
    int column(const char *field) const { return model->columnOfField(QString::fromLatin1(field)); }
    double scalar(const QString &sql) { return f.book().scalar(sql).toDouble(); }
};

} // namespace

class TestGridModel : public QObject
{
    Q_OBJECT

private slots:
    void temporaryTablesAreReadOnTheBooksConnection()
    {
        // A temporary table of the book's connection hides the book's table of the same name (the
        // scratch tables of bill entry): the list shows the connection's rows.
        ListFixture l(5);
        QVERIFY2(l.f.ok(), qPrintable(l.f.error()));
        // The temporary GT shadows the book's GT on this connection only, so the 1000 "mine" rows
        // prove the model reads through the book's own connection.
        l.f.book().exec(QStringLiteral("CREATE TEMP TABLE GT ") + listColumns(l.f.book()));
        // The recursive CTE yields the values 1 to 1000 and inserts one row per value.
        l.f.book().exec(
            QStringLiteral("WITH RECURSIVE n(v) AS (SELECT 1 UNION ALL SELECT v + 1 FROM n WHERE "
                           "v < 1000) INSERT INTO GT (ID, Name, Qty) SELECT v, 'mine', 2 FROM n"));
        // The lowercase "gt" must still resolve to the temporary table. The ordering text is
        // passed separately from the statement.
        l.model->setQuery(QStringLiteral("SELECT * FROM gt"), {}, QStringLiteral(" ORDER BY ID"));
        // Read to the end at once: no statement stays open on the book's connection.
        QCOMPARE(l.model->rowCount(), 1000);
        QVERIFY(!l.model->isWindowed());
        QCOMPARE(l.model->value(999, QStringLiteral("Name")).toString(), QStringLiteral("mine"));
        // The count footer replaces the 0 in its format "共0条" with the row count.
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共1000条"));
    }

    void aLongListIsCountedAndHeldAsAWindow()
    {
        ListFixture l(20000);
        QVERIFY2(l.f.ok(), qPrintable(l.f.error()));
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        // Its size is known at once (the scroll bar, Ctrl+End), with only the first page read.
        QVERIFY(l.model->isWindowed());
        // All 20000 rows are counted while only one FetchChunk is held.
        QCOMPARE(l.model->rowCount(), 20000);
        QCOMPARE(l.model->heldRowCount(), GridModel::FetchChunk);
        QVERIFY(l.model->footersFromDatabase());

        // The footers are the sums of the whole table.
        const double qty = l.scalar(QStringLiteral("SELECT SUM(Qty) FROM GT"));
        const double price = l.scalar(QStringLiteral("SELECT SUM(Price) FROM GT"));
        QCOMPARE(l.model->footerValue(l.column("Qty")).toDouble(), qty);
        QCOMPARE(l.model->footerValue(l.column("Price")).toDouble(), price);
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共20000条"));
        // The sum of 1 to 20000 is 20000 × 20001 / 2 = 200010000, shown in the footer's "0.00"
        // format.
        QCOMPARE(l.model->footerText(l.column("Qty")), QStringLiteral("200010000.00"));
        QCOMPARE(l.model->footerText(l.column("Price")), FormatMoney(Money::fromDouble(price), 2));
        // 1.25 × 200010000 = 250012500, formatted as money with the sign and thousands separators.
        QCOMPARE(l.model->footerText(l.column("Price")), QStringLiteral("￥250,012,500.00"));

        // The last row straight away, then back to the top, then every row from top to bottom and from
        // bottom to top: each row is the right one and no more than the window is ever held.
        const int window = l.model->windowPages() * GridModel::FetchChunk;
        QCOMPARE(l.model->value(19999, QStringLiteral("Name")).toString(), QStringLiteral("N20000"));
        QCOMPARE(l.model->value(511, QStringLiteral("Name")).toString(), QStringLiteral("N00512"));
        int wrong = 0;
        int mostHeld = 0;
        for (int r = 0; r < 20000; ++r) {
            // With ORDER BY ID, the key at row r must be r + 1. Each mismatch adds 1 to `wrong`.
            wrong += l.model->value(r, QStringLiteral("ID")).toInt() != r + 1;
            mostHeld = qMax(mostHeld, l.model->heldRowCount());
        }
        for (int r = 19999; r >= 0; r -= 7) {
            wrong += l.model->data(l.model->index(r, l.column("Name"))).toString() !=
                     QStringLiteral("N%1").arg(r + 1, 5, 10, QLatin1Char('0'));
            mostHeld = qMax(mostHeld, l.model->heldRowCount());
        }
        QCOMPARE(wrong, 0);
        QVERIFY2(mostHeld <= window, qPrintable(QString::number(mostHeld)));
        // `findKey` returns the row holding a key: 17777 is at row 17776, and an absent key gives
        // -1.
        QCOMPARE(l.model->findKey(17777), 17776);
        QCOMPARE(l.model->findKey(20001), -1);
        // Where the row was before is looked at first; a wrong guess still finds it.
        QCOMPARE(l.model->findKey(12345, 12300), 12344);
        QCOMPARE(l.model->findKey(5, 19000), 4);
        QCOMPARE(l.model->findKey(20001, 19999), -1);
    }

    void aLongListIsReadInOneSnapshot()
    {
        // Another program deletes and changes rows while the list is open: the list goes on showing the
        // book as it was when it was opened, so no row shifts or goes blank under the user, until it is
        // read again.
        ListFixture l(2000);
        QVERIFY(l.f.ok());
        // Two pages make even 2000 rows a window. `findKeyLooksThroughTheWholeList` shows 3000
        // rows are read whole with the default page count.
        l.model->setWindowPages(2);
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        QVERIFY(l.model->isWindowed());
        {
            // A second connection to the same book, closed at the end of the block, stands in for
            // another program.
            Connection other(QStringLiteral("otherProgram"));
            l.f.openBookOn(other);
            other.exec(QStringLiteral("DELETE FROM GT WHERE ID > 1000"));
            other.exec(QStringLiteral("UPDATE GT SET Name = 'changed' WHERE ID = 900"));
        }
        QCOMPARE(l.model->rowCount(), 2000);
        QCOMPARE(l.model->value(1999, QStringLiteral("ID")).toInt(), 2000);
        // Both the deleted rows and the change are invisible until `reload` reads the book again.
        QCOMPARE(l.model->value(899, QStringLiteral("Name")).toString(), QStringLiteral("N00900"));
        l.model->reload();
        QCOMPARE(l.model->rowCount(), 1000);
        // After the reload, 1000 rows remain, and the name of ID 900 shows the other program's
        // change.
        QCOMPARE(l.model->value(899, QStringLiteral("Name")).toString(), QStringLiteral("changed"));
    }

    void aShortListIsReadWholeAndHoldsNothingOpen()
    {
        ListFixture l(5000);
        QVERIFY(l.f.ok());
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        QVERIFY(!l.model->isWindowed());
        QCOMPARE(l.model->rowCount(), 5000);
        // A list read whole holds every row.
        QCOMPARE(l.model->heldRowCount(), 5000);
        int wrong = 0;
        for (int r = 0; r < 5000; ++r)
            wrong += l.model->value(r, QStringLiteral("ID")).toInt() != r + 1;
        QCOMPARE(wrong, 0); // the first page, the row past it and the rest, in order
        // Nothing holds an old state of the book: this connection writes whatever another one did.
        {
            Connection other(QStringLiteral("otherProgram"));
            l.f.openBookOn(other);
            other.exec(QStringLiteral("UPDATE GT SET Memo = 'elsewhere' WHERE ID = 2"));
        }
        Transaction t(l.f.book());
        l.f.book().exec(QStringLiteral("UPDATE GT SET Qty = 0 WHERE ID = 1"));
        t.commit();
    }

    void aListStillBeingReadDoesNotBlockTheBooksWrites()
    {
        ListFixture l(2000);
        QVERIFY(l.f.ok());
        l.model->setWindowPages(2);
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        QVERIFY(l.model->isWindowed());
        // Another program writes to the book...
        {
            Connection other(QStringLiteral("otherProgram"));
            l.f.openBookOn(other);
            // The other program writes while this list is still held as a window.
            other.exec(QStringLiteral("UPDATE GT SET Memo = 'elsewhere' WHERE ID = 1999"));
        }
        // ...and this one can still save in one transaction while the list is open.
        {
            Transaction t(l.f.book());
            l.f.book().exec(QStringLiteral("UPDATE GT SET Qty = -1 WHERE ID = 2000"));
            t.commit();
        }
        QCOMPARE(l.f.book().scalar(QStringLiteral("SELECT Qty FROM GT WHERE ID = 2000")).toDouble(), -1.0);
        QCOMPARE(l.model->rowCount(), 2000);
        // The model still shows the value it read when opened, not the value just committed.
        QCOMPARE(l.model->value(1999, QStringLiteral("Qty")).toDouble(), 2000.0); // as it was opened
        l.model->reload();
        QVERIFY(l.model->findKey(2000) >= 0);
        // After the reload the row is found by key and shows the committed -1.
        QCOMPARE(l.model->value(l.model->findKey(2000), QStringLiteral("Qty")).toDouble(), -1.0);
    }

    void aListReadWholeIsReadToItsEndOnTheBooksConnection()
    {
        // The lines below a bill list: read whole at once, so no statement stays open and the book's
        // next save goes through after another program wrote.
        ListFixture l(2000);
        QVERIFY(l.f.ok());
        // Set before `setQuery` so that this query is read whole.
        l.model->setReadWhole(true);
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        QVERIFY(!l.model->isWindowed());
        QCOMPARE(l.model->rowCount(), 2000);
        {
            Connection other(QStringLiteral("otherProgram"));
            l.f.openBookOn(other);
            other.exec(QStringLiteral("UPDATE GT SET Memo = 'elsewhere' WHERE ID = 1999"));
        }
        Transaction t(l.f.book());
        l.f.book().exec(QStringLiteral("UPDATE GT SET Qty = -1 WHERE ID = 2000"));
        t.commit();
        l.model->reload();
        // Reloading shows the other program's write, found by key rather than by position.
        QCOMPARE(l.model->value(l.model->findKey(1999), QStringLiteral("Memo")).toString(),
                 QStringLiteral("elsewhere"));
    }

    void aListOpenedInsideATransactionSeesItsRows()
    {
        ListFixture l(10);
        QVERIFY(l.f.ok());
        // The transaction is left uncommitted, and the model queries inside it.
        Transaction t(l.f.book());
        l.f.book().exec(QStringLiteral("INSERT INTO GT (ID, Name) VALUES (11, 'pending')"));
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        // The uncommitted row 11 is counted and included in the count footer.
        QCOMPARE(l.model->rowCount(), 11);
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共11条"));
    }

    void findKeyLooksThroughTheWholeList_data()
    {
        QTest::addColumn<int>("windowPages");
        QTest::newRow("read whole") << GridModel::DefaultWindowPages;
        QTest::newRow("held as a window") << 2;
    }
    void findKeyLooksThroughTheWholeList()
    {
        QFETCH(int, windowPages);
        ListFixture l(3000);
        QVERIFY(l.f.ok());
        l.model->setWindowPages(windowPages);
        // Stored in another order than the keys, so a row's place is not its key.
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY Qty DESC"));
        // Only the two-page setting turns 3000 rows into a window.
        QCOMPARE(l.model->isWindowed(), windowPages == 2);
        QCOMPARE(l.model->findKey(2500), 500);
        QCOMPARE(l.model->findKey(1), 2999);
        QCOMPARE(l.model->value(2999, QStringLiteral("ID")).toInt(), 1);
        QCOMPARE(l.model->findKey(999999), -1);
    }

    void sortingRunsTheQueryAgain_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("firstName");
        QTest::newRow("name ascending") << "Name" << int(Qt::AscendingOrder) << "N00001";
        QTest::newRow("name descending") << "Name" << int(Qt::DescendingOrder) << "N05000";
        // Qty equals i, so the largest quantity belongs to N05000. Price is i × 1.25, so the
        // smallest price belongs to N00001.
        QTest::newRow("quantity descending") << "Qty" << int(Qt::DescendingOrder) << "N05000";
        QTest::newRow("price ascending") << "Price" << int(Qt::AscendingOrder) << "N00001";
    }
    void sortingRunsTheQueryAgain()
    {
        QFETCH(QString, field);
        QFETCH(int, order);
        QFETCH(QString, firstName);
        ListFixture l(5000);
        QVERIFY(l.f.ok());
        l.model->setWindowPages(2);
        // Stored in another order than either sort, so only the database's ORDER BY explains the result.
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY Made, ID % 7"));
        const int column = l.model->columnOfField(field);
        l.model->sort(column, Qt::SortOrder(order));
        // Rows are still read as a window, so the first row being the extreme one can only come
        // from the database's ORDER BY.
        QVERIFY(l.model->isWindowed()); // not all rows read, yet the first is the extreme
        QCOMPARE(l.model->value(0, QStringLiteral("Name")).toString(), firstName);
        QVERIFY(l.model->statement().contains(QStringLiteral("ORDER BY ") + field));
        l.model->clearSort();
        // After `clearSort`, the statement must not contain ") AS GQ".
        QVERIFY(!l.model->statement().contains(QStringLiteral(") AS GQ")));
    }

    // Blanks come first in ascending order and last in descending order, on a server as in a book file.
    void blanksSortBeforeValues_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("text") << "Memo";
        QTest::newRow("number") << "Qty";
        QTest::newRow("date") << "Made";
    }
    void blanksSortBeforeValues()
    {
        QFETCH(QString, field);
        ListFixture l(6);
        QVERIFY(l.f.ok());
        // The field name is placed into the SQL text through `checkedName`. Rows 2 and 5 get a
        // NULL in that field.
        l.f.book().exec(QStringLiteral("UPDATE GT SET %1 = NULL WHERE ID IN (2, 5)").arg(checkedName(field)));
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        // Sorts the two keys so the order among the blank rows themselves does not matter.
        const auto keysAt = [&](int first, int second) {
            QList<int> keys{l.model->value(first, QStringLiteral("ID")).toInt(),
                            l.model->value(second, QStringLiteral("ID")).toInt()};
            std::sort(keys.begin(), keys.end());
            return keys;
        };
        l.model->sort(l.model->columnOfField(field), Qt::AscendingOrder);
        QCOMPARE(keysAt(0, 1), (QList<int>{2, 5}));
        l.model->sort(l.model->columnOfField(field), Qt::DescendingOrder);
        // In descending order the two blanks must be the last two of the six rows, at 4 and 5.
        QCOMPARE(keysAt(4, 5), (QList<int>{2, 5}));
    }

    void filterIsABoundCondition()
    {
        ListFixture l(1000);
        QVERIFY(l.f.ok());
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        GridFilter filter;
        FilterCondition c;
        c.field = QStringLiteral("Qty");
        c.kind = FilterValueKind::Number;
        c.op = FilterOperator::Between;
        c.value = QStringLiteral("10");
        // The bounds are given as text, and the condition's kind says to compare them as numbers.
        c.value2 = QStringLiteral("19");
        filter.conditions << c;
        FilterCondition flagged;
        flagged.field = QStringLiteral("Flag");
        flagged.kind = FilterValueKind::Flag;
        flagged.op = FilterOperator::Equal;
        flagged.value = true;
        filter.conditions << flagged;
        l.model->setFilter(filter);
        // Between 10 and 19, the flagged IDs are those divisible by 3: 12, 15 and 18.
        QCOMPARE(l.model->rowCount(), 3); // 12, 15, 18
        QCOMPARE(l.model->value(0, QStringLiteral("ID")).toInt(), 12);
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共3条"));
        // The footers cover only the filtered rows: 12 + 15 + 18 = 45.
        QCOMPARE(l.model->footerValue(l.column("Qty")).toDouble(), 45.0);
        // The bound "10" must not appear in the statement text, so the filter values are bound
        // rather than written into the SQL.
        QVERIFY(!l.model->statement().contains(QStringLiteral("10")));
        // An empty filter brings back all 1000 rows.
        l.model->setFilter({});
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共1000条"));
    }

    void editsAreWrittenByKey_data()
    {
        QTest::addColumn<int>("windowPages");
        QTest::newRow("read whole") << GridModel::DefaultWindowPages;
        QTest::newRow("held as a window") << 2;
    }
    void editsAreWrittenByKey()
    {
        QFETCH(int, windowPages);
        ListFixture l(600);
        QVERIFY(l.f.ok());
        l.model->setWindowPages(windowPages);
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        const int price = l.column("Price");
        const int name = l.column("Name");
        // Not editable until the window turns editing on and names the table.
        QVERIFY(!(l.model->flags(l.model->index(4, price)) & Qt::ItemIsEditable));
        l.model->setEditTarget(QStringLiteral("GT"));
        l.model->setEditable(true);
        QVERIFY(l.model->flags(l.model->index(4, price)) & Qt::ItemIsEditable);
        QVERIFY(!(l.model->flags(l.model->index(4, name)) & Qt::ItemIsEditable)); // IsModify not set

        const double before = l.model->footerValue(price).toDouble();
        QVERIFY(l.model->setData(l.model->index(4, price), 12.3456)); // rounded to the money decimals
        // 12.3456 is rounded to 12.35 before it is written. Only ID 5 changes, and its neighbour
        // ID 6 keeps 6 × 1.25 = 7.5.
        QCOMPARE(l.f.book().scalar(QStringLiteral("SELECT Price FROM GT WHERE ID = 5")).toDouble(), 12.35);
        QCOMPARE(l.f.book().scalar(QStringLiteral("SELECT Price FROM GT WHERE ID = 6")).toDouble(), 7.5);
        QCOMPARE(l.model->data(l.model->index(4, price)).toString(), QStringLiteral("￥12.35"));
        // The sum footer replaces the old 6.25 (5 × 1.25) with 12.35 rather than being read again.
        QCOMPARE(l.model->footerValue(price).toDouble(), before - 6.25 + 12.35);
        QVERIFY(!l.model->setData(l.model->index(4, name), QStringLiteral("x")));
        // Still there once its page has been let go and read again.
        QCOMPARE(l.model->value(599, QStringLiteral("ID")).toInt(), 600);
        QCOMPARE(l.model->value(300, QStringLiteral("ID")).toInt(), 301);
        QCOMPARE(l.model->data(l.model->index(4, price)).toString(), QStringLiteral("￥12.35"));

        const int flag = l.column("Flag");
        // Flag, with display format 9, is shown as a check box.
        QVERIFY(l.model->flags(l.model->index(0, flag)) & Qt::ItemIsUserCheckable);
        // A Checked state is written as 1.
        QVERIFY(l.model->setData(l.model->index(0, flag), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(l.f.book().scalar(QStringLiteral("SELECT Flag FROM GT WHERE ID = 1")).toInt(), 1);

        const int made = l.column("Made");
        QVERIFY(l.model->setData(l.model->index(1, made), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))));
        // A QDateTime is written as "yyyy-MM-dd hh:mm:ss" text.
        QCOMPARE(l.f.book().scalar(QStringLiteral("SELECT Made FROM GT WHERE ID = 2")).toString(),
                 QStringLiteral("2025-01-02 03:04:05"));

        // A row that vanished underneath is not pretended to be saved.
        l.f.book().exec(QStringLiteral("DELETE FROM GT WHERE ID = 3"));
        QSignalSpy failed(l.model.get(), &GridModel::writeFailed);
        QVERIFY(!l.model->setData(l.model->index(2, price), 1.0));
        QCOMPARE(failed.size(), 1);
    }

    // An edit writer writes the row itself: it gets the row before the edit, the field and the value to
    // write, and the fields it returns show in the row; a refusal leaves the row as it was.
    void anEditWriterWritesTheRowItself()
    {
        ListFixture l(5);
        QVERIFY(l.f.ok());
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        l.model->setEditTarget(QStringLiteral("GT"));
        l.model->setEditable(true);
        const int qty = l.column("Qty");
        const int price = l.column("Price");
        QStringList calls;
        bool refuse = false;
        l.model->setEditWriter([&](int row, const QString &field, const QVariant &value) -> QVariantHash {
            // Each call logs the row's key, the field, the new value and the row's Qty at call
            // time. "2 Qty 7 2" shows the row still holds its old Qty 2 during the call.
            calls << QStringLiteral("%1 %2 %3 %4")
                         .arg(l.model->key(row).toString(), field, value.toString(),
                              l.model->value(row, QStringLiteral("Qty")).toString());
            if (refuse)
                throw Refusal(RefusalReason::Missing, QStringLiteral("这条记录已不存在"));
            // Price follows the quantity, in one statement.
            const double newPrice = value.toDouble() * 2;
            l.f.book().exec(QStringLiteral("UPDATE GT SET Qty = ?, Price = ? WHERE ID = ?"),
                            {value, newPrice, l.model->key(row)});
            // The returned Price is put into the row alongside the edited Qty.
            return {{QStringLiteral("Price"), newPrice}};
        });
        QVERIFY(l.model->setData(l.model->index(1, qty), 7.0));
        QCOMPARE(calls, QStringList{QStringLiteral("2 Qty 7 2")});
        QCOMPARE(l.model->value(1, QStringLiteral("Qty")).toDouble(), 7.0);
        QCOMPARE(l.model->value(1, price).toDouble(), 14.0);
        QCOMPARE(l.scalar(QStringLiteral("SELECT Price FROM GT WHERE ID = 2")), 14.0);
        // The sum footer takes in the returned 14 in place of 2.50.
        QCOMPARE(l.model->footerValue(price).toDouble(), 1.25 + 14 + 3.75 + 5 + 6.25);

        refuse = true;
        QSignalSpy failed(l.model.get(), &GridModel::writeFailed);
        QVERIFY(!l.model->setData(l.model->index(2, qty), 9.0));
        QCOMPARE(failed.size(), 1);
        // The refusal's message is the first argument of `writeFailed`, and the row keeps Qty 3.
        QCOMPARE(failed.first().first().toString(), QStringLiteral("这条记录已不存在"));
        QCOMPARE(l.model->value(2, QStringLiteral("Qty")).toDouble(), 3.0);
    }

    void deletingRowsOfALongList()
    {
        ListFixture l(2000);
        QVERIFY(l.f.ok());
        l.model->setWindowPages(2);
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        l.model->setEditTarget(QStringLiteral("GT"));
        QVERIFY(l.model->isWindowed());
        // The arguments are row positions. The duplicate 4 is counted once, so IDs 3, 5 and 1801
        // are deleted and 3 is returned.
        QCOMPARE(l.model->deleteRows({2, 4, 4, 1800}), 3);
        QCOMPARE(l.f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM GT")).toInt(), 1997);
        QVERIFY(l.f.book().isEmpty(QStringLiteral("SELECT ID FROM GT WHERE ID IN (3, 5, 1801)")));
        QCOMPARE(l.model->rowCount(), 1997);
        QCOMPARE(l.model->value(2, QStringLiteral("ID")).toInt(), 4);
        // Two earlier rows are gone, so ID 1800 moves from row 1799 to 1797. ID 1802 follows it
        // because ID 1801 is gone.
        QCOMPARE(l.model->value(1797, QStringLiteral("ID")).toInt(), 1800);
        QCOMPARE(l.model->value(1798, QStringLiteral("ID")).toInt(), 1802);
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共1997条"));
        QCOMPARE(l.model->value(1996, QStringLiteral("ID")).toInt(), 2000);
    }

    void groupingMakesHeaderRows()
    {
        ListFixture l(9);
        QVERIFY(l.f.ok());
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        const int flag = l.column("Flag");
        QSignalSpy groups(l.model.get(), &GridModel::groupsChanged);
        l.model->setGroupColumn(flag);
        QCOMPARE(groups.size(), 1);
        // Flag 0: six rows, flag 1: three rows, each under a header row.
        QCOMPARE(l.model->rowCount(), 11);
        QVERIFY(l.model->isGroupRow(0));
        QVERIFY(l.model->isGroupRow(7));
        // A header row maps to no data row.
        QCOMPARE(l.model->dataRow(0), -1);
        // A header shows the column caption, the value and the group's row count.
        QCOMPARE(l.model->data(l.model->index(0, 0)).toString(), QStringLiteral("▾ 标记: 0 (6)"));
        QCOMPARE(l.model->data(l.model->index(7, 0)).toString(), QStringLiteral("▾ 标记: 1 (3)"));
        QCOMPARE(l.model->value(8, QStringLiteral("ID")).toInt(), 3);
        // Header rows are not counted in the footer.
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共9条"));
        l.model->toggleGroup(0);
        // Collapsing the first group leaves its header, the second header and three rows, so ID 3
        // is at row 2.
        QCOMPARE(l.model->rowCount(), 5);
        QCOMPARE(l.model->value(2, QStringLiteral("ID")).toInt(), 3);
        // A column of -1 turns grouping off.
        l.model->setGroupColumn(-1);
        QCOMPARE(l.model->rowCount(), 9);
        QVERIFY(!l.model->isGroupRow(0));
    }

    void displayTextsFollowTheFormats()
    {
        ListFixture l(3);
        QVERIFY(l.f.ok());
        l.f.book().exec(QStringLiteral("UPDATE GT SET Price = -1234.5, Qty = 2.5 WHERE ID = 1"));
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID"));
        auto text = [&](const char *field) {
            return l.model->data(l.model->index(0, l.column(field))).toString();
        };
        QCOMPARE(text("Price"), QStringLiteral("￥-1,234.50"));
        QCOMPARE(text("Qty"), QStringLiteral("2.50"));
        // A multi-line memo shows its first line followed by "…".
        QCOMPARE(text("Memo"), QStringLiteral("line one …"));
        // A check-box column shows no text, only a check state. ID 3 is flagged, so row 2 is
        // Checked.
        QCOMPARE(text("Flag"), QString());
        QCOMPARE(l.model->data(l.model->index(2, l.column("Flag")), Qt::CheckStateRole).toInt(),
                 int(Qt::Checked));
        QCOMPARE(
            l.model->data(l.model->index(0, l.column("Qty")), Qt::TextAlignmentRole).value<Qt::Alignment>(),
            Qt::AlignRight | Qt::AlignVCenter);
        // The first argument sets the money decimals and the second the quantity decimals. -1234.5
        // shown with 0 decimals is "￥-1,235".
        l.model->setDecimals(0, 3);
        QCOMPARE(text("Price"), QStringLiteral("￥-1,235"));
        QCOMPARE(text("Qty"), QStringLiteral("2.500"));
    }

    void footerFormats_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fFormat");
        QTest::addColumn<QString>("expected");
        // Rows: prices 1.25, 2.50, 3.75; quantities 1, 2, 3.
        QTest::newRow("count") << "Name" << 4 << "共0条"
                               << "共3条";
        QTest::newRow("sum of quantities") << "Qty" << 1 << "0.00"
                                           << "6.00";
        QTest::newRow("money sum in the money format") << "Price" << 1 << "0.00"
                                                       << "￥7.50";
        // Without a format, a money sum is shown as the plain number 7.5, with no sign or fixed
        // decimals.
        QTest::newRow("money sum without format") << "Price" << 1 << ""
                                                  << "7.5";
        QTest::newRow("average") << "Qty" << 5 << "0.000"
                                 << "2.000";
        QTest::newRow("minimum of text") << "Name" << 2 << ""
                                         << "N00001";
        QTest::newRow("maximum of money") << "Price" << 3 << "0.00"
                                          << "￥3.75";
        QTest::newRow("unknown kind") << "Qty" << 7 << "0.00"
                                      << "";
    }
    void footerFormats()
    {
        QFETCH(QString, field);
        QFETCH(int, kind);
        QFETCH(QString, fFormat);
        QFETCH(QString, expected);
        ListFixture l(3);
        QVERIFY(l.f.ok());
        l.f.book().exec(
            QStringLiteral("UPDATE VIEWCFG SET IsFooter = 1, FKind = ?, FFormat = ? WHERE TableName = ? "
                           "AND OldFieldName = ?"),
            {kind, fFormat, kKey, field});
        // The plan is rebuilt from the changed VIEWCFG and given to the model, because the model
        // uses the columns passed to `setColumns`.
        l.plan = PlanGridColumns(LoadGridConfig(l.f.book(), kKey));
        l.model->setColumns(l.plan.columns, l.plan.keyColumn);
        // The statement is passed with no parameters or ordering.
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"));
        QCOMPARE(l.model->footerText(l.model->columnOfField(field)), expected);
    }

    void rowReaderReadsEveryRowAfresh()
    {
        ListFixture l(700);
        QVERIFY(l.f.ok());
        l.model->setQuery(QStringLiteral("SELECT * FROM GT"), {}, QStringLiteral(" ORDER BY ID DESC"));
        // The reader returns the chosen columns in the order given, one row per call.
        ExportRowReader next = l.model->rowReader({l.column("Name"), l.column("Price")});
        QVariantList row;
        int count = 0;
        QVariantList first;
        // `next` fills `row` and returns false once no rows remain.
        while (next(row)) {
            if (count == 0)
                first = row;
            ++count;
        }
        QCOMPARE(count, 700);
        // With ID DESC, the first row is ID 700: "N00700" at 700 × 1.25 = 875.
        QCOMPARE(first, QVariantList({QStringLiteral("N00700"), 875.0}));
    }

    void closedListHasNoRowsUntilReloaded()
    {
        ListFixture l(10);
        QVERIFY(l.f.ok());
        // The bound 5 keeps Qty 6 to 10, which is five rows.
        l.model->setQuery(QStringLiteral("SELECT * FROM GT WHERE Qty > ?"), {5},
                          QStringLiteral(" ORDER BY ID"));
        QCOMPARE(l.model->rowCount(), 5);
        l.model->close();
        QCOMPARE(l.model->rowCount(), 0);
        QVERIFY(!l.model->isOpen());
        // A closed list's count footer shows zero.
        QCOMPARE(l.model->footerText(l.column("Name")), QStringLiteral("共0条"));
        // `reload` runs the same statement with the same bound value, giving the same five rows.
        l.model->reload();
        QCOMPARE(l.model->rowCount(), 5);
    }

    void badStatementThrowsAndLeavesNoRows()
    {
        ListFixture l(10);
        QVERIFY(l.f.ok());
        // The unknown table makes `setQuery` throw DbError, and the model is left empty and not
        // open.
        QVERIFY_THROWS_EXCEPTION(DbError, l.model->setQuery(QStringLiteral("SELECT * FROM NOSUCHTABLE")));
        QCOMPARE(l.model->rowCount(), 0);
        QVERIFY(!l.model->isOpen());
    }
};

QTEST_GUILESS_MAIN(TestGridModel)
#include "tst_grid_model.moc"
