/*
 * Gathers what a bill print needs. The bill kind picks the template file and the purchase or sale
 * header kind. BillPrintData loads the bill's working lines in sorted order and binds them as the
 * main data set under the bill-line aliases. The header record is bound into the same
 * ReportDataSets afterwards.
 */
#include "bill_print.h"

#include "data/connection.h"
#include "printing/print_aliases.h"
#include "working_lines.h"

#include <QSqlQuery>

namespace quorlin {

QString BillTemplateFile(BillKind kind)
{
    switch (kind) {
    case BillKind::Purchase:
        return QStringLiteral("stock.fr3");
    case BillKind::PurchaseReturn:
        return QStringLiteral("stockback.fr3");
    case BillKind::Sale:
        return QStringLiteral("sale.fr3");
    case BillKind::CustomerReturn:
        return QStringLiteral("saleback.fr3");
    }
    // Reached only for a value outside the four listed kinds; the caller gets an empty file name.
    return {};
}

BillPrintKind BillPrintKindOf(BillKind kind)
{
    return billKindInfo(kind).isPurchaseKind() ? BillPrintKind::Purchase : BillPrintKind::Sale;
}

BillPrintClient LoadBillPrintClient(Connection &book, int clientId)
{
    QSqlQuery q = book.exec(
        QStringLiteral(
            "SELECT Address, QQ, Tel, Fax, Comp, Post, Mobile, WoNumber FROM CLIENT WHERE (ID = ?)"),
        {clientId});
    BillPrintClient client;
    if (q.next()) {
        // The values are assigned by position, so the SELECT column order must match the member
        // order of BillPrintClient.
        client = {q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                  q.value(4).toString(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString()};
    }
    return client;
}

ReportDataSets BillPrintData(Connection &book, BillKind kind, const BillPrintHeader &header)
{
    // The lines come from the working-lines query of this bill ID, not from a saved bill.
    const ListQuery lines = WorkingLinesQuery(header.billId);
    QSqlQuery query = book.exec(lines.sortedSql(), lines.values);
    ReportDataSets data;
    data.bind(QString::fromLatin1(MainDataSetName), DataSetFromQuery(query), BillLineAliases());
    BindBillHeader(data, BillPrintKindOf(kind), header);
    return data;
}

} // namespace quorlin
