#pragma once

#include "data/money.h"

#include <QString>
#include <optional>

namespace quorlin {

class Connection;
class Session;

// Stock on hand of one depot and variant lives in one DEPOTPROD row: quantity, value and unit cost.
// Only posting moves it for bills and transfers; every figure it writes is rounded to the book's
// decimals (money HNum, quantities PNum from the session), and the next posting starts from the
// figures as stored.

// The six ways a line changes a stock row.
enum class StockRoutine {
    AddAtPrice,    // purchases in, undoing a purchase return: value moves at the line price, cost re-averaged
    RemoveAtPrice, // purchase returns out, undoing a purchase
    AddAtCost,     // customer returns in, undoing a sale: quantity moves at the row's own cost
    RemoveAtCost,  // sales out, undoing a customer return
    TransferIn,    // receiving depot of a transfer: as AddAtPrice, but the cost keeps its sign
    TransferOut,   // sending depot of a transfer
};

// The figures of a stock row.
struct StockFigures
{
    double amount = 0;
    Money totalPrice;
    Money cost;
};

// What a routine makes of a row, before the figures are rounded to the book's decimals. Without a row
// the line makes a fresh one: its amount (negative for the removing routines), the value at the line
// price and the line price as unit cost. A quantity that reaches exactly zero keeps the previous cost.
StockFigures NextStockFigures(StockRoutine routine, const std::optional<StockFigures> &current, double q,
                              Money p);

// The stored row of a depot and variant, if any (a NULL quantity reads as 0).
struct StockRow
{
    int id = 0;
    StockFigures figures;
};
std::optional<StockRow> ReadStockRow(Connection &book, int depotId, const QString &variantId);

// Single-row routines: change (or create) the row of one depot and variant by a line of amount q at
// price p. They run inside the caller's transaction; errors (DbError) reach the caller.
void PostStockRoutine(Session &session, StockRoutine routine, int depotId, const QString &variantId, double q,
                      Money p);
void AddStockAtPrice(Session &session, int depotId, const QString &variantId, double q, Money p);
void RemoveStockAtPrice(Session &session, int depotId, const QString &variantId, double q, Money p);
void AddStockAtCost(Session &session, int depotId, const QString &variantId, double q, Money p);
void RemoveStockAtCost(Session &session, int depotId, const QString &variantId, double q, Money p);
void TransferStockIn(Session &session, int depotId, const QString &variantId, double q, Money p);
void TransferStockOut(Session &session, int depotId, const QString &variantId, double q, Money p);

// Bill drivers: every line of one bill (line table, key column, bill number), in line order, into or
// out of one depot, at price (purchase kinds) or at cost (sale kinds). Each runs whole or not at all
// (a savepoint inside the caller's transaction).
void PostLinesIn(Session &session, int depotId, const QString &lineTable, const QString &keyColumn,
                 const QString &billNumber, bool atPrice);
void PostLinesOut(Session &session, int depotId, const QString &lineTable, const QString &keyColumn,
                  const QString &billNumber, bool atPrice);
// Every line of one transfer leaves the sending depot and enters the receiving one at the line price.
void PostTransferLines(Session &session, int fromDepotId, int toDepotId, const QString &lineTable,
                       const QString &keyColumn, const QString &billNumber);

// The number of lines of a bill, for the log texts; 0 on any error.
double CountBillLines(Connection &book, const QString &lineTable, const QString &keyColumn,
                      const QString &billNumber);
// The audit flag of a bill; a bill without a header row counts as audited, so nobody deletes it.
bool IsBillAudited(Connection &book, const QString &headerTable, const QString &billNumber);

} // namespace quorlin
