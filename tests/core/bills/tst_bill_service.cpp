// The bill services: saving new and edited bills of every kind, deleting, the returned-sale outcomes,
// the audit toggle and the prefilled copies; each whole or not at all.
#include "bill_helpers.h"

#include "bills/bill_numbers.h"
#include "bills/bill_service.h"
#include "data/connection.h"
#include "data/refusal.h"

#include <QDate>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

// Registers the two enums with Qt's meta-type system so they can serve as QTest data columns and
// be read back with QFETCH.
Q_DECLARE_METATYPE(quorlin::BillKind)
Q_DECLARE_METATYPE(quorlin::ReturnedSaleChoice)

namespace {

// A book with one product variant holding 10 at 5.00 (value 50.00) in depot A; depot B is empty.
struct Book
{
    // Owns the book and the session; every helper below reads from the book or writes through it.
    BookFixture fixture;
    // The depot ids stay 0 when the fixture fails, and each test checks fixture.ok() before using
    // them. 0 is also the value the refusal tests put into a header to mean that no depot is
    // chosen.
    int depotA = 0;
    int depotB = 0;
    QString variant;

    // Returns early on a failed fixture instead of throwing, so the test can report
    // fixture.error() through QVERIFY2.
    Book()
    {
        if (!fixture.ok())
            return;
        depotA = fixture.addDepot(QStringLiteral("甲仓"));
        depotB = fixture.addDepot(QStringLiteral("乙仓"));
        variant = fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")), QStringLiteral("M"),
                                     QStringLiteral("红"));
        // The opening 10 at 5.00 in depot A is the starting point of every expected stock figure
        // in the tests.
        AddStockAtPrice(fixture.session(), depotA, variant, 10, M("5.00"));
    }
    Session &session() { return fixture.session(); }
    Connection &book() { return fixture.book(); }
    // A variant with no stock row in the depot reads as a default-built StockFigures rather than
    // an empty optional, so depot B can be read before anything is posted there.
    StockFigures stock(int depot) { return StockOf(fixture, depot, variant).value_or(StockFigures{}); }
    // Returns the remarks in ID order, so last() is always the newest entry.
    QStringList log()
    {
        QStringList texts;
        QSqlQuery q = book().exec(QStringLiteral("SELECT Remark FROM XLOG ORDER BY ID"));
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }
    // The table and column names are pasted into the SQL text and only the value is bound, so the
    // names must be ones the test supplies itself.
    int count(const QString &table, const QString &column, const QString &value)
    {
        return book()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, column), {value})
            .toInt();
    }
};

void addKindColumn()
{
    QTest::addColumn<BillKind>("kind");
}

// These are the four bill kinds that share one set of save, edit and delete services; transfers
// are not among them.
void addKindRows()
{
    QTest::newRow("purchase") << BillKind::Purchase;
    QTest::newRow("purchase return") << BillKind::PurchaseReturn;
    QTest::newRow("sale") << BillKind::Sale;
    QTest::newRow("customer return") << BillKind::CustomerReturn;
}

// Runs the operation and returns the Refusal it throws. If nothing is thrown, it returns a
// placeholder whose message "<no refusal>" matches none of the expected messages, so the test's
// comparisons catch the missing refusal. Exceptions of other types are not caught and pass
// through.
template <typename F> Refusal refusalOf(F &&operation)
{
    try {
        operation();
    } catch (const Refusal &refusal) {
        return refusal;
    }
    return Refusal(RefusalReason::Invalid, QStringLiteral("<no refusal>"));
}

} // namespace

// Each fault test pairs FailNthStatement with a BookSnapshot taken before the call. An equal
// snapshot after the DbError shows the failed operation left no trace, and the rerun after
// StopFailing shows the book is still usable.
class TestBillService : public QObject
{
    Q_OBJECT

private slots:
    void saveNewBill_data();
    void saveNewBill();
    void saveRefusedWhenIncomplete_data();
    void saveRefusedWhenIncomplete();
    void editWithoutChange_data();
    void editWithoutChange();
    void editWithDepotChange();
    void editRefusedWhenAuditedOrMissing();
    void deleteBill_data();
    void deleteBill();
    void deleteRefusedWhenAudited_data();
    void deleteRefusedWhenAudited();
    void returnFromSale_data();
    void returnFromSale();
    void returnFromAuditedSaleRefused();
    void auditToggle();
    void copyBillAsNew_data();
    void copyBillAsNew();
    void faultInNewBillSave_data();
    void faultInNewBillSave();
    void faultInEditedBillSave_data();
    void faultInEditedBillSave();
    void faultInDelete_data();
    void faultInDelete();
    void faultInReturnFromSale();
};

// Each row saves the same line. Purchases take stock in at the line price: 14 worth 82.00, cost
// 82.00 / 14 = 5.857, kept as 5.86. Purchase returns take it out at price: 6 worth 50.00 − 32.00 =
// 18.00, cost 3.00. Sales and customer returns move it at the 5.00 cost: 6 worth 30.00 or 14 worth
// 70.00, cost unchanged.
void TestBillService::saveNewBill_data()
{
    addKindColumn();
    QTest::addColumn<double>("amount");
    QTest::addColumn<Money>("total");
    QTest::addColumn<Money>("cost");
    // The expected log text is kept word for word per kind, with %1 standing for the bill number.
    QTest::addColumn<QString>("logText");

    // A line of 4 at 8.00 against 10 at 5.00 on hand.
    QTest::newRow("purchase") << BillKind::Purchase << 14.0 << M("82.00") << M("5.86")
                              << QStringLiteral("增加采购单 %1,共 1.00 个商品");
    QTest::newRow("purchase return") << BillKind::PurchaseReturn << 6.0 << M("18.00") << M("3.00")
                                     << QStringLiteral("增加采购退货单 %1,共 1.00 种商品");
    QTest::newRow("sale") << BillKind::Sale << 6.0 << M("30.00") << M("5.00")
                          << QStringLiteral("增加销售单 %1,共 1.00 种商品");
    QTest::newRow("customer return") << BillKind::CustomerReturn << 14.0 << M("70.00") << M("5.00")
                                     << QStringLiteral("增加顾客退货单 %1,共 1.00 种商品");
}

void TestBillService::saveNewBill()
{
    QFETCH(BillKind, kind);
    QFETCH(double, amount);
    QFETCH(Money, total);
    QFETCH(Money, cost);
    QFETCH(QString, logText);

    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const BillKindInfo &info = billKindInfo(kind);
    // MakeHeader has already drawn a number for the kind, which the prefix check confirms. Due,
    // payment and the external number are set here so that the round trip can be checked.
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    header.due = M("32.00");
    header.payment = M("30.50");
    header.externalNumber = QStringLiteral("EXT-7");
    QVERIFY(header.id.startsWith(info.prefix));

    // The save returns the number of lines posted, not their quantity: 1.0 here for one line of 4,
    // and 2.0 in editWithoutChange for lines of 4 and 1.5.
    QCOMPARE(SaveBill(b.fixture, kind, header, {Line(b.variant, 4, M("8.00"))}), 1.0);

    QCOMPARE(b.stock(b.depotA).amount, amount);
    QCOMPARE(b.stock(b.depotA).totalPrice, total);
    QCOMPARE(b.stock(b.depotA).cost, cost);

    // Reads the header back from the kind's own table; every field set above has to survive the
    // round trip.
    const std::optional<BillHeader> stored = LoadBillHeader(b.book(), kind, header.id);
    QVERIFY(stored.has_value());
    QCOMPARE(stored->date, header.date);
    QCOMPARE(stored->depotId, b.depotA);
    QCOMPARE(stored->partnerId, header.partnerId);
    QCOMPARE(stored->employeeId, header.employeeId);
    QCOMPARE(stored->due, M("32.00"));
    QCOMPARE(stored->payment, M("30.50"));
    QCOMPARE(stored->externalNumber, QStringLiteral("EXT-7"));
    QCOMPARE(stored->remark, header.remark);
    QCOMPARE(stored->operatorName, QStringLiteral("tester"));
    // A newly saved bill is stored unaudited.
    QVERIFY(!stored->isChecked);

    // The line table and key column both come from billKindInfo, so the test needs no table names
    // of its own for each kind.
    const QList<BillLine> lines = ReadBillLines(b.book(), info.lineTable, info.keyColumn, header.id);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().variantId, b.variant);
    QCOMPARE(lines.first().amount, 4.0);
    QCOMPARE(lines.first().price, M("8.00"));
    // 4 × 8.00 = 32.00.
    QCOMPARE(lines.first().totalPrice, M("32.00"));

    // Exactly one log entry, so the opening stock wrote none and the save wrote one.
    QCOMPARE(b.log(), QStringList{logText.arg(header.id)});
    // The working lines stay until the next bill window opens.
    QCOMPARE(CountWorkingLines(b.book(), header.id), 1);
}

// Each row blanks one required part of an otherwise complete bill. The partner message names a
// supplier for purchases and a client for sales.
void TestBillService::saveRefusedWhenIncomplete_data()
{
    QTest::addColumn<BillKind>("kind");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");

    QTest::newRow("supplier") << BillKind::Purchase << QStringLiteral("partner")
                              << QStringLiteral("供应商名称不能为空，请选择正确的供应商。");
    QTest::newRow("client") << BillKind::Sale << QStringLiteral("partner")
                            << QStringLiteral("客户名称不能为空，请选择正确的客户。");
    QTest::newRow("depot") << BillKind::Sale << QStringLiteral("depot")
                           << QStringLiteral("仓库名称不能为空，请选择正确的仓库。");
    QTest::newRow("employee") << BillKind::PurchaseReturn << QStringLiteral("employee")
                              << QStringLiteral("经办人不能为空，请选择正确的经办人。");
    QTest::newRow("lines") << BillKind::CustomerReturn << QStringLiteral("lines")
                           << QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。");
}

void TestBillService::saveRefusedWhenIncomplete()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, missing);
    QFETCH(QString, message);

    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    // Setting an id to 0 is how a header says that nothing is chosen.
    if (missing == QLatin1String("partner"))
        header.partnerId = 0;
    else if (missing == QLatin1String("depot"))
        header.depotId = 0;
    else if (missing == QLatin1String("employee"))
        header.employeeId = 0;
    // Only the "lines" row leaves the working lines empty; every other row gets one line, so only
    // the blanked field can cause the refusal.
    if (missing != QLatin1String("lines"))
        AddWorkingLines(b.session(), header.id, {Line(b.variant, 1, M("1.00"))});
    // CheckBillForSave only returns the message, without saving. SaveNewBill must then refuse with
    // that same text.
    QCOMPARE(CheckBillForSave(b.book(), kind, header), message);

    const QStringList before = BookSnapshot(b.book());
    const Refusal refusal = refusalOf([&] { SaveNewBill(b.session(), kind, header); });
    QCOMPARE(refusal.reason(), RefusalReason::Invalid);
    QCOMPARE(refusal.message(), message);
    // An equal snapshot shows the refusal happened before anything was written.
    QCOMPARE(BookSnapshot(b.book()), before);
}

void TestBillService::editWithoutChange_data()
{
    addKindColumn();
    addKindRows();
}

void TestBillService::editWithoutChange()
{
    // Reversing and re-posting the same lines leaves the quantities as they were; at cost the value is
    // quantity × cost, at price the value comes back (up to the money decimals).
    QFETCH(BillKind, kind);
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const BillKindInfo &info = billKindInfo(kind);
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    // Two lines of 4 at 8.00 and 1.5 at 6.60 give a fractional quantity to the at-cost check
    // below. For a sale, 10 − 5.5 = 4.5 at 5.00 is 22.50; for a customer return, 15.5 at 5.00 is
    // 77.50.
    SaveBill(b.fixture, kind, header, {Line(b.variant, 4, M("8.00")), Line(b.variant, 1.5, M("6.60"))});
    const StockFigures saved = b.stock(b.depotA);
    const QList<BillLine> savedLines = ReadBillLines(b.book(), info.lineTable, info.keyColumn, header.id);

    // What the bill window does: empty the working lines, load the stored ones, save.
    ClearWorkingLines(b.book());
    // Copies the stored lines back into working lines under the bill's number; SaveEditedBill
    // takes the new lines from there.
    LoadWorkingLines(b.session(), info.lineTable, info.keyColumn, header.id);
    // Returns 2.0 for the two lines posted again.
    QCOMPARE(SaveEditedBill(b.session(), kind, header), 2.0);

    const StockFigures edited = b.stock(b.depotA);
    QCOMPARE(edited.amount, saved.amount);
    QCOMPARE(edited.totalPrice, saved.totalPrice);
    QCOMPARE(edited.cost, saved.cost);
    // Only the at-cost kinds must have a value equal to quantity × cost, rounded to four places.
    // At-price kinds keep whatever value the prices left.
    if (!info.atPrice)
        QCOMPARE(edited.totalPrice,
                 round4(static_cast<long double>(edited.amount) * edited.cost.toLongDouble()));

    const QList<BillLine> lines = ReadBillLines(b.book(), info.lineTable, info.keyColumn, header.id);
    QCOMPARE(lines.size(), savedLines.size());
    for (int i = 0; i < lines.size(); ++i) {
        QCOMPARE(lines[i].variantId, savedLines[i].variantId);
        QCOMPARE(lines[i].amount, savedLines[i].amount);
        QCOMPARE(lines[i].price, savedLines[i].price);
        QCOMPARE(lines[i].totalPrice, savedLines[i].totalPrice);
    }
    // One entry for the save and one for the edit. The edit's text matches what BillSaveLogText
    // builds for this kind and number with a line count of 2.
    QCOMPARE(b.log().size(), 2);
    QCOMPARE(b.log().last(), BillSaveLogText(kind, header.id, 2));
    // Reversing and reposting leave the variant with a single stock row rather than adding a
    // second one.
    QCOMPARE(b.count(QStringLiteral("DEPOTPROD"), QStringLiteral("NewProductID"), b.variant), 1);
}

void TestBillService::editWithDepotChange()
{
    // The stored lines leave the depot they were posted to; the new lines go into the new depot.
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader header = MakeHeader(b.fixture, BillKind::Purchase, b.depotA);
    SaveBill(b.fixture, BillKind::Purchase, header, {Line(b.variant, 4, M("8.00"))});
    // 10 + 4 = 14 in A after the purchase.
    QCOMPARE(b.stock(b.depotA).amount, 14.0);

    ClearWorkingLines(b.book());
    AddWorkingLines(b.session(), header.id, {Line(b.variant, 6, M("8.00"))});
    header.depotId = b.depotB;
    SaveEditedBill(b.session(), BillKind::Purchase, header);

    // The edit's 6 at 8.00 land in B, so A drops back to the opening 10 worth 50.00, and B holds 6
    // worth 48.00 at a cost of 8.00.
    QCOMPARE(b.stock(b.depotA).amount, 10.0);
    QCOMPARE(b.stock(b.depotA).totalPrice, M("50.00"));
    QCOMPARE(b.stock(b.depotA).cost, M("5.00"));
    QCOMPARE(b.stock(b.depotB).amount, 6.0);
    QCOMPARE(b.stock(b.depotB).totalPrice, M("48.00"));
    QCOMPARE(b.stock(b.depotB).cost, M("8.00"));
    QCOMPARE(LoadBillHeader(b.book(), BillKind::Purchase, header.id)->depotId, b.depotB);

    // And back again, this time for a sale at cost.
    BillHeader sale = MakeHeader(b.fixture, BillKind::Sale, b.depotB);
    // SaveBill leaves the sale's working lines in place, so changing only depotId and saving edits
    // the same 2 lines. Moving them returns 2 to B at its 8.00 cost (32.00 + 16.00 = 48.00) and
    // takes 2 from A at 5.00 (10 − 2 = 8, worth 40.00).
    SaveBill(b.fixture, BillKind::Sale, sale, {Line(b.variant, 2, M("9.00"))});
    QCOMPARE(b.stock(b.depotB).amount, 4.0);
    sale.depotId = b.depotA;
    SaveEditedBill(b.session(), BillKind::Sale, sale);
    QCOMPARE(b.stock(b.depotB).amount, 6.0);
    QCOMPARE(b.stock(b.depotB).totalPrice, M("48.00"));
    QCOMPARE(b.stock(b.depotA).amount, 8.0);
    QCOMPARE(b.stock(b.depotA).totalPrice, M("40.00"));
}

void TestBillService::editRefusedWhenAuditedOrMissing()
{
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader header = MakeHeader(b.fixture, BillKind::Sale, b.depotA);
    SaveBill(b.fixture, BillKind::Sale, header, {Line(b.variant, 4, M("8.00"))});
    // Once audited, the bill is closed to edits.
    SetBillAudited(b.session(), BillKind::Sale, header.id, true);

    const QStringList before = BookSnapshot(b.book());
    // The depot change exists only in the in-memory header; the refusal has to come before any
    // stock moves.
    header.depotId = b.depotB;
    Refusal refusal = refusalOf([&] { SaveEditedBill(b.session(), BillKind::Sale, header); });
    QCOMPARE(refusal.reason(), RefusalReason::Audited);
    QCOMPARE(BookSnapshot(b.book()), before);

    // A header whose number was never saved. It gets working lines, so the only possible cause of
    // the refusal is the missing stored bill.
    BillHeader gone = MakeHeader(b.fixture, BillKind::Sale, b.depotA);
    AddWorkingLines(b.session(), gone.id, {Line(b.variant, 1, M("1.00"))});
    // The snapshot is taken after the working lines are added, so it covers only what the refused
    // edit itself could have written.
    const QStringList beforeMissing = BookSnapshot(b.book());
    refusal = refusalOf([&] { SaveEditedBill(b.session(), BillKind::Sale, gone); });
    QCOMPARE(refusal.reason(), RefusalReason::Missing);
    QCOMPARE(BookSnapshot(b.book()), beforeMissing);
}

void TestBillService::deleteBill_data()
{
    addKindColumn();
    QTest::addColumn<QString>("logText");
    QTest::newRow("purchase") << BillKind::Purchase << QStringLiteral("删除采购单 %1");
    QTest::newRow("purchase return") << BillKind::PurchaseReturn << QStringLiteral("删除采购退货单 %1");
    QTest::newRow("sale") << BillKind::Sale << QStringLiteral("删除销售单 %1");
    QTest::newRow("customer return") << BillKind::CustomerReturn << QStringLiteral("删除客户退货单 %1");
}

void TestBillService::deleteBill()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, logText);
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const BillKindInfo &info = billKindInfo(kind);
    // Uses depot B, stocked below with the same 10 at 5.00, so the delete can be checked apart
    // from depot A.
    BillHeader header = MakeHeader(b.fixture, kind, b.depotB);
    AddStockAtPrice(b.session(), b.depotB, b.variant, 10, M("5.00"));
    SaveBill(b.fixture, kind, header, {Line(b.variant, 4, M("8.00"))});
    // The save has to have changed B's stock, or restoring 10 below would prove nothing.
    QVERIFY(b.stock(b.depotB).amount != 10.0);

    DeleteBill(b.session(), kind, header.id);

    // The stock the bill moved is back in its own depot; the other depot is untouched.
    QCOMPARE(b.stock(b.depotB).amount, 10.0);
    QCOMPARE(b.stock(b.depotB).totalPrice, M("50.00"));
    QCOMPARE(b.stock(b.depotB).cost, M("5.00"));
    QCOMPARE(b.stock(b.depotA).amount, 10.0);
    QVERIFY(!LoadBillHeader(b.book(), kind, header.id).has_value());
    // The bill's stored lines are removed together with its header.
    QCOMPARE(b.count(info.lineTable, info.keyColumn, header.id), 0);
    QCOMPARE(b.log().last(), logText.arg(header.id));
    // The save and the delete are the only two log entries.
    QCOMPARE(b.log().size(), 2);
}

void TestBillService::deleteRefusedWhenAudited_data()
{
    addKindColumn();
    addKindRows();
}

void TestBillService::deleteRefusedWhenAudited()
{
    QFETCH(BillKind, kind);
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    SaveBill(b.fixture, kind, header, {Line(b.variant, 4, M("8.00"))});
    SetBillAudited(b.session(), kind, header.id, true);

    // From here on, every refused call must leave the book equal to this snapshot.
    const QStringList before = BookSnapshot(b.book());
    Refusal refusal = refusalOf([&] { DeleteBill(b.session(), kind, header.id); });
    QCOMPARE(refusal.reason(), RefusalReason::Audited);
    QCOMPARE(refusal.message(), QStringLiteral("当前单据已经审核过,不能进行删除操作。"));
    QCOMPARE(BookSnapshot(b.book()), before);

    // A bill whose header is gone counts as audited.
    refusal = refusalOf([&] { DeleteBill(b.session(), kind, QStringLiteral("JH000000000000")); });
    QCOMPARE(refusal.message(), QStringLiteral("当前单据已经审核过,不能进行删除操作。"));
    QCOMPARE(BookSnapshot(b.book()), before);

    // Un-audited, it can go.
    SetBillAudited(b.session(), kind, header.id, false);
    DeleteBill(b.session(), kind, header.id);
    // The delete puts depot A back to the opening 10.
    QCOMPARE(b.stock(b.depotA).amount, 10.0);
}

// Deleting the sale also undoes its 4, so 6 + 4 + 4 = 14, with a third log entry for the deletion.
// Marking the sale audited or keeping it gives 6 + 4 = 10 and two entries.
void TestBillService::returnFromSale_data()
{
    QTest::addColumn<ReturnedSaleChoice>("choice");
    QTest::addColumn<bool>("saleRemains");
    QTest::addColumn<bool>("saleAudited");
    QTest::addColumn<double>("amount");
    QTest::addColumn<int>("logLines");

    // Sale of 4 from 10 on hand (6 left); the return brings 4 back.
    QTest::newRow("delete the sale") << ReturnedSaleChoice::DeleteSale << false << false << 14.0 << 3;
    QTest::newRow("mark the sale audited")
        << ReturnedSaleChoice::MarkSaleAudited << true << true << 10.0 << 2;
    QTest::newRow("keep the sale") << ReturnedSaleChoice::KeepSale << true << false << 10.0 << 2;
}

void TestBillService::returnFromSale()
{
    QFETCH(ReturnedSaleChoice, choice);
    QFETCH(bool, saleRemains);
    QFETCH(bool, saleAudited);
    QFETCH(double, amount);
    QFETCH(int, logLines);

    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader sale = MakeHeader(b.fixture, BillKind::Sale, b.depotA);
    SaveBill(b.fixture, BillKind::Sale, sale, {Line(b.variant, 4, M("8.00"))});
    QCOMPARE(b.stock(b.depotA).amount, 6.0);

    // The whole-bill return: a new customer return prefilled with the sale's lines.
    ClearWorkingLines(b.book());
    // The return starts as a copy of the sale's header, keeping its depot, partner and employee.
    // Only the number is new, drawn with the XT prefix by CopyBillAsNew.
    BillHeader back = sale;
    back.id = CopyBillAsNew(b.session(), BillKind::Sale, sale.id, BillKind::CustomerReturn);
    back.remark = QStringLiteral("客户退货单据");
    QVERIFY(back.id.startsWith(QLatin1String("XT")));
    QCOMPARE(CountWorkingLines(b.book(), back.id), 1);

    // Saves the return and applies the choice to the sale in one call, returning 1.0 for the
    // single line.
    QCOMPARE(SaveReturnFromSale(b.session(), back, sale.id, choice), 1.0);

    const std::optional<BillHeader> stored = LoadBillHeader(b.book(), BillKind::Sale, sale.id);
    QCOMPARE(stored.has_value(), saleRemains);
    if (stored) {
        QCOMPARE(stored->isChecked, saleAudited);
        // Marking the sale audited sets only the flag.
        QVERIFY(stored->checkOperator.isEmpty());
    }
    QCOMPARE(b.count(QStringLiteral("SALEPROD"), QStringLiteral("SaleID"), sale.id), saleRemains ? 1 : 0);
    QCOMPARE(b.stock(b.depotA).amount, amount);
    // Returned stock comes back at cost, so the cost stays 5.00 whatever the choice.
    QCOMPARE(b.stock(b.depotA).cost, M("5.00"));
    QVERIFY(LoadBillHeader(b.book(), BillKind::CustomerReturn, back.id).has_value());
    QCOMPARE(b.log().size(), logLines);
    if (choice == ReturnedSaleChoice::DeleteSale)
        QCOMPARE(b.log().at(1), QStringLiteral("删除销售单 %1").arg(sale.id));
    QCOMPARE(b.log().last(), QStringLiteral("增加顾客退货单 %1,共 1.00 种商品").arg(back.id));
    // A sale marked audited can no longer be deleted.
    if (saleAudited) {
        const Refusal refusal = refusalOf([&] { DeleteBill(b.session(), BillKind::Sale, sale.id); });
        QCOMPARE(refusal.reason(), RefusalReason::Audited);
    }
}

void TestBillService::returnFromAuditedSaleRefused()
{
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader sale = MakeHeader(b.fixture, BillKind::Sale, b.depotA);
    SaveBill(b.fixture, BillKind::Sale, sale, {Line(b.variant, 4, M("8.00"))});
    ClearWorkingLines(b.book());
    BillHeader back = sale;
    // This first copy is made before the sale is audited, so a return is already under way.
    back.id = CopyBillAsNew(b.session(), BillKind::Sale, sale.id, BillKind::CustomerReturn);
    SetBillAudited(b.session(), BillKind::Sale, sale.id, true);

    // A second whole-bill return is refused at the copy ...
    QStringList before = BookSnapshot(b.book());
    Refusal refusal =
        refusalOf([&] { CopyBillAsNew(b.session(), BillKind::Sale, sale.id, BillKind::CustomerReturn); });
    QCOMPARE(refusal.message(), QStringLiteral("当前单据已经审核过,不能进行退货操作。"));
    QCOMPARE(BookSnapshot(b.book()), before);

    // ... and a return already under way may not delete the audited sale.
    refusal =
        refusalOf([&] { SaveReturnFromSale(b.session(), back, sale.id, ReturnedSaleChoice::DeleteSale); });
    QCOMPARE(refusal.message(), QStringLiteral("当前单据已经审核过,不能进行删除操作。"));
    QCOMPARE(BookSnapshot(b.book()), before);
}

// Auditing stamps the session's operator and today's date. Un-auditing clears the flag but still
// writes its own operator into checkOperator.
void TestBillService::auditToggle()
{
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader header = MakeHeader(b.fixture, BillKind::PurchaseReturn, b.depotA);
    SaveBill(b.fixture, BillKind::PurchaseReturn, header, {Line(b.variant, 4, M("8.00"))});
    const StockFigures before = b.stock(b.depotA);
    // stamp.date is compared in yyyy-MM-dd form, while checkDate only has to start with it.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));

    b.session().values.operatorName = QStringLiteral("审核员");
    AuditStamp stamp = SetBillAudited(b.session(), BillKind::PurchaseReturn, header.id, true);
    QCOMPARE(stamp.operatorName, QStringLiteral("审核员"));
    QCOMPARE(stamp.date, today);
    std::optional<BillHeader> stored = LoadBillHeader(b.book(), BillKind::PurchaseReturn, header.id);
    QVERIFY(stored->isChecked);
    QCOMPARE(stored->checkOperator, QStringLiteral("审核员"));
    QVERIFY(stored->checkDate.startsWith(today));
    // IsBillAudited takes a table name rather than a kind.
    QVERIFY(IsBillAudited(b.book(), QStringLiteral("STOCKBACK"), header.id));
    // Auditing never moves stock.
    QCOMPARE(b.stock(b.depotA).amount, before.amount);
    QCOMPARE(b.stock(b.depotA).totalPrice, before.totalPrice);

    b.session().values.operatorName = QStringLiteral("复核员");
    stamp = SetBillAudited(b.session(), BillKind::PurchaseReturn, header.id, false);
    stored = LoadBillHeader(b.book(), BillKind::PurchaseReturn, header.id);
    QVERIFY(!stored->isChecked);
    QCOMPARE(stored->checkOperator, QStringLiteral("复核员"));
    QCOMPARE(b.stock(b.depotA).amount, before.amount);

    // An unknown number is refused as Missing here, whereas a delete of an unknown number is
    // refused as audited.
    const Refusal refusal = refusalOf(
        [&] { SetBillAudited(b.session(), BillKind::PurchaseReturn, QStringLiteral("CT9"), true); });
    QCOMPARE(refusal.reason(), RefusalReason::Missing);
}

// Covers copies within a kind, from a bill to its return, and across kinds from purchase to sale.
void TestBillService::copyBillAsNew_data()
{
    QTest::addColumn<BillKind>("source");
    QTest::addColumn<BillKind>("target");
    QTest::newRow("whole-bill purchase return") << BillKind::Purchase << BillKind::PurchaseReturn;
    QTest::newRow("copy as purchase bill") << BillKind::Purchase << BillKind::Purchase;
    QTest::newRow("purchase copied as sale") << BillKind::Purchase << BillKind::Sale;
    QTest::newRow("whole-bill customer return") << BillKind::Sale << BillKind::CustomerReturn;
    QTest::newRow("copy as sale bill") << BillKind::Sale << BillKind::Sale;
}

void TestBillService::copyBillAsNew()
{
    QFETCH(BillKind, source);
    QFETCH(BillKind, target);
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const BillKindInfo &info = billKindInfo(source);
    const QString other = b.fixture.addVariant(b.fixture.addProduct(QStringLiteral("裤子")));
    BillHeader header = MakeHeader(b.fixture, source, b.depotA);
    SaveBill(b.fixture, source, header, {Line(b.variant, 4, M("8.00")), Line(other, 2.5, M("3.30"))});
    // Sets the operator to keeper on every row of the line table, so the check below shows the
    // copy takes its operator from the stored lines.
    b.book().exec(QStringLiteral("UPDATE %1 SET Operator = 'keeper'").arg(info.lineTable));
    // The source bill's own working lines are still there: the copy must not pick them up twice.
    QCOMPARE(CountWorkingLines(b.book(), header.id), 2);
    const StockFigures stockBefore = b.stock(b.depotA);

    const QString number = CopyBillAsNew(b.session(), source, header.id, target);

    QVERIFY(number.startsWith(billKindInfo(target).prefix));
    QVERIFY(number != header.id);
    // Lines are compared by position, so the working lines have to come out in the stored order.
    const QList<BillLine> stored = ReadBillLines(b.book(), info.lineTable, info.keyColumn, header.id);
    const QList<BillLine> working = ReadWorkingLines(b.book(), number);
    QCOMPARE(working.size(), 2);
    for (int i = 0; i < working.size(); ++i) {
        QCOMPARE(working[i].variantId, stored[i].variantId);
        QCOMPARE(working[i].amount, stored[i].amount);
        QCOMPARE(working[i].price, stored[i].price);
        QCOMPARE(working[i].totalPrice, stored[i].totalPrice);
        QCOMPARE(working[i].operatorName, QStringLiteral("keeper"));
    }
    // The source's own two working lines are neither consumed nor copied a second time.
    QCOMPARE(CountWorkingLines(b.book(), header.id), 2);
    // 4 × 8.00 + 2.5 × 3.30 = 32.00 + 8.25 = 40.25.
    QCOMPARE(SumWorkingLines(b.book(), number), M("40.25"));
    // A copy moves no stock until it is saved.
    QCOMPARE(b.stock(b.depotA).amount, stockBefore.amount);
}

// FailNthStatement makes the nth statement of the given event on the given table fail, which
// surfaces from the service as a DbError.
void TestBillService::faultInNewBillSave_data()
{
    addKindColumn();
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("nth");

    QTest::newRow("purchase, third stored line")
        << BillKind::Purchase << QStringLiteral("STOCKPROD") << QStringLiteral("INSERT") << 3;
    QTest::newRow("purchase return, second stock update")
        << BillKind::PurchaseReturn << QStringLiteral("DEPOTPROD") << QStringLiteral("UPDATE") << 2;
    // The fresh variant has no stock row in depot A, so posting its line has to insert one; the
    // fault hits that first insert.
    QTest::newRow("sale, fresh stock row")
        << BillKind::Sale << QStringLiteral("DEPOTPROD") << QStringLiteral("INSERT") << 1;
    QTest::newRow("customer return, log line")
        << BillKind::CustomerReturn << QStringLiteral("XLOG") << QStringLiteral("INSERT") << 1;
    QTest::newRow("sale, header") << BillKind::Sale << QStringLiteral("SALE") << QStringLiteral("INSERT")
                                  << 1;
}

void TestBillService::faultInNewBillSave()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(int, nth);

    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const QString product = b.fixture.addProduct(QStringLiteral("袜子"));
    const QString fresh = b.fixture.addVariant(product);
    const QString second = b.fixture.addVariant(product, QStringLiteral("L"));
    AddStockAtPrice(b.session(), b.depotA, second, 3, M("2.00"));
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    // Four lines: the main variant twice, a stocked second variant and a variant with no stock
    // row. The save therefore runs both inserts and updates on DEPOTPROD, and more than one insert
    // on the line table.
    AddWorkingLines(b.session(), header.id,
                    {Line(b.variant, 4, M("8.00")), Line(second, 1, M("2.00")), Line(fresh, 2, M("1.00")),
                     Line(b.variant, 1, M("9.00"))});
    const QStringList before = BookSnapshot(b.book());
    FailNthStatement(b.book(), table, event, nth);

    // Fails the test unless DbError is thrown.
    QVERIFY_THROWS_EXCEPTION(DbError, SaveNewBill(b.session(), kind, header));
    QCOMPARE(BookSnapshot(b.book()), before);

    // The book is usable at once: without the fault the same save goes through whole.
    StopFailing(b.book());
    // Returns 4.0 for the four lines.
    QCOMPARE(SaveNewBill(b.session(), kind, header), 4.0);
    QVERIFY(LoadBillHeader(b.book(), kind, header.id).has_value());
}

void TestBillService::faultInEditedBillSave_data()
{
    addKindColumn();
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("nth");

    // The stock updates are the reversal; the new posting makes the rows of the other depot, each once
    // whatever number of lines it has (the bill has two lines of one variant).
    QTest::newRow("purchase, during reposting")
        << BillKind::Purchase << QStringLiteral("DEPOTPROD") << QStringLiteral("INSERT") << 2;
    QTest::newRow("sale, during reversal")
        << BillKind::Sale << QStringLiteral("DEPOTPROD") << QStringLiteral("UPDATE") << 2;
    QTest::newRow("purchase return, deleting stored lines")
        << BillKind::PurchaseReturn << QStringLiteral("STOCKPRODBACK") << QStringLiteral("DELETE") << 2;
    QTest::newRow("customer return, third new line")
        << BillKind::CustomerReturn << QStringLiteral("SALEPRODBACK") << QStringLiteral("INSERT") << 3;
    QTest::newRow("sale, header update")
        << BillKind::Sale << QStringLiteral("SALE") << QStringLiteral("UPDATE") << 1;
    QTest::newRow("purchase, fresh row in new depot")
        << BillKind::Purchase << QStringLiteral("DEPOTPROD") << QStringLiteral("INSERT") << 1;
}

void TestBillService::faultInEditedBillSave()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(int, nth);

    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const QString second = b.fixture.addVariant(b.fixture.addProduct(QStringLiteral("袜子")));
    AddStockAtPrice(b.session(), b.depotA, second, 3, M("2.00"));
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    // Saved with three lines in A, then edited to other amounts and moved to B.
    SaveBill(b.fixture, kind, header,
             {Line(b.variant, 4, M("8.00")), Line(second, 1, M("2.00")), Line(b.variant, 1, M("9.00"))});

    // Edited: other amounts, moved to the other depot.
    ClearWorkingLines(b.book());
    AddWorkingLines(
        b.session(), header.id,
        {Line(b.variant, 2, M("8.00")), Line(second, 2, M("2.00")), Line(b.variant, 3, M("7.00"))});
    header.depotId = b.depotB;
    const QStringList before = BookSnapshot(b.book());
    FailNthStatement(b.book(), table, event, nth);

    QVERIFY_THROWS_EXCEPTION(DbError, SaveEditedBill(b.session(), kind, header));
    // Unchanged: neither the reversal in A nor any of the posting in B may remain.
    QCOMPARE(BookSnapshot(b.book()), before);

    StopFailing(b.book());
    // Returns 3.0 for the three lines. With the whole bill moved to B, A is back at its opening 10
    // of the main variant.
    QCOMPARE(SaveEditedBill(b.session(), kind, header), 3.0);
    QCOMPARE(b.stock(b.depotA).amount, 10.0);
}

void TestBillService::faultInDelete_data()
{
    addKindColumn();
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("nth");

    // Each row fails one part of the delete: a stock reversal, a stored line removal, the header
    // removal or the log entry.
    QTest::newRow("purchase, second reversal")
        << BillKind::Purchase << QStringLiteral("DEPOTPROD") << QStringLiteral("UPDATE") << 2;
    QTest::newRow("sale, third line")
        << BillKind::Sale << QStringLiteral("SALEPROD") << QStringLiteral("DELETE") << 3;
    QTest::newRow("purchase return, header")
        << BillKind::PurchaseReturn << QStringLiteral("STOCKBACK") << QStringLiteral("DELETE") << 1;
    QTest::newRow("customer return, log line")
        << BillKind::CustomerReturn << QStringLiteral("XLOG") << QStringLiteral("INSERT") << 1;
}

void TestBillService::faultInDelete()
{
    QFETCH(BillKind, kind);
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(int, nth);

    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    const QString second = b.fixture.addVariant(b.fixture.addProduct(QStringLiteral("袜子")));
    BillHeader header = MakeHeader(b.fixture, kind, b.depotA);
    SaveBill(b.fixture, kind, header,
             {Line(b.variant, 4, M("8.00")), Line(second, 1, M("2.00")), Line(b.variant, 1, M("9.00"))});
    const QStringList before = BookSnapshot(b.book());
    FailNthStatement(b.book(), table, event, nth);

    QVERIFY_THROWS_EXCEPTION(DbError, DeleteBill(b.session(), kind, header.id));
    QCOMPARE(BookSnapshot(b.book()), before);

    StopFailing(b.book());
    DeleteBill(b.session(), kind, header.id);
    // After the unfaulted delete, the main variant is back at its opening 10 in A.
    QCOMPARE(b.stock(b.depotA).amount, 10.0);
}

void TestBillService::faultInReturnFromSale()
{
    // The sale's deletion and the return's save are one: a failure in the return keeps the sale.
    Book b;
    QVERIFY2(b.fixture.ok(), qPrintable(b.fixture.error()));
    BillHeader sale = MakeHeader(b.fixture, BillKind::Sale, b.depotA);
    SaveBill(b.fixture, BillKind::Sale, sale, {Line(b.variant, 4, M("8.00"))});
    ClearWorkingLines(b.book());
    BillHeader back = sale;
    back.id = CopyBillAsNew(b.session(), BillKind::Sale, sale.id, BillKind::CustomerReturn);
    const QStringList before = BookSnapshot(b.book());
    // Fails the insert of the return's first stored line, under the choice that deletes the sale.
    FailNthStatement(b.book(), QStringLiteral("SALEPRODBACK"), QStringLiteral("INSERT"), 1);

    QVERIFY_THROWS_EXCEPTION(DbError,
                             SaveReturnFromSale(b.session(), back, sale.id, ReturnedSaleChoice::DeleteSale));
    QCOMPARE(BookSnapshot(b.book()), before);
    // The sale header is still there after the failed call.
    QVERIFY(LoadBillHeader(b.book(), BillKind::Sale, sale.id).has_value());
}

// Runs the slots under a console-only application object, so no GUI is needed.
QTEST_GUILESS_MAIN(TestBillService)
#include "tst_bill_service.moc"
