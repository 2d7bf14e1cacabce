#pragma once

class QString;
class QWidget;

namespace quorlin {

class Interaction;
class ReportDataSets;

// Opens the report designer on a template file and returns when it has closed (application-modal).
// `data` (may be null) are the data sets the template prints with, offered in the designer's field
// lists; they must live until the call returns. Saving in the designer writes the template file.
void OpenTemplateDesigner(Interaction &ui, const QString &templatePath, const ReportDataSets *data,
                          QWidget *parent);

} // namespace quorlin
