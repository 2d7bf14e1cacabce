#pragma once

#include "basic/categories.h"
#include "data/money.h"
#include "gridviews/list_query.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace quorlin {

class Connection;
class Session;

// The stock list of stock on hand, the stock count and the outgoing picker (grid key DEPOTPRODUCT): one
// row per DEPOTPROD row with the fields of its variant and product, in this order:
//   DPID (DEPOTPROD.ID), PID (PRODUCT.ID), Name, Image, Factory, Remark, Trademark, NewID, OldID, Unit,
//   SortView, ID (NEWPRODUCT.ID, the variant), DSpec, DColor, AvgPrice (DEPOTPROD.Cost), SumAmount
//   (DEPOTPROD.Amount), SumTotalPrice (0 when the quantity is 0, else quantity × cost).
// A variant held in three depots is listed three times when every depot is listed. Stock rows whose
// variant or product is gone are not listed. The stored DEPOTPROD.TotalPrice is never read.

inline constexpr auto DepotProdGridKey = "DEPOTPRODUCT";

namespace stocktexts {
inline constexpr auto AllDepots = "全部仓库";
inline constexpr auto DepotLabel = "仓库名称";
inline constexpr auto NeedDepot = "此操作必须针对某一仓库，请先选择仓库！";
inline constexpr auto DeleteQuestion = "你确定要删除此记录吗,删除操作对数据一致性有影响。";
} // namespace stocktexts

struct StockListFilter
{
    int depotId = 0;             // 0: every depot
    int categoryId = RootSortID; // the products of this category and its branch; the root: every product
    QString searchText;          // keyword search over the key's text search fields; blank: none
    bool withPictures = false;   // false: Image is read as NULL (the table view never shows it)
    bool hideCost = false;       // AvgPrice and SumTotalPrice read as NULL (HideCost)
};

// The fields of the list, in order; without AvgPrice and SumTotalPrice when the cost is hidden (the grid
// then has no column and no card row for them).
QStringList StockListFields(bool hideCost = false);

// The stock list with its bound values; the order is the key's sort fields. Throws DbError.
ListQuery StockListQuery(Connection &book, const StockListFilter &filter = {});

// One stock row with the names the log and the windows show.
struct StockRowInfo
{
    int id = 0;
    int depotId = 0;
    QString depotName;
    QString variantId;
    QString productName; // empty when the variant or its product is gone
    QString spec;
    QString color;
    double amount = 0;
    Money cost;
};

// The stock row of a DEPOTPROD.ID, or nothing when there is none. Throws DbError.
std::optional<StockRowInfo> LoadStockRow(Connection &book, int stockRowId);

// The operation log line of a deleted stock row.
QString StockRowDeleteLogText(const StockRowInfo &row, int pnum);

// "删除记录": deletes one stock row and writes the log line naming its depot, product, spec, colour and the
// quantity removed, as one transaction. False, and nothing written, when the row no longer exists.
// Throws DbError.
bool DeleteStockRow(Session &session, int stockRowId);

} // namespace quorlin
