#pragma once

#include "data/bill_kinds.h"
#include "printing/bill_print_record.h"
#include "printing/report_data.h"

#include <QString>

namespace quorlin {

class Connection;

// Printing a bill from its window: the working lines under "dbs" with the bill-line aliases, and the
// header record of what the window shows under "dbt".

// The template file of a bill kind in the program's report folder: "stock.fr3", "stockback.fr3",
// "sale.fr3" or "saleback.fr3".
QString BillTemplateFile(BillKind kind);
// Returns print with the header of their bill kind: purchases and purchase returns as purchase bills.
BillPrintKind BillPrintKindOf(BillKind kind);

// The contact columns of a client printed on sale bills; empty when the client is not there. Throws
// DbError.
BillPrintClient LoadBillPrintClient(Connection &book, int clientId);

// The data of a bill print: the working lines of header.billId and the header record. Throws DbError.
ReportDataSets BillPrintData(Connection &book, BillKind kind, const BillPrintHeader &header);

} // namespace quorlin
