#pragma once

#include "report_model.h"

#include <QByteArray>
#include <QString>

namespace quorlin {

// Reading and writing templates in the ".fr3" XML format. All of them throw ReportError with a Chinese
// message naming the file (when given), the line and the fault; none of them crashes on bad input.

// Reads a template from its file content. `sourceName` (usually the file name) goes into messages.
// The content is decoded as UTF-8; content that is not valid UTF-8 is decoded with the encoding its XML
// declaration names, else as GB18030 (old templates saved in the Chinese ANSI code page).
ReportTemplate ReadTemplate(const QByteArray &content, const QString &sourceName = {});
ReportTemplate LoadTemplateFile(const QString &path);

// The file content of a template: UTF-8 with the usual declaration, two-space indentation, special
// characters in attributes as decimal references (&#34; &#38; &#60; &#62; &#13; &#10;), numbers with a
// decimal point, properties equal to their default left out, kept elements and attributes verbatim.
QByteArray WriteTemplate(const ReportTemplate &report);
// Writes the file in one step (a failed save leaves the old file as it was).
void SaveTemplateFile(const ReportTemplate &report, const QString &path);

} // namespace quorlin
