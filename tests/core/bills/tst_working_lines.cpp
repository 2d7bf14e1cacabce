// Working lines: the copies between the picker's scratch table, the open bill's working lines and the
// stored lines, and the line total rules.
#include "bill_helpers.h"

#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/refusal.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

// Each test slot builds its own fixture. Lines are grouped by bill numbers such as JH1, S1 or XS1,
// and the tests check that lines under other numbers are left out.
class TestWorkingLines : public QObject
{
    Q_OBJECT

private slots:
    void copyPickedProducts();
    void copyPickedVariants_data();
    void copyPickedVariants();
    void saveWorkingLines_data();
    void saveWorkingLines();
    void loadAndRekey();
    void sumWorkingLines();
    void recalcLineTotal_data();
    void recalcLineTotal();
    void lineTotals();
    void lineGridAndItsEdits();
};

void TestWorkingLines::copyPickedProducts()
{
    // Variants are found or made from product, spec and colour; totals are copied as picked.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const QString shirt = fixture.addProduct(QStringLiteral("衬衫"));
    const QString known = fixture.addVariant(shirt, QStringLiteral("M"), QStringLiteral("红"));
    // Product, spec and colour decide the variant of each PRODTEMP row. Rows two and three share
    // (L, 蓝), and the last row has an empty spec and colour.
    fixture.book().exec(
        QStringLiteral("INSERT INTO PRODTEMP(ProductID,Price,Amount,TotalPrice,Spec,Color) VALUES"
                       "(?,5.5,2,10,'M','红'),(?,3,1,3,'L','蓝'),(?,3,4,12.345,'L','蓝'),"
                       "(?,1,1,1,'','')"),
        {shirt, shirt, shirt, shirt});

    // The returned count is the number of rows copied, 4, not the number of variants made.
    QCOMPARE(CopyPickedProducts(fixture.session(), QStringLiteral("JH1")), 4);

    const QList<BillLine> lines = ReadWorkingLines(fixture.book(), QStringLiteral("JH1"));
    QCOMPARE(lines.size(), 4);
    // The first row's (M, 红) matches the variant made above, so its id is reused.
    QCOMPARE(lines[0].variantId, known);
    QCOMPARE(lines[0].price, M("5.50"));
    QCOMPARE(lines[0].amount, 2.0);
    QCOMPARE(lines[0].totalPrice, M("10.00")); // not recomputed from 2 × 5.50
    QVERIFY(lines[1].variantId != known);
    QCOMPARE(lines[2].variantId, lines[1].variantId); // one variant made for the triple
    QCOMPARE(lines[2].totalPrice, M("12.35"));        // money decimals
    QVERIFY(lines[3].variantId != lines[1].variantId);
    // One variant existed and two were made, for (L, 蓝) and for the empty spec and colour: 3 in
    // all.
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM NEWPRODUCT")).toInt(), 3);
}

void TestWorkingLines::copyPickedVariants_data()
{
    // table and key are the target lines table and its bill-number column; withTotals says whether
    // TotalPrice is copied.
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("withTotals");
    QTest::newRow("bill lines with totals") << QStringLiteral("PRODVIEW") << QStringLiteral("SID") << true;
    QTest::newRow("transfer lines without")
        << QStringLiteral("SWITCHPROD") << QStringLiteral("SwitchID") << false;
}

void TestWorkingLines::copyPickedVariants()
{
    QFETCH(QString, table);
    QFETCH(QString, key);
    QFETCH(bool, withTotals);
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // One quantity decimal turns 1.26 into 1.3; money keeps its default of two decimals.
    fixture.session().settings.pnum = 1;
    // These scratch rows carry variant ids directly instead of product, spec and colour.
    fixture.book().exec(QStringLiteral("INSERT INTO PRODTEMP(NewProductID,Price,Amount,TotalPrice) VALUES"
                                       "('v1',2.345,1.26,2.96),('v2',7,3,20)"));

    QCOMPARE(CopyPickedVariants(fixture.session(), table, key, QStringLiteral("N1"), withTotals), 2);

    // When totals are not copied, the SELECT reads a literal NULL in place of TotalPrice.
    QSqlQuery q = fixture.book().exec(
        QStringLiteral("SELECT NewProductID,Price,Amount,%1 FROM %2 WHERE %3 = 'N1' ORDER BY ID")
            .arg(withTotals ? QStringLiteral("TotalPrice") : QStringLiteral("NULL"), table, key));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("v1"));
    QCOMPARE(q.value(1).toDouble(), 2.35); // HNum 2 (half away from zero)
    QCOMPARE(q.value(2).toDouble(), 1.3);  // PNum 1
    QCOMPARE(q.value(3).isNull(), !withTotals);
    // The total 2.96 is copied as picked, not recomputed from 2.35 × 1.3.
    if (withTotals)
        QCOMPARE(q.value(3).toDouble(), 2.96);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("v2"));
    QVERIFY(!q.next());
}

void TestWorkingLines::saveWorkingLines_data()
{
    QTest::addColumn<int>("hnum");
    QTest::addColumn<int>("pnum");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("total");

    // Working line 2.46 at 3.455, total 8.4993.
    QTest::newRow("default decimals") << 2 << 2 << 2.46 << 3.46 << 8.50;
    // HNum 0 rounds 3.455 to 3 and 8.4993 to 8, while the amount keeps 2.46.
    QTest::newRow("HNum 0") << 0 << 2 << 2.46 << 3.0 << 8.0;
    // PNum 0 writes the amount as 2, yet the total is still 8.50, rounded from the stored 8.4993
    // rather than computed as 2 × 3.46 = 6.92.
    QTest::newRow("PNum 0") << 2 << 0 << 2.0 << 3.46 << 8.50;
    // Four decimals keep every figure exactly as stored.
    QTest::newRow("four decimals") << 4 << 4 << 2.46 << 3.455 << 8.4993;
}

void TestWorkingLines::saveWorkingLines()
{
    QFETCH(int, hnum);
    QFETCH(int, pnum);
    QFETCH(double, amount);
    QFETCH(double, price);
    QFETCH(double, total);
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    fixture.session().settings.hnum = hnum;
    fixture.session().settings.pnum = pnum;
    // S2 belongs to another bill and must not be saved.
    fixture.book().exec(
        QStringLiteral("INSERT INTO PRODVIEW(SID,NewProductID,Amount,Price,TotalPrice,Operator) "
                       "VALUES('S1','v1',2.46,3.455,8.4993,'op'),('S2','v2',1,1,1,NULL)"));

    // The return counts the lines saved for S1: 1.
    QCOMPARE(SaveWorkingLines(fixture.session(), QStringLiteral("SALEPROD"), QStringLiteral("SaleID"),
                              QStringLiteral("S1")),
             1);

    QSqlQuery q = fixture.book().exec(
        QStringLiteral("SELECT SaleID,NewProductID,Amount,Price,TotalPrice,Operator FROM SALEPROD"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("S1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("v1"));
    QCOMPARE(q.value(2).toDouble(), amount);
    QCOMPARE(q.value(3).toDouble(), price);
    QCOMPARE(q.value(4).toDouble(), total);
    // The operator name is carried over with the line.
    QCOMPARE(q.value(5).toString(), QStringLiteral("op"));
    QVERIFY(!q.next());
}

void TestWorkingLines::loadAndRekey()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    fixture.book().exec(
        QStringLiteral("INSERT INTO STOCKPROD(StockID,NewProductID,Amount,Price,TotalPrice,Operator) "
                       "VALUES('JH1','v1',2,3.3333,6.6666,'keeper'),('JH1','v2',1,1,1,NULL),"
                       "('JH2','v3',1,1,1,NULL)"));

    // Stored figures come over as they are, whatever the decimals.
    fixture.session().settings.hnum = 0;
    // JH1 has two stored lines; JH2's line is not loaded.
    QCOMPARE(LoadWorkingLines(fixture.session(), QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
                              QStringLiteral("JH1")),
             2);
    QList<BillLine> lines = ReadWorkingLines(fixture.book(), QStringLiteral("JH1"));
    QCOMPARE(lines.size(), 2);
    // HNum 0 would round this price to 3, so 3.3333 shows the load applies no rounding.
    QCOMPARE(lines[0].price, M("3.3333"));
    QCOMPARE(lines[0].totalPrice, M("6.6666"));
    QCOMPARE(lines[0].operatorName, QStringLiteral("keeper"));
    // A NULL operator reads as an empty name.
    QVERIFY(lines[1].operatorName.isEmpty());

    // Rekeying moves the working lines from JH1 to CT9 rather than copying them.
    RekeyWorkingLines(fixture.book(), QStringLiteral("JH1"), QStringLiteral("CT9"));
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH1")), 0);
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("CT9")), 2);

    // Loading under another number leaves the bill's own working lines alone.
    QCOMPARE(LoadWorkingLines(fixture.session(), QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
                              QStringLiteral("JH2"), QStringLiteral("XS5")),
             1);
    // The stored JH2 line lands under XS5, and no working line is made under JH2.
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("XS5")), 1);
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH2")), 0);

    // ClearWorkingLines takes no bill number and empties PRODVIEW for every bill.
    ClearWorkingLines(fixture.book());
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM PRODVIEW")).toInt(), 0);
}

void TestWorkingLines::sumWorkingLines()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // With no lines the sum is a default Money.
    QCOMPARE(SumWorkingLines(fixture.book(), QStringLiteral("XS1")), Money());
    // None of v1, v2 or v3 was made as a variant in this fixture.
    AddWorkingLines(fixture.session(), QStringLiteral("XS1"),
                    {Line(QStringLiteral("v1"), 3, M("0.10")), Line(QStringLiteral("v2"), 1, M("0.20")),
                     Line(QStringLiteral("v3"), 7, M("1.01"))});
    AddWorkingLines(fixture.session(), QStringLiteral("XS2"), {Line(QStringLiteral("v1"), 1, M("99"))});
    // 3 × 0.10 + 1 × 0.20 + 7 × 1.01 = 0.30 + 0.20 + 7.07 = 7.57; the 99 under XS2 is left out.
    QCOMPARE(SumWorkingLines(fixture.book(), QStringLiteral("XS1")), M("7.57"));
    // A line whose variant is gone still counts.
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("XS1")), 3);
}

void TestWorkingLines::recalcLineTotal_data()
{
    // Price and amount are passed as QVariant, and an invalid QVariant stands for an empty value.
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<Money>("total");

    // The price narrowed to single precision: 1.10 is 1.10000002384...
    QTest::newRow("single-precision price") << QVariant(1.10) << QVariant(123456.7) << M("135802.3729");
    QTest::newRow("plain") << QVariant(2.5) << QVariant(3.0) << M("7.50");
    // 0.33336 is rounded to 0.3334 at four decimals before being multiplied by 1.0.
    QTest::newRow("amount rounded to four decimals") << QVariant(1.0) << QVariant(0.33336) << M("0.3334");
    // Either input empty gives a default Money rather than an error.
    QTest::newRow("empty price") << QVariant() << QVariant(5.0) << Money();
    QTest::newRow("empty amount") << QVariant(5.0) << QVariant() << Money();
    // A negative amount gives a negative total: 2.0 × -1.5 = -3.00.
    QTest::newRow("negative amount") << QVariant(2.0) << QVariant(-1.5) << M("-3.00");
}

void TestWorkingLines::recalcLineTotal()
{
    QFETCH(QVariant, price);
    QFETCH(QVariant, amount);
    QFETCH(Money, total);
    QCOMPARE(RecalcLineTotal(price, amount), total);
}

void TestWorkingLines::lineTotals()
{
    // A new line: the price rounded to four decimals first.
    QCOMPARE(NewLineTotal(3, 0.33336L), M("1.0002"));
    // NewLineTotal keeps the long double price, so 123456.7 × 1.10 gives 135802.37, not the
    // single-precision 135802.3729 of RecalcLineTotal.
    QCOMPARE(NewLineTotal(123456.7, 1.10L), M("135802.37"));
    // An edited line: the floating product into the money column.
    QCOMPARE(EditedLineTotal(3, M("0.3333")), M("0.9999"));
    // A zero amount gives a default Money.
    QCOMPARE(EditedLineTotal(0, M("9.99")), Money());
    // An outgoing line starts at the sale price, or at the cost when that is higher.
    QCOMPARE(OutgoingLinePrice(M("12.00"), M("8.50")), M("12.00"));
    // The cost of 13.25 is higher, so it wins over the sale price of 12.00.
    QCOMPARE(OutgoingLinePrice(M("12.00"), M("13.25")), M("13.25"));
}

void TestWorkingLines::lineGridAndItsEdits()
{
    // The grid lists the lines of one bill with their product; a line whose variant is gone is not listed
    // but still counts. An in-grid edit writes price, amount and the recalculated total of its line only;
    // deleting takes exactly the lines named.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // The products get codes C1 and F1. The shirt variant has spec M and colour 红; the bread
    // variant is made without them.
    const QString shirt = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫"), QStringLiteral("C1")),
                                             QStringLiteral("M"), QStringLiteral("红"));
    const QString bread =
        fixture.addVariant(fixture.addProduct(QStringLiteral("面包"), QStringLiteral("F1")));
    // JH1 gets three lines, the third for an id that names no variant; JH2 gets one bread line.
    AddWorkingLines(
        fixture.session(), QStringLiteral("JH1"),
        {Line(shirt, 1, M("1.10")), Line(bread, 2, M("3")), Line(QStringLiteral("{GONE}"), 1, M("7"))});
    AddWorkingLines(fixture.session(), QStringLiteral("JH2"), {Line(bread, 5, M("3"))});

    // The grid query is run with its own bound values for JH1.
    const ListQuery grid = WorkingLinesQuery(QStringLiteral("JH1"));
    QSqlQuery q = fixture.book().exec(grid.sortedSql(), grid.values);
    QList<int> ids;
    QStringList names;
    while (q.next()) {
        // ids are kept in grid order, so ids[0] is the shirt line and ids[1] the bread line, as
        // the compare of names below confirms.
        ids << q.value(q.record().indexOf(QStringLiteral("ID"))).toInt();
        names << q.value(q.record().indexOf(QStringLiteral("Name"))).toString();
        // Every row must carry each column that WorkingLinesFields names.
        for (const QString &field : WorkingLinesFields())
            QVERIFY2(q.record().indexOf(field) >= 0, qPrintable(field));
    }
    QCOMPARE(names, QStringList({QStringLiteral("衬衫"), QStringLiteral("面包")}));
    // The {GONE} line is missing from the grid but still counted: 3.
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH1")), 3);

    // The edit with price 1.1 and amount 123456.7 returns the same single-precision total that
    // RecalcLineTotal gives: 135802.3729.
    QCOMPARE(WriteWorkingLineEdit(fixture.book(), ids[0], 1.1, 123456.7), M("135802.3729"));
    QList<BillLine> lines = ReadWorkingLines(fixture.book(), QStringLiteral("JH1"));
    QCOMPARE(lines[0].amount, 123456.7);
    QCOMPARE(lines[0].totalPrice, M("135802.3729"));
    // The bread line is untouched and keeps 2 × 3 = 6.
    QCOMPARE(lines[1].totalPrice, M("6"));
    // 135802.3729 + 6 + 7 = 135815.3729; the {GONE} line's 7 is included in the sum.
    QCOMPARE(SumWorkingLines(fixture.book(), QStringLiteral("JH1")), M("135815.3729"));
    // Empty values count as 0.
    QCOMPARE(WriteWorkingLineEdit(fixture.book(), ids[1], QVariant(), 2), Money());

    // Deleting the two ids returns 2; the {GONE} line and JH2's line stay.
    QCOMPARE(DeleteWorkingLines(fixture.book(), {ids[0], ids[1]}), 2);
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH1")), 1);
    QCOMPARE(CountWorkingLines(fixture.book(), QStringLiteral("JH2")), 1);
    // An edit of a deleted id must throw a Refusal with reason Missing instead of writing
    // anything.
    try {
        WriteWorkingLineEdit(fixture.book(), ids[0], 1, 1);
        QFAIL("an edit of a deleted line was written");
    } catch (const Refusal &refusal) {
        QCOMPARE(refusal.reason(), RefusalReason::Missing);
    }
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestWorkingLines)
#include "tst_working_lines.moc"
