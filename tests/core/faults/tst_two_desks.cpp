// Two desks (program instances) on one book, and ten: all post to the same variants at the same time and
// no movement is lost, the moving-average cost is what the operations give in the order they were
// committed, and neither desk meets a database error. When a third holds the book past the busy timeout,
// a write fails with a Chinese message, leaves nothing behind, and succeeds once the book is free.
#include "bill_helpers.h"
#include "book_fixture.h"
#include "desk_ledger.h"
#include "scripted_interaction.h"
#include "write_attempts.h"

#include "base/show_failure.h"
#include "bills/bill_numbers.h"
#include "bills/picked_lines.h"
#include "data/book_file.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/scratch_tables.h"
#include "data/transaction.h"
#include "inventory/transfer_service.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

const QStringList kDesks{QStringLiteral("甲"), QStringLiteral("乙"), QStringLiteral("丙"),
                         QStringLiteral("丁"), QStringLiteral("戊"), QStringLiteral("己"),
                         QStringLiteral("庚"), QStringLiteral("辛"), QStringLiteral("壬"),
                         QStringLiteral("癸")};

} // namespace

class TestTwoDesks : public QObject
{
    Q_OBJECT

private slots:
    void concurrentDesksLoseNothing_data()
    {
        QTest::addColumn<int>("deskCount");
        QTest::addColumn<int>("operations");
        QTest::newRow("two desks") << 2 << 80;
        QTest::newRow("ten desks") << 10 << 30;
    }
    void concurrentDesksLoseNothing()
    {
        QFETCH(int, deskCount);
        QFETCH(int, operations);
        const QStringList names = kDesks.mid(0, deskCount);
        bool fixed = false;
        const quint32 seed = qEnvironmentVariable("QUORLIN_FAULT_SEED").toUInt(&fixed);
        const quint32 runSeed = fixed ? seed : QRandomGenerator::global()->generate();
        qInfo("seed %u (QUORLIN_FAULT_SEED=%u replays the desks' choices)", runSeed, runSeed);

        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        // Few variants, so both desks keep meeting on the same stock rows.
        FillDeskBook(fixture, 6);
        const QStringList variants = DeskBook::read(fixture.book()).variants;
        fixture.book().close();

        QList<std::shared_ptr<DeskProcess>> desks;
        for (int i = 0; i < names.size(); ++i) {
            desks << std::make_shared<DeskProcess>(fixture.appDir(), fixture.bookPath(), runSeed + i,
                                                   names.at(i), operations, 2, 12, true, 20);
            QVERIFY(desks.last()->start());
        }
        // Each desk's operations in its own order.
        QList<DeskTranscript> transcripts(names.size());
        for (int i = 0; i < names.size(); ++i) {
            QVERIFY2(desks.at(i)->waitForFinished(120000), "a desk did not finish");
            for (const QString &line : desks.at(i)->remainingLines())
                QVERIFY2(transcripts[i].take(line), qPrintable(line));
            QVERIFY2(transcripts.at(i).failure.isEmpty(),
                     qPrintable(names.at(i) + QStringLiteral(": ") + transcripts.at(i).failure));
            QCOMPARE(desks.at(i)->exitCode(), 0);
            QCOMPARE(transcripts.at(i).done.size(), operations);
        }

        // The log line every operation but an import writes in its own transaction gives the commit
        // order; imports move no stock, so their place in it does not matter.
        Connection book(QStringLiteral("after-desks"));
        fixture.openBookOn(book);
        QList<int> next(names.size(), 0);
        Ledger ledger;
        const auto takeImports = [&](int desk) {
            while (next[desk] < transcripts.at(desk).done.size() &&
                   transcripts.at(desk).done.at(next[desk]).kind == DeskOpKind::Import)
                ledger.apply(transcripts.at(desk).done.at(next[desk]++));
        };
        QSqlQuery log = book.exec(QStringLiteral("SELECT Operator, Remark FROM XLOG ORDER BY ID"));
        int lastDesk = -1;
        int turns = 0; // how often the log passes from one desk to the other
        while (log.next()) {
            const int desk = static_cast<int>(names.indexOf(log.value(0).toString()));
            if (desk < 0)
                continue;
            turns += lastDesk >= 0 && desk != lastDesk ? 1 : 0;
            lastDesk = desk;
            takeImports(desk);
            QVERIFY2(next.at(desk) < transcripts.at(desk).done.size(), "more log lines than operations");
            const DeskOp &op = transcripts.at(desk).done.at(next[desk]++);
            const QString remark = log.value(1).toString();
            if (op.kind != DeskOpKind::Count)
                QVERIFY2(remark.contains(op.number),
                         qPrintable(remark + QStringLiteral(" / ") + op.toText().left(80)));
            ledger.apply(op);
        }
        log.finish();
        for (int desk = 0; desk < names.size(); ++desk) {
            takeImports(desk);
            QCOMPARE(next.at(desk), transcripts.at(desk).done.size());
        }
        // The desks really wrote at the same time, not one after the other.
        qInfo("the commits passed from one desk to another %d times", turns);
        QVERIFY2(turns >= 10, qPrintable(QString::number(turns)));

        if (!fixture.onServer())
            QCOMPARE(IntegrityProblems(fixture.bookPath()), QString());
        const QStringList found = LedgerSnapshotOf(book, variants);
        const QStringList expected = ledger.snapshot();
        for (const QString &line : found)
            QVERIFY2(expected.contains(line),
                     qPrintable(QStringLiteral("in the book only: ") + line.left(200)));
        QCOMPARE(found, expected);
        const QStringList problems = WholenessProblems(book, variants, ledger.countOffsets());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    void bookHeldPastTheBusyTimeout()
    {
        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        const QList<WriteAttempt> attempts = PrepareWriteAttempts(fixture);
        fixture.book().setBusyTimeout(150);
        const QStringList before = BookSnapshot(fixture.book());

        // A third desk in the middle of a long write.
        Connection third(QStringLiteral("third-desk"));
        fixture.openBookOn(third);
        std::optional<Transaction> hold(std::in_place, third);
        third.exec(QStringLiteral("UPDATE DEPOT SET Name = Name"));
        // A server lets a write of one statement past the book's lock when it touches no row another
        // desk holds: this desk holds every table, as a long write of a file book holds the file.
        if (third.isServer())
            third.exec(QStringLiteral("LOCK TABLE %1 IN EXCLUSIVE MODE").arg(third.tableNames().join(u',')));
        for (const WriteAttempt &a : attempts) {
            ScriptedInteraction ui;
            QVERIFY2(!RunReported(ui, a.attempt), qPrintable(a.name + QStringLiteral(" was written")));
            QVERIFY2(ui.lastText().contains(QString::fromUtf8(dbtexts::Busy)),
                     qPrintable(a.name + QStringLiteral(": ") + ui.lastText()));
        }
        QCOMPARE(BookSnapshot(fixture.book()), before);

        hold->commit();
        hold.reset();
        for (const WriteAttempt &a : attempts) {
            try {
                a.attempt();
            } catch (const UserError &e) {
                QFAIL(qPrintable(a.name + QStringLiteral(" failed after the book was free: ") +
                                 e.displayText()));
            }
        }
        QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM SWITCHDEPOT")).toInt(), 1);
    }

    // Two bill windows opened in the same second show the same number; both bills are saved, the second
    // under the next free number, each with its own lines.
    void sameNumberOnTwoDesks()
    {
        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        const int depot = fixture.addDepot(QStringLiteral("总仓"));
        const QString variant =
            fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")), QStringLiteral("M"));
        const QDateTime now(QDate(2026, 5, 1), QTime(9, 0, 0));
        const BillHeader first = MakeHeader(fixture, BillKind::Purchase, depot, now);

        Session other(fixture.appDir());
        fixture.openBookOn(other.book());
        OpenScratchTables(other.book());
        other.values.operatorName = QStringLiteral("乙");
        BillHeader second = first;
        QCOMPARE(NewBillNumber(other.book(), BillKind::Purchase, now), first.id);

        AddWorkingLines(fixture.session(), first.id, {Line(variant, 2, M("10.00"))});
        AddWorkingLines(other, second.id, {Line(variant, 5, M("12.00")), Line(variant, 1, M("12.00"))});
        QString savedFirst;
        QString savedSecond;
        SaveNewBill(fixture.session(), BillKind::Purchase, first, &savedFirst);
        SaveNewBill(other, BillKind::Purchase, second, &savedSecond);
        QCOMPARE(savedFirst, first.id);
        QVERIFY(savedSecond != first.id);
        QCOMPARE(CountBillLines(fixture.book(), QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
                                savedFirst),
                 1.0);
        QCOMPARE(CountBillLines(fixture.book(), QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
                                savedSecond),
                 2.0);
        QCOMPARE(StockOf(fixture, depot, variant)->amount, 8.0);

        // A return of a sale saved second gives way the same, and says under which number.
        const BillHeader firstReturn = MakeHeader(fixture, BillKind::CustomerReturn, depot, now);
        const BillHeader secondReturn = firstReturn;
        AddWorkingLines(fixture.session(), firstReturn.id, {Line(variant, 1, M("12.00"))});
        AddWorkingLines(other, secondReturn.id, {Line(variant, 2, M("12.00"))});
        SaveNewBill(fixture.session(), BillKind::CustomerReturn, firstReturn);
        QString savedReturn;
        SaveReturnFromSale(other, secondReturn, savedSecond, ReturnedSaleChoice::KeepSale, &savedReturn);
        QVERIFY(!savedReturn.isEmpty());
        QVERIFY(savedReturn != firstReturn.id);
        QCOMPARE(StockOf(fixture, depot, variant)->amount, 11.0);
    }

    // Two transfer windows opened in the same second, before either has picked a line, are shown the same
    // number. The first desk to store a line claims it; the other desk's first pick finds it taken and
    // files under the next free number. Both saves succeed, each moving only its own desk's lines.
    void transferNumberClaimedByTheFirstPick()
    {
        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        const int from = fixture.addDepot(QStringLiteral("总仓"));
        const int to = fixture.addDepot(QStringLiteral("门店"));
        const int employee = fixture.addEmployee(QStringLiteral("小王"));
        const QString product = fixture.addProduct(QStringLiteral("衬衫"));
        const QString shirt = fixture.addVariant(product, QStringLiteral("M"));
        const QString coat = fixture.addVariant(product, QStringLiteral("L"));
        AddStockAtPrice(fixture.session(), from, shirt, 10, M("10.00"));
        AddStockAtPrice(fixture.session(), from, coat, 10, M("30.00"));

        Session other(fixture.appDir());
        fixture.openBookOn(other.book());
        OpenScratchTables(other.book());
        other.values.operatorName = QStringLiteral("乙");
        const QDateTime now(QDate(2026, 5, 1), QTime(9, 0, 0));
        const QString shown = NewTransferNumber(fixture.book(), now);
        QCOMPARE(NewTransferNumber(other.book(), now), shown);

        // This desk picks first (one line, then another under the number it now holds).
        const QString mine =
            AddTransferLine(fixture.session(), shown, shirt, 3, M("10.00"), TransferNumberUse::Claim);
        QCOMPARE(mine, shown);
        QCOMPARE(AddTransferLine(fixture.session(), mine, coat, 1, M("30.00"), TransferNumberUse::Held),
                 mine);
        // The other desk confirms its picker on the number it was shown.
        NewPickedLine picked;
        picked.productId = product;
        picked.variantId = shirt;
        picked.price = 10;
        picked.amount = 2;
        AddPickedTransferLine(other, picked);
        AddPickedTransferLine(other, picked);
        const FiledTransferLines theirs = FilePickedTransferLines(other, shown, TransferNumberUse::Claim);
        QVERIFY(theirs.number != shown);
        QCOMPARE(theirs.count, 2);
        const auto lineCount = [&](const QString &number) {
            return CountBillLines(fixture.book(), QStringLiteral("SWITCHPROD"), QStringLiteral("SwitchID"),
                                  number);
        };
        QCOMPARE(lineCount(mine), 2.0);
        QCOMPARE(lineCount(theirs.number), 2.0);

        const auto header = [&](const QString &number) {
            TransferHeader h;
            h.id = number;
            h.date = now;
            h.depotOutId = from;
            h.depotInId = to;
            h.employeeId = employee;
            return h;
        };
        // Saved in the other order than picked: neither save sees the other desk's lines.
        QCOMPARE(SaveTransfer(other, header(theirs.number)), 2.0);
        QCOMPARE(StockOf(fixture, from, shirt)->amount, 6.0);
        QCOMPARE(StockOf(fixture, from, coat)->amount, 10.0);
        QCOMPARE(SaveTransfer(fixture.session(), header(mine)), 2.0);
        QCOMPARE(StockOf(fixture, from, shirt)->amount, 3.0);
        QCOMPARE(StockOf(fixture, to, shirt)->amount, 7.0);
        QCOMPARE(StockOf(fixture, to, coat)->amount, 1.0);
        QCOMPARE(fixture.book().scalar(QStringLiteral("SELECT count(*) FROM SWITCHDEPOT")).toInt(), 2);
    }

    // A transfer's lines are stored as they are picked: a number under which lines are waiting (another
    // desk's, or those a stopped program left) is not handed out again.
    void transferNumberSkipsWaitingLines()
    {
        BookFixture fixture;
        QVERIFY2(fixture.ok(), qPrintable(fixture.error()));
        const QString variant =
            fixture.addVariant(fixture.addProduct(QStringLiteral("衬衫")), QStringLiteral("M"));
        const QDateTime now(QDate(2026, 5, 1), QTime(9, 0, 0));
        const QString taken = NewTransferNumber(fixture.book(), now);
        AddTransferLine(fixture.session(), taken, variant, 3, M("10.00"));
        const QString next = NewTransferNumber(fixture.book(), now);
        QVERIFY(next != taken);
        QCOMPARE(
            CountBillLines(fixture.book(), QStringLiteral("SWITCHPROD"), QStringLiteral("SwitchID"), next),
            0.0);
    }
};

int main(int argc, char **argv)
{
    if (const std::optional<int> code = RunDeskIfAsked(argc, argv))
        return *code;
    QCoreApplication app(argc, argv);
    TestTwoDesks test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_two_desks.moc"
