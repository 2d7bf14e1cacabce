// The bytes as a .csv file given to 导入.
#include "sheet_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    quorlin::fuzz::readAsSpreadsheet(data, size, QStringLiteral("csv"));
    return 0;
}
