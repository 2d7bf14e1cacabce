#include "sheet_input.h"

#include "fuzz_support.h"

#include "basic/import_service.h"
#include "basic/spreadsheet.h"

namespace quorlin::fuzz {

void readAsSpreadsheet(const uint8_t *data, size_t size, const QString &extension)
{
    startQt();
    const QString path = writeInputFile(bytesOf(data, size), extension);
    SheetData sheet;
    try {
        // The import reads .xls in a child process, which turns a crash of freexl into a refused file;
        // here freexl runs in this process, so the fuzzer sees its faults.
        sheet = extension == QLatin1String("xls") ? ReadXlsFile(path) : ReadSpreadsheet(path);
    } catch (const SpreadsheetError &) {
        return;
    }
    FUZZ_CHECK(sheet.header.size() <= sheet.columnCount, QString::number(sheet.columnCount));
    ImportSourcesOf(sheet);
    for (const QVariant &cell : std::as_const(sheet.header))
        CellText(cell);
    for (const QVariantList &row : std::as_const(sheet.rows)) {
        FUZZ_CHECK(row.size() <= sheet.columnCount, QString::number(row.size()));
        for (const QVariant &cell : row)
            CellText(cell);
    }
}

} // namespace quorlin::fuzz
