#pragma once

namespace quorlin {

// What a line editor is opened for; the numbers are the modes its callers pass.
// The purchase line editor (TFStockProd).
enum class StockProdMode {
    NewPicked = 1,         // purchase picker, double click on a product: a new picked row
    EditPicked = 2,        // purchase picker, a picked row (PRODTEMP)
    EditWorking = 4,       // purchase window, a working line (PRODVIEW)
    ViewLocked = 12,       // purchase window while the bill is audited: read-only
    ViewStockLine = 15,    // purchase list, a stored STOCKPROD line: read-only
    ViewStockBackLine = 16 // purchase-return list, a stored STOCKPRODBACK line: read-only
};

// The outgoing line editor (TFSaleProd).
enum class SaleProdMode {
    NewPicked = 1,        // outgoing picker, a stock row: a new picked row
    EditPicked = 2,       // outgoing picker, a picked row (PRODTEMP)
    EditWorking = 4,      // sale window, or purchase window for a return, a working line (PRODVIEW)
    StockInfo = 6,        // stock on hand, a stock row: read-only information
    EditTransferLine = 8, // transfer window, a SWITCHPROD line: the amount
    NewTransferPick = 9,  // outgoing picker for a transfer, a stock row: a new picked row at cost
    NewCountLine = 10,    // stock count window, a stock row: a new DEPOTCHECK line
    EditCountLine = 11,   // stock count window, a DEPOTCHECK line: the counted amount
    ViewLocked = 12,      // a bill window while the bill is audited: read-only
    ViewSaleLine = 13,    // sale list, a stored SALEPROD line: read-only
    ViewSaleBackLine = 14 // customer-return list, a stored SALEPRODBACK line: read-only
};

// What the outgoing picker picks for.
enum class OutgoingPickerMode {
    Sale = 1,           // "销售商品临时表"
    PurchaseReturn = 3, // "采购退货临时表"
    CustomerReturn = 7, // "销售商品临时表"
    Transfer = 9        // "库存调拨临时表"
};

} // namespace quorlin
