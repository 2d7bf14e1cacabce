/*
 * Builds the fixed field=alias lists handed to templates, one function per data set, each
 * returning a fresh list in its listed order. The purchase and sale line lists are the bill-line
 * list with four entries appended, so a change to BillLineAliases reaches both.
 */
#include "print_aliases.h"

namespace quorlin {

QStringList StockListAliases()
{
    // Stock on hand pairs Name with 名称 and uses the DSpec and DColor field names of bill lines,
    // not the product list's Spec and Color.
    return {
        QStringLiteral("DPID=DPID"),          QStringLiteral("PID=PID"),
        QStringLiteral("Name=名称"),          QStringLiteral("Image=图片"),
        QStringLiteral("Factory=生产厂商"),   QStringLiteral("Remark=备注"),
        QStringLiteral("Trademark=品牌"),     QStringLiteral("NewID=商品编号"),
        QStringLiteral("OldID=原始编号"),     QStringLiteral("Unit=单位"),
        QStringLiteral("SortView=商品类别"),  QStringLiteral("ID=ID"),
        QStringLiteral("DSpec=规格"),         QStringLiteral("DColor=颜色"),
        QStringLiteral("AvgPrice=成本价"),    QStringLiteral("SumAmount=库存数量"),
        QStringLiteral("SumTotalPrice=总价"),
    };
}

QStringList ProductListAliases()
{
    // Here the fields are Spec and Color, not DSpec and DColor, and Name is 商品名称. The list adds
    // product-only fields such as SName, MinAmount and IsDel.
    return {
        QStringLiteral("ID=ID"),
        QStringLiteral("SortView=商品类别"),
        QStringLiteral("NewID=商品编号"),
        QStringLiteral("OldID=原始编号"),
        QStringLiteral("Name=商品名称"),
        QStringLiteral("SName=商品简码"),
        QStringLiteral("Unit=单位"),
        QStringLiteral("Spec=规格"),
        QStringLiteral("Price=单价"),
        QStringLiteral("MPrice=市场价"),
        QStringLiteral("Trademark=品牌"),
        QStringLiteral("Color=颜色"),
        QStringLiteral("Image=图片"),
        QStringLiteral("Remark=备注"),
        QStringLiteral("MinAmount=最低库存"),
        QStringLiteral("Factory=生产厂商"),
        QStringLiteral("Operator=操作员"),
        QStringLiteral("IsDel=是否禁用"),
    };
}

QStringList BillLineAliases()
{
    // Fifteen entries, the base of PurchaseLineListAliases and SaleLineListAliases.
    return {
        QStringLiteral("ID=ID"),
        QStringLiteral("Price=单价"),
        QStringLiteral("Amount=数量"),
        QStringLiteral("TotalPrice=总价"),
        QStringLiteral("SortView=商品类别"),
        QStringLiteral("NewID=商品编号"),
        QStringLiteral("Name=商品名称"),
        QStringLiteral("Unit=单位"),
        QStringLiteral("DSpec=规格"),
        QStringLiteral("Trademark=品牌"),
        QStringLiteral("DColor=颜色"),
        QStringLiteral("Image=图片"),
        QStringLiteral("Remark=备注"),
        QStringLiteral("Factory=生产厂商"),
        QStringLiteral("Operator=操作员"),
    };
}

QStringList PurchaseLineListAliases()
{
    // QStringList's operator+ concatenates, so the four purchase fields follow the fifteen
    // bill-line entries, 19 in all.
    return BillLineAliases() +
           QStringList{QStringLiteral("ProvideName=供应商"), QStringLiteral("DepotName=仓库"),
                       QStringLiteral("EmployeeName=经办人"), QStringLiteral("StockDate=进货日期")};
}

QStringList PurchaseBillHeaderAliases()
{
    // A bill header names the party, depot and employee without the "Name" suffix used by the list
    // by bill. It also has Money=大写金额, which that list lacks.
    return {
        QStringLiteral("ID=进货单号"),
        QStringLiteral("Provide=供应商"),
        QStringLiteral("Depot=仓库"),
        QStringLiteral("Due=应付金额"),
        QStringLiteral("Payment=实付金额"),
        QStringLiteral("Employee=经办人"),
        QStringLiteral("StockBillID=原始单据号"),
        QStringLiteral("StockDate=进货日期"),
        QStringLiteral("Remark=备注"),
        QStringLiteral("Operator=操作员"),
        QStringLiteral("IsCheck=审核否"),
        QStringLiteral("CheckOperator=审核人"),
        QStringLiteral("CheckDate=审核时间"),
        QStringLiteral("Money=大写金额"),
    };
}

QStringList PurchaseBillListAliases()
{
    // The list by bill uses ProvideName, DepotName and EmployeeName and has no Money entry.
    return {
        QStringLiteral("ID=进货单号"),
        QStringLiteral("ProvideName=供应商"),
        QStringLiteral("DepotName=仓库"),
        QStringLiteral("Due=应付金额"),
        QStringLiteral("Payment=实付金额"),
        QStringLiteral("EmployeeName=经办人"),
        QStringLiteral("StockBillID=原始单据号"),
        QStringLiteral("StockDate=进货日期"),
        QStringLiteral("Remark=备注"),
        QStringLiteral("Operator=操作员"),
        QStringLiteral("IsCheck=审核否"),
        QStringLiteral("CheckOperator=审核人"),
        QStringLiteral("CheckDate=审核时间"),
    };
}

QStringList SaleBillHeaderAliases()
{
    // It reuses the purchase header's field names (Provide, StockBillID, StockDate) with sale
    // aliases such as 客户 and 出货日期. It then appends eight customer contact fields, from QQ to
    // WoNumber.
    return {
        QStringLiteral("ID=出货单号"),
        QStringLiteral("Provide=客户"),
        QStringLiteral("Depot=仓库"),
        QStringLiteral("Due=应收金额"),
        QStringLiteral("Payment=实收金额"),
        QStringLiteral("Employee=经办人"),
        QStringLiteral("StockBillID=原始单据号"),
        QStringLiteral("StockDate=出货日期"),
        QStringLiteral("Remark=备注"),
        QStringLiteral("Operator=操作员"),
        QStringLiteral("IsCheck=审核否"),
        QStringLiteral("CheckOperator=审核人"),
        QStringLiteral("CheckDate=审核时间"),
        QStringLiteral("Money=大写金额"),
        QStringLiteral("QQ=客户QQ"),
        QStringLiteral("Tel=客户电话"),
        QStringLiteral("Fax=客户传真"),
        QStringLiteral("Comp=客户单位名称"),
        QStringLiteral("Post=客户邮编"),
        QStringLiteral("Mobile=客户手机"),
        QStringLiteral("Address=客户地址"),
        QStringLiteral("WoNumber=客户旺旺"),
    };
}

QStringList SaleBillListAliases()
{
    // The sale list by bill uses its own field names (ClientName, SaleBillID, SaleDate) rather
    // than the sale header's, and puts EmployeeName before Due.
    return {
        QStringLiteral("ID=出货单号"),           QStringLiteral("ClientName=客户"),
        QStringLiteral("DepotName=仓库"),        QStringLiteral("EmployeeName=经办人"),
        QStringLiteral("Due=应收金额"),          QStringLiteral("Payment=实收金额"),
        QStringLiteral("SaleBillID=原始单据号"), QStringLiteral("SaleDate=出货日期"),
        QStringLiteral("Remark=备注"),           QStringLiteral("Operator=操作员"),
        QStringLiteral("IsCheck=审核否"),        QStringLiteral("CheckOperator=审核人"),
        QStringLiteral("CheckDate=审核时间"),
    };
}

QStringList SaleLineListAliases()
{
    // Same shape as the purchase line list, with ClientName and SaleDate in place of ProvideName
    // and StockDate.
    return BillLineAliases() +
           QStringList{QStringLiteral("ClientName=客户"), QStringLiteral("DepotName=仓库"),
                       QStringLiteral("EmployeeName=经办人"), QStringLiteral("SaleDate=出货日期")};
}

} // namespace quorlin
