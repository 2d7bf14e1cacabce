// Stock counts and direct adjustments: counted quantities overwrite the quantity of one depot's rows;
// an adjustment overwrites quantity, value and cost of one row.
#include "bill_helpers.h"
#include "data/schema.h"

#include "basic/products.h"
#include "basic/variants.h"
#include "data/connection.h"
#include "data/refusal.h"
#include "inventory/stock_adjustment.h"
#include "inventory/stock_count.h"
#include "inventory/stock_list.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <algorithm>
#include <functional>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Two depots: a holds shirt 10 at 2.50 and socks 4 at 1.00, and b holds shirt 7 at 3.00. Every
// test starts from these figures.
struct Counted
{
    BookFixture fixture;
    int a = 0;
    int b = 0;
    QString shirt;
    QString socks;

    Counted()
    {
        // A failed fixture leaves the ids at 0 and the variants empty; each test checks ok()
        // before using them.
        if (!fixture.ok())
            return;
        a = fixture.addDepot(QStringLiteral("甲"));
        b = fixture.addDepot(QStringLiteral("乙"));
        const QString product = fixture.addProduct(QStringLiteral("衬衫"));
        shirt = fixture.addVariant(product, QStringLiteral("M"));
        socks = fixture.addVariant(fixture.addProduct(QStringLiteral("袜子")));
        AddStockAtPrice(fixture.session(), a, shirt, 10, M("2.50"));
        AddStockAtPrice(fixture.session(), a, socks, 4, M("1.00"));
        AddStockAtPrice(fixture.session(), b, shirt, 7, M("3.00"));
    }
    Session &session() { return fixture.session(); }
    // A missing stock row reads as default StockFigures, so a test can compare figures without
    // checking for the row first.
    StockFigures stock(int depot, const QString &variant)
    {
        return StockOf(fixture, depot, variant).value_or(StockFigures{});
    }
};

} // namespace

class TestStockCount : public QObject
{
    Q_OBJECT

private slots:
    void applyCounts();
    void applyWithoutDepotRefused();
    void applyChosenLinesOnly();
    void countedQuantityDecimals();
    void faultInApply();
    void countLines();
    void adjustment_data();
    void adjustment();
    void countListFigures();
    void countListPairsEachLineWithItsDepot_data();
    void countListPairsEachLineWithItsDepot();
    void countListWithoutCost();
};

namespace {

// The count list's rows as "variant DCID SumAmount CheckAmount LoseAmount LoseMoney LoseTotalPrice".
QStringList countRows(Counted &c, const StockListFilter &filter)
{
    const ListQuery list = CountListQuery(c.fixture.book(), filter);
    QSqlQuery q = c.fixture.book().exec(list.sortedSql(), list.values);
    QStringList rows;
    while (q.next()) {
        // Any id other than the shirt's is labelled "socks", so this helper only tells these two
        // variants apart.
        const QString variant = q.value(QStringLiteral("ID")).toString() == c.shirt ? QStringLiteral("shirt")
                                                                                    : QStringLiteral("socks");
        QStringList row{variant};
        for (const char *field : {"SumAmount", "CheckAmount", "LoseAmount", "LoseMoney", "LoseTotalPrice"}) {
            const QVariant value = q.value(QLatin1String(field));
            // A null column prints as "-", which is how hidden cost columns show up in the
            // expected rows.
            row << (value.isNull() ? QStringLiteral("-") : QString::number(value.toDouble(), 'f', 2));
        }
        rows << row.join(u' ');
    }
    return rows;
}

} // namespace

void TestStockCount::countListFigures()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    // The returned line id is later matched against the list's DCID column.
    const int short8 = AddCountLine(c.session(), c.shirt, c.a, 8);
    AddCountLine(c.session(), c.socks, c.a, 4); // as on the books
    AddCountLine(c.session(), c.shirt, c.b, 1);
    StockListFilter filter;
    filter.depotId = c.a;
    // Shirt counted 8 of 10 at 2.50 gives LoseAmount 8 - 10 = -2, LoseMoney -2 × 2.50 = -5.00 and
    // LoseTotalPrice 8 × 2.50 = 20.00. Socks counted 4 of 4 at 1.00 give 0, 0 and 4.00. Depot b's
    // line is filtered out.
    QCOMPARE(countRows(c, filter),
             QStringList({"shirt 10.00 8.00 -2.00 -5.00 20.00", "socks 4.00 4.00 0.00 0.00 4.00"}));
    const ListQuery list = CountListQuery(c.fixture.book(), filter);
    QSqlQuery q = c.fixture.book().exec(list.sortedSql(), list.values);
    QVERIFY(q.next());
    // The list's columns, in number and order, must match CountListFields, compared after
    // SchemaSpelling.
    QCOMPARE(q.record().count(), CountListFields().size());
    for (int i = 0; i < q.record().count(); ++i)
        QCOMPARE(SchemaSpelling(q.record().fieldName(i)), CountListFields().at(i));
    // DCID identifies the count line and DPID the stock row it is compared with; the first row
    // here is the shirt's.
    QCOMPARE(q.value(QStringLiteral("DCID")).toInt(), short8);
    QCOMPARE(q.value(QStringLiteral("DPID")).toInt(), ReadStockRow(c.fixture.book(), c.a, c.shirt)->id);
    QCOMPARE(q.value(QStringLiteral("AvgPrice")).toDouble(), 2.5);
    // SumTotalPrice is the book value 10 × 2.50, independent of the counted quantity.
    QCOMPARE(q.value(QStringLiteral("SumTotalPrice")).toDouble(), 25.0);
}

void TestStockCount::countListPairsEachLineWithItsDepot_data()
{
    QTest::addColumn<int>("depot"); // 0, 1: the first depot (甲), 2: the second (乙)
    QTest::addColumn<bool>("socksOnly");
    QTest::addColumn<QStringList>("rows");
    // Depot a: shirt counted 9 gives -1, -2.50, 9 × 2.50 = 22.50; shirt counted 8 gives -2, -5.00,
    // 20.00; socks counted 5 of 4 give +1, +1.00, 5.00.
    QTest::newRow("one depot") << 1 << false
                               << QStringList{"shirt 10.00 9.00 -1.00 -2.50 22.50",
                                              "shirt 10.00 8.00 -2.00 -5.00 20.00",
                                              "socks 4.00 5.00 1.00 1.00 5.00"};
    // Depot b holds shirt 7 at 3.00, counted 1: 1 - 7 = -6, -6 × 3.00 = -18.00, 1 × 3.00 = 3.00.
    QTest::newRow("the other depot") << 2 << false << QStringList{"shirt 7.00 1.00 -6.00 -18.00 3.00"};
    // Every depot: each line beside its own depot's row, never beside another depot's.
    QTest::newRow("every depot") << 0 << false
                                 << QStringList{"shirt 10.00 9.00 -1.00 -2.50 22.50",
                                                "shirt 10.00 8.00 -2.00 -5.00 20.00",
                                                "socks 4.00 5.00 1.00 1.00 5.00",
                                                "shirt 7.00 1.00 -6.00 -18.00 3.00"};
    // The stock list of a category: the lines of other categories stay unseen.
    QTest::newRow("category") << 1 << true << QStringList{"socks 4.00 5.00 1.00 1.00 5.00"};
}

void TestStockCount::countListPairsEachLineWithItsDepot()
{
    QFETCH(int, depot);
    QFETCH(bool, socksOnly);
    QFETCH(QStringList, rows);
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    AddCountLine(c.session(), c.shirt, c.a, 9);
    AddCountLine(c.session(), c.socks, c.a, 5);
    AddCountLine(c.session(), c.shirt, c.b, 1);
    AddCountLine(c.session(), c.shirt, c.a, 8);
    // Category 5 sits at the root (PID 0); only the socks' product is filed under it.
    c.fixture.book().exec(
        QStringLiteral("INSERT INTO PRODSORT (ID, PID, Caption, SortOrder) VALUES (5, 0, ?, 1)"),
        {QStringLiteral("袜类")});
    SetProductCategories(c.fixture.book(), GetVariantProductID(c.fixture.book(), c.socks),
                         {QStringLiteral("5")});
    StockListFilter filter;
    // 0 means no depot filter.
    filter.depotId = depot == 1 ? c.a : depot == 2 ? c.b : 0;
    if (socksOnly)
        filter.categoryId = 5;
    // Sorted by the key's field (the product number, the same here), then in the order of entry.
    QStringList listed = countRows(c, filter);
    // Both lists are sorted before comparing because the two depot-a shirt lines tie on the sort
    // key.
    std::sort(listed.begin(), listed.end());
    std::sort(rows.begin(), rows.end());
    QCOMPARE(listed, rows);
}

void TestStockCount::countListWithoutCost()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    AddCountLine(c.session(), c.shirt, c.a, 8);
    StockListFilter filter;
    filter.depotId = c.a;
    // With hideCost the money columns come back null, so LoseMoney and LoseTotalPrice print as "-"
    // while the quantities stay.
    filter.hideCost = true;
    QCOMPARE(countRows(c, filter), QStringList({"shirt 10.00 8.00 -2.00 - -"}));
    // The field list without cost drops all four money columns but keeps LoseAmount.
    for (const char *field : {"AvgPrice", "SumTotalPrice", "LoseMoney", "LoseTotalPrice"})
        QVERIFY(!CountListFields(true).contains(QLatin1String(field)));
    QVERIFY(CountListFields(true).contains(QStringLiteral("LoseAmount")));
}

void TestStockCount::applyCounts()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    // Counting 8 of 10 at cost 2.50: the quantity becomes 8, value and cost stay until the next posting.
    AddCountLine(c.session(), c.shirt, c.a, 9);
    AddCountLine(c.session(), c.shirt, c.a, 8); // the later line for the same variant wins
    AddCountLine(c.session(), c.shirt, c.b, 1); // another depot's count
    const QString never = c.fixture.addVariant(c.fixture.addProduct(QStringLiteral("帽子")));
    AddCountLine(c.session(), never, c.a, 5); // no stock row in the depot: nothing to write

    // Three depot-a lines give 2: the two shirt lines each meet a stock row, and the 帽子 line has
    // none.
    QCOMPARE(ApplyStockCounts(c.session(), c.a), 2);

    QCOMPARE(c.stock(c.a, c.shirt).amount, 8.0);
    // The value stays 10 × 2.50 = 25.00 although only 8 are counted, and the cost stays 2.50.
    QCOMPARE(c.stock(c.a, c.shirt).totalPrice, M("25.00"));
    QCOMPARE(c.stock(c.a, c.shirt).cost, M("2.50"));
    QCOMPARE(c.stock(c.a, c.socks).amount, 4.0); // not counted, not changed
    QCOMPARE(c.stock(c.b, c.shirt).amount, 7.0); // the other depot's count waits for that depot
    QCOMPARE(StockRowCount(c.fixture, c.a, never), 0);
    // Applying does not delete the lines; applying again writes the same again.
    QCOMPARE(c.fixture.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOTCHECK")).toInt(), 4);
    QCOMPARE(ApplyStockCounts(c.session(), c.a), 2);
    QCOMPARE(c.stock(c.a, c.shirt).amount, 8.0);

    // The next posting starts from the counted quantity.
    AddStockAtCost(c.session(), c.a, c.shirt, 2, M("9.00"));
    QCOMPARE(c.stock(c.a, c.shirt).amount, 10.0);
    QCOMPARE(c.stock(c.a, c.shirt).totalPrice, M("25.00"));

    // Only depot a's three lines go; depot b's single line remains.
    DeleteDepotCountLines(c.session(), c.a);
    QCOMPARE(c.fixture.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOTCHECK")).toInt(), 1);
}

void TestStockCount::applyWithoutDepotRefused()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    AddCountLine(c.session(), c.shirt, c.a, 8);
    AddCountLine(c.session(), c.shirt, c.b, 1);
    const QStringList before = BookSnapshot(c.fixture.book());
    // The same refusal message is expected from both operations.
    const QString message = QStringLiteral("此操作必须针对某一仓库，请先选择仓库！");
    // Depot 0 is refused both when applying counts and when entering a count line.
    for (const auto &operation : {std::function<void()>([&] { ApplyStockCounts(c.session(), 0); }),
                                  std::function<void()>([&] { AddCountLine(c.session(), c.shirt, 0, 3); })}) {
        try {
            operation();
            // Reached only if the operation returned without throwing.
            QFAIL("not refused");
        } catch (const Refusal &refusal) {
            QCOMPARE(refusal.reason(), RefusalReason::Invalid);
            QCOMPARE(refusal.message(), message);
        }
        // After each refusal the book must be exactly as before.
        QCOMPARE(BookSnapshot(c.fixture.book()), before);
    }
}

void TestStockCount::applyChosenLinesOnly()
{
    // The count list shows only some lines (a category chosen): only those are applied, and lines of
    // another depot are never applied even when listed.
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    const int shirtLine = AddCountLine(c.session(), c.shirt, c.a, 8);
    AddCountLine(c.session(), c.socks, c.a, 1);
    const int otherDepot = AddCountLine(c.session(), c.shirt, c.b, 2);

    // Two line ids are passed but only 1 is applied, because otherDepot's line belongs to depot b.
    QCOMPARE(ApplyStockCounts(c.session(), c.a, {shirtLine, otherDepot}), 1);
    QCOMPARE(c.stock(c.a, c.shirt).amount, 8.0);
    // The socks line was not chosen, so the socks keep 4.
    QCOMPARE(c.stock(c.a, c.socks).amount, 4.0);
    QCOMPARE(c.stock(c.b, c.shirt).amount, 7.0);

    // Deleting by id ignores the depot: both chosen lines go, leaving only the socks line.
    DeleteCountLines(c.session(), {shirtLine, otherDepot});
    QCOMPARE(c.fixture.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOTCHECK")).toInt(), 1);
}

void TestStockCount::countedQuantityDecimals()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    // With pnum 0 the entered 7.6 is stored as 8.
    c.session().settings.pnum = 0;
    const int line = AddCountLine(c.session(), c.shirt, c.a, 7.6);
    QCOMPARE(c.fixture.book()
                 .scalar(QStringLiteral("SELECT CheckAmount FROM DEPOTCHECK WHERE ID = ?"), {line})
                 .toDouble(),
             8.0);
    // A negative counted amount is accepted; -2.4 ends as -2 in the stock row.
    SetCountedAmount(c.session(), line, -2.4);
    ApplyStockCounts(c.session(), c.a);
    QCOMPARE(c.stock(c.a, c.shirt).amount, -2.0);
}

void TestStockCount::faultInApply()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    AddCountLine(c.session(), c.shirt, c.a, 8);
    AddCountLine(c.session(), c.socks, c.a, 1);
    const QStringList before = BookSnapshot(c.fixture.book());
    // The second UPDATE of DEPOTPROD fails after the first one has run; the unchanged snapshot
    // shows the first write is undone too.
    FailNthStatement(c.fixture.book(), QStringLiteral("DEPOTPROD"), QStringLiteral("UPDATE"), 2);

    QVERIFY_THROWS_EXCEPTION(DbError, ApplyStockCounts(c.session(), c.a));
    QCOMPARE(BookSnapshot(c.fixture.book()), before);
}

void TestStockCount::countLines()
{
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    // The session's operator name must land in the line's Operator column.
    c.session().values.operatorName = QStringLiteral("盘点员");
    const int line = AddCountLine(c.session(), c.socks, c.a, 3.25);
    QSqlQuery q = c.fixture.book().exec(
        QStringLiteral("SELECT NewProductID,CheckAmount,DepotID,Operator FROM DEPOTCHECK WHERE ID = ?"),
        {line});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), c.socks);
    // 3.25 is stored as entered under the fixture's settings.
    QCOMPARE(q.value(1).toDouble(), 3.25);
    QCOMPARE(q.value(2).toInt(), c.a);
    QCOMPARE(q.value(3).toString(), QStringLiteral("盘点员"));
}

void TestStockCount::adjustment_data()
{
    QTest::addColumn<int>("hnum");
    QTest::addColumn<int>("pnum");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<Money>("price");
    QTest::addColumn<double>("amount");
    QTest::addColumn<Money>("total");
    QTest::addColumn<Money>("cost");

    QTest::newRow("quantity 0 keeps the entered cost")
        << 2 << 2 << 0.0 << M("7.77") << 0.0 << Money() << M("7.77");
    QTest::newRow("negative quantity") << 2 << 2 << -3.0 << M("2.00") << -3.0 << M("-6.00") << M("2.00");
    // The quantity 2.4 is stored as 2 and the cost 3.456 as 3.46. The total 8.29 is 2.4 × 3.456 =
    // 8.2944 rounded, not 2 × 3.456.
    QTest::newRow("HNum 2, PNum 0") << 2 << 0 << 2.4 << M("3.456") << 2.0 << M("8.29") << M("3.46");
    QTest::newRow("cost as entered") << 2 << 2 << 3.0 << M("1.00") << 3.0 << M("3.00") << M("1.00");
}

void TestStockCount::adjustment()
{
    QFETCH(int, hnum);
    QFETCH(int, pnum);
    QFETCH(double, quantity);
    QFETCH(Money, price);
    QFETCH(double, amount);
    QFETCH(Money, total);
    QFETCH(Money, cost);
    Counted c;
    QVERIFY2(c.fixture.ok(), qPrintable(c.fixture.error()));
    // hnum and pnum are set before the write, since the expected figures depend on them.
    c.session().settings.hnum = hnum;
    c.session().settings.pnum = pnum;
    // The adjusted row is the shirt in depot a.
    const int row = ReadStockRow(c.fixture.book(), c.a, c.shirt)->id;

    QVERIFY(WriteStockAdjustment(c.session(), row, quantity, price));

    QCOMPARE(c.stock(c.a, c.shirt).amount, amount);
    QCOMPARE(c.stock(c.a, c.shirt).totalPrice, total);
    QCOMPARE(c.stock(c.a, c.shirt).cost, cost);
    // The socks row in the same depot is untouched.
    QCOMPARE(c.stock(c.a, c.socks).amount, 4.0);
    // An adjustment writes no XLOG line.
    QCOMPARE(c.fixture.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG")).toInt(), 0);
    // A stock row id that does not exist gives false instead of throwing.
    QVERIFY(!WriteStockAdjustment(c.session(), 9999, quantity, price));
}

QTEST_GUILESS_MAIN(TestStockCount)
#include "tst_stock_count.moc"
