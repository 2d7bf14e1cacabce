/*
 * Moves the stock row of a depot and variant (DEPOTPROD) by bill lines. NextStockFigures holds all
 * the arithmetic: each path reads the row's current figures, passes them with the line's quantity
 * and price through it, rounds the result with writtenQuantity and writtenMoney, and writes it
 * back, inserting a row when none exists. The single-row routines go through PostStockRoutine,
 * with one read and one write per call inside the caller's transaction. postLines serves
 * PostLinesIn and PostLinesOut with one read of the bill's rows, an in-memory pass over its lines
 * and batched writes at the end, all in a Transaction of its own. PostTransferLines instead calls
 * PostStockRoutine twice per line.
 */
#include "stock_posting.h"

#include "data/connection.h"
#include "data/session.h"
#include "data/statement_batch.h"
#include "data/transaction.h"

#include <QHash>
#include <QList>
#include <cmath>

namespace quorlin {

namespace {

// True for the three routines that take quantity out; NextStockFigures uses it to give a fresh row
// a negative amount.
bool removesStock(StockRoutine routine)
{
    return routine == StockRoutine::RemoveAtPrice || routine == StockRoutine::RemoveAtCost ||
           routine == StockRoutine::TransferOut;
}

// Value over quantity; at an exact zero quantity there is nothing to divide and the cost stays.
Money averagedCost(Money total, double amount, Money previous, bool keepSign)
{
    // Only an exact 0 keeps the previous cost; a tiny floating remainder is still divided by.
    if (amount == 0)
        return previous;
    const long double quotient = total.toLongDouble() / static_cast<long double>(amount);
    // keepSign is true only for TransferIn; every other routine stores the absolute quotient, so a
    // total of -10 over an amount of 3 gives 3.3333 there instead of -3.3333.
    return round4(keepSign ? quotient : std::fabs(quotient));
}

// One bill line as posting needs it: the variant, the quantity and the unit price; the line's own
// total is not read.
struct PostingLine
{
    QString variantId;
    double amount = 0;
    Money price;
};

QList<PostingLine> readPostingLines(Connection &book, const QString &lineTable, const QString &keyColumn,
                                    const QString &billNumber)
{
    // Table and column names are spliced in through checkedName while the bill number is bound;
    // ORDER BY SP.ID gives the lines in the order they were made, which is the order they are
    // applied in.
    QSqlQuery &q = book.execCached(
        QStringLiteral(
            "SELECT SP.NewProductID,SP.Amount,SP.Price FROM %1 AS SP WHERE (SP.%2 = ?) ORDER BY SP.ID")
            .arg(checkedName(lineTable), checkedName(keyColumn)),
        {billNumber});
    QList<PostingLine> lines;
    while (q.next())
        lines.append(
            {q.value(0).toString(), q.value(1).toDouble(), Money::fromDouble(q.value(2).toDouble())});
    q.finish();
    return lines;
}

// A variant's stock row while a bill is posted: its figures as the book would give them back.
struct PostedRow
{
    int id = 0; // 0: no row yet, one is made
    StockFigures figures;
    QVariantList written; // Amount, TotalPrice, Cost as they are written
};

// Posts every line of one bill into one depot with one routine; commit is reached only after the
// last write, so an exception on any line leaves without committing.
void postLines(Session &session, int depotId, const QString &lineTable, const QString &keyColumn,
               const QString &billNumber, StockRoutine routine)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    const int pnum = session.settings.pnum;
    Transaction transaction(book);
    const QList<PostingLine> lines = readPostingLines(book, lineTable, keyColumn, billNumber);
    // The bill's stock rows in one read, each line worked out in order in memory and every row written
    // once at the end: on a server each statement is a trip over the network.
    QHash<QString, PostedRow> rows;
    // The IN subquery limits the read to variants the bill names; a variant with no row yet is
    // missing from the hash and gets its entry in the loop below.
    QSqlQuery &q = book.execCached(
        QStringLiteral("SELECT ID,NewProductID,COALESCE(Amount,0),COALESCE(TotalPrice,0),COALESCE(Cost,0) "
                       "FROM DEPOTPROD WHERE DepotID = ? AND NewProductID IN (SELECT NewProductID FROM %1 "
                       "WHERE %2 = ?)")
            .arg(checkedName(lineTable), checkedName(keyColumn)),
        {depotId, billNumber});
    while (q.next()) {
        // Rows are keyed by variant ID, with written left empty until a line of this bill touches
        // them.
        rows.insert(q.value(1).toString(), {q.value(0).toInt(),
                                            {q.value(2).toDouble(), Money::fromDouble(q.value(3).toDouble()),
                                             Money::fromDouble(q.value(4).toDouble())},
                                            {}});
    }
    q.finish();
    QStringList order; // variants in the order their lines come
    for (const PostingLine &line : lines) {
        auto it = rows.find(line.variantId);
        // Two lines of one variant are applied one after the other: the second finds the row the first
        // made, with the figures as written.
        const StockFigures next = NextStockFigures(
            routine, it != rows.end() ? std::optional<StockFigures>(it->figures) : std::nullopt, line.amount,
            line.price);
        // A new entry keeps id 0, which later sends it to the inserts; its figures were already
        // made by NextStockFigures from nullopt.
        if (it == rows.end())
            it = rows.insert(line.variantId, {});
        // A variant enters order on its first line only, so each row is written once, in the order
        // its first line comes.
        if (it->written.isEmpty())
            order << line.variantId;
        it->written = {writtenQuantity(next.amount, pnum), writtenMoney(next.totalPrice, hnum),
                       writtenMoney(next.cost, hnum)};
        // The figures are taken back from the rounded values so the next line of the same variant
        // starts from what the book will hold, as it would after one PostStockRoutine call per
        // line.
        it->figures = {it->written.at(0).toDouble(), Money::fromDouble(it->written.at(1).toDouble()),
                       Money::fromDouble(it->written.at(2).toDouble())};
    }
    QList<QVariantList> updates;
    QList<QVariantList> inserts;
    // Update values are Amount, TotalPrice, Cost and then the ID key, in the column order given to
    // UpdateEachByKey; insert values put DepotID and the variant first, as the INSERT's column
    // list does.
    for (const QString &variantId : std::as_const(order)) {
        const PostedRow &row = rows.value(variantId);
        if (row.id != 0)
            updates.append(row.written + QVariantList{row.id});
        else
            inserts.append(QVariantList{depotId, variantId} + row.written);
    }
    UpdateEachByKey(book, QStringLiteral("DEPOTPROD"), QStringLiteral("ID"),
                    {{QStringLiteral("Amount"), QStringLiteral("REAL")},
                     {QStringLiteral("TotalPrice"), QStringLiteral("MONEY")},
                     {QStringLiteral("Cost"), QStringLiteral("MONEY")}},
                    updates);
    // The first movement of a variant in a depot makes its row; the line price becomes its cost.
    ExecEach(book,
             QStringLiteral(
                 "INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount,TotalPrice,Cost) VALUES(?,?,?,?,?)"),
             inserts);
    // Reached only when every update and insert succeeded.
    transaction.commit();
}

} // namespace

// Works in long double and rounds each money result with round4; quantities are not rounded here.
// AddAtPrice example: amount 10, total 100, cost 10, and a line of 5 at 12 gives amount 15, total
// 160 and cost round4(160/15) = 10.6667.
StockFigures NextStockFigures(StockRoutine routine, const std::optional<StockFigures> &current, double q,
                              Money p)
{
    const long double price = p.toLongDouble();
    // Without a row the line price is the cost whichever routine runs: RemoveAtPrice of 2 at 5
    // gives amount -2, total -10, cost 5.
    if (!current) {
        const double fresh = removesStock(routine) ? -q : q;
        return {fresh, round4(static_cast<long double>(fresh) * price), p};
    }
    const double a = current->amount;
    const Money t = current->totalPrice;
    const Money c = current->cost;
    StockFigures next;
    switch (routine) {
    case StockRoutine::AddAtPrice:
        next.amount = a + q;
        next.totalPrice = round4(t.toLongDouble() + static_cast<long double>(q) * price);
        next.cost = averagedCost(next.totalPrice, next.amount, c, false);
        break;
    case StockRoutine::RemoveAtPrice:
        next.amount = a - q;
        // The line value is rounded before it is subtracted, while TransferOut subtracts the
        // unrounded product and rounds once.
        next.totalPrice = round4((t - round4(static_cast<long double>(q) * price)).toLongDouble());
        next.cost = averagedCost(next.totalPrice, next.amount, c, false);
        break;
    case StockRoutine::AddAtCost:
        next.amount = a + q;
        // At cost the value is recomputed from the whole new quantity and p is not used: a row of
        // 10 at cost 10 taking 3 in gives amount 13 and total 130, and the cost stays 10.
        next.totalPrice = round4(static_cast<long double>(next.amount) * c.toLongDouble());
        next.cost = c;
        break;
    case StockRoutine::RemoveAtCost:
        next.amount = a - q;
        // Removing 3 from 10 at cost 10 gives 7 and 70; below zero the total goes negative with
        // the amount.
        next.totalPrice = round4(static_cast<long double>(next.amount) * c.toLongDouble());
        next.cost = c;
        break;
    case StockRoutine::TransferIn:
        next.amount = a + q;
        next.totalPrice = round4(t.toLongDouble() + static_cast<long double>(q) * price);
        // Only here can the cost turn negative: amount -5, total -50, receiving 2 at 30 gives
        // amount -3, total 10 and cost -3.3333.
        next.cost = averagedCost(next.totalPrice, next.amount, c, true);
        break;
    case StockRoutine::TransferOut:
        next.amount = a - q;
        // Unlike RemoveAtPrice, the product q × price is not rounded on its own.
        next.totalPrice = round4(t.toLongDouble() - static_cast<long double>(q) * price);
        next.cost = averagedCost(next.totalPrice, next.amount, c, false);
        break;
    }
    return next;
}

// A NULL Amount, TotalPrice or Cost reads as 0 through COALESCE; no row gives nullopt, which
// NextStockFigures treats as a fresh row.
std::optional<StockRow> ReadStockRow(Connection &book, int depotId, const QString &variantId)
{
    // The unique index on (DepotID, NewProductID) keeps this to at most one row.
    QSqlQuery &q = book.execCached(
        QStringLiteral("SELECT ID,COALESCE(Amount,0),COALESCE(TotalPrice,0),COALESCE(Cost,0) FROM DEPOTPROD "
                       "WHERE ((DepotID = ?) AND (NewProductID = ?))"),
        {depotId, variantId});
    std::optional<StockRow> row;
    if (q.next()) {
        row = StockRow{q.value(0).toInt(),
                       {q.value(1).toDouble(), Money::fromDouble(q.value(2).toDouble()),
                        Money::fromDouble(q.value(3).toDouble())}};
    }
    q.finish();
    return row;
}

// One read and one write with no transaction of its own; because each call reads the row first,
// calls in a row for the same depot and variant build on each other's writes.
void PostStockRoutine(Session &session, StockRoutine routine, int depotId, const QString &variantId, double q,
                      Money p)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    const int pnum = session.settings.pnum;
    const std::optional<StockRow> row = ReadStockRow(book, depotId, variantId);
    const StockFigures next =
        NextStockFigures(routine, row ? std::optional<StockFigures>(row->figures) : std::nullopt, q, p);
    const QVariant amount = writtenQuantity(next.amount, pnum);
    const QVariant total = writtenMoney(next.totalPrice, hnum);
    const QVariant cost = writtenMoney(next.cost, hnum);
    // An existing row is updated by its ID; otherwise a row is inserted with the depot and
    // variant.
    if (row) {
        book.execCached(
            QStringLiteral("UPDATE DEPOTPROD SET Amount = ?,TotalPrice = ?,Cost = ? WHERE ID = ?"),
            {amount, total, cost, row->id});
    } else {
        // The first movement of a variant in a depot makes its row; the line price becomes its cost.
        book.execCached(
            QStringLiteral(
                "INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount,TotalPrice,Cost) VALUES(?,?,?,?,?)"),
            {depotId, variantId, amount, total, cost});
    }
}

// This and the five wrappers below only name their routine for PostStockRoutine.
void AddStockAtPrice(Session &session, int depotId, const QString &variantId, double q, Money p)
{
    PostStockRoutine(session, StockRoutine::AddAtPrice, depotId, variantId, q, p);
}

void RemoveStockAtPrice(Session &session, int depotId, const QString &variantId, double q, Money p)
{
    PostStockRoutine(session, StockRoutine::RemoveAtPrice, depotId, variantId, q, p);
}

void AddStockAtCost(Session &session, int depotId, const QString &variantId, double q, Money p)
{
    PostStockRoutine(session, StockRoutine::AddAtCost, depotId, variantId, q, p);
}

void RemoveStockAtCost(Session &session, int depotId, const QString &variantId, double q, Money p)
{
    PostStockRoutine(session, StockRoutine::RemoveAtCost, depotId, variantId, q, p);
}

void TransferStockIn(Session &session, int depotId, const QString &variantId, double q, Money p)
{
    PostStockRoutine(session, StockRoutine::TransferIn, depotId, variantId, q, p);
}

void TransferStockOut(Session &session, int depotId, const QString &variantId, double q, Money p)
{
    PostStockRoutine(session, StockRoutine::TransferOut, depotId, variantId, q, p);
}

// atPrice picks AddAtPrice, else AddAtCost, which values the quantity at the row's own cost.
void PostLinesIn(Session &session, int depotId, const QString &lineTable, const QString &keyColumn,
                 const QString &billNumber, bool atPrice)
{
    postLines(session, depotId, lineTable, keyColumn, billNumber,
              atPrice ? StockRoutine::AddAtPrice : StockRoutine::AddAtCost);
}

// atPrice picks RemoveAtPrice, else RemoveAtCost.
void PostLinesOut(Session &session, int depotId, const QString &lineTable, const QString &keyColumn,
                  const QString &billNumber, bool atPrice)
{
    postLines(session, depotId, lineTable, keyColumn, billNumber,
              atPrice ? StockRoutine::RemoveAtPrice : StockRoutine::RemoveAtCost);
}

// Each line is applied to the receiving depot first and then to the sending one, both at the line
// price, and each call re-reads its row, so two lines of one variant compound; commit comes after
// the last line.
void PostTransferLines(Session &session, int fromDepotId, int toDepotId, const QString &lineTable,
                       const QString &keyColumn, const QString &billNumber)
{
    Connection &book = session.book();
    Transaction transaction(book);
    const QList<PostingLine> lines = readPostingLines(book, lineTable, keyColumn, billNumber);
    for (const PostingLine &line : lines) {
        PostStockRoutine(session, StockRoutine::TransferIn, toDepotId, line.variantId, line.amount,
                         line.price);
        PostStockRoutine(session, StockRoutine::TransferOut, fromDepotId, line.variantId, line.amount,
                         line.price);
    }
    transaction.commit();
}

// Any exception is caught and 0 returned, so a failed query reads the same as a bill with no
// lines.
double CountBillLines(Connection &book, const QString &lineTable, const QString &keyColumn,
                      const QString &billNumber)
{
    try {
        return book
            .scalar(QStringLiteral("SELECT COUNT(SP.ID) AS xcount FROM %1 AS SP WHERE (SP.%2 = ?)")
                        .arg(checkedName(lineTable), checkedName(keyColumn)),
                    {billNumber})
            .toDouble();
    } catch (...) {
        return 0;
    }
}

// A missing header row returns true; otherwise any nonzero IsCheck counts as audited.
bool IsBillAudited(Connection &book, const QString &headerTable, const QString &billNumber)
{
    QSqlQuery q = book.exec(
        QStringLiteral("SELECT IsCheck FROM %1 WHERE (ID = ?)").arg(checkedName(headerTable)), {billNumber});
    if (!q.next())
        return true;
    return q.value(0).toInt() != 0;
}

} // namespace quorlin
