#include "list_print.h"

#include "base/interaction.h"
#include "base/rights_guard.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/session.h"
#include "data_grid.h"
#include "gridviews/browse_window.h"
#include "gridviews/grid_model.h"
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

namespace {

void printList(TFBrowseBase &window, const QString &gridKey, const ListQuery &list,
               const QString &templatePath, PrintMode mode, const QStringList &aliases)
{
    Session &session = window.session();
    ReportDataSets data;
    try {
        data = ListPrintData(session.book(), gridKey, list, aliases);
    } catch (const DbError &e) {
        window.ui().error(QStringLiteral("读取打印数据出错：%1").arg(e.message()));
        return;
    }
    PrintWithTemplate(session, window.ui(), data, templatePath, mode, &window, window.printRunner());
}

// The path of a list's own template; empty, after telling the user, when a print finds no file.
QString fixedTemplate(TFBrowseBase &window, const QString &fileName, PrintMode mode)
{
    const QString path = ReportTemplateDir(window.session().appDir()) + QLatin1Char('/') + fileName;
    if (mode == PrintMode::Preview && !QFileInfo::exists(path)) {
        window.ui().info(QStringLiteral("当前打印模板文件不存在,文件名为:") + QDir::toNativeSeparators(path));
        return {};
    }
    return path;
}

} // namespace

void PrintBrowseList(TFBrowseBase &window, const QString &templatePath, PrintMode mode,
                     const QStringList &aliases)
{
    // The rows as the grid shows them: its filter and the column the user sorted by apply.
    printList(window, window.gridKey(), window.grid()->model()->arranged(window.currentList()), templatePath,
              mode, aliases);
}

void PrintBrowseListFixed(TFBrowseBase &window, const QString &fileName, PrintMode mode,
                          const QStringList &aliases)
{
    const QString path = fixedTemplate(window, fileName, mode);
    if (!path.isEmpty())
        PrintBrowseList(window, path, mode, aliases);
}

void PrintGridRows(TFBrowseBase &window, const DataGrid &grid, const QString &templatePath, PrintMode mode,
                   const QStringList &aliases, const QString &aliasKey)
{
    const GridModel *model = grid.model();
    if (!model->isOpen())
        return;
    // The statement as the grid runs it: the grid's filter and sort are part of it.
    const ListQuery shown{model->statement(), model->statementValues(), {}};
    printList(window, aliasKey.isEmpty() ? grid.gridKey() : aliasKey, shown, templatePath, mode, aliases);
}

void PrintGridRowsFixed(TFBrowseBase &window, const DataGrid &grid, const QString &fileName, PrintMode mode,
                        const QStringList &aliases)
{
    if (!grid.model()->isOpen())
        return;
    const QString path = fixedTemplate(window, fileName, mode);
    if (!path.isEmpty())
        PrintGridRows(window, grid, path, mode, aliases);
}

void AttachTemplateMenu(TFBrowseBase &window, QMenu *menu, const QString &kind, int printRight,
                        int designRight)
{
    const auto may = [&window](int tag) {
        return [&window, tag] { return GuardAction(window.session(), window.ui(), tag); };
    };
    const std::function<bool()> mayDesign = may(designRight);
    TemplateMenuActions actions;
    actions.mayPrint = may(printRight);
    actions.mayDesign = mayDesign;
    actions.printRight = printRight;
    actions.designRight = designRight;
    actions.print = [&window](const QString &path) { PrintBrowseList(window, path, PrintMode::Preview); };
    actions.design = [&window](const QString &path) { PrintBrowseList(window, path, PrintMode::Design); };
    // 配置打印模板 changes the templates of every list, so it asks the design right.
    actions.configure = [&window, mayDesign] {
        if (!mayDesign())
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
