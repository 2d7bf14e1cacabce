/*
 * Supplies the purchase window's caption, titles, labels, bill kinds, flags and prefill modes to
 * the shared bill window base; here the supplier is only chosen, never typed, adding lines first
 * asks for a depot, and line actions need a current grid line.
 */
#include "stock_window.h"

namespace quorlin {

namespace {

BillWindowKind stockWindowKind()
{
    const QString purchaseTitle = QStringLiteral("采购单据");
    const QString returnTitle = QStringLiteral("采购退货");
    BillWindowKind k;
    k.caption = QStringLiteral("进货单据");
    k.bill = BillKind::Purchase;
    k.returned = BillKind::PurchaseReturn;
    k.billTitle = purchaseTitle;
    k.newReturnTitle = returnTitle;
    k.savedReturnTitle = returnTitle;
    k.partnerLabel = QStringLiteral("供应商名称：");
    k.depotLabel = QStringLiteral("进货仓库：");
    k.dateLabel = QStringLiteral("入库日期：");
    k.dueLabel = QStringLiteral("应付金额：");
    k.paymentLabel = QStringLiteral("实付金额：");
    k.partnerTyped = false;
    k.addNeedsDepot = true;
    k.lineActionsNeedCurrent = true;
    // Mode 20 makes a purchase return keeping the source header with the remark 采购退货; mode 40
    // copies a purchase bill whole into a new purchase.
    k.prefills = {
        {billmode::ReturnOfPurchase, BillKind::Purchase, BillKind::PurchaseReturn, true,
         QStringLiteral("采购退货"), returnTitle, false},
        {billmode::CopyOfPurchase, BillKind::Purchase, BillKind::Purchase, true, QString(), purchaseTitle,
         false},
    };
    return k;
}

} // namespace

TFStock::TFStock(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBill(session, ui, stockWindowKind(), parent)
{
    setObjectName(QStringLiteral("TFStock"));
}

} // namespace quorlin
