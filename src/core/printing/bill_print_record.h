#pragma once

#include "data/money.h"
#include "report_data.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace quorlin {

// The one-record header data set ("dbt") of a printed purchase or sale bill, built at each print from
// what the bill window shows (not from the database), so an unsaved bill prints as it stands.

enum class BillPrintKind { Purchase, Sale }; // returns print with the header of their bill kind

// The client's contact columns, printed on sale bills only.
struct BillPrintClient
{
    QString address;
    QString qq;
    QString tel;
    QString fax;
    QString comp;
    QString post;
    QString mobile;
    QString woNumber;
};

// The contents of a bill window at print time.
struct BillPrintHeader
{
    QString partner;        // supplier or client box            -> Provide
    QString depot;          // depot box                         -> Depot
    QDateTime billDate;     // bill date box                     -> StockDate
    Money due;              // amount due box                    -> Due, and Money in capital figures
    Money payment;          // amount paid box                   -> Payment, as plain decimal text
    QString operatorName;   // the logged-in operator            -> Employee
    QString employee;       // the "经办人：" box                 -> Operator
    QString partnerBillId;  // the "原始单号：" box               -> StockBillID
    QString billId;         // the bill number                   -> ID
    bool audited = false;   //                                   -> IsCheck
    QString checkOperator;  //                                   -> CheckOperator
    QString checkDate;      // the audit date text               -> CheckDate
    QString remark;         //                                   -> Remark
    BillPrintClient client; // sale bills only: Address, QQ, Tel, Fax, Comp, Post, Mobile, WoNumber
};

// The record's fields in order: Provide, Depot, StockDate, Due, Payment, Employee, Operator,
// StockBillID, ID, IsCheck, CheckOperator, CheckDate, Remark, Money, and for sale bills Address, QQ,
// Tel, Fax, Comp, Post, Mobile, WoNumber.
QStringList BillHeaderFields(BillPrintKind kind);

// The record: Employee holds the operator and Operator the chosen employee (the alias lists caption
// them the other way round; existing templates rely on this filling). Due is Money, StockDate a
// QDateTime, IsCheck a bool, the rest text.
std::shared_ptr<MemoryDataSet> BuildBillHeaderRecord(BillPrintKind kind, const BillPrintHeader &header);

// The purchase or sale bill header alias list.
QStringList BillHeaderAliases(BillPrintKind kind);

// Binds the record as "dbt" with its aliases, replacing an earlier binding.
void BindBillHeader(ReportDataSets &data, BillPrintKind kind, const BillPrintHeader &header);

// A money amount as plain decimal text without trailing zeros: "12.5", "100", "0", "-3.25".
QString PlainDecimalText(Money amount);

} // namespace quorlin
