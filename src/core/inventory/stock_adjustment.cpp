/*
 * Overwrites a DEPOTPROD row's quantity, value and cost in one UPDATE, figuring the value from
 * quantity and price.
 */
#include "stock_adjustment.h"

#include "data/connection.h"
#include "data/session.h"

namespace quorlin {

Money AdjustedStockValue(double quantity, Money price)
{
    // Example: quantity 3 at price 1.2345 gives 3.7035; the product is taken in long double before
    // round4.
    return round4(static_cast<long double>(quantity) * price.toLongDouble());
}

bool WriteStockAdjustment(Session &session, int depotProdId, double quantity, Money price)
{
    const int hnum = session.settings.hnum;
    QSqlQuery q = session.book().exec(
        QStringLiteral("UPDATE DEPOTPROD SET Amount = ?,TotalPrice = ?,Cost = ? WHERE ID = ?"),
        {writtenQuantity(quantity, session.settings.pnum),
         writtenMoney(AdjustedStockValue(quantity, price), hnum), writtenMoney(price, hnum), depotProdId});
    return q.numRowsAffected() > 0;
}

} // namespace quorlin
