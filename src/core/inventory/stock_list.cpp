#include "stock_list.h"

#include "basic/products.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/transaction.h"
#include "data/write_log.h"
#include "gridviews/grid_queries.h"

#include <QSqlQuery>
#include <QStringList>

namespace quorlin {

QStringList StockListFields(bool hideCost)
{
    QStringList fields{"DPID",  "PID",   "Name", "Image",    "Factory", "Remark", "Trademark",
                       "NewID", "OldID", "Unit", "SortView", "ID",      "DSpec",  "DColor"};
    if (!hideCost)
        fields << QStringLiteral("AvgPrice");
    fields << QStringLiteral("SumAmount");
    if (!hideCost)
        fields << QStringLiteral("SumTotalPrice");
    return fields;
}

ListQuery StockListQuery(Connection &book, const StockListFilter &filter)
{
    // One flat join: each DEPOTPROD row is its own list row, so nothing is grouped or summed.
    const QString image = filter.withPictures ? QStringLiteral("P.Image") : QStringLiteral("NULL AS Image");
    const QString cost =
        // Typed, so a statement that computes with the hidden figures (the count list) stays valid on a
        // server, which takes a bare NULL for text.
        filter.hideCost ? QStringLiteral("CAST(NULL AS NUMERIC) AS AvgPrice, DP.Amount AS SumAmount, "
                                         "CAST(NULL AS NUMERIC) AS SumTotalPrice")
                        : QStringLiteral("DP.Cost AS AvgPrice, DP.Amount AS SumAmount, "
                                         "CASE WHEN DP.Amount = 0 THEN 0 ELSE DP.Amount * DP.Cost END "
                                         "AS SumTotalPrice");
    ListQuery query;
    query.sql =
        QStringLiteral("SELECT DP.ID AS DPID, P.ID AS PID, P.Name, %1, P.Factory, P.Remark, P.Trademark, "
                       "P.NewID, P.OldID, P.Unit, P.SortView, NP.ID, NP.DSpec, NP.DColor, %2 "
                       "FROM DEPOTPROD AS DP "
                       "JOIN NEWPRODUCT AS NP ON NP.ID = DP.NewProductID "
                       "JOIN PRODUCT AS P ON P.ID = NP.ProductID")
            .arg(image, cost);
    QStringList conditions;
    if (filter.depotId != 0) {
        conditions << QStringLiteral("DP.DepotID = ?");
        query.values << filter.depotId;
    }
    const SearchCondition branch = ProductBranchCondition(book, filter.categoryId, QStringLiteral("P.ID"));
    if (!branch.isEmpty()) {
        conditions << branch.sql;
        query.values << branch.values;
    }
    if (!conditions.isEmpty())
        query.sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));

    const QString key = QString::fromLatin1(DepotProdGridKey);
    // The key's search fields name list columns (DSpec, SumAmount, ...), not table columns, so the search
    // reads the list as UT; SQLite flattens the wrapper into the join.
    const SearchCondition search = GetSeachWhere(book, key, filter.searchText);
    if (!search.isEmpty()) {
        query.sql = QStringLiteral("SELECT * FROM (%1) AS UT WHERE %2").arg(query.sql, search.sql);
        query.values << search.values;
    }
    query.order = GetOrderBySQL(book, key);
    return query;
}

std::optional<StockRowInfo> LoadStockRow(Connection &book, int stockRowId)
{
    // Outer joins: a row whose depot, variant or product is gone can still be named and deleted.
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT DP.ID, DP.DepotID, D.Name, DP.NewProductID, P.Name, NP.DSpec, "
                                 "NP.DColor, DP.Amount, DP.Cost FROM DEPOTPROD AS DP "
                                 "LEFT JOIN DEPOT AS D ON D.ID = DP.DepotID "
                                 "LEFT JOIN NEWPRODUCT AS NP ON NP.ID = DP.NewProductID "
                                 "LEFT JOIN PRODUCT AS P ON P.ID = NP.ProductID WHERE DP.ID = ?"),
                  {stockRowId});
    if (!q.next())
        return std::nullopt;
    StockRowInfo row;
    row.id = q.value(0).toInt();
    row.depotId = q.value(1).toInt();
    row.depotName = q.value(2).toString();
    row.variantId = q.value(3).toString();
    row.productName = q.value(4).toString();
    row.spec = q.value(5).toString();
    row.color = q.value(6).toString();
    row.amount = q.value(7).toDouble();
    row.cost = Money::fromDouble(q.value(8).toDouble());
    return row;
}

QString StockRowDeleteLogText(const StockRowInfo &row, int pnum)
{
    return QStringLiteral("删除库存记录 仓库:%1 商品:%2 规格:%3 颜色:%4 数量:%5")
        .arg(row.depotName, row.productName, row.spec, row.color, QString::number(row.amount, 'f', pnum));
}

bool DeleteStockRow(Session &session, int stockRowId)
{
    Connection &book = session.book();
    Transaction t(book);
    const std::optional<StockRowInfo> row = LoadStockRow(book, stockRowId);
    if (!row)
        return false;
    book.exec(QStringLiteral("DELETE FROM DEPOTPROD WHERE ID = ?"), {stockRowId});
    WriteLog(book, session.values.operatorName, StockRowDeleteLogText(*row, session.settings.pnum));
    t.commit();
    return true;
}

} // namespace quorlin
