#pragma once

#include <QString>

namespace quorlin {

// The four kinds of bill. Each moves stock one way when it is saved and the other way when it is
// reversed (an edit takes the stored lines back out first, a deletion takes them out for good).
enum class BillKind { Purchase, PurchaseReturn, Sale, CustomerReturn };

inline constexpr BillKind AllBillKinds[] = {BillKind::Purchase, BillKind::PurchaseReturn, BillKind::Sale,
                                            BillKind::CustomerReturn};

// Which way a saved bill moves stock in its depot.
enum class StockDirection { In, Out };

struct BillKindInfo
{
    BillKind kind;
    QString headerTable;    // "STOCK"
    QString lineTable;      // "STOCKPROD"
    QString keyColumn;      // "StockID": the bill number in the line table
    QString dateColumn;     // "StockDate"
    QString partnerColumn;  // "ProvideID" (supplier) or "ClientID"
    QString externalColumn; // "StockBillID": the partner's own number for the bill
    QString prefix;         // "JH": first two letters of the bill number
    bool atPrice;           // purchase kinds move stock value at the line price, sale kinds at the row's cost
    StockDirection direction;
    QString saveLogText;   // "%1" bill number, "%2" number of lines with two decimals
    QString deleteLogText; // "%1" bill number
    QString partnerMissingText;

    bool isPurchaseKind() const { return kind == BillKind::Purchase || kind == BillKind::PurchaseReturn; }
};

inline const BillKindInfo &billKindInfo(BillKind kind)
{
    static const BillKindInfo infos[] = {
        {BillKind::Purchase, QStringLiteral("STOCK"), QStringLiteral("STOCKPROD"), QStringLiteral("StockID"),
         QStringLiteral("StockDate"), QStringLiteral("ProvideID"), QStringLiteral("StockBillID"),
         QStringLiteral("JH"), true, StockDirection::In, QStringLiteral("增加采购单 %1,共 %2 个商品"),
         QStringLiteral("删除采购单 %1"), QStringLiteral("供应商名称不能为空，请选择正确的供应商。")},
        {BillKind::PurchaseReturn, QStringLiteral("STOCKBACK"), QStringLiteral("STOCKPRODBACK"),
         QStringLiteral("StockBackID"), QStringLiteral("StockDate"), QStringLiteral("ProvideID"),
         QStringLiteral("StockBillID"), QStringLiteral("CT"), true, StockDirection::Out,
         QStringLiteral("增加采购退货单 %1,共 %2 种商品"), QStringLiteral("删除采购退货单 %1"),
         QStringLiteral("供应商名称不能为空，请选择正确的供应商。")},
        {BillKind::Sale, QStringLiteral("SALE"), QStringLiteral("SALEPROD"), QStringLiteral("SaleID"),
         QStringLiteral("SaleDate"), QStringLiteral("ClientID"), QStringLiteral("SaleBillID"),
         QStringLiteral("XS"), false, StockDirection::Out, QStringLiteral("增加销售单 %1,共 %2 种商品"),
         QStringLiteral("删除销售单 %1"), QStringLiteral("客户名称不能为空，请选择正确的客户。")},
        {BillKind::CustomerReturn, QStringLiteral("SALEBACK"), QStringLiteral("SALEPRODBACK"),
         QStringLiteral("SaleBackID"), QStringLiteral("SaleDate"), QStringLiteral("ClientID"),
         QStringLiteral("SaleBillID"), QStringLiteral("XT"), false, StockDirection::In,
         QStringLiteral("增加顾客退货单 %1,共 %2 种商品"), QStringLiteral("删除客户退货单 %1"),
         QStringLiteral("客户名称不能为空，请选择正确的客户。")},
    };
    return infos[static_cast<int>(kind)];
}

// The stock transfer has a header and lines but no kind of its own among the bills above.
inline constexpr auto TransferHeaderTable = "SWITCHDEPOT";
inline constexpr auto TransferLineTable = "SWITCHPROD";
inline constexpr auto TransferKeyColumn = "SwitchID";
inline constexpr auto TransferPrefix = "TB";

} // namespace quorlin
