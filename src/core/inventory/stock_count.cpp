/*
 * Manages stock count lines in DEPOTCHECK and turns them into stock quantities. Lines are added,
 * edited and deleted one statement at a time. ApplyStockCounts reads a depot's lines in ID order
 * inside a transaction and writes each counted quantity into the matching DEPOTPROD row.
 * CountListQuery wraps the stock list statement and joins each count line to the stock row of its
 * own depot, binding the stock list's values ahead of its own.
 */
#include "stock_count.h"

#include "data/connection.h"
#include "data/money.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/statement_batch.h"
#include "data/transaction.h"
#include "gridviews/grid_queries.h"
#include "inventory/stock_list.h"

#include <QSet>
#include <algorithm>

namespace quorlin {

namespace {

// Any ID of 0 or below means no single depot.
void refuseAllDepots(int depotId)
{
    if (depotId <= 0)
        throw Refusal(RefusalReason::Invalid, QStringLiteral("此操作必须针对某一仓库，请先选择仓库！"));
}

} // namespace

int AddCountLine(Session &session, const QString &variantId, int depotId, double countedAmount)
{
    refuseAllDepots(depotId);
    // A null operator name is stored as an empty text rather than NULL; the generated key is
    // returned as an int.
    return session.book()
        .insertReturningKey(
            QStringLiteral(
                "INSERT INTO DEPOTCHECK(NewProductID,CheckAmount,DepotID,Operator) VALUES(?,?,?,?)"),
            {variantId, writtenQuantity(countedAmount, session.settings.pnum), depotId,
             session.values.operatorName.isNull() ? QStringLiteral("") : session.values.operatorName})
        .toInt();
}

void SetCountedAmount(Session &session, int countLineId, double countedAmount)
{
    session.book().exec(QStringLiteral("UPDATE DEPOTCHECK SET CheckAmount = ? WHERE ID = ?"),
                        {writtenQuantity(countedAmount, session.settings.pnum), countLineId});
}

void DeleteCountLines(Session &session, const QList<int> &countLineIds)
{
    Connection &book = session.book();
    Transaction transaction(book);
    for (int id : countLineIds)
        book.execCached(QStringLiteral("DELETE FROM DEPOTCHECK WHERE ID = ?"), {id});
    transaction.commit();
}

void DeleteDepotCountLines(Session &session, int depotId)
{
    session.book().exec(QStringLiteral("DELETE FROM DEPOTCHECK WHERE DepotID = ?"), {depotId});
}

int ApplyStockCounts(Session &session, int depotId, const QList<int> &countLineIds)
{
    refuseAllDepots(depotId);
    Connection &book = session.book();
    const int pnum = session.settings.pnum;
    Transaction transaction(book);

    struct Counted
    {
        int id;
        QString variantId;
        double amount;
    };
    QList<Counted> lines;
    // COALESCE makes a NULL counted amount 0, so such a line sets the quantity to zero. ORDER BY
    // ID keeps entry order, so a variant's later line is written last and wins.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID,NewProductID,COALESCE(CheckAmount,0) FROM DEPOTCHECK "
                                           "WHERE (DepotID = ?) ORDER BY ID"),
                            {depotId});
    const QSet<int> wanted(countLineIds.cbegin(), countLineIds.cend());
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (wanted.isEmpty() || wanted.contains(id))
            lines.append({id, q.value(1).toString(), q.value(2).toDouble()});
    }
    // The reading query is finished before the updates run on the same connection.
    q.finish();

    QList<QVariantList> updates;
    updates.reserve(lines.size());
    for (const Counted &line : lines)
        updates.append({writtenQuantity(line.amount, pnum), depotId, line.variantId});
    const QList<int> changed = ExecEach(
        book, QStringLiteral("UPDATE DEPOTPROD SET Amount = ? WHERE ((DepotID = ?) AND (NewProductID = ?))"),
        updates);
    // Each returned number is treated as one line's affected rows. Example: three lines, one whose
    // variant has no stock row in the depot, give 2.
    const int written = int(std::count_if(changed.cbegin(), changed.cend(), [](int n) { return n > 0; }));
    transaction.commit();
    return written;
}

QStringList CountListFields(bool hideCost)
{
    // Cost-derived fields are skipped when hideCost is set: 11 fields then, 15 otherwise.
    QStringList fields{"DPID", "ID", "NewID", "Name", "Unit", "DSpec", "DColor"};
    if (!hideCost)
        fields << QStringLiteral("AvgPrice");
    fields << QStringLiteral("SumAmount");
    if (!hideCost)
        fields << QStringLiteral("SumTotalPrice");
    fields << QStringLiteral("DCID") << QStringLiteral("CheckAmount") << QStringLiteral("LoseAmount");
    if (!hideCost)
        fields << QStringLiteral("LoseMoney") << QStringLiteral("LoseTotalPrice");
    return fields;
}

ListQuery CountListQuery(Connection &book, const StockListFilter &filter)
{
    // The copy leaves the caller's filter unchanged; the count list never reads pictures.
    StockListFilter stock = filter;
    stock.withPictures = false;
    const ListQuery stockList = StockListQuery(book, stock);
    ListQuery query;
    // The stock list statement fills %1, ahead of the depot placeholder, so its values are bound
    // first.
    query.values = stockList.values;
    QString depotCondition;
    if (filter.depotId != 0) {
        depotCondition = QStringLiteral(" WHERE (DC.DepotID = ?)");
        query.values << filter.depotId;
    }
    // A count line pairs with the stock row of its own depot only (through DEPOTPROD), so with every depot
    // listed one depot's count never shows beside, or is taken for, another depot's row. The stock list's
    // AvgPrice is NULL when the cost is hidden, and so are the figures made from it.
    query.sql = QStringLiteral(
                    "SELECT * FROM (SELECT T3.DPID, T3.ID, T3.NewID, T3.Name, T3.Unit, T3.DSpec, T3.DColor, "
                    "T3.AvgPrice, T3.SumAmount, T3.SumTotalPrice, T4.DCID, T4.CheckAmount, "
                    "(T4.CheckAmount - T3.SumAmount) AS LoseAmount, "
                    "((T4.CheckAmount - T3.SumAmount) * T3.AvgPrice) AS LoseMoney, "
                    "(T4.CheckAmount * T3.AvgPrice) AS LoseTotalPrice "
                    "FROM (%1) AS T3 "
                    "JOIN DEPOTPROD AS DPC ON DPC.ID = T3.DPID "
                    "JOIN (SELECT DC.ID AS DCID, DC.CheckAmount, DC.NewProductID, DC.DepotID "
                    "FROM DEPOTCHECK AS DC%2) AS T4 "
                    "ON ((T4.NewProductID = T3.ID) AND (T4.DepotID = DPC.DepotID))) AS CL")
                    .arg(stockList.sql, depotCondition);
    // The key's sort fields come first and DCID breaks ties, so equal sort values keep entry
    // order.
    const QString order = GetOrderBySQL(book, QString::fromLatin1(CountListGridKey));
    query.order = order.isEmpty() ? QStringLiteral(" ORDER BY DCID") : order + QStringLiteral(", DCID");
    return query;
}

} // namespace quorlin
