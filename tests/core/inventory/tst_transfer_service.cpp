// Stock transfer: saving moves every line out of the sending depot and into the receiving one, with
// its header and log line, all or nothing; the first lines of a transfer claim its number, or the next
// free one when the number is taken.
#include "bill_helpers.h"
#include "data/schema.h"

#include "bills/bill_numbers.h"
#include "bills/picked_lines.h"
#include "bills/stock_posting.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/refusal.h"
#include "inventory/transfer_service.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

Q_DECLARE_METATYPE(quorlin::TransferNumberUse)

namespace {

// Builds a fresh book with two depots, one employee and one product with two variants, then stocks
// them; each test constructs its own, so no test sees another's transfers or stock.
struct Depots
{
    BookFixture fixture;
    int from = 0;
    int to = 0;
    int employee = 0;
    QString held;  // 10 at 5.00 in the sending depot, 10 at 6.00 in the receiving one
    QString fresh; // 10 at 3.00 in the sending depot only

    Depots()
    {
        // A failed fixture leaves the depot and employee ids at zero and the variants empty; tests
        // check fixture.ok() first and report fixture.error(), so setup stops here rather than
        // writing into a broken book.
        if (!fixture.ok())
            return;
        from = fixture.addDepot(QStringLiteral("总仓"));
        to = fixture.addDepot(QStringLiteral("门店"));
        employee = fixture.addEmployee(QStringLiteral("小王"));
        const QString product = fixture.addProduct(QStringLiteral("衬衫"));
        held = fixture.addVariant(product, QStringLiteral("M"));
        fresh = fixture.addVariant(product, QStringLiteral("L"));
        // held sits in both depots, so moving it re-averages an existing receiving row; fresh sits
        // only in the sending depot, so moving it must create a receiving row.
        AddStockAtPrice(fixture.session(), from, held, 10, M("5.00"));
        AddStockAtPrice(fixture.session(), from, fresh, 10, M("3.00"));
        AddStockAtPrice(fixture.session(), to, held, 10, M("6.00"));
    }

    // Returns a complete header that passes the save checks; the id comes from NewTransferNumber
    // on each call, and a call after a save yields a different number, as saveTransfer asserts.
    TransferHeader header()
    {
        TransferHeader h;
        h.id = NewTransferNumber(fixture.book());
        h.date = QDateTime(QDate(2026, 4, 1), QTime(10, 0));
        h.depotOutId = from;
        h.depotInId = to;
        h.employeeId = employee;
        h.remark = QStringLiteral("补货");
        return h;
    }
};

// Runs operation and returns the Refusal's message, or an empty string when nothing is thrown; any
// other exception, such as DbError, passes through to the caller instead of counting as a refusal.
template <typename F> QString refusalText(F &&operation)
{
    try {
        operation();
    } catch (const Refusal &refusal) {
        return refusal.message();
    }
    return {};
}

} // namespace

class TestTransferService : public QObject
{
    Q_OBJECT

private slots:
    void saveTransfer();
    void refusedWhenIncomplete_data();
    void refusedWhenIncomplete();
    void faultInTransfer_data();
    void faultInTransfer();
    void linesOfATransfer();
    void unsavedLinesDiscarded();
    void defaultEmployee();
    void firstLinesClaimTheNumber_data();
    void firstLinesClaimTheNumber();
    void failedPickClaimsNothing();
};

// Four cases, each run once through a single AddTransferLine and once through two picked lines,
// make eight rows; kept says whether the lines end up under the shown number, which Claim does
// only when nothing uses it and Held does even beside the transfer's own earlier lines.
void TestTransferService::firstLinesClaimTheNumber_data()
{
    QTest::addColumn<QString>("before"); // what uses the number already: "", "lines" or "saved"
    QTest::addColumn<TransferNumberUse>("use");
    QTest::addColumn<bool>("picked"); // through the picker's confirmation, else one line
    QTest::addColumn<bool>("kept");   // the lines go under the number itself
    struct Case
    {
        const char *name;
        const char *before;
        TransferNumberUse use;
        bool kept;
    };
    const QList<Case> cases = {
        {"a free number is claimed", "", TransferNumberUse::Claim, true},
        {"lines of another desk under it: the next free one", "lines", TransferNumberUse::Claim, false},
        {"a saved transfer has it: the next free one", "saved", TransferNumberUse::Claim, false},
        {"held: next to the transfer's own lines", "lines", TransferNumberUse::Held, true},
    };
    for (const Case &c : cases)
        for (bool picked : {false, true})
            QTest::addRow("%s, %s", picked ? "picked" : "one line", c.name)
                << QString::fromLatin1(c.before) << c.use << picked << c.kept;
}

void TestTransferService::firstLinesClaimTheNumber()
{
    QFETCH(QString, before);
    QFETCH(TransferNumberUse, use);
    QFETCH(bool, picked);
    QFETCH(bool, kept);
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    Session &session = d.fixture.session();
    const TransferHeader shown = d.header();
    // Both "lines" and "saved" first put one held line under the number; "saved" then also writes
    // its header, so the number is taken by a saved transfer rather than by waiting lines.
    if (!before.isEmpty())
        AddTransferLine(session, shown.id, d.held, 1, M("5.00"));
    if (before == QLatin1String("saved"))
        SaveTransfer(session, shown);
    // Counts the SWITCHPROD lines whose SwitchID is the given number.
    const auto count = [&](const QString &number) {
        return CountBillLines(d.fixture.book(), QStringLiteral("SWITCHPROD"), QStringLiteral("SwitchID"),
                              number);
    };
    // The lines already under the shown number, 0 or 1, before this test adds its own.
    const double waiting = count(shown.id);

    QString filed;
    if (picked) {
        // The picker is emptied first so only the two lines added next are filed.
        ClearPickedLines(d.fixture.book());
        NewPickedLine line;
        line.variantId = d.fresh;
        line.price = 3;
        line.amount = 2;
        // The same line is picked twice and both are filed, giving a count of 2.
        AddPickedTransferLine(session, line);
        AddPickedTransferLine(session, line);
        // FilePickedTransferLines reports the number the lines went under and how many were filed.
        const FiledTransferLines lines = FilePickedTransferLines(session, shown.id, use);
        QCOMPARE(lines.count, 2);
        filed = lines.number;
    } else {
        filed = AddTransferLine(session, shown.id, d.fresh, 2, M("3.00"), use);
    }
    QCOMPARE(filed == shown.id, kept);
    // Worked case: Held with one waiting line and a single new line gives 1 + 1 = 2 under the
    // shown number; a claim moved elsewhere starts from 0, so two picked rows give 0 + 2 = 2 under
    // the new number.
    QCOMPARE(count(filed), (kept ? waiting : 0) + (picked ? 2 : 1));
    if (!kept) {
        // What was there stays as it was, and the number the lines got is no other transfer's.
        QCOMPARE(count(shown.id), waiting);
        QVERIFY(filed.startsWith(QLatin1String("TB")));
        QVERIFY(d.fixture.book().isEmpty(QStringLiteral("SELECT 1 FROM SWITCHDEPOT WHERE ID = ?"), {filed}));
    }
    // A confirmation with nothing picked files nothing and keeps the number, claimed or not.
    ClearPickedLines(d.fixture.book());
    const FiledTransferLines none = FilePickedTransferLines(session, shown.id, use);
    QCOMPARE(none.number, shown.id);
    QCOMPARE(none.count, 0);
}

// The claim and the lines are one write: when storing a picked line fails, the number stays unclaimed
// and the picked rows stay for another try.
void TestTransferService::failedPickClaimsNothing()
{
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    Session &session = d.fixture.session();
    const QString number = d.header().id;
    NewPickedLine line;
    line.variantId = d.held;
    line.price = 5;
    line.amount = 1;
    AddPickedTransferLine(session, line);
    AddPickedTransferLine(session, line);
    // The second INSERT into SWITCHPROD fails after the first picked line has been written, so the
    // checks below show that first write rolled back as well.
    FailNthStatement(d.fixture.book(), QStringLiteral("SWITCHPROD"), QStringLiteral("INSERT"), 2);
    QVERIFY_THROWS_EXCEPTION(DbError, FilePickedTransferLines(session, number, TransferNumberUse::Claim));
    QVERIFY(d.fixture.book().isEmpty(QStringLiteral("SELECT 1 FROM SWITCHPROD")));
    QCOMPARE(CountPickedLines(d.fixture.book()), 2);

    StopFailing(d.fixture.book());
    // Filing again under Claim gets the original number back with both lines, which works only
    // because nothing from the failed attempt uses it.
    const FiledTransferLines filed = FilePickedTransferLines(session, number, TransferNumberUse::Claim);
    QCOMPARE(filed.number, number);
    QCOMPARE(filed.count, 2);
}

void TestTransferService::linesOfATransfer()
{
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    const QString number = d.header().id;
    // A second transfer number that gets one line but no header, to show listing and deleting stay
    // within one SwitchID.
    const QString other = QStringLiteral("TB000000000001");
    AddTransferLine(d.fixture.session(), number, d.held, 4, M("5.00"));
    AddTransferLine(d.fixture.session(), number, d.fresh, 2, M("3.00"));
    AddTransferLine(d.fixture.session(), other, d.held, 1, M("5.00"));
    // Runs the list query for one transfer and returns its rows as "name spec amount" strings plus
    // their line IDs, both in the query's sorted order.
    const auto listed = [&](const QString &transfer) {
        const ListQuery list = TransferLinesQuery(transfer);
        QSqlQuery q = d.fixture.book().exec(list.sortedSql(), list.values);
        QStringList rows;
        QList<int> ids;
        while (q.next()) {
            // QString::arg on a double prints a whole amount such as 4 without decimals, which the
            // expected strings rely on.
            rows << QStringLiteral("%1 %2 %3")
                        .arg(q.value(QStringLiteral("Name")).toString(),
                             q.value(QStringLiteral("DSpec")).toString())
                        .arg(q.value(QStringLiteral("Amount")).toDouble());
            ids << q.value(QStringLiteral("ID")).toInt();
        }
        return std::pair{rows, ids};
    };
    const ListQuery list = TransferLinesQuery(number);
    // The columns the list query returns must match TransferLineFields in count and in order once
    // each name goes through SchemaSpelling.
    QSqlQuery fields = d.fixture.book().exec(list.sortedSql(), list.values);
    QCOMPARE(fields.record().count(), TransferLineFields().size());
    for (int i = 0; i < fields.record().count(); ++i)
        QCOMPARE(SchemaSpelling(fields.record().fieldName(i)), TransferLineFields().at(i));
    // finish() lets go of this result set before the book is queried again.
    fields.finish();
    const auto [rows, ids] = listed(number);
    QCOMPARE(rows, QStringList({"衬衫 M 4", "衬衫 L 2"}));
    QCOMPARE(listed(other).first, QStringList({"衬衫 M 1"}));

    // Deleting by ID touches only the transfer's own lines.
    const int otherLine = listed(other).second.value(0);
    // The list holds this transfer's first line and the other transfer's only line; just the first
    // is removed.
    DeleteTransferLines(d.fixture.session(), number, {ids.value(0), otherLine});
    QCOMPARE(listed(number).first, QStringList({"衬衫 L 2"}));
    QCOMPARE(listed(other).first, QStringList({"衬衫 M 1"}));
}

void TestTransferService::unsavedLinesDiscarded()
{
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    const TransferHeader saved = d.header();
    AddTransferLine(d.fixture.session(), saved.id, d.held, 4, M("5.00"));
    SaveTransfer(d.fixture.session(), saved);
    // A second header under a fixed number whose lines are never saved.
    TransferHeader abandoned = d.header();
    abandoned.id = QStringLiteral("TB000000000002");
    AddTransferLine(d.fixture.session(), abandoned.id, d.held, 1, M("5.00"));
    AddTransferLine(d.fixture.session(), abandoned.id, d.fresh, 1, M("3.00"));

    // A saved transfer keeps its lines; an abandoned one leaves nothing behind.
    QCOMPARE(DiscardUnsavedTransferLines(d.fixture.session(), saved.id), 0);
    // The return value is the count of lines removed: both unsaved lines here, none for the saved
    // transfer.
    QCOMPARE(DiscardUnsavedTransferLines(d.fixture.session(), abandoned.id), 2);
    const auto count = [&](const QString &number) {
        return d.fixture.book()
            .scalar(QStringLiteral("SELECT count(*) FROM SWITCHPROD WHERE SwitchID = ?"), {number})
            .toInt();
    };
    QCOMPARE(count(saved.id), 1);
    QCOMPARE(count(abandoned.id), 0);
    // Only the saved 4 left the sending depot, 10 − 4 = 6, so the discarded held line never
    // touched stock.
    QCOMPARE(StockOf(d.fixture, d.from, d.held)->amount, 6.0);
}

void TestTransferService::defaultEmployee()
{
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    // No employee marked default: none, not merely the first one.
    QVERIFY(!DefaultEmployee(d.fixture.book()));
    // The true argument makes this the default employee, which DefaultEmployee then returns with
    // its id and name.
    const int boss = d.fixture.addEmployee(QStringLiteral("老李"), true);
    const std::optional<PickItem> chosen = DefaultEmployee(d.fixture.book());
    QVERIFY(chosen);
    QCOMPARE(chosen->id, boss);
    QCOMPARE(chosen->text, QStringLiteral("老李"));
}

void TestTransferService::saveTransfer()
{
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    TransferHeader header = d.header();
    QVERIFY(header.id.startsWith(QLatin1String("TB")));
    AddTransferLine(d.fixture.session(), header.id, d.held, 4, M("5.00"));
    AddTransferLine(d.fixture.session(), header.id, d.fresh, 12, M("3.00"));
    // held appears on two lines, 4 and 1, so 5 of it move in all; fresh moves 12, more than the 10
    // on hand.
    AddTransferLine(d.fixture.session(), header.id, d.held, 1, M("5.00"));

    // The result is the number of lines saved, 3, not the number of variants; the log line below
    // shows the same 3.00.
    QCOMPARE(SaveTransfer(d.fixture.session(), header), 3.0);

    // Receiving depot with a row: re-averaged; without one: a fresh row at the line price.
    QCOMPARE(StockOf(d.fixture, d.to, d.held)->amount, 15.0);
    // Worked numbers: 10 at 6.00 is 60.00, plus 5 at 5.00 is 25.00, giving 15 worth 85.00 and a
    // cost of 85.00 / 15 = 5.666…, shown as 5.67.
    QCOMPARE(StockOf(d.fixture, d.to, d.held)->totalPrice, M("85.00"));
    QCOMPARE(StockOf(d.fixture, d.to, d.held)->cost, M("5.67"));
    QCOMPARE(StockOf(d.fixture, d.to, d.fresh)->amount, 12.0);
    QCOMPARE(StockOf(d.fixture, d.to, d.fresh)->totalPrice, M("36.00"));
    QCOMPARE(StockOf(d.fixture, d.to, d.fresh)->cost, M("3.00"));
    // The single fresh line creates exactly one receiving row.
    QCOMPARE(StockRowCount(d.fixture, d.to, d.fresh), 1);
    // Sending depot: more than on hand goes negative.
    QCOMPARE(StockOf(d.fixture, d.from, d.held)->amount, 5.0);
    // Sending held: 10 − 5 = 5 left, valued at its 5.00 cost as 25.00; sending fresh: 10 − 12 =
    // −2.
    QCOMPARE(StockOf(d.fixture, d.from, d.held)->totalPrice, M("25.00"));
    QCOMPARE(StockOf(d.fixture, d.from, d.fresh)->amount, -2.0);

    QSqlQuery q = d.fixture.book().exec(
        QStringLiteral("SELECT SwitchDate,DepotOutID,DepotInID,EmployeeID,Operator,Remark FROM SWITCHDEPOT "
                       "WHERE ID = ?"),
        {header.id});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("2026-04-01 10:00:00"));
    QCOMPARE(q.value(1).toInt(), d.from);
    QCOMPARE(q.value(2).toInt(), d.to);
    QCOMPARE(q.value(3).toInt(), d.employee);
    QCOMPARE(q.value(4).toString(), QStringLiteral("tester"));
    QCOMPARE(q.value(5).toString(), QStringLiteral("补货"));
    // The log line names the transfer number and the line count with two decimals.
    QCOMPARE(d.fixture.book().scalar(QStringLiteral("SELECT Remark FROM XLOG")).toString(),
             QStringLiteral("增加库存调拨单 %1,共 3.00 种商品").arg(header.id));

    // The next transfer gets its own number and needs lines of its own.
    TransferHeader next = d.header();
    QVERIFY(next.id != header.id);
    QCOMPARE(refusalText([&] { SaveTransfer(d.fixture.session(), next); }),
             QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。"));
}

// Each row names one defect to put into an otherwise valid transfer and the exact refusal message
// expected for it.
void TestTransferService::refusedWhenIncomplete_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    QTest::newRow("no sending depot")
        << QStringLiteral("out") << QStringLiteral("调出仓库名不能为空，请选择正确的仓库。");
    QTest::newRow("no receiving depot")
        << QStringLiteral("in") << QStringLiteral("调入仓库名不能为空，请选择正确的仓库。");
    QTest::newRow("no employee") << QStringLiteral("employee")
                                 << QStringLiteral("经办人不能为空，请选择正确的经办人。");
    QTest::newRow("same depot") << QStringLiteral("same")
                                << QStringLiteral("调出仓库名跟调入仓库名不能相同。");
    QTest::newRow("no lines") << QStringLiteral("lines")
                              << QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。");
}

void TestTransferService::refusedWhenIncomplete()
{
    QFETCH(QString, change);
    QFETCH(QString, message);
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    TransferHeader header = d.header();
    // Every row but "lines" gets one valid line, so the only fault left is the one changed below.
    if (change != QLatin1String("lines"))
        AddTransferLine(d.fixture.session(), header.id, d.held, 1, M("5.00"));
    if (change == QLatin1String("out"))
        header.depotOutId = 0;
    else if (change == QLatin1String("in"))
        header.depotInId = 0;
    else if (change == QLatin1String("employee"))
        header.employeeId = 0;
    else if (change == QLatin1String("same"))
        header.depotInId = header.depotOutId;
    // CheckTransferForSave returns the message without writing anything; SaveTransfer must then
    // refuse with the same text and leave every table as it was.
    QCOMPARE(CheckTransferForSave(d.fixture.book(), header), message);

    const QStringList before = BookSnapshot(d.fixture.book());
    QCOMPARE(refusalText([&] { SaveTransfer(d.fixture.session(), header); }), message);
    QCOMPARE(BookSnapshot(d.fixture.book()), before);
}

// Each row makes the nth statement of one kind on one table fail during the save; with three lines
// and the receiving depot written before the sending one, the UPDATEs run held-in, held-out,
// fresh-out, held-in, so the fourth is the last line's receiving update, and fresh's receiving
// write is the only DEPOTPROD INSERT.
void TestTransferService::faultInTransfer_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    QTest::addColumn<int>("nth");

    // Per line: the receiving depot first, then the sending one.
    QTest::newRow("fourth stock update") << QStringLiteral("DEPOTPROD") << QStringLiteral("UPDATE") << 4;
    QTest::newRow("fresh receiving row") << QStringLiteral("DEPOTPROD") << QStringLiteral("INSERT") << 1;
    QTest::newRow("header") << QStringLiteral("SWITCHDEPOT") << QStringLiteral("INSERT") << 1;
    QTest::newRow("log line") << QStringLiteral("XLOG") << QStringLiteral("INSERT") << 1;
}

void TestTransferService::faultInTransfer()
{
    QFETCH(QString, table);
    QFETCH(QString, event);
    QFETCH(int, nth);
    Depots d;
    QVERIFY2(d.fixture.ok(), qPrintable(d.fixture.error()));
    TransferHeader header = d.header();
    AddTransferLine(d.fixture.session(), header.id, d.held, 4, M("5.00"));
    AddTransferLine(d.fixture.session(), header.id, d.fresh, 2, M("3.00"));
    AddTransferLine(d.fixture.session(), header.id, d.held, 1, M("5.00"));
    const QStringList before = BookSnapshot(d.fixture.book());
    // From here the chosen statement fails until StopFailing.
    FailNthStatement(d.fixture.book(), table, event, nth);

    QVERIFY_THROWS_EXCEPTION(DbError, SaveTransfer(d.fixture.session(), header));
    // A failure at any of these points leaves the book exactly as the snapshot taken before the
    // save.
    QCOMPARE(BookSnapshot(d.fixture.book()), before);

    StopFailing(d.fixture.book());
    // The lines are still there after the failed attempt, so a second save moves all 3 and leaves
    // 5 held in the sending depot.
    QCOMPARE(SaveTransfer(d.fixture.session(), header), 3.0);
    QCOMPARE(StockOf(d.fixture, d.from, d.held)->amount, 5.0);
}

QTEST_GUILESS_MAIN(TestTransferService)
#include "tst_transfer_service.moc"
