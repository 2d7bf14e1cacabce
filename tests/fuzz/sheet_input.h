#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace quorlin::fuzz {

// The bytes as a file of that extension read as 导入 reads it: ReadSpreadsheet, the column list the
// mapping dialog offers, and every cell as the import writes it (.xls through ReadXlsFile in this
// process, the reader the import's child process runs). A refused file is fine; anything
// else that escapes is a fault.
void readAsSpreadsheet(const uint8_t *data, size_t size, const QString &extension);

} // namespace quorlin::fuzz
