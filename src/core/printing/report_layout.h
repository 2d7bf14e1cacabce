#pragma once

#include "prepared_report.h"
#include "report_data.h"
#include "report_model.h"

#include <QDateTime>

namespace quorlin {

class Progress;

struct PrepareOptions
{
    QDateTime now = QDateTime::currentDateTime(); // [Date], [Time]
    int maxPages = 5000;                          // a runaway template stops with an error here
    // Hears of every data row laid out (a report laid out twice for [TotalPages#] counts its rows
    // twice); a cancel throws Cancelled.
    Progress *progress = nullptr;
};

// Lays the template's bands out over pages with the bound data:
// - each report page of the template starts a new page; page numbers run on through the report;
// - report title on its first page (before or after the page header, TitleBeforeHeader), page header
//   on every page (PrintOnFirstPage), page footer at the bottom of every page (PrintOnFirstPage,
//   PrintOnLastPage), summary after the data (PrintAtBottom puts it at the bottom of the last page);
// - master data bands in order of Top, each over all rows of its data set (or RowCount times without
//   one), with the header above and the footer below it, group headers and footers (Condition, nested
//   in order of Top; a footer shows the last row of its group), headers and group headers with
//   ReprintOnNewPage repeated on every new page, child bands right after their band, StartNewPage;
// - a band that does not fit above the page footer goes to the next page (one taller than a whole
//   page is printed on a page of its own);
// - memos with StretchMode in a band with Stretched grow to their wrapped text, objects below shift
//   down, the band grows, smMaxHeight objects extend to the band's bottom;
// - reports that show [TotalPages#] are laid out twice.
// Throws ReportError when the page setup cannot be printed or the report exceeds maxPages; anything
// outside the supported subset and every failing expression is listed in PreparedReport::ignored.
PreparedReport PrepareReport(const ReportTemplate &report, const ReportDataSets &data,
                             const PrepareOptions &options = {});

} // namespace quorlin
