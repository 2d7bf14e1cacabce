#include "list_print.h"

#include "base/interaction.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/session.h"
#include "gridviews/browse_window.h"
#include "gridviews/data_grid.h"
#include "gridviews/list_print_data.h"
#include "printing/report_config.h"
#include "printing/report_config_window.h"
#include "printing/report_data.h"
#include "printing/template_menu.h"

#include "gridviews/grid_model.h"
#include <QDir>

#include <QFileInfo>
#include <QMenu>

namespace quorlin {

void PrintBrowseList(TFBrowseBase &window, const QString &templatePath, PrintMode mode,
                     const QStringList &aliases)
{
    Session &session = window.session();
    ReportDataSets data;
    try {
        // The rows as the grid shows them: its filter and the column the user sorted by apply.
        data = ListPrintData(session.book(), window.gridKey(),
                             window.grid()->model()->arranged(window.currentList()), aliases);
    } catch (const DbError &e) {
        window.ui().error(QStringLiteral("读取打印数据出错：%1").arg(e.message()));
        return;
    }
    PrintWithTemplate(session, window.ui(), data, templatePath, mode, &window, window.printRunner());
}

void PrintBrowseListFixed(TFBrowseBase &window, const QString &fileName, PrintMode mode,
                          const QStringList &aliases)
{
    const QString path = ReportTemplateDir(window.session().appDir()) + QLatin1Char('/') + fileName;
    if (mode == PrintMode::Preview && !QFileInfo::exists(path)) {
        window.ui().info(QStringLiteral("当前打印模板文件不存在,文件名为:") + QDir::toNativeSeparators(path));
        return;
    }
    PrintBrowseList(window, path, mode, aliases);
}

void AttachTemplateMenu(TFBrowseBase &window, QMenu *menu, const QString &kind,
                        std::function<bool()> mayPrint, std::function<bool()> mayDesign)
{
    TemplateMenuActions actions;
    actions.mayPrint = std::move(mayPrint);
    actions.mayDesign = mayDesign;
    actions.print = [&window](const QString &path) { PrintBrowseList(window, path, PrintMode::Preview); };
    actions.design = [&window](const QString &path) { PrintBrowseList(window, path, PrintMode::Design); };
    // 配置打印模板 changes the templates of every list, so it asks the design right.
    actions.configure = [&window, mayDesign] {
        if (mayDesign && !mayDesign())
            return;
        OpenReportConfig(window.session(), window.ui(), &window);
    };
    BuildTemplateMenu(window.session(), window.ui(), kind, menu, actions, &window);
    QObject::connect(menu, &QMenu::aboutToShow, &window, [&window, menu, kind, actions] {
        // Without the print-kind file the build would tell the user and open the configuration while
        // the menu pops up; that happens once, when the window is first shown.
        if (QFileInfo::exists(ReportConfigPath(window.session().appDir())))
            BuildTemplateMenu(window.session(), window.ui(), kind, menu, actions, &window);
    });
}

} // namespace quorlin
