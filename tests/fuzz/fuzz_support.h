#pragma once

// What the fuzz targets share. Each target is one file defining LLVMFuzzerTestOneInput, the function
// libFuzzer calls with every input it makes; the replay driver (replay_main.cpp) calls the same function
// with every file of a folder, so the plain build runs the kept inputs as a test.

#include "data/connection.h"
#include "printing/report_data.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace quorlin::fuzz {

// A broken promise of the code under test: prints what and aborts, so the fuzzer keeps the input.
[[noreturn]] void fail(const char *what, const QString &detail = {});
#define FUZZ_CHECK(condition, detail)                                                                        \
    do {                                                                                                     \
        if (!(condition))                                                                                    \
            ::quorlin::fuzz::fail(#condition, detail);                                                       \
    } while (false)

// The application object (offscreen GUI, for fonts and images) and the fixed locale and time zone the
// program's code expects; made on the first call.
void startQt();

inline QByteArray bytesOf(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

// The bytes as a file with that extension in this process's own temporary folder (one file per
// extension, rewritten each time), for readers that take a path as the program gives them.
QString writeInputFile(const QByteArray &bytes, const QString &extension);

// A fresh account book made from the schema scripts, opened once per process as the book connection.
Connection &book();

// Two small data sets bound as a bill print binds them ("dbt" the header, "dbs" the lines), for the
// report targets.
const ReportDataSets &sampleReportData();

} // namespace quorlin::fuzz
