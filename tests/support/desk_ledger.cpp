/*
 * Desks are child processes that each draw a seeded random stream of operations (saving, editing
 * and deleting bills, transfers, stock counts, product imports) and carry them out on one shared
 * book through the program's own services. Each desk prints a transcript on stdout: "ready", then
 * "begin <op>" before each operation and "done <number>" after it, or "failed <text>". The parent
 * starts desks with DeskProcess, reads their lines with nextLine, and feeds them to
 * DeskTranscript. It then replays the completed operations into a Ledger that models the expected
 * stock figures. Ledger::snapshot and LedgerSnapshotOf write the model and the book in the same
 * sorted text form so the two can be compared, and WholenessProblems checks the book against its
 * own movements.
 */
#include "desk_ledger.h"

#include "app/login_service.h"
#include "basic/import_service.h"
#include "bills/bill_numbers.h"
#include "bills/bill_service.h"
#include "bills/working_lines.h"
#include "book_fixture.h"
#include "data/connection.h"
#include "data/refusal.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "data/transaction.h"
#include "data/user_error.h"
#include "data/write_log.h"
#include "inventory/stock_count.h"
#include "inventory/transfer_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QSqlQuery>
#include <QThread>
#include <cstdio>

namespace quorlin::test {

namespace {

// The text name of an operation is its DeskOpKind value used as an index here, and fromText maps
// back by position. Desk::next also casts a weight's position to DeskOpKind, so this list, the
// enum and DeskPlan::weights must keep the same order.
const QStringList kOpNames{"save", "edit", "delete", "transfer", "count", "import"};

// Fixed four decimals make the model's figures and the book's figures give identical text, e.g.
// 12.5 becomes "12.5000".
QString moneyText(Money m)
{
    return QString::number(m.toDouble(), 'f', 4);
}

QString quantityText(double q)
{
    return QString::number(q, 'f', 4);
}

// Gives "amount|total|cost", e.g. 3, 37.5 and 12.5 become "3.0000|37.5000|12.5000".
QString figuresText(double amount, Money total, Money cost)
{
    return quantityText(amount) + u'|' + moneyText(total) + u'|' + moneyText(cost);
}

// Each line becomes "variant:amount:price", where variant is an index into DeskBook::variants, not
// a product ID. An empty list gives "-" rather than an empty field, because fromText splits a
// non-"-" field into parts and rejects any part without three values.
QString linesText(const QList<DeskLine> &lines)
{
    QStringList parts;
    for (const DeskLine &l : lines)
        parts << QStringLiteral("%1:%2:%3").arg(l.variant).arg(quantityText(l.amount), moneyText(l.price));
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(u';');
}

// Bill kinds travel as their enum integer; fromText casts the integer straight back.
int kindIndex(BillKind kind)
{
    return static_cast<int>(kind);
}

// The routine that moves a bill's lines when it is saved (forward) or taken back.
StockRoutine routineOf(BillKind kind, bool forward)
{
    const BillKindInfo &info = billKindInfo(kind);
    // True when stock goes into the depot: an In kind saved forward, or an Out kind taken back.
    // For example, taking back a sale (Out, forward false) adds its lines. atPrice then chooses
    // between the price and cost routines.
    const bool in = (info.direction == StockDirection::In) == forward;
    if (info.atPrice)
        return in ? StockRoutine::AddAtPrice : StockRoutine::RemoveAtPrice;
    return in ? StockRoutine::AddAtCost : StockRoutine::RemoveAtCost;
}

// Flushing after every line lets the parent see each transcript line as soon as it is written.
// Without the flush, a buffered pipe could hold the lines until exit, and nextLine would time out.
void print(const QString &line)
{
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Operations as text

QString DeskOp::kindName() const
{
    // The kind must be within kOpNames, since at() is indexed directly by the enum value.
    return kOpNames.at(static_cast<int>(kind));
}

QString DeskOp::toText() const
{
    // Seven space-separated fields: kind name, bill kind, number ("-" when empty), depot, target
    // depot, import rows and lines. fromText splits on single spaces, so no field may contain a
    // space.
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(kindName())
        .arg(kindIndex(billKind))
        .arg(number.isEmpty() ? QStringLiteral("-") : number)
        .arg(depot)
        .arg(toDepot)
        .arg(rows)
        .arg(linesText(lines));
}

// Gives nothing when there are not exactly seven fields, when the name is unknown, or when a line
// part lacks three values. Numeric fields are not checked, and toInt gives 0 on bad text.
std::optional<DeskOp> DeskOp::fromText(const QString &text)
{
    const QStringList f = text.split(u' ');
    if (f.size() != 7 || !kOpNames.contains(f.at(0)))
        return std::nullopt;
    DeskOp op;
    op.kind = static_cast<DeskOpKind>(kOpNames.indexOf(f.at(0)));
    op.billKind = static_cast<BillKind>(f.at(1).toInt());
    op.number = f.at(2) == QLatin1String("-") ? QString() : f.at(2);
    op.depot = f.at(3).toInt();
    op.toDepot = f.at(4).toInt();
    op.rows = f.at(5).toInt();
    if (f.at(6) != QLatin1String("-")) {
        for (const QString &part : f.at(6).split(u';')) {
            const QStringList v = part.split(u':');
            if (v.size() != 3)
                return std::nullopt;
            // The price makes a round trip through double and four-decimal text, so it comes back
            // as written, not at full precision.
            op.lines.append({v.at(0).toInt(), v.at(1).toDouble(), Money::fromDouble(v.at(2).toDouble())});
        }
    }
    return op;
}

// ---------------------------------------------------------------------------------------------------
// The book a desk works on

DeskBook DeskBook::read(Connection &book)
{
    // Variants are read in rowid order, and their positions are the indices that ops, the ledger
    // and the snapshots use. So every desk and the parent must read the same book with the same
    // variants. Employee, supplier and client are each the smallest ID, and an empty table gives
    // NULL, which toInt turns into 0.
    DeskBook b;
    QSqlQuery v = book.exec(QStringLiteral("SELECT ID FROM NEWPRODUCT ORDER BY rowid"));
    while (v.next())
        b.variants << v.value(0).toString();
    QSqlQuery d = book.exec(QStringLiteral("SELECT ID FROM DEPOT ORDER BY ID"));
    while (d.next())
        b.depots << d.value(0).toInt();
    b.employee = book.scalar(QStringLiteral("SELECT min(ID) FROM EMPLOYEE")).toInt();
    b.supplier = book.scalar(QStringLiteral("SELECT min(ID) FROM PROVIDE")).toInt();
    b.client = book.scalar(QStringLiteral("SELECT min(ID) FROM CLIENT")).toInt();
    return b;
}

// Sets up what DeskBook::read picks up: three depots, one default employee, one supplier, one
// client, and `variants` products, each with one variant.
void FillDeskBook(BookFixture &fixture, int variants)
{
    for (const char *name : {"总仓", "门店", "外仓"})
        fixture.addDepot(QString::fromUtf8(name));
    fixture.addEmployee(QStringLiteral("经办"), true);
    fixture.book().exec(QStringLiteral("INSERT INTO PROVIDE(PName) VALUES(?)"), {QStringLiteral("供应商")});
    fixture.book().exec(QStringLiteral("INSERT INTO CLIENT(Name) VALUES(?)"), {QStringLiteral("客户")});
    for (int i = 0; i < variants; ++i) {
        const QString product = fixture.addProduct(QStringLiteral("商品%1").arg(i),
                                                   QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')));
        fixture.addVariant(product, QStringLiteral("均码"));
    }
}

// ---------------------------------------------------------------------------------------------------
// The desk

Desk::Desk(Session &session, quint32 seed, DeskPlan plan)
    : m_session(session), m_random(seed), m_plan(std::move(plan)), m_book(DeskBook::read(session.book())),
      m_seed(seed)
{}

QList<DeskLine> Desk::randomLines(int count)
{
    QList<DeskLine> lines;
    for (int i = 0; i < count; ++i) {
        // Needs at least one variant. Each line gets a uniformly drawn variant index, an amount
        // from 1 to 20, and a price drawn in cents.
        const int variant = static_cast<int>(m_random.bounded(static_cast<quint32>(m_book.variants.size())));
        const double amount = 1 + m_random.bounded(20);
        // bounded(9900) gives 0..9899, so prices run from 1.00 to 99.99; a draw of 4900 gives 5000
        // / 100 = 50.00.
        const Money price = Money::fromDouble((100 + m_random.bounded(9900)) / 100.0);
        lines.append({variant, amount, price});
    }
    return lines;
}

std::optional<QPair<BillKind, QString>> Desk::ownBill()
{
    QList<QPair<BillKind, QString>> bills;
    // Only bills whose Operator is this desk's operator count, so a desk edits or deletes only its
    // own bills. Collecting by kind and then ID order keeps the pick the same for a given seed and
    // book content.
    for (BillKind kind : AllBillKinds) {
        QSqlQuery q = m_session.book().exec(QStringLiteral("SELECT ID FROM %1 WHERE Operator = ? ORDER BY ID")
                                                .arg(billKindInfo(kind).headerTable),
                                            {m_session.values.operatorName});
        while (q.next())
            bills.append({kind, q.value(0).toString()});
    }
    if (bills.isEmpty())
        return std::nullopt;
    return bills.at(static_cast<int>(m_random.bounded(static_cast<quint32>(bills.size()))));
}

DeskOp Desk::next()
{
    // Weighted pick of the operation kind. With weights {5,1,1,1,1,1}, the total is 10; a draw of
    // 6 is at least 5, so 5 is subtracted and kind becomes 1; then 1 is at least 1, so it becomes
    // 0 and kind 2 (delete). The total must be above zero.
    int total = 0;
    for (int w : m_plan.weights)
        total += w;
    int pick = static_cast<int>(m_random.bounded(total));
    int kind = 0;
    while (pick >= m_plan.weights.at(kind))
        pick -= m_plan.weights.at(kind++);

    DeskOp op;
    op.kind = static_cast<DeskOpKind>(kind);
    const auto anyDepot = [this] {
        return m_book.depots.at(
            static_cast<int>(m_random.bounded(static_cast<quint32>(m_book.depots.size()))));
    };
    const auto lineCount = [this] {
        // Gives a number of lines from minLines to maxLines inclusive, so maxLines must not be
        // below minLines.
        return m_plan.minLines + m_random.bounded(m_plan.maxLines - m_plan.minLines + 1);
    };
    Connection &book = m_session.book();

    if (op.kind == DeskOpKind::Count) {
        op.depot = anyDepot();
        // Only variants the depot already holds in DEPOTPROD are counted. Up to five picks are
        // made, repeats allowed, each counted at 0 to 49 with no price.
        QSqlQuery q = book.exec(
            QStringLiteral("SELECT NewProductID FROM DEPOTPROD WHERE DepotID = ? ORDER BY ID"), {op.depot});
        QStringList stocked;
        while (q.next())
            stocked << q.value(0).toString();
        for (int i = 0; i < 5 && !stocked.isEmpty(); ++i) {
            const QString id =
                stocked.at(static_cast<int>(m_random.bounded(static_cast<quint32>(stocked.size()))));
            op.lines.append(
                {static_cast<int>(m_book.variants.indexOf(id)), double(m_random.bounded(50)), Money()});
        }
        if (!op.lines.isEmpty())
            return op;
        // A count without lines would apply every count line of the depot; the depot has nothing to count.
        op.kind = DeskOpKind::Save;
    }
    // An edit or delete falls back to a save when the desk has no bill of its own yet. An edit
    // draws a new depot and fresh lines; a delete needs only the kind and number.
    if (op.kind == DeskOpKind::Edit || op.kind == DeskOpKind::Delete) {
        const auto bill = ownBill();
        if (!bill)
            op.kind = DeskOpKind::Save;
        else {
            op.billKind = bill->first;
            op.number = bill->second;
            if (op.kind == DeskOpKind::Edit) {
                op.depot = anyDepot();
                op.lines = randomLines(lineCount());
            }
            return op;
        }
    }
    switch (op.kind) {
    case DeskOpKind::Save:
        // One of the first four kinds in AllBillKinds is chosen. The number is drawn from the book
        // now, so another desk may draw the same one; the "done" line carries the number
        // SaveNewBill reports.
        op.billKind = AllBillKinds[m_random.bounded(4)];
        op.number = NewBillNumber(book, op.billKind);
        op.depot = anyDepot();
        op.lines = randomLines(lineCount());
        break;
    case DeskOpKind::Transfer:
        op.number = NewTransferNumber(book);
        op.depot = anyDepot();
        // Redraws until the target depot differs from the source, so the book needs at least two
        // depots or this never ends.
        do
            op.toDepot = anyDepot();
        while (op.toDepot == op.depot);
        // A transfer gets about a quarter of the usual line count, at least one; e.g. 6 gives 1
        // and 9 gives 2.
        op.lines = randomLines(std::max(1, lineCount() / 4));
        break;
    case DeskOpKind::Import:
        // The tag is "I<seed>x<n>", e.g. seed 7's third import is "I7x3". It prefixes every
        // imported product number ("I7x3-0"), which LedgerSnapshotOf finds with LIKE 'I%-%' and
        // groups by the text before the first '-'.
        op.number = QStringLiteral("I%1x%2").arg(m_seed).arg(++m_imports);
        op.rows = m_plan.importRows;
        break;
    default:
        break;
    }
    return op;
}

QString Desk::perform(const DeskOp &op)
{
    Session &session = m_session;
    Connection &book = session.book();
    // Turns variant indices into product IDs and computes each line total with NewLineTotal.
    const auto billLines = [this](const QList<DeskLine> &lines) {
        QList<BillLine> out;
        for (const DeskLine &l : lines)
            out.append({m_book.variants.at(l.variant),
                        l.amount,
                        l.price,
                        NewLineTotal(l.amount, l.price.toLongDouble()),
                        {}});
        return out;
    };
    switch (op.kind) {
    case DeskOpKind::Save: {
        // As a bill window: the lines are entered as working lines, then the bill is saved.
        ClearWorkingLines(book);
        AddWorkingLines(session, op.number, billLines(op.lines));
        BillHeader header;
        header.id = op.number;
        header.date = QDateTime::currentDateTime();
        header.depotId = op.depot;
        header.partnerId = billKindInfo(op.billKind).isPurchaseKind() ? m_book.supplier : m_book.client;
        header.employeeId = m_book.employee;
        QString saved;
        // SaveNewBill reports the number the bill was actually saved under. That number is
        // returned, rather than op.number, so the transcript and ledger use the stored key.
        SaveNewBill(session, op.billKind, header, &saved);
        return saved;
    }
    case DeskOpKind::Edit: {
        // The loaded header keeps its date, partner and employee; only the depot changes. A bill
        // that has since vanished raises a Refusal.
        std::optional<BillHeader> header = LoadBillHeader(book, op.billKind, op.number);
        if (!header)
            throw Refusal(RefusalReason::Missing, QStringLiteral("bill %1 is gone").arg(op.number));
        ClearWorkingLines(book);
        AddWorkingLines(session, op.number, billLines(op.lines));
        header->depotId = op.depot;
        SaveEditedBill(session, op.billKind, *header);
        break;
    }
    case DeskOpKind::Delete:
        DeleteBill(session, op.billKind, op.number);
        break;
    case DeskOpKind::Transfer: {
        // As the transfer window: the first line claims the number drawn for it (another desk may have
        // drawn it in the same second), the others go under the number it got.
        QString number = op.number;
        // Claim on the first line, Held afterwards. Each call returns the number the line went
        // under, and the header is saved with the number the last call gave.
        TransferNumberUse use = TransferNumberUse::Claim;
        for (const DeskLine &l : op.lines) {
            number = AddTransferLine(session, number, m_book.variants.at(l.variant), l.amount, l.price, use);
            use = TransferNumberUse::Held;
        }
        TransferHeader header;
        header.id = number;
        header.date = QDateTime::currentDateTime();
        header.depotOutId = op.depot;
        header.depotInId = op.toDepot;
        header.employeeId = m_book.employee;
        SaveTransfer(session, header);
        return number;
    }
    case DeskOpKind::Count: {
        QList<int> ids;
        for (const DeskLine &l : op.lines)
            ids << AddCountLine(session, m_book.variants.at(l.variant), op.depot, l.amount);
        if (m_plan.logCounts) {
            // With logCounts, applying the counts and writing the log entry share one transaction,
            // so both are committed together at commit().
            Transaction transaction(book);
            ApplyStockCounts(session, op.depot, ids);
            WriteLog(book, session.values.operatorName, QStringLiteral("盘点 %1").arg(op.depot));
            transaction.commit();
        } else {
            ApplyStockCounts(session, op.depot, ids);
        }
        DeleteCountLines(session, ids);
        break;
    }
    case DeskOpKind::Import: {
        SheetData sheet;
        sheet.header = {QStringLiteral("商品编号"), QStringLiteral("商品名称")};
        sheet.columnCount = 2;
        // Builds op.rows two-column rows of product number "<tag>-<i>" and name. autoMap matches
        // them against PRODUCT's import targets, and the import uses the book's decimal settings.
        for (int i = 0; i < op.rows; ++i)
            sheet.rows.append(
                {QStringLiteral("%1-%2").arg(op.number).arg(i), QStringLiteral("导入商品%1").arg(i)});
        ImportMapping mapping(ImportSourcesOf(sheet), LoadImportTargets(book, QStringLiteral("PRODUCT")));
        mapping.autoMap();
        const ImportResult result = ImportSheet(book, QStringLiteral("PRODUCT"), sheet, mapping,
                                                session.settings.hnum, session.settings.pnum);
        // An import that did not complete is raised as an Invalid refusal carrying the importer's
        // message.
        if (!result.completed)
            throw Refusal(RefusalReason::Invalid, result.message);
        break;
    }
    }
    // Edit, delete, count and import report the operation's own number.
    return op.number;
}

int RunDeskProcess(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Expects exactly twelve arguments, in DeskProcess's order: program, "--desk", appDir,
    // bookPath, seed, operator, operations, minLines, maxLines, logCounts ("1" or other), pauseMs,
    // weights ("-" keeps DeskPlan's default). Exit code 2 means usage error, open failure or a
    // UserError; 0 means all operations ran.
    if (args.size() != 12) {
        print(QStringLiteral("failed usage"));
        return 2;
    }
    Session session(args.at(2));
    try {
        if (OpenAccountBook(session.book(), args.at(3)) != BookOpenResult::Opened) {
            print(QStringLiteral("failed open"));
            return 2;
        }
        // Scratch tables are opened before Desk's constructor and the operations that use the
        // working lines.
        OpenScratchTables(session.book());
        session.values.operatorName = args.at(5);
        DeskPlan plan;
        plan.minLines = args.at(7).toInt();
        plan.maxLines = args.at(8).toInt();
        plan.logCounts = args.at(9) == QLatin1String("1");
        if (args.at(11) != QLatin1String("-")) {
            plan.weights.clear();
            for (const QString &w : args.at(11).split(u','))
                plan.weights << w.toInt();
        }
        Desk desk(session, args.at(4).toUInt(), plan);
        const int operations = args.at(6).toInt();
        const int pauseMs = args.at(10).toInt();
        // Pauses use their own generator with the same seed, so drawing pause lengths never shifts
        // the desk's operation sequence.
        QRandomGenerator pauses(args.at(4).toUInt());
        print(QStringLiteral("ready"));
        // A negative operation count runs until the process is killed.
        for (int i = 0; operations < 0 || i < operations; ++i) {
            const DeskOp op = desk.next();
            // "begin" is printed before the operation runs, so a desk killed or failing
            // mid-operation leaves the op in flight in the transcript.
            print(QStringLiteral("begin ") + op.toText());
            print(QStringLiteral("done ") + desk.perform(op));
            if (pauseMs > 0)
                QThread::msleep(pauses.bounded(pauseMs));
        }
    } catch (const UserError &e) {
        // Newlines are replaced so the failure stays one transcript line for DeskTranscript::take.
        print(QStringLiteral("failed ") + e.displayText().replace(u'\n', u' '));
        return 2;
    }
    return 0;
}

std::optional<int> RunDeskIfAsked(int argc, char **argv)
{
    // Lets the same executable run as a desk when its first argument is "--desk". Otherwise
    // nothing is returned and the normal run goes on.
    if (argc > 1 && qstrcmp(argv[1], "--desk") == 0)
        return RunDeskProcess(argc, argv);
    return std::nullopt;
}

// ---------------------------------------------------------------------------------------------------
// The parent side

bool DeskTranscript::take(const QString &line)
{
    // Gives false for an unknown line, a "begin" whose op does not parse, or a "done" with nothing
    // in flight. A "done" moves the in-flight op to done, with its number replaced by the one the
    // desk reported.
    if (line == QLatin1String("ready")) {
        ready = true;
        return true;
    }
    if (line.startsWith(QLatin1String("begin "))) {
        inFlight = DeskOp::fromText(line.mid(6));
        return inFlight.has_value();
    }
    if (line.startsWith(QLatin1String("done ")) && inFlight) {
        DeskOp op = *inFlight;
        op.number = line.mid(5);
        done.append(op);
        inFlight.reset();
        return true;
    }
    if (line.startsWith(QLatin1String("failed "))) {
        failure = line.mid(7);
        return true;
    }
    return false;
}

namespace {
QString weightsText(const QList<int> &weights)
{
    QStringList parts;
    for (int w : weights)
        parts << QString::number(w);
    // An empty list becomes "-", which RunDeskProcess reads as keeping the default weights.
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(u',');
}
} // namespace

struct DeskProcess::Data
{
    QProcess process;
    QByteArray buffer;
};

DeskProcess::DeskProcess(const QString &appDir, const QString &bookPath, quint32 seed,
                         const QString &operatorName, int operations, int minLines, int maxLines,
                         bool logCounts, int pauseMs, const QList<int> &weights)
    : d(std::make_unique<Data>())
{
    // Runs this same test executable with "--desk" first, so RunDeskIfAsked turns it into a desk.
    d->process.setProgram(QCoreApplication::applicationFilePath());
    d->process.setArguments({QStringLiteral("--desk"), appDir, bookPath, QString::number(seed), operatorName,
                             QString::number(operations), QString::number(minLines),
                             QString::number(maxLines), logCounts ? QStringLiteral("1") : QStringLiteral("0"),
                             QString::number(pauseMs), weightsText(weights)});
    // Stderr goes straight to the parent's stderr, so stdout carries only transcript lines.
    d->process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

DeskProcess::~DeskProcess()
{
    // A desk still running when its DeskProcess goes away is killed and waited for.
    if (d->process.state() != QProcess::NotRunning)
        kill();
}

bool DeskProcess::start()
{
    d->process.start();
    // Gives false when the desk has not started within ten seconds.
    return d->process.waitForStarted(10000);
}

// Returns the first complete line, waiting in steps until ms has passed or the process has
// stopped. Buffered lines are checked before the process state, so lines written before exit are
// still returned. Gives nothing on timeout or exit with no complete line.
std::optional<QString> DeskProcess::nextLine(int ms)
{
    QElapsedTimer timer;
    timer.start();
    for (;;) {
        d->buffer += d->process.readAllStandardOutput();
        const qsizetype end = d->buffer.indexOf('\n');
        if (end >= 0) {
            const QString line = QString::fromUtf8(d->buffer.left(end));
            d->buffer.remove(0, end + 1);
            return line;
        }
        const qint64 left = ms - timer.elapsed();
        if (left <= 0 || d->process.state() == QProcess::NotRunning)
            return std::nullopt;
        d->process.waitForReadyRead(static_cast<int>(left));
    }
}

// After the desk has stopped, collects every complete line still in the pipe or buffer.
QStringList DeskProcess::remainingLines()
{
    d->buffer += d->process.readAllStandardOutput();
    QStringList lines;
    qsizetype end;
    while ((end = d->buffer.indexOf('\n')) >= 0) {
        lines << QString::fromUtf8(d->buffer.left(end));
        d->buffer.remove(0, end + 1);
    }
    return lines; // a line cut off by the end is no line
}

void DeskProcess::kill()
{
    d->process.kill();
    // Waits after killing so the process is no longer running when this returns.
    d->process.waitForFinished(10000);
}

bool DeskProcess::waitForFinished(int ms)
{
    return d->process.waitForFinished(ms);
}

int DeskProcess::exitCode() const
{
    // A desk that crashed or was killed gives -1, so it is never taken for a normal exit code.
    return d->process.exitStatus() == QProcess::NormalExit ? d->process.exitCode() : -1;
}

qint64 DeskProcess::processId() const
{
    return d->process.processId();
}

// ---------------------------------------------------------------------------------------------------
// The ledger

void Ledger::post(StockRoutine routine, int depot, int variant, double amount, Money price)
{
    // Stock is keyed by (depot, variant index), and a key not yet held passes no current figures
    // to NextStockFigures.
    const QPair<int, int> key{depot, variant};
    const auto it = m_stock.constFind(key);
    const std::optional<StockFigures> current =
        it == m_stock.constEnd() ? std::nullopt : std::optional<StockFigures>(*it);
    const StockFigures next = NextStockFigures(routine, current, amount, price);
    // As stored and read back: rounded to the book's decimals.
    m_stock[key] = {writtenQuantity(next.amount, m_pnum),
                    Money::fromDouble(writtenMoney(next.totalPrice, m_hnum)),
                    Money::fromDouble(writtenMoney(next.cost, m_hnum))};
}

void Ledger::postBill(const Bill &bill, bool forward)
{
    // Every line of the bill goes through the same routine, chosen by kind and direction.
    for (const DeskLine &l : bill.lines)
        post(routineOf(bill.kind, forward), bill.depot, l.variant, l.amount, l.price);
}

void Ledger::apply(const DeskOp &op)
{
    switch (op.kind) {
    case DeskOpKind::Save: {
        const Bill bill{op.billKind, op.depot, op.lines};
        postBill(bill, true);
        m_bills.insert(op.number, bill);
        break;
    }
    case DeskOpKind::Edit: {
        // An edit first takes back the old lines, then posts the new ones. operator[] makes an
        // empty bill for an unknown number, so nothing is taken back then.
        Bill &bill = m_bills[op.number];
        postBill(bill, false);
        bill = {op.billKind, op.depot, op.lines};
        postBill(bill, true);
        break;
    }
    case DeskOpKind::Delete:
        // An unknown number gives an empty bill, so nothing is posted.
        postBill(m_bills.value(op.number), false);
        m_bills.remove(op.number);
        break;
    case DeskOpKind::Transfer:
        for (const DeskLine &l : op.lines) {
            // For each line, the target depot is posted with TransferIn and then the source with
            // TransferOut, both at the line's price.
            post(StockRoutine::TransferIn, op.toDepot, l.variant, l.amount, l.price);
            post(StockRoutine::TransferOut, op.depot, l.variant, l.amount, l.price);
        }
        m_transfers.insert(op.number, {op.depot, op.toDepot, op.lines});
        break;
    case DeskOpKind::Count:
        for (const DeskLine &l : op.lines) {
            const QPair<int, int> key{op.depot, l.variant};
            // Only keys the model already holds are counted; the rest are skipped.
            if (!m_stock.contains(key))
                continue;
            const double counted = writtenQuantity(l.amount, m_pnum);
            // The change a count makes is kept as an offset, e.g. stock 12 counted as 5 gives -7.
            // WholenessProblems adds offsets to the movements so counted stock still balances.
            m_countOffsets[key] += counted - m_stock[key].amount;
            m_stock[key].amount = counted;
        }
        break;
    case DeskOpKind::Import:
        m_imports.insert(op.number, op.rows);
        break;
    }
}

QStringList Ledger::snapshot() const
{
    QStringList out;
    for (auto it = m_stock.cbegin(); it != m_stock.cend(); ++it)
        out << QStringLiteral("stock|%1|%2|").arg(it.key().first).arg(it.key().second) +
                   figuresText(it->amount, it->totalPrice, it->cost);
    for (auto it = m_bills.cbegin(); it != m_bills.cend(); ++it)
        out << QStringLiteral("bill|%1|%2|%3|").arg(it.key()).arg(kindIndex(it->kind)).arg(it->depot) +
                   linesText(it->lines);
    for (auto it = m_transfers.cbegin(); it != m_transfers.cend(); ++it)
        out << QStringLiteral("transfer|%1|%2|%3|").arg(it.key()).arg(it->from).arg(it->to) +
                   linesText(it->lines);
    for (auto it = m_imports.cbegin(); it != m_imports.cend(); ++it)
        out << QStringLiteral("import|%1|%2").arg(it.key()).arg(it.value());
    // Sorting makes the output independent of map order. The lines have the same form as
    // LedgerSnapshotOf, so the two lists can be compared directly.
    out.sort();
    return out;
}

namespace {

QList<DeskLine> storedLines(Connection &book, const QString &lineTable, const QString &keyColumn,
                            const QString &number, const QStringList &variants)
{
    QList<DeskLine> lines;
    // Reads one bill's or transfer's lines in ID order and maps product IDs to variant indices; an
    // ID not in the list gives -1.
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT NewProductID, Amount, Price FROM %1 WHERE %2 = ? ORDER BY ID")
                      .arg(lineTable, keyColumn),
                  {number});
    while (q.next())
        lines.append({static_cast<int>(variants.indexOf(q.value(0).toString())), q.value(1).toDouble(),
                      Money::fromDouble(q.value(2).toDouble())});
    return lines;
}

} // namespace

QStringList LedgerSnapshotOf(Connection &book, const QStringList &variants)
{
    QStringList out;
    // COALESCE turns NULL figures into 0, so they print like the model's zeros.
    QSqlQuery s = book.exec(QStringLiteral(
        "SELECT DepotID, NewProductID, COALESCE(Amount,0), COALESCE(TotalPrice,0), COALESCE(Cost,0) "
        "FROM DEPOTPROD"));
    while (s.next())
        out << QStringLiteral("stock|%1|%2|")
                       .arg(s.value(0).toInt())
                       .arg(variants.indexOf(s.value(1).toString())) +
                   figuresText(s.value(2).toDouble(), Money::fromDouble(s.value(3).toDouble()),
                               Money::fromDouble(s.value(4).toDouble()));
    for (BillKind kind : AllBillKinds) {
        const BillKindInfo &info = billKindInfo(kind);
        QSqlQuery h = book.exec(QStringLiteral("SELECT ID, DepotID FROM %1").arg(info.headerTable));
        while (h.next()) {
            const QString number = h.value(0).toString();
            out << QStringLiteral("bill|%1|%2|%3|").arg(number).arg(kindIndex(kind)).arg(h.value(1).toInt()) +
                       linesText(storedLines(book, info.lineTable, info.keyColumn, number, variants));
        }
    }
    QSqlQuery t = book.exec(QStringLiteral("SELECT ID, DepotOutID, DepotInID FROM SWITCHDEPOT"));
    while (t.next()) {
        const QString number = t.value(0).toString();
        out << QStringLiteral("transfer|%1|%2|%3|")
                       .arg(number)
                       .arg(t.value(1).toInt())
                       .arg(t.value(2).toInt()) +
                   linesText(storedLines(book, QString::fromLatin1(TransferLineTable),
                                         QString::fromLatin1(TransferKeyColumn), number, variants));
    }
    // Imported products carry their batch's tag in front of their number.
    QSqlQuery i = book.exec(QStringLiteral("SELECT NewID FROM PRODUCT WHERE NewID LIKE 'I%-%'"));
    QMap<QString, int> batches;
    while (i.next()) {
        const QString number = i.value(0).toString();
        // Counts products per tag: "I7x3-0" and "I7x3-1" give "import|I7x3|2", as Ledger::snapshot
        // writes for an import of two rows.
        ++batches[number.left(number.indexOf(u'-'))];
    }
    for (auto it = batches.cbegin(); it != batches.cend(); ++it)
        out << QStringLiteral("import|%1|%2").arg(it.key()).arg(it.value());
    out.sort();
    return out;
}

QStringList WholenessProblems(Connection &book, const QStringList &variants,
                              const QMap<QPair<int, int>, double> &countOffsets)
{
    // Gives an empty list when the book is whole. For each bill kind it reports lines without a
    // header and headers without lines, and it checks that every depot and variant's stored amount
    // equals its summed movements plus count offsets.
    QStringList problems;
    const auto count = [&book](const QString &sql) { return book.scalar(sql).toInt(); };
    QMap<QPair<int, int>, double> moved;
    const auto addMoves = [&](const QString &sql, double sign) {
        QSqlQuery q = book.exec(sql);
        while (q.next())
            moved[{q.value(0).toInt(), static_cast<int>(variants.indexOf(q.value(1).toString()))}] +=
                sign * q.value(2).toDouble();
    };
    for (BillKind kind : AllBillKinds) {
        const BillKindInfo &info = billKindInfo(kind);
        const QString h = info.headerTable, l = info.lineTable, k = info.keyColumn;
        if (const int n = count(QStringLiteral("SELECT count(*) FROM %1 AS L WHERE NOT EXISTS "
                                               "(SELECT 1 FROM %2 AS H WHERE H.ID = L.%3)")
                                    .arg(l, h, k)))
            problems << QStringLiteral("%1 lines of %2 without a header").arg(n).arg(h);
        if (const int n = count(QStringLiteral("SELECT count(*) FROM %1 AS H WHERE NOT EXISTS "
                                               "(SELECT 1 FROM %2 AS L WHERE L.%3 = H.ID)")
                                    .arg(h, l, k)))
            problems << QStringLiteral("%1 headers of %2 without lines").arg(n).arg(h);
        // Lines of In kinds add to the depot and lines of Out kinds subtract from it.
        const double sign = info.direction == StockDirection::In ? 1 : -1;
        addMoves(QStringLiteral("SELECT H.DepotID, L.NewProductID, sum(L.Amount) FROM %1 AS L JOIN %2 AS H "
                                "ON H.ID = L.%3 GROUP BY H.DepotID, L.NewProductID")
                     .arg(l, h, k),
                 sign);
    }
    // Only transfers without lines are checked here; the inner joins below leave out lines with no
    // saved header.
    if (const int n = count(QStringLiteral("SELECT count(*) FROM SWITCHDEPOT AS H WHERE NOT EXISTS "
                                           "(SELECT 1 FROM SWITCHPROD AS L WHERE L.SwitchID = H.ID)")))
        problems << QStringLiteral("%1 transfers without lines").arg(n);
    // Lines of a transfer not saved yet are picked lines waiting for their header: they move nothing.
    const QString transferMoves =
        QStringLiteral("SELECT H.%1, L.NewProductID, sum(L.Amount) FROM SWITCHPROD AS L "
                       "JOIN SWITCHDEPOT AS H ON H.ID = L.SwitchID "
                       "GROUP BY H.%1, L.NewProductID");
    // Transfer amounts count positive at the target depot and negative at the source.
    addMoves(transferMoves.arg(QStringLiteral("DepotInID")), 1);
    addMoves(transferMoves.arg(QStringLiteral("DepotOutID")), -1);
    for (auto it = countOffsets.cbegin(); it != countOffsets.cend(); ++it)
        moved[it.key()] += it.value();

    QMap<QPair<int, int>, double> stored;
    QSqlQuery s =
        book.exec(QStringLiteral("SELECT DepotID, NewProductID, COALESCE(Amount,0) FROM DEPOTPROD"));
    while (s.next())
        stored[{s.value(0).toInt(), static_cast<int>(variants.indexOf(s.value(1).toString()))}] =
            s.value(2).toDouble();
    for (auto it = moved.cbegin(); it != moved.cend(); ++it) {
        const double have = stored.value(it.key(), 0);
        // Amounts are doubles, so differences up to 1e-6 are taken as equal.
        if (std::abs(have - it.value()) > 1e-6)
            problems << QStringLiteral("depot %1 variant %2: stock %3, movements %4")
                            .arg(it.key().first)
                            .arg(it.key().second)
                            .arg(have)
                            .arg(it.value());
    }
    // Also reports stock the movements never explain, ignoring amounts within 1e-6 of zero.
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        if (!moved.contains(it.key()) && std::abs(it.value()) > 1e-6)
            problems << QStringLiteral("depot %1 variant %2: stock %3 without movements")
                            .arg(it.key().first)
                            .arg(it.key().second)
                            .arg(it.value());
    return problems;
}

} // namespace quorlin::test
