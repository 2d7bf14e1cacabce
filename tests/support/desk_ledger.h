#pragma once

#include "bills/stock_posting.h"
#include "data/bill_kinds.h"
#include "data/money.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace quorlin {
class Connection;
class Session;
} // namespace quorlin

namespace quorlin::test {

class BookFixture;

// A desk is a program instance working on a book through the same services the windows use: it saves,
// edits and deletes bills of every kind, saves transfers, applies counts and imports products, and
// writes each operation as one line of text, so another process can check the book against what was
// done. The ledger replays those lines with the program's own stock arithmetic.

enum class DeskOpKind { Save, Edit, Delete, Transfer, Count, Import };

// One line of an operation: a variant (by its place in the book's variant list), an amount and a price
// (the counted quantity of a count line).
struct DeskLine
{
    int variant = 0;
    double amount = 0;
    Money price;
};

struct DeskOp
{
    DeskOpKind kind = DeskOpKind::Save;
    BillKind billKind = BillKind::Purchase;
    QString number;  // bill or transfer number; the batch tag of an import
    int depot = 0;   // the bill's depot (an edit's new depot), a transfer's sending depot, a count's depot
    int toDepot = 0; // a transfer's receiving depot
    QList<DeskLine> lines;
    int rows = 0; // an import's row count

    QString toText() const;
    static std::optional<DeskOp> fromText(const QString &text);
    QString kindName() const;
};

struct DeskPlan
{
    int minLines = 1;
    int maxLines = 10;
    int importRows = 20;
    // Writes a log line with each count, in the count's transaction: a count leaves no log line of its
    // own, and the log's order is the commit order another process reads back.
    bool logCounts = false;
    // Weights of save, edit, delete, transfer, count and import.
    QList<int> weights{40, 15, 10, 15, 12, 8};
};

// The parties and the lists every desk picks from; the first of each kind in the book.
struct DeskBook
{
    QStringList variants; // NEWPRODUCT IDs in row order
    QList<int> depots;
    int employee = 0;
    int supplier = 0;
    int client = 0;

    static DeskBook read(Connection &book);
};

// Fills a fresh fixture book with three depots, an employee, a supplier, a client and `variants`
// products of one variant each.
void FillDeskBook(BookFixture &fixture, int variants);

class Desk
{
public:
    Desk(Session &session, quint32 seed, DeskPlan plan);

    // The next operation, chosen from the book as it is: edits and deletes pick among this desk's
    // operator's bills, counts among the depot's stock rows.
    DeskOp next();
    // Does it through the services; throws what they throw. Returns the number the bill or transfer
    // was saved under (a new bill's may differ from the one it was given), or the import's tag.
    QString perform(const DeskOp &op);

    const DeskBook &book() const { return m_book; }

private:
    QList<DeskLine> randomLines(int count);
    std::optional<QPair<BillKind, QString>> ownBill();

    Session &m_session;
    QRandomGenerator m_random;
    DeskPlan m_plan;
    DeskBook m_book;
    int m_imports = 0;
    quint32 m_seed;
};

// The child side: `program --desk <program folder> <book> <seed> <operator> <operations, -1 for ever>
// <min lines> <max lines> <log counts 0/1> <most milliseconds to pause after each operation>
// <DeskPlan weights, comma-separated, or - for the default>`. Prints "ready" once the book is open, then
// "begin <op>" before and "done <number>" after each operation (flushed), "failed <text>" and exits with 2
// when one throws. Returns the exit code.
int RunDeskProcess(int argc, char **argv);
// Runs RunDeskProcess when the arguments ask for a desk; otherwise nothing. For a test's main().
std::optional<int> RunDeskIfAsked(int argc, char **argv);

// The lines of a desk process as they come: the operations it reported done, in order, and the one it
// had begun without reporting it done.
struct DeskTranscript
{
    QList<DeskOp> done;
    std::optional<DeskOp> inFlight;
    QString failure; // the text of a "failed" line
    bool ready = false;

    // Takes one line; false for a line that is not of the protocol.
    bool take(const QString &line);
};

// The parent side of a desk: the test executable started again with --desk on the fixture's book.
class DeskProcess
{
public:
    // `pauseMs`: the most a desk waits after each operation, as a user does before the next one; without
    // it the desk that just committed takes the write lock again before the waiting one wakes.
    // `weights`: DeskPlan::weights, empty for the default.
    DeskProcess(const QString &appDir, const QString &bookPath, quint32 seed, const QString &operatorName,
                int operations, int minLines, int maxLines, bool logCounts, int pauseMs = 0,
                const QList<int> &weights = {});
    ~DeskProcess();

    bool start();
    // The next whole line, waiting up to `ms` for it; nothing when none came in time or the process ended.
    std::optional<QString> nextLine(int ms);
    // Every whole line still to read, once the process has ended.
    QStringList remainingLines();
    // SIGKILL, then waits for the end.
    void kill();
    bool waitForFinished(int ms);
    int exitCode() const;
    qint64 processId() const;

private:
    struct Data;
    std::unique_ptr<Data> d;
};

// What a sequence of operations makes of a book, replayed with the program's stock arithmetic.
class Ledger
{
public:
    explicit Ledger(int hnum = 2, int pnum = 2) : m_hnum(hnum), m_pnum(pnum) {}

    void apply(const DeskOp &op);
    // Stock rows, bills with their lines, transfers with their lines and import batches, as sorted text.
    QStringList snapshot() const;
    // The quantity a count set minus the quantity it found, summed per depot and variant: what the
    // counts add to the movements of the stored lines.
    QMap<QPair<int, int>, double> countOffsets() const { return m_countOffsets; }

private:
    struct Bill
    {
        BillKind kind;
        int depot;
        QList<DeskLine> lines;
    };
    struct Transfer
    {
        int from;
        int to;
        QList<DeskLine> lines;
    };
    void post(StockRoutine routine, int depot, int variant, double amount, Money price);
    void postBill(const Bill &bill, bool forward);

    int m_hnum;
    int m_pnum;
    QMap<QPair<int, int>, StockFigures> m_stock;
    QMap<QString, Bill> m_bills;
    QMap<QString, Transfer> m_transfers;
    QMap<QString, int> m_imports;
    QMap<QPair<int, int>, double> m_countOffsets;
};

// The same snapshot read from a book; `variants` maps variant IDs to their places.
QStringList LedgerSnapshotOf(Connection &book, const QStringList &variants);

// What makes a book whole whatever was done to it, each problem as a line: a bill line without its
// header, a bill or transfer header without lines, a stock row whose quantity is not the movements of
// the stored lines (bills in their header's depot, saved transfers out of one depot and into the other)
// plus `countOffsets`.
QStringList WholenessProblems(Connection &book, const QStringList &variants,
                              const QMap<QPair<int, int>, double> &countOffsets);

} // namespace quorlin::test
