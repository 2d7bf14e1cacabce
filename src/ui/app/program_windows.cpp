// Every window the main window can open, one line each. A menu action whose window is not listed here
// stays disabled; a step that adds a window adds its line (and include) here, for example
//     r.addChild<TFDepotProd>(windowtags::DepotProd);          // browse window of a tag, as an MDI child
//     r.addModal<TFStock>(QStringLiteral("actMStockBill"), 1); // modal window of a menu action, with mode
#include "main_window.h"
#include "navigation_page.h"
#include "users/log_window.h"
#include "window_registry.h"

namespace quorlin {

WindowRegistry ProgramWindows()
{
    WindowRegistry r;
    r.addChild(windowtags::Guide, TFGuide::staticMetaObject,
               [](const WindowContext &c) -> QWidget * { return new TFGuide(c.main); });
    r.addChild<TFLog>(windowtags::Log);
    return r;
}

} // namespace quorlin
