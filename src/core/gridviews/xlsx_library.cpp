/*
 * Loads libxlsxwriter once per process into a fresh link namespace and fills a table of function
 * pointers from it. load() opens the shared object, resolves each needed symbol through resolve()
 * and keeps the first failure as the error text. LoadXlsxLibrary holds the result in a
 * function-local static, so later calls reuse that one load.
 */
#include "xlsx_library.h"

#include <dlfcn.h>

namespace quorlin {

namespace {

// Only the first missing name is recorded, because later failures find error already set; every
// symbol is still tried.
template <typename F> bool resolve(void *handle, const char *name, F &target, QString &error)
{
    target = reinterpret_cast<F>(dlsym(handle, name));
    if (!target && error.isEmpty())
        error = QStringLiteral("libxlsxwriter: %1 missing").arg(QLatin1String(name));
    return target != nullptr;
}

XlsxLibrary load()
{
    XlsxLibrary lib;
    // RTLD_NOW binds every symbol at open time, so an unresolvable dependency fails here instead
    // of at the first call.
    void *handle = dlmopen(LM_ID_NEWLM, QUORLIN_XLSXWRITER_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char *why = dlerror();
        lib.error = QStringLiteral("libxlsxwriter: ") + QString::fromLocal8Bit(why ? why : "not found");
        return lib;
    }
    QString &e = lib.error;
    resolve(handle, "workbook_new_opt", lib.workbookNewOpt, e);
    resolve(handle, "workbook_add_worksheet", lib.workbookAddWorksheet, e);
    resolve(handle, "workbook_add_format", lib.workbookAddFormat, e);
    resolve(handle, "workbook_close", lib.workbookClose, e);
    resolve(handle, "format_set_bold", lib.formatSetBold, e);
    resolve(handle, "format_set_align", lib.formatSetAlign, e);
    resolve(handle, "format_set_bg_color", lib.formatSetBgColor, e);
    resolve(handle, "format_set_bottom", lib.formatSetBottom, e);
    resolve(handle, "format_set_num_format", lib.formatSetNumFormat, e);
    resolve(handle, "worksheet_set_column", lib.worksheetSetColumn, e);
    resolve(handle, "worksheet_freeze_panes", lib.worksheetFreezePanes, e);
    resolve(handle, "worksheet_write_string", lib.worksheetWriteString, e);
    resolve(handle, "worksheet_write_number", lib.worksheetWriteNumber, e);
    resolve(handle, "worksheet_write_datetime", lib.worksheetWriteDatetime, e);
    resolve(handle, "lxw_strerror", lib.strerror, e);
    // The handle stays open for the life of the process.
    return lib;
}

} // namespace

const XlsxLibrary &LoadXlsxLibrary()
{
    static const XlsxLibrary library = load();
    return library;
}

} // namespace quorlin
