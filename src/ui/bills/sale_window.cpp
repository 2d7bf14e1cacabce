/*
 * Supplies the sale window's caption, titles, field labels, bill kinds, flags and prefill modes to
 * the shared bill window base, whose constructor receives them as a BillWindowKind.
 */
#include "sale_window.h"

namespace quorlin {

namespace {

BillWindowKind saleWindowKind()
{
    const QString saleTitle = QStringLiteral("销售单据");
    const QString returnTitle = QStringLiteral("客户退货单据");
    BillWindowKind k;
    k.caption = QStringLiteral("销售单据");
    k.bill = BillKind::Sale;
    k.returned = BillKind::CustomerReturn;
    k.billTitle = saleTitle;
    k.newReturnTitle = QStringLiteral("销售退货单据");
    k.savedReturnTitle = returnTitle;
    k.partnerLabel = QStringLiteral("客户名称：");
    k.depotLabel = QStringLiteral("出货仓库：");
    k.dateLabel = QStringLiteral("销售日期：");
    k.dueLabel = QStringLiteral("应收金额：");
    k.paymentLabel = QStringLiteral("实收金额：");
    k.partnerTyped = true;
    k.addNeedsDepot = false;
    k.lineActionsNeedCurrent = false;
    // Mode 21 makes a customer return that keeps the sale's header and asks on save what becomes
    // of the sale; mode 40 takes only a purchase bill's lines; mode 41 copies a sale whole into a
    // new sale.
    k.prefills = {
        {billmode::ReturnOfSale, BillKind::Sale, BillKind::CustomerReturn, true,
         QStringLiteral("客户退货单据"), returnTitle, true},
        // A sale from a purchase bill takes its lines only: the header starts as a new sale's.
        {billmode::CopyOfPurchase, BillKind::Purchase, BillKind::Sale, false, QString(), saleTitle, false},
        {billmode::CopyOfSale, BillKind::Sale, BillKind::Sale, true, QString(), saleTitle, false},
    };
    return k;
}

} // namespace

TFSale::TFSale(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBill(session, ui, saleWindowKind(), parent)
{
    setObjectName(QStringLiteral("TFSale"));
}

} // namespace quorlin
