#pragma once

#include <QString>

#include <xlsxwriter.h>

namespace quorlin {

// libxlsxwriter, loaded into a link namespace of its own.
//
// libxlsxwriter zips the workbook through the system minizip, and QuaZip (which the spreadsheet import
// links) exports a modified minizip under the same symbol names. In one namespace the dynamic linker
// binds minizip's internal calls to QuaZip's functions (or the other way round) and the export
// crashes. Loading libxlsxwriter with dlmopen gives it, minizip and zlib their own symbol scope; the
// program calls it only through these pointers and never links it directly.
struct XlsxLibrary
{
    decltype(&workbook_new_opt) workbookNewOpt = nullptr;
    decltype(&workbook_add_worksheet) workbookAddWorksheet = nullptr;
    decltype(&workbook_add_format) workbookAddFormat = nullptr;
    decltype(&workbook_close) workbookClose = nullptr;
    decltype(&format_set_bold) formatSetBold = nullptr;
    decltype(&format_set_align) formatSetAlign = nullptr;
    decltype(&format_set_bg_color) formatSetBgColor = nullptr;
    decltype(&format_set_bottom) formatSetBottom = nullptr;
    decltype(&format_set_num_format) formatSetNumFormat = nullptr;
    decltype(&worksheet_set_column) worksheetSetColumn = nullptr;
    decltype(&worksheet_freeze_panes) worksheetFreezePanes = nullptr;
    decltype(&worksheet_write_string) worksheetWriteString = nullptr;
    decltype(&worksheet_write_number) worksheetWriteNumber = nullptr;
    decltype(&worksheet_write_datetime) worksheetWriteDatetime = nullptr;
    decltype(&lxw_strerror) strerror = nullptr;

    // Why the library could not be loaded; empty when it is ready.
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The library, loaded on first use (once per process).
const XlsxLibrary &LoadXlsxLibrary();

} // namespace quorlin
