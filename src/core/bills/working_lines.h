#pragma once

#include "data/money.h"
#include "gridviews/list_query.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace quorlin {

class Connection;
class Session;

// A bill's lines are entered in two scratch tables before they become its stored lines: PRODTEMP holds
// what a picker picked, PRODVIEW the working lines of the open bill keyed by its number (SID). Saving
// copies the working lines into the bill's line table; opening a saved bill copies them back.
// Every copy runs whole or not at all; money is written with the book's HNum decimals, quantities with
// PNum, and copies never recompute a total.

// One line of a bill, as stored in a line table or in PRODVIEW.
struct BillLine
{
    QString variantId;
    double amount = 0;
    Money price;
    Money totalPrice;
    QString operatorName;
};

// The lines of one bill (line table or PRODVIEW with its key column), in the order they were made.
QList<BillLine> ReadBillLines(Connection &book, const QString &lineTable, const QString &keyColumn,
                              const QString &billNumber);
// The working lines of one bill.
QList<BillLine> ReadWorkingLines(Connection &book, const QString &billNumber);

// Purchase picker confirmed: every PRODTEMP row becomes a working line, its variant found or made from
// product, spec and colour. Returns the number of lines added.
int CopyPickedProducts(Session &session, const QString &billNumber);
// Outgoing picker confirmed: every PRODTEMP row (which names its variant) becomes a line of
// `targetTable` under `keyColumn` = `billNumber`: PRODVIEW/SID with totals for bills, SWITCHPROD/SwitchID
// without totals for transfers.
int CopyPickedVariants(Session &session, const QString &targetTable, const QString &keyColumn,
                       const QString &billNumber, bool withTotals);
// The working lines of a bill become its stored lines in `lineTable`.
int SaveWorkingLines(Session &session, const QString &lineTable, const QString &keyColumn,
                     const QString &billNumber);
// The stored lines of a bill become working lines, filed under `asNumber` when given (a new bill
// prefilled from a saved one), else under the bill's own number.
int LoadWorkingLines(Session &session, const QString &lineTable, const QString &keyColumn,
                     const QString &billNumber, const QString &asNumber = {});
// Moves working lines from one bill number to another.
void RekeyWorkingLines(Connection &book, const QString &oldNumber, const QString &newNumber);

// Adds working lines to a bill as a line editor or a program filling bills in bulk does.
void AddWorkingLines(Session &session, const QString &billNumber, const QList<BillLine> &lines);
// Empties PRODVIEW: a bill window does this when it opens.
void ClearWorkingLines(Connection &book);
// The number of working lines of a bill (the save refuses a bill without any).
int CountWorkingLines(Connection &book, const QString &billNumber);
// The total of the working lines of a bill (amount due and amount paid of the bill window); 0 without lines.
Money SumWorkingLines(Connection &book, const QString &billNumber);

// The line grid of a bill window: the working lines of a bill with their variant and product, in the
// order they were made. A line whose variant or product is gone is not listed, though it is still
// counted, totalled and saved.
ListQuery WorkingLinesQuery(const QString &billNumber);
// The fields of WorkingLinesQuery's rows.
QStringList WorkingLinesFields();
// Deletes working lines by their row ID, all in one transaction. Returns how many went.
int DeleteWorkingLines(Connection &book, const QList<int> &lineIds);
// An in-grid edit of a working line's price or amount: the line gets both values as given and the total
// RecalcLineTotal makes of them, in one statement. Returns the total; refused (Missing) when the line
// is gone.
Money WriteWorkingLineEdit(Connection &book, int lineId, const QVariant &price, const QVariant &amount);

// Line totals.
// In-grid edit of price or amount: the price narrowed to single precision times the amount rounded to
// four decimals, rounded to four decimals (123456.7 at 1.10 gives 135802.3729). Empty values count as 0.
Money RecalcLineTotal(const QVariant &price, const QVariant &amount);
// A new line from a line editor: amount times the price rounded to four decimals.
Money NewLineTotal(double amount, long double price);
// A line editor changing an existing line: the floating product stored into the money column.
Money EditedLineTotal(double amount, Money price);
// The starting price of a new outgoing line: the product's sale price, raised to the unit cost of the
// stock row it is taken from when that is higher, so nothing leaves below cost unless typed.
Money OutgoingLinePrice(Money salePrice, Money stockCost);

} // namespace quorlin
