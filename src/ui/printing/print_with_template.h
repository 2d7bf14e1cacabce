#pragma once

#include "printing/report_data.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace quorlin {

class Interaction;
class Session;

enum class PrintMode { Preview, Design };

// How the designer is opened. The program opens it with OpenTemplateDesigner; tests replace it and
// drive the designer without its event loop. (The preview is a dialog run through the Interaction.)
struct PrintRunner
{
    std::function<void(Interaction &, const QString &, const ReportDataSets *, QWidget *)> openDesigner;

    void design(Interaction &ui, const QString &templatePath, const ReportDataSets *data,
                QWidget *parent) const;
};

// The data of a print: the main rows under "dbs" with their alias lines and, when given, the one-record
// header of a bill under "dbt" with its aliases.
ReportDataSets MakePrintData(std::shared_ptr<const ReportDataSet> main, const QStringList &mainAliases,
                             std::shared_ptr<const ReportDataSet> header = {},
                             const QStringList &headerAliases = {});

// Prints the data through a template file.
//  - Preview: reads the template, lays the report out and shows the preview modally; the user prints
//    or exports from there. A template file that is not there gives an empty report (the bill windows
//    rely on this; the template menus and the list prints test for the file first). A template that
//    cannot be read or laid out is reported with the engine's message and nothing is shown.
//  - Design: opens the designer on the template file with the data (a missing file is made when the
//    user saves).
// A long layout shows its progress (Interaction::progress); 取消 there stops it and nothing is shown.
// Returns whether the preview or the designer was shown.
bool PrintWithTemplate(Session &session, Interaction &ui, const ReportDataSets &data,
                       const QString &templatePath, PrintMode mode, QWidget *parent = nullptr,
                       const PrintRunner &runner = {});

} // namespace quorlin
