// Stock posting: the six single-row routines with their cost rules, the bill drivers, and the
// figures they leave in DEPOTPROD under the book's money and quantity decimals.
#include "bill_helpers.h"

#include "bills/stock_posting.h"
#include "data/connection.h"
#include "data/transaction.h"

#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

// Registers the routine enum with Qt's meta-type system so that routine_data() can use it as a
// column and routine() can read it with QFETCH.
Q_DECLARE_METATYPE(quorlin::StockRoutine)

namespace {

// Expected DEPOTPROD figures after one step of workedExample; the money is kept as text and turned
// into Money through M only when compared.
struct Figures
{
    // Quantity on hand after the step, compared with the row's amount.
    double amount;
    // Expected TotalPrice as text, for example "120.00", parsed with M.
    const char *total;
    // Expected average cost per unit as text, parsed with M.
    const char *cost;
};

} // namespace

// Each test slot builds its own BookFixture, so no test depends on rows left behind by another.
class TestStockPosting : public QObject
{
    Q_OBJECT

private slots:
    void routine_data();
    void routine();
    void workedExample();
    void purchaseIntoFreshRow_data();
    void purchaseIntoFreshRow();
    void twoLinesOfOneVariant();
    void zeroAmountLine();
    void driversFollowTheAtPriceFlag_data();
    void driversFollowTheAtPriceFlag();
    void transferLines();
    void neverASecondRow();
    void driverIsWholeOrNothing();
    void countBillLines();
    void isBillAudited();
};

void TestStockPosting::routine_data()
{
    // The columns are the routine, whether a DEPOTPROD row exists beforehand, and that row's
    // Amount, TotalPrice and Cost (a, t, c), which are used only when hasRow is true. They are
    // followed by the line's quantity and price (q, p), the book's money and quantity decimals,
    // and the figures the row must hold afterwards.
    QTest::addColumn<StockRoutine>("routine");
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<double>("a");
    QTest::addColumn<Money>("t");
    QTest::addColumn<Money>("c");
    QTest::addColumn<double>("q");
    QTest::addColumn<Money>("p");
    QTest::addColumn<int>("hnum");
    QTest::addColumn<int>("pnum");
    QTest::addColumn<double>("expectedAmount");
    QTest::addColumn<Money>("expectedTotal");
    QTest::addColumn<Money>("expectedCost");

    using R = StockRoutine;
    // Fills the starting total and cost of the cases with hasRow false; routine() reads them only
    // when it inserts a row.
    const Money z;
    // Fresh rows: the line's amount (negative for removals), its value at the line price, the price as cost.
    QTest::newRow("buy into empty depot") << R::AddAtPrice << false << 0.0 << z << z << 10.0 << M("5.00") << 2
                                          << 2 << 10.0 << M("50.00") << M("5.00");
    // On a fresh row the sign follows the routine. Removals write -q and -q × p, so 3 at 8.00
    // becomes -3 and -24.00, while the cost is p itself (8.00) and not its negative.
    QTest::newRow("sell what was never held") << R::RemoveAtCost << false << 0.0 << z << z << 3.0 << M("8.00")
                                              << 2 << 2 << -3.0 << M("-24.00") << M("8.00");
    QTest::newRow("purchase return, no row") << R::RemoveAtPrice << false << 0.0 << z << z << 2.0 << M("4.50")
                                             << 2 << 2 << -2.0 << M("-9.00") << M("4.50");
    QTest::newRow("customer return, no row") << R::AddAtCost << false << 0.0 << z << z << 2.0 << M("3.00")
                                             << 2 << 2 << 2.0 << M("6.00") << M("3.00");
    QTest::newRow("transfer in, no row") << R::TransferIn << false << 0.0 << z << z << 4.0 << M("5.00") << 2
                                         << 2 << 4.0 << M("20.00") << M("5.00");
    QTest::newRow("transfer out, no row") << R::TransferOut << false << 0.0 << z << z << 4.0 << M("5.00") << 2
                                          << 2 << -4.0 << M("-20.00") << M("5.00");

    // Existing rows.
    QTest::newRow("buy re-averages") << R::AddAtPrice << true << 10.0 << M("50.00") << M("5.00") << 10.0
                                     << M("7.00") << 2 << 2 << 20.0 << M("120.00") << M("6.00");
    // RemoveAtCost values the 5 removed units at the row's cost of 6.00, so 120.00 - 30.00 =
    // 90.00. The line price of 99.00 has no effect and the cost is unchanged.
    QTest::newRow("sell at cost, price ignored")
        << R::RemoveAtCost << true << 20.0 << M("120.00") << M("6.00") << 5.0 << M("99.00") << 2 << 2 << 15.0
        << M("90.00") << M("6.00");
    // The return is valued at cost as well: 15 + 5 = 20 units at 6.00 gives 120.00, and the line's
    // 1.00 is not used.
    QTest::newRow("customer return at cost") << R::AddAtCost << true << 15.0 << M("90.00") << M("6.00") << 5.0
                                             << M("1.00") << 2 << 2 << 20.0 << M("120.00") << M("6.00");
    // With a zero line the total still becomes amount × cost, 10 × 5.00 = 50.00, instead of
    // keeping the stored 47.00. AddAtCost rewrites the value from the cost rather than adding to
    // it.
    QTest::newRow("at cost re-bases the value")
        << R::AddAtCost << true << 10.0 << M("47.00") << M("5.00") << 0.0 << M("1.00") << 2 << 2 << 10.0
        << M("50.00") << M("5.00");
    // RemoveAtPrice takes 5 × 8.00 = 40.00 off the value, leaving 80.00, and divides by the 15
    // units left. The result, 5.333..., is written at two money decimals as 5.33.
    QTest::newRow("purchase return re-averages")
        << R::RemoveAtPrice << true << 20.0 << M("120.00") << M("6.00") << 5.0 << M("8.00") << 2 << 2 << 15.0
        << M("80.00") << M("5.33");
    // Removing 5 from 2 leaves -3, and the value follows the cost: -3 × 6.00 = -18.00. The cost
    // keeps its positive sign.
    QTest::newRow("sell into negative stock")
        << R::RemoveAtCost << true << 2.0 << M("12.00") << M("6.00") << 5.0 << M("9.00") << 2 << 2 << -3.0
        << M("-18.00") << M("6.00");
    // Exactly zero keeps the cost; under the at-price rules a value may stay behind.
    QTest::newRow("exact zero keeps cost")
        << R::RemoveAtPrice << true << 10.0 << M("50.00") << M("5.00") << 10.0 << M("20.00") << 2 << 2 << 0.0
        << M("-150.00") << M("5.00");
    // At cost, 0 × 5.00 leaves a value of 0.00. In the row above, RemoveAtPrice takes 10 × 20.00 =
    // 200.00 off 50.00 and leaves -150.00 on zero units.
    QTest::newRow("sold to exact zero") << R::RemoveAtCost << true << 10.0 << M("50.00") << M("5.00") << 10.0
                                        << M("9.00") << 2 << 2 << 0.0 << M("0.00") << M("5.00");
    // TransferOut removes at the line price, so 21.00 - 4 × 5.00 = 1.00 stays on zero units. The
    // cost of 5.25 is not recomputed because there is nothing to divide by.
    QTest::newRow("transfer out to exact zero")
        << R::TransferOut << true << 4.0 << M("21.00") << M("5.25") << 4.0 << M("5.00") << 2 << 2 << 0.0
        << M("1.00") << M("5.25");
    // A negative quantity with a positive value: a positive cost, except when a transfer comes in.
    QTest::newRow("negative stock, buy: abs cost")
        << R::AddAtPrice << true << -10.0 << M("-50.00") << M("5.00") << 4.0 << M("20.00") << 2 << 2 << -6.0
        << M("30.00") << M("5.00");
    // This is the same movement as the buy above: -10 + 4 = -6 units and -50.00 + 4 × 20.00 =
    // 30.00, so 30.00 / -6 = -5.00. AddAtPrice stores the magnitude 5.00, while TransferIn stores
    // -5.00.
    QTest::newRow("negative stock, transfer in: sign kept")
        << R::TransferIn << true << -10.0 << M("-50.00") << M("5.00") << 4.0 << M("20.00") << 2 << 2 << -6.0
        << M("30.00") << M("-5.00");
    // 50.00 + 10 × 6.00 = 110.00 over 20 units gives a cost of 5.50.
    QTest::newRow("transfer in re-averages")
        << R::TransferIn << true << 10.0 << M("50.00") << M("5.00") << 10.0 << M("6.00") << 2 << 2 << 20.0
        << M("110.00") << M("5.50");
    // 50.00 - 4 × 6.00 = 26.00 over 6 units gives 4.333..., written as 4.33.
    QTest::newRow("transfer out re-averages") << R::TransferOut << true << 10.0 << M("50.00") << M("5.00")
                                              << 4.0 << M("6.00") << 2 << 2 << 6.0 << M("26.00") << M("4.33");

    // Book decimals: everything written is rounded to them and read back as stored.
    QTest::newRow("HNum 4 keeps four decimals")
        << R::AddAtPrice << true << 3.0 << M("10.00") << M("3.3333") << 3.0 << M("3.3333") << 4 << 2 << 6.0
        << M("19.9999") << M("3.3333");
    // The value is taken from the unrounded price, 3 × 3.40 = 10.20, and only then rounded to 10.
    // The cost 3.40 is written as 3, so the stored value is not amount × stored cost, which would
    // be 9.
    QTest::newRow("HNum 0 writes whole money")
        << R::AddAtPrice << false << 0.0 << z << z << 3.0 << M("3.40") << 0 << 2 << 3.0 << M("10") << M("3");
    // From the stored whole figures, 10 + 1 × 2.00 = 12 over 4 units gives a cost of 3. The next
    // row runs the same movement at two decimals: 10.20 + 2.00 = 12.20, and 12.20 / 4 = 3.05.
    QTest::newRow("HNum 0 from rounded figures") << R::AddAtPrice << true << 3.0 << M("10") << M("3") << 1.0
                                                 << M("2.00") << 0 << 2 << 4.0 << M("12") << M("3");
    QTest::newRow("HNum 2 same movement") << R::AddAtPrice << true << 3.0 << M("10.20") << M("3.40") << 1.0
                                          << M("2.00") << 2 << 2 << 4.0 << M("12.20") << M("3.05");
    // The quantity 2.4 is written as 2, but the value is figured from 2.4: 2.4 × 1.00 = 2.40.
    QTest::newRow("PNum 0 writes whole quantities") << R::AddAtPrice << false << 0.0 << z << z << 2.4
                                                    << M("1.00") << 2 << 0 << 2.0 << M("2.40") << M("1.00");
    // 2 - 0.6 = 1.4 is written as 1, and the value 1.4 × 1.00 = 1.40 again comes from the
    // unrounded amount.
    QTest::newRow("PNum 0 at cost") << R::RemoveAtCost << true << 2.0 << M("2.00") << M("1.00") << 0.6
                                    << M("1.00") << 2 << 0 << 1.0 << M("1.40") << M("1.00");
    // With three quantity decimals, 1 + 0.125 = 1.125 is kept, and AddAtCost values it at the old
    // cost: 1.125 × 2.00 = 2.25.
    QTest::newRow("PNum 3 keeps the fraction")
        << R::AddAtCost << true << 1.0 << M("2.00") << M("2.00") << 0.125 << M("1.00") << 2 << 3 << 1.125
        << M("2.25") << M("2.00");
    // With eight decimals, 1.00 / 3 would be 0.33333333, yet the cost is 0.3333. The quotient is
    // rounded to four decimals before the book's money decimals apply.
    QTest::newRow("round4 before HNum") << R::AddAtPrice << true << 3.0 << M("1.00") << M("0.3333") << 0.0
                                        << M("1.00") << 8 << 8 << 3.0 << M("1.00") << M("0.3333");
}

void TestStockPosting::routine()
{
    QFETCH(StockRoutine, routine);
    QFETCH(bool, hasRow);
    QFETCH(double, a);
    QFETCH(Money, t);
    QFETCH(Money, c);
    QFETCH(double, q);
    QFETCH(Money, p);
    QFETCH(int, hnum);
    QFETCH(int, pnum);
    QFETCH(double, expectedAmount);
    QFETCH(Money, expectedTotal);
    QFETCH(Money, expectedCost);

    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // The decimals are set on the session before posting, because PostStockRoutine takes that
    // session and every expected figure depends on them.
    fixture.session().settings.hnum = hnum;
    fixture.session().settings.pnum = pnum;
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("商品")));
    // The starting row is written straight into DEPOTPROD with raw doubles, bypassing the posting
    // code. Its figures need not agree with each other, for example 47.00 against 10 × 5.00.
    if (hasRow) {
        fixture.book().exec(
            QStringLiteral(
                "INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount,TotalPrice,Cost) VALUES(?,?,?,?,?)"),
            {depot, variant, a, t.toDouble(), c.toDouble()});
    }

    PostStockRoutine(fixture.session(), routine, depot, variant, q, p);

    // An empty optional means no row was made, and QVERIFY stops the case before the row is
    // dereferenced.
    const std::optional<StockFigures> row = StockOf(fixture, depot, variant);
    QVERIFY(row.has_value());
    QCOMPARE(row->amount, expectedAmount);
    QCOMPARE(row->totalPrice, expectedTotal);
    QCOMPARE(row->cost, expectedCost);
    // Whether the routine inserted or updated, exactly one row must exist for this depot and
    // variant afterwards.
    QCOMPARE(StockRowCount(fixture, depot, variant), 1);
}

void TestStockPosting::workedExample()
{
    // Buy 10 at 5.00, buy 10 at 7.00, sell 5: the value follows the cost, the cost stays.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));

    struct Step
    {
        BillKind kind;
        double q;
        const char *p;
        Figures after;
    };
    // Each step saves a whole bill through SaveBill and is checked before the next one. The second
    // purchase averages (50.00 + 70.00) / 20 = 6.00, and the sale at 9.90 takes 5 × 6.00 = 30.00
    // off, leaving 90.00.
    const Step steps[] = {
        {BillKind::Purchase, 10, "5.00", {10, "50.00", "5.00"}},
        {BillKind::Purchase, 10, "7.00", {20, "120.00", "6.00"}},
        {BillKind::Sale, 5, "9.90", {15, "90.00", "6.00"}},
    };
    for (const Step &step : steps) {
        // A fresh header for each step makes three separate bills on the same depot.
        BillHeader header = MakeHeader(fixture, step.kind, depot);
        SaveBill(fixture, step.kind, header, {Line(variant, step.q, M(step.p))});
        const std::optional<StockFigures> row = StockOf(fixture, depot, variant);
        QVERIFY(row.has_value());
        QCOMPARE(row->amount, step.after.amount);
        QCOMPARE(row->totalPrice, M(step.after.total));
        QCOMPARE(row->cost, M(step.after.cost));
    }
}

void TestStockPosting::purchaseIntoFreshRow_data()
{
    QTest::addColumn<bool>("stockedElsewhere");
    QTest::newRow("never stocked anywhere") << false;
    QTest::newRow("stocked only in another depot") << true;
}

void TestStockPosting::purchaseIntoFreshRow()
{
    // Both paths end with the same fresh row; the other depot's row is not touched.
    QFETCH(bool, stockedElsewhere);
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const int other = fixture.addDepot(QStringLiteral("分仓库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));
    // The other depot's row is posted at price: 7 × 3.00 = 21.00, the figures checked at the end.
    if (stockedElsewhere)
        AddStockAtPrice(fixture.session(), other, variant, 7, M("3.00"));

    // The purchase into depot must not pick up the other depot's row or its cost of 3.00; it
    // starts from 4 × 2.50 = 10.00.
    SaveBill(fixture, BillKind::Purchase, MakeHeader(fixture, BillKind::Purchase, depot),
             {Line(variant, 4, M("2.50"))});

    const std::optional<StockFigures> row = StockOf(fixture, depot, variant);
    QVERIFY(row.has_value());
    QCOMPARE(row->amount, 4.0);
    QCOMPARE(row->totalPrice, M("10.00"));
    QCOMPARE(row->cost, M("2.50"));
    if (stockedElsewhere) {
        QCOMPARE(StockOf(fixture, other, variant)->amount, 7.0);
        QCOMPARE(StockOf(fixture, other, variant)->totalPrice, M("21.00"));
    }
}

void TestStockPosting::twoLinesOfOneVariant()
{
    // The second line finds the row the first one made.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));

    // Two lines of the same variant in one bill: the first makes the row, and the second averages
    // it to (50.00 + 70.00) / 20 = 6.00.
    SaveBill(fixture, BillKind::Purchase, MakeHeader(fixture, BillKind::Purchase, depot),
             {Line(variant, 10, M("5.00")), Line(variant, 10, M("7.00"))});
    QCOMPARE(StockRowCount(fixture, depot, variant), 1);
    QCOMPARE(StockOf(fixture, depot, variant)->amount, 20.0);
    QCOMPARE(StockOf(fixture, depot, variant)->totalPrice, M("120.00"));
    QCOMPARE(StockOf(fixture, depot, variant)->cost, M("6.00"));

    // Both sale lines are taken at the 6.00 cost, so (3 + 2) × 6.00 = 30.00 comes off 120.00,
    // whatever their prices of 9.00 and 8.00.
    SaveBill(fixture, BillKind::Sale, MakeHeader(fixture, BillKind::Sale, depot),
             {Line(variant, 3, M("9.00")), Line(variant, 2, M("8.00"))});
    QCOMPARE(StockRowCount(fixture, depot, variant), 1);
    QCOMPARE(StockOf(fixture, depot, variant)->amount, 15.0);
    QCOMPARE(StockOf(fixture, depot, variant)->totalPrice, M("90.00"));
}

void TestStockPosting::zeroAmountLine()
{
    // A line of amount 0 still makes the row, with amount 0 and the line price as cost.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));

    // A sale runs the removal path; with amount 0 the signed quantity and the value are both zero.
    SaveBill(fixture, BillKind::Sale, MakeHeader(fixture, BillKind::Sale, depot),
             {Line(variant, 0, M("5.00"))});
    const std::optional<StockFigures> row = StockOf(fixture, depot, variant);
    QVERIFY(row.has_value());
    QCOMPARE(row->amount, 0.0);
    QCOMPARE(row->totalPrice, Money());
    QCOMPARE(row->cost, M("5.00"));

    // A later zero line neither divides by zero nor changes the cost.
    AddStockAtPrice(fixture.session(), depot, variant, 0, M("9.00"));
    // The amount stays 0, so no new average is taken and the 5.00 cost survives.
    QCOMPARE(StockOf(fixture, depot, variant)->cost, M("5.00"));
}

void TestStockPosting::driversFollowTheAtPriceFlag_data()
{
    // The in column picks PostLinesIn or PostLinesOut, and atPrice is passed through. The last
    // three columns are the row's figures after posting.
    QTest::addColumn<bool>("in");
    QTest::addColumn<bool>("atPrice");
    QTest::addColumn<double>("amount");
    QTest::addColumn<Money>("total");
    QTest::addColumn<Money>("cost");

    // Starting from 10 at 5.00 (value 50.00), a line of 4 at 8.00.
    QTest::newRow("in at price") << true << true << 14.0 << M("82.00") << M("5.86");
    // At cost, the line's 8.00 is ignored: 14 × 5.00 = 70.00.
    QTest::newRow("in at cost") << true << false << 14.0 << M("70.00") << M("5.00");
    // 50.00 - 32.00 = 18.00 over 6 units gives a cost of 3.00.
    QTest::newRow("out at price") << false << true << 6.0 << M("18.00") << M("3.00");
    // 6 × 5.00 = 30.00, and the cost is unchanged.
    QTest::newRow("out at cost") << false << false << 6.0 << M("30.00") << M("5.00");
}

void TestStockPosting::driversFollowTheAtPriceFlag()
{
    QFETCH(bool, in);
    QFETCH(bool, atPrice);
    QFETCH(double, amount);
    QFETCH(Money, total);
    QFETCH(Money, cost);

    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const QString variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")));
    // The starting row is posted at price: 10 units, 50.00, cost 5.00.
    AddStockAtPrice(fixture.session(), depot, variant, 10, M("5.00"));
    // One bill line under 'B1' in STOCKPROD, 4 units at 8 with a total of 32. The drivers are
    // given the table, key column and bill number to find it.
    fixture.book().exec(QStringLiteral("INSERT INTO STOCKPROD(StockID,NewProductID,Amount,Price,TotalPrice) "
                                       "VALUES('B1',?,4,8,32)"),
                        {variant});

    if (in)
        PostLinesIn(fixture.session(), depot, QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
                    QStringLiteral("B1"), atPrice);
    else
        PostLinesOut(fixture.session(), depot, QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
                     QStringLiteral("B1"), atPrice);

    QCOMPARE(StockOf(fixture, depot, variant)->amount, amount);
    QCOMPARE(StockOf(fixture, depot, variant)->totalPrice, total);
    QCOMPARE(StockOf(fixture, depot, variant)->cost, cost);
}

void TestStockPosting::transferLines()
{
    // Into a depot with a row the cost re-averages; into one without, a fresh row at the line price.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int from = fixture.addDepot(QStringLiteral("甲"));
    const int to = fixture.addDepot(QStringLiteral("乙"));
    const QString held = fixture.addVariant(fixture.addProduct(QStringLiteral("已有")));
    const QString fresh = fixture.addVariant(fixture.addProduct(QStringLiteral("新到")));
    AddStockAtPrice(fixture.session(), from, held, 10, M("5.00"));
    AddStockAtPrice(fixture.session(), from, fresh, 10, M("3.00"));
    AddStockAtPrice(fixture.session(), to, held, 10, M("6.00"));
    // Two transfer lines under 'TB1', with no TotalPrice given: 4 at 5 of held and 12 at 3 of
    // fresh.
    fixture.book().exec(QStringLiteral("INSERT INTO SWITCHPROD(SwitchID,NewProductID,Amount,Price) VALUES"
                                       "('TB1',?,4,5),('TB1',?,12,3)"),
                        {held, fresh});

    // One call posts both lines, out of from and into to.
    PostTransferLines(fixture.session(), from, to, QStringLiteral("SWITCHPROD"), QStringLiteral("SwitchID"),
                      QStringLiteral("TB1"));

    // Receiving depot: 60.00 + 4 × 5.00 = 80.00 over 14 units gives 5.714..., written as 5.71.
    QCOMPARE(StockOf(fixture, to, held)->amount, 14.0);
    QCOMPARE(StockOf(fixture, to, held)->totalPrice, M("80.00"));
    QCOMPARE(StockOf(fixture, to, held)->cost, M("5.71"));
    // Sending depot: 50.00 - 20.00 = 30.00 on the 6 units left.
    QCOMPARE(StockOf(fixture, from, held)->amount, 6.0);
    QCOMPARE(StockOf(fixture, from, held)->totalPrice, M("30.00"));
    // Depot to had no row for fresh, so it starts at 12 × 3.00 = 36.00 with the line price as
    // cost.
    QCOMPARE(StockOf(fixture, to, fresh)->amount, 12.0);
    QCOMPARE(StockOf(fixture, to, fresh)->totalPrice, M("36.00"));
    QCOMPARE(StockOf(fixture, to, fresh)->cost, M("3.00"));
    // More than was on hand: the sending depot goes negative, the cost stays positive.
    QCOMPARE(StockOf(fixture, from, fresh)->amount, -2.0);
    // 30.00 - 36.00 = -6.00 on -2 units, so the cost is -6.00 / -2 = 3.00.
    QCOMPARE(StockOf(fixture, from, fresh)->totalPrice, M("-6.00"));
    QCOMPARE(StockOf(fixture, from, fresh)->cost, M("3.00"));
}

void TestStockPosting::neverASecondRow()
{
    // Every routine on every combination of existing and missing rows keeps one row per depot and variant.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int a = fixture.addDepot(QStringLiteral("甲"));
    const int b = fixture.addDepot(QStringLiteral("乙"));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"));
    const QStringList variants{fixture.addVariant(product, QStringLiteral("S")),
                               fixture.addVariant(product, QStringLiteral("M"))};
    // All six routines are run, each twice on every depot and variant pair: four pairs, 48 calls
    // in all.
    const StockRoutine routines[] = {StockRoutine::AddAtPrice, StockRoutine::RemoveAtPrice,
                                     StockRoutine::AddAtCost,  StockRoutine::RemoveAtCost,
                                     StockRoutine::TransferIn, StockRoutine::TransferOut};
    int round = 0;
    for (StockRoutine routine : routines) {
        for (int depot : {a, b}) {
            for (const QString &variant : variants) {
                // ++round % 3 cycles the first quantity through 1, 2 and 0, so zero lines meet
                // several routines. Only the first call on each pair, under AddAtPrice, finds no
                // row; every later call updates it.
                PostStockRoutine(fixture.session(), routine, depot, variant, ++round % 3, M("2.00"));
                PostStockRoutine(fixture.session(), routine, depot, variant, 1, M("3.00"));
            }
        }
    }
    // Counts the DepotID and NewProductID groups that have more than one row; any duplicate makes
    // the count non-zero.
    QCOMPARE(fixture.book()
                 .scalar(QStringLiteral("SELECT count(*) FROM (SELECT DepotID,NewProductID FROM DEPOTPROD "
                                        "GROUP BY DepotID,NewProductID HAVING count(*) > 1) AS doubled"))
                 .toInt(),
             0);
    // Two depots × two variants = 4 rows in all.
    QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOTPROD")).toInt(), 4);

    // The unique index refuses a second row made by any other way.
    QVERIFY_THROWS_EXCEPTION(
        DbError, fixture.book().exec(
                     QStringLiteral("INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount) VALUES(?,?,1)"),
                     {a, variants.first()}));
}

void TestStockPosting::driverIsWholeOrNothing()
{
    // A driver that fails on its third line leaves the first two unposted.
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    const int depot = fixture.addDepot(QStringLiteral("主仓库"));
    const QString product = fixture.addProduct(QStringLiteral("衬衫"));
    // One STOCKPROD line under 'B1' for each of S, M and L, each 1 at 2. With no DEPOTPROD rows
    // yet, every line needs an INSERT.
    for (const char *spec : {"S", "M", "L"}) {
        fixture.book().exec(
            QStringLiteral("INSERT INTO STOCKPROD(StockID,NewProductID,Amount,Price,TotalPrice) "
                           "VALUES('B1',?,1,2,2)"),
            {fixture.addVariant(product, QString::fromLatin1(spec))});
    }
    // The snapshot is taken after the setup rows exist, so the compare below sees only what the
    // driver wrote.
    const QStringList before = BookSnapshot(fixture.book());
    // Makes the third INSERT into DEPOTPROD fail, after the first two lines have been posted.
    FailNthStatement(fixture.book(), QStringLiteral("DEPOTPROD"), QStringLiteral("INSERT"), 3);

    QVERIFY_THROWS_EXCEPTION(DbError, PostLinesIn(fixture.session(), depot, QStringLiteral("STOCKPROD"),
                                                  QStringLiteral("StockID"), QStringLiteral("B1"), true));
    // Equal snapshots mean the rows from the first two lines do not remain after the failure.
    QCOMPARE(BookSnapshot(fixture.book()), before);
}

void TestStockPosting::countBillLines()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // X1 has three lines, two of them for variant 'a'; X2 is a different bill.
    fixture.book().exec(QStringLiteral("INSERT INTO SALEPROD(SaleID,NewProductID,Amount) VALUES('X1','a',1),"
                                       "('X1','b',2),('X1','a',3),('X2','a',1)"));
    // The result is 3, the number of lines. It is neither the 2 distinct variants nor the summed
    // amount of 6.
    QCOMPARE(CountBillLines(fixture.book(), QStringLiteral("SALEPROD"), QStringLiteral("SaleID"),
                            QStringLiteral("X1")),
             3.0);
    // A bill number with no lines gives 0.
    QCOMPARE(CountBillLines(fixture.book(), QStringLiteral("SALEPROD"), QStringLiteral("SaleID"),
                            QStringLiteral("none")),
             0.0);
    // Any error counts as no line.
    QCOMPARE(CountBillLines(fixture.book(), QStringLiteral("NOSUCHTABLE"), QStringLiteral("SaleID"),
                            QStringLiteral("X1")),
             0.0);
    // A table name with a semicolon and further text is another failing case and also gives 0.
    QCOMPARE(CountBillLines(fixture.book(), QStringLiteral("SALEPROD; DROP"), QStringLiteral("SaleID"),
                            QStringLiteral("X1")),
             0.0);
}

void TestStockPosting::isBillAudited()
{
    BookFixture fixture;
    QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
    // Three headers with IsCheck 0, 1 and NULL.
    fixture.book().exec(
        QStringLiteral("INSERT INTO STOCK(ID,IsCheck) VALUES('open',0),('locked',1),('null',NULL)"));
    QVERIFY(!IsBillAudited(fixture.book(), QStringLiteral("STOCK"), QStringLiteral("open")));
    QVERIFY(IsBillAudited(fixture.book(), QStringLiteral("STOCK"), QStringLiteral("locked")));
    // NULL reads as not audited, the same as 0.
    QVERIFY(!IsBillAudited(fixture.book(), QStringLiteral("STOCK"), QStringLiteral("null")));
    // No header: counts as audited, so nobody deletes what is not there.
    QVERIFY(IsBillAudited(fixture.book(), QStringLiteral("STOCK"), QStringLiteral("missing")));
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestStockPosting)
#include "tst_stock_posting.moc"
