/*
 * Sends a template and its bound data either to the designer or through layout into a preview.
 * MakePrintData binds up to two data sets under the fixed main and header names. PrintWithTemplate
 * branches on the mode. Design hands the data to the runner. Preview loads the template, prepares
 * the report under a progress display inside RunReported, and runs the preview dialog only when
 * preparation neither failed nor was cancelled. PrintRunner lets callers swap the way the designer
 * opens.
 */
#include "print_with_template.h"

#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/progress.h"
#include "print_design_hook.h"
#include "printing/fr3_format.h"
#include "printing/report_layout.h"
#include "report_preview.h"

#include <QFileInfo>

namespace quorlin {

void PrintRunner::design(Interaction &ui, const QString &templatePath, const ReportDataSets *data,
                         QWidget *parent) const
{
    // An empty std::function means the real designer; a set one replaces it completely.
    if (openDesigner)
        openDesigner(ui, templatePath, data, parent);
    else
        OpenTemplateDesigner(ui, templatePath, data, parent);
}

ReportDataSets MakePrintData(std::shared_ptr<const ReportDataSet> main, const QStringList &mainAliases,
                             std::shared_ptr<const ReportDataSet> header, const QStringList &headerAliases)
{
    ReportDataSets data;
    // A null set is left unbound, so a print without a header data set has only the main name.
    if (main)
        data.bind(QString::fromLatin1(MainDataSetName), std::move(main), mainAliases);
    if (header)
        data.bind(QString::fromLatin1(HeaderDataSetName), std::move(header), headerAliases);
    return data;
}

bool PrintWithTemplate(Session &session, Interaction &ui, const ReportDataSets &data,
                       const QString &templatePath, PrintMode mode, QWidget *parent,
                       const PrintRunner &runner)
{
    if (mode == PrintMode::Design) {
        runner.design(ui, templatePath, &data, parent);
        return true;
    }
    PreparedReport report;
    bool cancelled = false;
    std::unique_ptr<Progress> progress =
        ui.progress(QStringLiteral("打印预览"), QStringLiteral("正在排版……"));
    // A false result from RunReported skips the preview, and so does a cancel caught inside the
    // lambda.
    const bool prepared = RunReported(ui, [&] {
        // No file: an empty report, as the bill windows expect.
        const ReportTemplate layout =
            QFileInfo(templatePath).isFile() ? LoadTemplateFile(templatePath) : ReportTemplate();
        PrepareOptions options;
        options.progress = progress.get();
        try {
            report = PrepareReport(layout, data, options);
        } catch (const Cancelled &) {
            // The user stopped a long layout: no preview, and nothing to tell.
            cancelled = true;
        }
    });
    // Destroying the progress display here ends it before the preview dialog starts to run.
    progress.reset();
    if (!prepared || cancelled)
        return false;
    TFReportPreview preview(session, ui, std::move(report), QFileInfo(templatePath).completeBaseName(),
                            parent);
    ui.runDialog(preview);
    return true;
}

} // namespace quorlin
