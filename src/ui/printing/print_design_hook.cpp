#include "print_design_hook.h"

#include "report_designer.h"

#include <QEventLoop>
#include <QPointer>

namespace quorlin {

void OpenTemplateDesigner(Interaction &ui, const QString &templatePath, const ReportDataSets *data,
                          QWidget *parent)
{
    // The designer is a main window of its own; run it like a modal dialog, so the data it was given
    // stays alive while it is open.
    auto *designer = new TFReportDesigner(ui, templatePath, data, parent);
    designer->setAttribute(Qt::WA_DeleteOnClose);
    designer->setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    QObject::connect(designer, &QObject::destroyed, &loop, &QEventLoop::quit);
    QPointer<TFReportDesigner> alive(designer);
    designer->show();
    if (alive)
        loop.exec(QEventLoop::DialogExec);
}

} // namespace quorlin
