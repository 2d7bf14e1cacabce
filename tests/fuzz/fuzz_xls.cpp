// The bytes as a .xls file given to freexl in process, as the reader child of 导入 gives it.
#include "sheet_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quorlin::fuzz::readAsSpreadsheet(data, size, QStringLiteral("xls"));
    return 0;
}
