// The bytes as a print template (.fr3) opened for printing or in the designer: read, written back and
// read again as the designer saves it, laid out over a bill's data, and its first page painted.
#include "fuzz_support.h"

#include "printing/fr3_format.h"
#include "printing/report_error.h"
#include "printing/report_layout.h"
#include "printing/report_render.h"

using namespace quorlin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::startQt();
    const QString name = QStringLiteral("fuzz.fr3");
    ReportTemplate report;
    try {
        report = ReadTemplate(fuzz::bytesOf(data, size), name);
    } catch (const ReportError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
        return 0;
    }
    // What the designer saves opens again unchanged.
    const QByteArray written = WriteTemplate(report);
    try {
        FUZZ_CHECK(ReadTemplate(written, name) == report, QString::fromUtf8(written));
    } catch (const ReportError &e) {
        fuzz::fail("a written template reads back",
                   e.message() + QStringLiteral("\n") + QString::fromUtf8(written));
    }

    PrepareOptions options;
    options.now = QDateTime(QDate(2024, 3, 5), QTime(14, 30));
    options.maxPages = 20; // a runaway layout stops early and cheaply
    try {
        const PreparedReport prepared = PrepareReport(report, fuzz::sampleReportData(), options);
        if (!prepared.pages.isEmpty())
            RenderPageImage(prepared.pages.first(), 12);
    } catch (const ReportError &e) {
        FUZZ_CHECK(!e.message().isEmpty(), QString());
    }
    return 0;
}
