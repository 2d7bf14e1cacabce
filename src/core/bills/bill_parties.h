#pragma once

#include "data/bill_kinds.h"
#include "data/pick_lists.h"

#include <QString>
#include <optional>

namespace quorlin {

class Connection;

// The partner of a bill kind: the supplier of purchases and purchase returns, the client of sales and
// customer returns.

// The partner a new bill starts with: the first partner row marked default, if any. Throws DbError.
std::optional<PickItem> DefaultBillPartner(Connection &book, BillKind kind);

// The names a bill header shows for its IDs; empty text for a row that is not there.
QString BillPartnerName(Connection &book, BillKind kind, int partnerId);
QString DepotName(Connection &book, int depotId);
QString EmployeeName(Connection &book, int employeeId);

} // namespace quorlin
