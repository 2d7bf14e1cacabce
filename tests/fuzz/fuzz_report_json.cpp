// The bytes as sys/report.json: read by the print configuration window (and saved back from it) and by
// the template menus, which read one kind's entries straight from the file.
#include "fuzz_support.h"

#include "printing/report_config.h"

using namespace quorlin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content = fuzz::bytesOf(data, size);
    const std::optional<ReportConfig> config = ReportConfig::fromFileContent(content);
    QStringList kinds =
        QStringList{QString::fromUtf8(printkind::SaleBill), QString::fromUtf8(printkind::DepotSummary)};
    if (config) {
        // What the configuration window saves reads back the same.
        FUZZ_CHECK(ReportConfig::fromFileContent(config->toFileContent()) == config, config->toJsonText());
        ReportConfig completed = *config;
        completed.addMissingDefaultKinds();
        FUZZ_CHECK(ReportConfig::fromFileContent(completed.toFileContent()) == completed,
                   completed.toJsonText());
        kinds += config->kindNames();
    }
    for (const QString &kind : std::as_const(kinds)) {
        const std::optional<QStringList> entries = ReadTemplateEntries(content, kind);
        // A menu shows what the configuration window lists.
        if (config)
            FUZZ_CHECK(entries == config->templatesOf(kind), kind);
        for (const QString &entry : entries.value_or(QStringList()))
            TemplateCaption(entry);
    }
    return 0;
}
