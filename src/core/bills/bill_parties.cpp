/*
 * Gives the partner side of a bill. The bill kind picks the partner table and name column:
 * supplier for purchase kinds, client otherwise. DefaultBillPartner reads the partner marked
 * default, and the name functions look one column up by ID.
 */
#include "bill_parties.h"

#include "basic/partners.h"
#include "data/connection.h"
#include "data/shared_queries.h"

namespace quorlin {

namespace {

const PartnerKindInfo &partnerOf(BillKind kind)
{
    // Every kind that is not a purchase kind maps to the client side.
    return partnerKindInfo(billKindInfo(kind).isPurchaseKind() ? PartnerKind::Supplier : PartnerKind::Client);
}

} // namespace

std::optional<PickItem> DefaultBillPartner(Connection &book, BillKind kind)
{
    const PartnerKindInfo &partner = partnerOf(kind);
    // When several partners are marked default, the lowest ID is taken.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID, %1 FROM %2 WHERE (IsDefault = 1) ORDER BY ID LIMIT 1")
                                .arg(checkedName(partner.nameColumn), checkedName(partner.table)));
    if (!q.next())
        return std::nullopt;
    // PickItem is built as display name first, then ID.
    return PickItem{q.value(1).toString(), q.value(0).toInt()};
}

QString BillPartnerName(Connection &book, BillKind kind, int partnerId)
{
    const PartnerKindInfo &partner = partnerOf(kind);
    return LookupColumnByID(book, partner.table, partner.nameColumn, partnerId);
}

QString DepotName(Connection &book, int depotId)
{
    return LookupColumnByID(book, QStringLiteral("DEPOT"), QStringLiteral("Name"), depotId);
}

QString EmployeeName(Connection &book, int employeeId)
{
    return LookupColumnByID(book, QStringLiteral("EMPLOYEE"), QStringLiteral("Name"), employeeId);
}

} // namespace quorlin
