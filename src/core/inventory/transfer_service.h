#pragma once

#include "data/money.h"
#include "data/pick_lists.h"
#include "gridviews/list_query.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorlin {

class Connection;
class Session;

// The header of a stock transfer (SWITCHDEPOT row). Its lines are SWITCHPROD rows under its number,
// written when they are picked, before the header exists.
struct TransferHeader
{
    QString id;         // the transfer number ("TB...")
    QDateTime date;     // SwitchDate
    int depotOutId = 0; // sending depot
    int depotInId = 0;  // receiving depot
    int employeeId = 0;
    QString remark;
};

// The checks before saving, in the order the user meets them: sending depot, receiving depot,
// employee, the two depots differ, at least one line. The message of the first failing one, or empty.
QString CheckTransferForSave(Connection &book, const TransferHeader &header);

// A transfer number belongs to the lines stored under it, not to the window that shows it: two windows
// opened in the same second are shown the same number. So the lines that start a transfer claim its
// number in the transaction that stores them, and the first desk to store a line under it keeps it.
enum class TransferNumberUse {
    // The transfer has no line yet: when another desk's lines or a saved transfer already use the number,
    // the lines go under the next free number instead.
    Claim,
    // The transfer's own lines are already under the number.
    Held,
};

// Adds a line to a transfer that is being entered: quantity with PNum decimals, the sending depot's unit
// cost with HNum decimals. Returns the number the line was filed under (see TransferNumberUse).
QString AddTransferLine(Session &session, const QString &transferNumber, const QString &variantId,
                        double amount, Money price, TransferNumberUse use = TransferNumberUse::Held);

// Lines filed for a transfer: the number they went under and how many there were.
struct FiledTransferLines
{
    QString number;
    int count = 0;
};
// The stock picker confirmed for a transfer: every picked row (PRODTEMP) becomes a line of the transfer,
// without a total, in one transaction that also claims the number when `use` says so. Nothing picked:
// nothing filed, and the number stays as it was.
FiledTransferLines FilePickedTransferLines(Session &session, const QString &transferNumber,
                                           TransferNumberUse use);

// Saves a transfer in one transaction: the header, every line out of the sending depot and into the
// receiving one at the line price, and the log line. Throws Refusal (nothing written) when a check
// fails and DbError when a statement fails; either way nothing of it remains. Returns the line count.
double SaveTransfer(Session &session, const TransferHeader &header);

inline constexpr auto TransferLinesGridKey = "SWITCHPRODTEMP";

// The fields of the transfer's line list, in order: ID (SWITCHPROD.ID), SwitchID, NewProductID, Amount,
// Operator, DColor, DSpec, Name, Unit, NewID, Image, Trademark, Factory, Remark.
QStringList TransferLineFields();
// The lines of a transfer with their variant and product (lines whose variant or product is gone are not
// listed), in the order they were picked.
ListQuery TransferLinesQuery(const QString &transferNumber);
// Deletes lines of a transfer that is being entered, by ID; lines of another transfer are not touched.
void DeleteTransferLines(Session &session, const QString &transferNumber, const QList<int> &lineIds);
// Deletes every line of a transfer that was never saved (no header carries its number); a saved
// transfer keeps its lines. Returns how many were deleted.
int DiscardUnsavedTransferLines(Session &session, const QString &transferNumber);
// The default employee (the first one marked default), or nothing when no employee is.
std::optional<PickItem> DefaultEmployee(Connection &book);

// The log text of a saved transfer: "增加库存调拨单 TB...,共 3.00 种商品".
QString TransferSaveLogText(const QString &transferNumber, double lineCount);

} // namespace quorlin
