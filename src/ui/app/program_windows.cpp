// Every window the main window can open, one line each. A menu action whose window is not listed here
// stays disabled; a step that adds a window adds its line (and include) here, for example
//     r.addChild<TFDepotProd>(windowtags::DepotProd);          // browse window of a tag, as an MDI child
//     r.addModal<TFStock>(QStringLiteral("actMStockBill"), 1); // modal window of a menu action, with mode
#include "basic/dict_window.h"
#include "basic/partner_windows.h"
#include "basic/product_window.h"
#include "bills/sale_window.h"
#include "bills/stock_window.h"
#include "book_window.h"
#include "inventory/depot_check_window.h"
#include "inventory/depot_prod_window.h"
#include "inventory/switch_window.h"
#include "main_window.h"
#include "navigation_page.h"
#include "printing/report_config_window.h"
#include "queries/bill_list_windows.h"
#include "users/log_window.h"
#include "users/sys_user_window.h"
#include "window_registry.h"

namespace quorlin {

WindowRegistry ProgramWindows()
{
    WindowRegistry r;
    r.addChild(windowtags::Guide, TFGuide::staticMetaObject,
               [](const WindowContext &c) -> QWidget * { return new TFGuide(c.main); });
    r.addChild<TFProduct>(windowtags::Product);
    r.addChild<TFProvide>(windowtags::Provide);
    r.addChild<TFClient>(windowtags::Client);
    r.addChild<TFDepot>(windowtags::Depot);
    r.addChild<TFEmployee>(windowtags::Employee);
    r.addChild<TFSysUser>(windowtags::SysUser);
    r.addChild<TFLog>(windowtags::Log);
    r.addChild<TFDepotProd>(windowtags::DepotProd);
    r.addChild<TFDepotCheck>(windowtags::DepotCheck);
    r.addChild<TFSaleList>(windowtags::SaleList);
    r.addChild<TFSaleBackList>(windowtags::SaleBackList);
    r.addChild<TFStockList>(windowtags::StockList);
    r.addChild<TFStockBackList>(windowtags::StockBackList);
    r.addChild(windowtags::Book, TFBook::staticMetaObject, [](const WindowContext &c) -> QWidget * {
        auto *books = new TFBook(c.session, c.ui, nullptr);
        // The open lists read again from the book connection that the manager closed and reopened.
        QObject::connect(books, &TFBook::bookReopened, &c.main, &TFmain::refreshOpenLists);
        return books;
    });
    r.addModal<TFDict>(QStringLiteral("actMDict"));
    r.addModal<TFReportConfig>(QStringLiteral("actMReport"));
    r.addModal<TFStock>(QStringLiteral("actMStockBill"), billmode::New);
    r.addModal<TFStock>(QStringLiteral("actMStockBack"), billmode::NewReturn);
    r.addModal<TFSale>(QStringLiteral("actMSaleBill"), billmode::New);
    r.addModal<TFSale>(QStringLiteral("actMSaleBack"), billmode::NewReturn);
    r.addModal<TFSwitch>(QStringLiteral("actMDepotSwitch"));
    return r;
}

} // namespace quorlin
