#include "stock_count.h"

#include "data/connection.h"
#include "data/money.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/transaction.h"

#include <QSet>

namespace quorlin {

namespace {

void refuseAllDepots(int depotId)
{
    if (depotId <= 0)
        throw Refusal(RefusalReason::Invalid, QStringLiteral("此操作必须针对某一仓库，请先选择仓库！"));
}

} // namespace

int AddCountLine(Session &session, const QString &variantId, int depotId, double countedAmount)
{
    refuseAllDepots(depotId);
    return session.book()
        .exec(QStringLiteral(
                  "INSERT INTO DEPOTCHECK(NewProductID,CheckAmount,DepotID,Operator) VALUES(?,?,?,?)"),
              {variantId, writtenQuantity(countedAmount, session.settings.pnum), depotId,
               session.values.operatorName.isNull() ? QStringLiteral("") : session.values.operatorName})
        .lastInsertId()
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
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID,NewProductID,COALESCE(CheckAmount,0) FROM DEPOTCHECK "
                                           "WHERE (DepotID = ?) ORDER BY ID"),
                            {depotId});
    const QSet<int> wanted(countLineIds.cbegin(), countLineIds.cend());
    while (q.next()) {
        const int id = q.value(0).toInt();
        if (wanted.isEmpty() || wanted.contains(id))
            lines.append({id, q.value(1).toString(), q.value(2).toDouble()});
    }
    q.finish();

    int written = 0;
    for (const Counted &line : lines) {
        QSqlQuery &update = book.execCached(
            QStringLiteral("UPDATE DEPOTPROD SET Amount = ? WHERE ((DepotID = ?) AND (NewProductID = ?))"),
            {writtenQuantity(line.amount, pnum), depotId, line.variantId});
        written += update.numRowsAffected() > 0 ? 1 : 0;
    }
    transaction.commit();
    return written;
}

} // namespace quorlin
