#include "report_printer.h"

#include "printing/report_render.h"

#include <QPrinter>

namespace quorlin {

void PrintReport(QPrinter &printer, const PreparedReport &report)
{
    // The pages carry their own margins: paint from the paper's corner.
    printer.setFullPage(true);
    int from = 0;
    int to = -1;
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = printer.fromPage() - 1;
        to = printer.toPage() > 0 ? printer.toPage() - 1 : -1;
    }
    if (from >= report.pages.size())
        return;
    RenderReport(printer, report, from, to);
}

} // namespace quorlin
