#pragma once

#include "spreadsheet.h"

#include <QStringList>

namespace quorlin {

namespace sheettexts {
// "%1": the file.
inline constexpr auto Unreadable = "文件“%1”已损坏或不是有效的 Excel 文件，无法读取。";
// "%1": the file, "%2": the seconds waited.
inline constexpr auto TooSlow = "读取文件“%1”超过 %2 秒仍未完成，已停止读取。\r\n该文件可能已损坏。";
// "%1": the file, "%2": the reader program.
inline constexpr auto ReaderMissing =
    "无法读取文件“%1”：找不到读取 Excel 97-2003 文件的程序“%2”。\r\n请重新安装本程序。";
} // namespace sheettexts

// The name of the small executable that reads .xls files for the program, installed beside it.
inline constexpr auto SheetReaderName = "quorlin-sheet-reader";

// How the .xls reader process is run. freexl crashes on some damaged files (an invalid free, a read of
// unmapped memory); in a process of its own such a crash costs one refused file instead of the program
// with its open windows and unsaved bills.
struct SheetReaderOptions
{
    QString program;                        // empty: DefaultSheetReader()
    QStringList arguments;                  // given before the file's path
    int timeoutMs = 60'000;                 // then the reader is killed and the file refused
    qint64 outputLimit = qint64(512) << 20; // bytes of rows; more is no sheet the import could take
};

// The reader beside this executable, else the one the build laid out (tests and benchmarks run from
// folders of their own).
QString DefaultSheetReader();

// Reads the first sheet of an .xls file as ReadXlsFile does, in a child process. A crash, a non-zero
// exit, a timeout or output that is not a sheet refuse the file with SpreadsheetError, as do the
// refusals of ReadXlsFile itself, which the child passes on.
SheetData ReadXlsFileInChild(const QString &path, const SheetReaderOptions &options = {});

// The child's side: reads the .xls file argv[1] with ReadXlsFile and writes the sheet, or the
// refusal's message, to stdout for ReadXlsFileInChild. Returns the exit code.
int RunSheetReaderChild(int argc, char **argv);

} // namespace quorlin
