#pragma once

#include "data/bill_kinds.h"
#include "data/money.h"
#include "data/refusal.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace quorlin {

class Connection;
class Session;

// The header of a bill (STOCK, STOCKBACK, SALE or SALEBACK row).
struct BillHeader
{
    QString id;             // the bill number
    QDateTime date;         // StockDate / SaleDate
    int depotId = 0;        // the depot the lines are posted to
    int partnerId = 0;      // ProvideID (supplier) / ClientID
    int employeeId = 0;     // "经办人"
    Money due;              // amount due
    Money payment;          // amount paid
    QString externalNumber; // StockBillID / SaleBillID: the partner's own number
    QString remark;

    // As stored; saving writes the session's operator and an unaudited bill instead.
    QString operatorName;
    bool isChecked = false;
    QString checkOperator;
    QString checkDate;
};

// The stored header of a bill, or nothing when there is none.
std::optional<BillHeader> LoadBillHeader(Connection &book, BillKind kind, const QString &billNumber);

// The checks a bill passes before it is saved, in the order the user meets them: partner, depot,
// employee (0 means none chosen), and at least one working line under the bill's number. Returns the
// message of the first failing check, or empty text.
QString CheckBillForSave(Connection &book, BillKind kind, const BillHeader &header);

// Each service below is one transaction: it is done whole, or it throws (Refusal for the cases the
// user is told about, DbError for a failing statement) and nothing of it remains.

// Saves a new bill: the header, its working lines as stored lines, the posting of those lines to the
// header's depot and the log line. Returns the number of lines saved. The working lines stay in
// PRODVIEW (a bill window clears them when it opens).
// A number another desk saved a bill under since this one was given it is not reused: the bill is
// saved under the next free number, which `savedNumber` receives.
double SaveNewBill(Session &session, BillKind kind, const BillHeader &header, QString *savedNumber = nullptr);

// Saves a bill that was saved before: the header is updated, the stored lines are taken back out of the
// depot they were posted to (the stored header's depot), replaced by the working lines and posted to the
// new header's depot; then the log line. Refused for an audited bill and for one that no longer exists.
double SaveEditedBill(Session &session, BillKind kind, const BillHeader &header);

// Deletes a bill (from its list): the stock it moved is moved back in its own depot, then its lines,
// its header and a log line. Refused with "当前单据已经审核过,不能进行删除操作。" for an audited bill,
// and for one whose header is gone.
void DeleteBill(Session &session, BillKind kind, const QString &billNumber);

// Saving a customer return made from a sale asks what becomes of the sale.
enum class ReturnedSaleChoice {
    DeleteSale,      // "是" and then OK: the sale is reversed and deleted, then the return saved
    MarkSaleAudited, // "否": the sale is marked audited (no longer deletable or returnable), then the return
                     // saved
    KeepSale,        // "是" and then Cancel: the sale stays as it is, the return is saved
};
// ("取消" at the first question saves nothing, so it needs no call.)
// Returns the number of lines of the saved return. Deleting an audited sale is refused. Like SaveNewBill,
// a number taken meanwhile gives way to the next free one, which `savedNumber` receives.
double SaveReturnFromSale(Session &session, const BillHeader &returnHeader, const QString &saleNumber,
                          ReturnedSaleChoice choice, QString *savedNumber = nullptr);

// Who audited or un-audited a bill last, and the day ("yyyy-MM-dd").
struct AuditStamp
{
    QString operatorName;
    QString date;
};
// The audit toggle of a saved bill: sets or clears IsCheck with the session's operator and today's date.
// Stock is not touched. Refused (Missing) when the bill does not exist.
AuditStamp SetBillAudited(Session &session, BillKind kind, const QString &billNumber, bool audited);

// A new bill prefilled from a saved one (whole-bill return, copy as purchase or sale bill): allocates the
// next number of `targetKind` and files the source bill's stored lines as working lines under it.
// Returns the new number. A customer return from an audited sale is refused with
// "当前单据已经审核过,不能进行退货操作。".
QString CopyBillAsNew(Session &session, BillKind sourceKind, const QString &sourceNumber, BillKind targetKind,
                      const QDateTime &now = QDateTime::currentDateTime());

// The log text of a saved bill: "增加采购单 JH...,共 3.00 个商品".
QString BillSaveLogText(BillKind kind, const QString &billNumber, double lineCount);

} // namespace quorlin
