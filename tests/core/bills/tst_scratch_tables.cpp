// Two desks on one book: each keeps its working lines and picked rows to itself.
#include "bill_helpers.h"

#include "bills/bill_service.h"
#include "bills/stock_posting.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "data/upgrade.h"

#include <QTest>
#include <memory>

using namespace quorlin;
using namespace quorlin::test;

class TestScratchTables : public QObject
{
    Q_OBJECT

private slots:
    void desksKeepTheirWorkingLines();
    void desksKeepTheirPickedRows();
    void savedBillOpenedOnTwoDesksIsNotDoubled();
    void scratchRowsVanishWithTheConnection();
    void upgradeReworksTheBooksOwnTables();
};

namespace {

// A second program on the fixture's book, logged in as the same operator.
std::unique_ptr<Session> secondDesk(BookFixture &fixture)
{
    auto desk = std::make_unique<Session>(fixture.appDir());
    fixture.openBookOn(desk->book());
    OpenScratchTables(desk->book());
    desk->values = fixture.session().values;
    desk->settings = fixture.session().settings;
    return desk;
}

int pickedRows(Connection &book)
{
    return book.scalar(QStringLiteral("SELECT COUNT(*) FROM PRODTEMP")).toInt();
}

} // namespace

void TestScratchTables::desksKeepTheirWorkingLines()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));
    auto desk = secondDesk(fixture);

    AddWorkingLines(fixture.session(), QStringLiteral("JH1"), {Line(variant, 2, M("5"))});
    AddWorkingLines(*desk, QStringLiteral("JH2"), {Line(variant, 3, M("4"))});
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH2")), 0);
    QCOMPARE(CountWorkingLines(desk->book(), QStringLiteral("JH1")), 0);

    // The second desk opens a bill window, which empties its working lines: the first desk's stay.
    ClearWorkingLines(desk->book());
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH1")), 1);
    QCOMPARE(SumWorkingLines(fixture.book(), QStringLiteral("JH1")), M("10"));

    // Nothing of either reaches the book's own table.
    const QString own =
        fixture.onServer() ? QStringLiteral("public.PRODVIEW") : QStringLiteral("main.PRODVIEW");
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(own)).toInt(), 0);
}

void TestScratchTables::desksKeepTheirPickedRows()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString shirt = fixture.addProduct(QStringLiteral("衬衫"));
    auto desk = secondDesk(fixture);
    const QString insert = QStringLiteral(
        "INSERT INTO PRODTEMP(ProductID,Price,Amount,TotalPrice,Spec,Color) VALUES(?,1,1,1,'','')");
    fixture.book().exec(insert, {shirt});
    desk->book().exec(insert, {shirt});
    desk->book().exec(insert, {shirt});

    QCOMPARE(pickedRows(fixture.book()), 1);
    QCOMPARE(pickedRows(desk->book()), 2);
    // Confirming a picker copies this desk's picks only.
    QCOMPARE(CopyPickedProducts(fixture.session(), QStringLiteral("JH1")), 1);
    desk->book().exec(QStringLiteral("DELETE FROM PRODTEMP"));
    QCOMPARE(pickedRows(fixture.book()), 1);
}

void TestScratchTables::savedBillOpenedOnTwoDesksIsNotDoubled()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("一号库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));
    const BillHeader header = MakeHeader(fixture, BillKind::Purchase, depot);
    SaveBill(fixture, BillKind::Purchase, header, {Line(variant, 2, M("5")), Line(variant, 1, M("6"))});
    ClearWorkingLines(fixture.book());
    auto desk = secondDesk(fixture);

    const QString table = QStringLiteral("STOCKPROD");
    const QString key = QStringLiteral("StockID");
    LoadWorkingLines(fixture.session(), table, key, header.id);
    LoadWorkingLines(*desk, table, key, header.id);
    QCOMPARE(CountWorkingLines(fixture.book(), header.id), 2);
    QCOMPARE(CountWorkingLines(desk->book(), header.id), 2);

    // Saving it from one desk stores its two lines, not four.
    SaveEditedBill(*desk, BillKind::Purchase, header);
    QCOMPARE(CountBillLines(fixture.book(), table, key, header.id), 2.0);
    QCOMPARE(StockOf(fixture, depot, variant)->amount, 3.0);
}

void TestScratchTables::scratchRowsVanishWithTheConnection()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));
    {
        auto desk = secondDesk(fixture);
        AddWorkingLines(*desk, QStringLiteral("JH9"), {Line(variant, 1, M("1"))});
        // Opening twice (a login after a logout of the same book) keeps what is there.
        OpenScratchTables(desk->book());
        QCOMPARE(CountWorkingLines(desk->book(), QStringLiteral("JH9")), 1);
    }
    auto again = secondDesk(fixture);
    QCOMPARE(CountWorkingLines(again->book(), QStringLiteral("JH9")), 0);
}

void TestScratchTables::upgradeReworksTheBooksOwnTables()
{
    QUORLIN_FILE_BOOK_ONLY("the upgrade reworks books older programs made, which are files");
    // An old book opened on a connection that already has its scratch tables (a login after a logout):
    // the upgrade reworks the book's PRODVIEW and its numbering, and the scratch tables come back empty.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    Connection &book = fixture.book();
    book.exec(
        QStringLiteral("INSERT INTO main.PRODVIEW (SID, Amount) VALUES ('old', 1), ('old', 2), ('old', 3)"));
    book.exec(QStringLiteral("DELETE FROM main.PRODVIEW WHERE Amount = 3"));
    AddWorkingLines(fixture.session(), QStringLiteral("JH1"), {Line(QStringLiteral("v"), 1, M("1"))});

    UpgradeBook(book, QStringLiteral("1.5"));

    QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM main.PRODVIEW")).toInt(), 2);
    QCOMPARE(
        book.scalar(QStringLiteral("SELECT seq FROM main.sqlite_sequence WHERE name = 'PRODVIEW'")).toInt(),
        3);
    QCOMPARE(CountWorkingLines(book, QStringLiteral("old")), 0);
    AddWorkingLines(fixture.session(), QStringLiteral("JH2"), {Line(QStringLiteral("v"), 1, M("1"))});
    QCOMPARE(book.scalar(QStringLiteral("SELECT COUNT(*) FROM main.PRODVIEW")).toInt(), 2);
}

QTEST_GUILESS_MAIN(TestScratchTables)
#include "tst_scratch_tables.moc"
