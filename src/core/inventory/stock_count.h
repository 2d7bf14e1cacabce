#pragma once

#include "gridviews/list_query.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;
class Session;
struct StockListFilter;

// Counted quantities wait in DEPOTCHECK, one row per counted line, until they are deleted. Applying
// them overwrites the quantity of the depot's stock rows; value and cost are not touched.

// Records a counted quantity of a variant in a depot (PNum decimals) for the session's operator.
// Returns the new line's ID. Refused with "此操作必须针对某一仓库，请先选择仓库！" for depot 0.
int AddCountLine(Session &session, const QString &variantId, int depotId, double countedAmount);
// Changes the counted quantity of a line.
void SetCountedAmount(Session &session, int countLineId, double countedAmount);
// Deletes count lines by ID.
void DeleteCountLines(Session &session, const QList<int> &countLineIds);
// Deletes every count line of a depot.
void DeleteDepotCountLines(Session &session, int depotId);

// Applies the count lines of one depot to its stock rows, in the order they were entered (a later line
// for the same variant wins), all in one transaction. With `countLineIds` only those lines of the depot
// (the ones the count list shows); otherwise all of them. A line whose variant has no stock row in the
// depot changes nothing. Returns the number of lines that found their stock row.
// Depot 0 ("全部仓库") is refused with "此操作必须针对某一仓库，请先选择仓库！": one depot's count must
// never be written into another depot's rows.
int ApplyStockCounts(Session &session, int depotId, const QList<int> &countLineIds = {});

inline constexpr auto CountListGridKey = "DEPOTCHECKTEMP";

// The fields of the count list, in order; without the cost and the values figured from it when the cost
// is hidden:
//   DPID, ID (the variant), NewID, Name, Unit, DSpec, DColor, AvgPrice, SumAmount, SumTotalPrice (the
//   stock row, as the stock list has it), DCID (DEPOTCHECK.ID), CheckAmount, LoseAmount (counted − book
//   quantity: positive a surplus, negative a shortage), LoseMoney (LoseAmount × cost), LoseTotalPrice
//   (counted quantity × cost).
QStringList CountListFields(bool hideCost = false);

// The count list beside the stock list: every count line of the filter's depot (every depot for 0) whose
// variant the stock list of `filter` holds, paired with the stock row of that variant in the line's own
// depot, one row per count line. The order is the key's sort fields, then the order of entry. Throws
// DbError.
ListQuery CountListQuery(Connection &book, const StockListFilter &filter);

} // namespace quorlin
