#pragma once

#include "printing/prepared_report.h"

class QPrinter;

namespace quorlin {

// Prints a prepared report on a printer the caller has chosen and set up (QPrintDialog): each page on
// paper of its own size and orientation, the printer's page range honoured (pages count from 1), copies
// left to the printer. Throws ReportError when the printer cannot be used.
void PrintReport(QPrinter &printer, const PreparedReport &report);

} // namespace quorlin
