#pragma once

#include <QStringList>

namespace quorlin {

// The fixed alias lists of the data handed to templates: each line is field name "=" alias, in this
// order. Templates address fields by these aliases, so the texts are part of the template format and
// must never change. Note the differences between lists: the stock list says "名称" where the others say
// "商品名称", and "规格" belongs to Spec in the product list but to DSpec elsewhere.

QStringList StockListAliases();          // stock on hand, "depot.fr3"
QStringList ProductListAliases();        // product list, "product.fr3"
QStringList BillLineAliases();           // the working lines of a bill window (dbs of bill prints)
QStringList PurchaseLineListAliases();   // purchase list by product: bill lines and four more
QStringList PurchaseBillHeaderAliases(); // dbt of purchase bill prints
QStringList PurchaseBillListAliases();   // purchase list by bill
QStringList SaleBillHeaderAliases();     // dbt of sale bill prints
QStringList SaleBillListAliases();       // sale list by bill
QStringList SaleLineListAliases();       // sale list by product: bill lines and four more

} // namespace quorlin
