#pragma once

#include "data/money.h"
#include "gridviews/list_query.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;
class Session;

// The rows a picker picked (PRODTEMP) until the picker is confirmed (CopyPickedProducts,
// CopyPickedVariants) or left. Money is written with the book's HNum decimals and quantities with
// PNum, as every line. Every operation throws DbError and writes nothing when it fails.

// The grid key of the picked rows in both pickers.
inline constexpr auto PickedLinesGridKey = "PRODUCTTEMP";

// The picked rows with their product's name and unit, in the order of the key's sort fields.
ListQuery PickedLinesQuery(Connection &book);

// What a line editor adds to the picked rows.
struct NewPickedLine
{
    QString productId;
    QString variantId;     // empty for a purchase pick: the variant is resolved on confirmation
    QString productNumber; // PRODUCT.NewID, kept for display; surrounding blanks are dropped
    QString spec;
    QString color;
    long double price = 0; // as typed; the row keeps round4 of it
    double amount = 0;
};

// A picked row of the purchase editor or the outgoing editor: price p = round4(price), the total
// round4(amount × p). Returns the new row's ID.
int AddPickedLine(Session &session, const NewPickedLine &line);
// A picked row of the outgoing editor for a transfer: the price is the stock row's cost, and a transfer
// line has no total. Returns the new row's ID.
int AddPickedTransferLine(Session &session, const NewPickedLine &line);

// "添加选中商品" of the purchase picker: one row per product that exists, amount 1, its Price as price
// and total, its whole Spec and Color texts (a variant is made of them on confirmation) and its number.
// One transaction. Returns the number of rows added.
int AddPickedProducts(Session &session, const QStringList &productIds);
// "添加选择商品" of the outgoing picker: one row per variant that exists (with its product), amount 1,
// the product's Price (the purchase price, not the sale price) as price and total, the variant's own
// spec and colour. One transaction. Returns the number of rows added.
int AddPickedVariants(Session &session, const QStringList &variantIds);

// A line editor changing a picked row: amount, price, TotalPrice = amount × price (EditedLineTotal),
// spec and colour. False when the row no longer exists.
bool UpdatePickedLine(Session &session, int id, double amount, Money price, const QString &spec,
                      const QString &color);

// Deletes picked rows by ID, in one transaction.
void DeletePickedLines(Connection &book, const QList<int> &ids);
// Empties the picked rows: before a pick, and when the purchase picker is left.
void ClearPickedLines(Connection &book);
// The number of picked rows.
int CountPickedLines(Connection &book);

} // namespace quorlin
