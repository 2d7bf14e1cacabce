/*
 * Describes the four bill list windows as constant BillListWindowKind records, one per list, and
 * defines four thin subclasses of TFBasicBillSeach that differ only in which record they use. Each
 * constructor hands its record to the base class, which is configured by it, and the matching
 * static windowKind() returns that same record, so callers can read a list's settings without
 * creating the window. The forward lists (purchase, sale) and the return lists (customer returns,
 * purchase returns) are paired by window choice and share the same bill and line alias tables, so
 * a change to those tables affects both lists of a pair.
 */
#include "bill_list_windows.h"

#include "bills/basic_bill.h"
#include "printing/print_aliases.h"
#include "printing/report_config.h"

namespace quorlin {

namespace {

using W = BillWindowChoice;

// The differences of the lists, one row each.
const BillListWindowKind StockList{.kind = BillKind::Purchase,
                                   .objectName = "TFStockList",
                                   .caption = u"采购查询",
                                   .windowTag = windowtags::StockList,
                                   .rights = stocklisttags::List,
                                   .window = W::Stock,
                                   .viewMode = billmode::Saved,
                                   .backMode = billmode::ReturnOfPurchase,
                                   .backRefusedWhenAudited = false,
                                   .copyMode = billmode::CopyOfPurchase,
                                   .copySaleMode = billmode::CopyOfPurchase,
                                   .lineEditorSale = false,
                                   .lineMode = int(StockProdMode::ViewStockLine),
                                   .billPrintKind = printkind::StockBillSummary,
                                   .productPrintKind = printkind::StockProductSummary,
                                   .billTemplate = "stockbill.fr3",
                                   .productTemplate = "stockprod.fr3",
                                   .billAliases = PurchaseBillListAliases,
                                   .lineAliases = PurchaseLineListAliases};

// Differs from the purchase list in three settings: backRefusedWhenAudited is true, copySaleMode
// is 0 instead of a copy mode, and lineEditorSale is true.
const BillListWindowKind SaleList{.kind = BillKind::Sale,
                                  .objectName = "TFSaleList",
                                  .caption = u"销售查询",
                                  .windowTag = windowtags::SaleList,
                                  .rights = salelisttags::List,
                                  .window = W::Sale,
                                  .viewMode = billmode::Saved,
                                  .backMode = billmode::ReturnOfSale,
                                  .backRefusedWhenAudited = true,
                                  .copyMode = billmode::CopyOfSale,
                                  .copySaleMode = 0,
                                  .lineEditorSale = true,
                                  .lineMode = int(SaleProdMode::ViewSaleLine),
                                  .billPrintKind = printkind::SaleBillSummary,
                                  .productPrintKind = printkind::SaleProductSummary,
                                  .billTemplate = "salebill.fr3",
                                  .productTemplate = "saleprod.fr3",
                                  .billAliases = SaleBillListAliases,
                                  .lineAliases = SaleLineListAliases};

// Unlike the forward lists, backMode and copyMode are 0 here, and billPrintKind and
// productPrintKind are not given, so with designated initialization they take their default member
// initializers or are value-initialized. It uses the sale window and the sale alias tables, but
// its own view mode, line mode and templates.
const BillListWindowKind SaleBackList{.kind = BillKind::CustomerReturn,
                                      .objectName = "TFSaleBackList",
                                      .caption = u"客户退货查询",
                                      .windowTag = windowtags::SaleBackList,
                                      .rights = salebacklisttags::List,
                                      .window = W::Sale,
                                      .viewMode = billmode::SavedReturn,
                                      .backMode = 0,
                                      .backRefusedWhenAudited = false,
                                      .copyMode = 0,
                                      .copySaleMode = 0,
                                      .lineEditorSale = true,
                                      .lineMode = int(SaleProdMode::ViewSaleBackLine),
                                      .billTemplate = "salebillback.fr3",
                                      .productTemplate = "saleprodback.fr3",
                                      .billAliases = SaleBillListAliases,
                                      .lineAliases = SaleLineListAliases};

// Mirrors the customer-return record for purchases: the stock window and the purchase aliases, 0
// for backMode and copyMode, no print kinds, and lineEditorSale false like the purchase list.
const BillListWindowKind StockBackList{.kind = BillKind::PurchaseReturn,
                                       .objectName = "TFStockBackList",
                                       .caption = u"采购退货单查询",
                                       .windowTag = windowtags::StockBackList,
                                       .rights = stockbacklisttags::List,
                                       .window = W::Stock,
                                       .viewMode = billmode::SavedReturn,
                                       .backMode = 0,
                                       .backRefusedWhenAudited = false,
                                       .copyMode = 0,
                                       .copySaleMode = 0,
                                       .lineEditorSale = false,
                                       .lineMode = int(StockProdMode::ViewStockBackLine),
                                       .billTemplate = "stockbillback.fr3",
                                       .productTemplate = "stockprodback.fr3",
                                       .billAliases = PurchaseBillListAliases,
                                       .lineAliases = PurchaseLineListAliases};

} // namespace

// Passes the namespace-scope record, which has static storage duration, so any reference the base
// class keeps to it stays valid for the life of the program.
TFStockList::TFStockList(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBillSeach(session, ui, StockList, parent)
{}

// Returns the very object given to the constructor, so this and the window's own configuration
// cannot drift apart.
const BillListWindowKind &TFStockList::windowKind()
{
    return StockList;
}

// Same pattern as the purchase list, with the sale record.
TFSaleList::TFSaleList(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBillSeach(session, ui, SaleList, parent)
{}

const BillListWindowKind &TFSaleList::windowKind()
{
    return SaleList;
}

// Same pattern, with the customer-return record.
TFSaleBackList::TFSaleBackList(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBillSeach(session, ui, SaleBackList, parent)
{}

const BillListWindowKind &TFSaleBackList::windowKind()
{
    return SaleBackList;
}

// Same pattern, with the purchase-return record.
TFStockBackList::TFStockBackList(Session &session, Interaction &ui, QWidget *parent)
    : TFBasicBillSeach(session, ui, StockBackList, parent)
{}

const BillListWindowKind &TFStockBackList::windowKind()
{
    return StockBackList;
}

} // namespace quorlin
