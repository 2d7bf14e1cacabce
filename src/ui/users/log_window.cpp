#include "log_window.h"

#include "base/app_icons.h"
#include "base/interaction.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "users/operation_log.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QStyle>
#include <QToolBar>

namespace quorlin {

namespace {

namespace tags {
constexpr int Delete = 5200;
constexpr int DeleteAll = 5201;
constexpr int Refresh = 5202;
constexpr int SetGrid = 5205;
constexpr int SetSeach = 5206;
} // namespace tags

const QString kLogTable = QStringLiteral("XLOG");

} // namespace

TFLog::TFLog(Session &session, Interaction &ui, QWidget *parent) : TFBrowseBase(session, ui, parent)
{
    setObjectName(QStringLiteral("TFLog"));
    setWindowTitle(caption());

    addGuardedAction(
        QStringLiteral("actDelete"), QStringLiteral("删除"), tags::Delete, [this] { deleteSelected(); },
        StandardIcon(QStyle::SP_TrashIcon));
    addGuardedAction(
        QStringLiteral("actDeleteAll"), QStringLiteral("删除全部"), tags::DeleteAll, [this] { deleteAll(); },
        StandardIcon(QStyle::SP_DialogDiscardButton));
    addGuardedAction(
        QStringLiteral("actRefresh"), QStringLiteral("刷新"), tags::Refresh, [this] { refreshList(); },
        StandardIcon(QStyle::SP_BrowserReload));
    addGuardedAction(
        QStringLiteral("actExport"), QStringLiteral("导出"), 0, [this] { exportList(); },
        StandardIcon(QStyle::SP_DialogSaveButton));
    QMenu *settings = addToolMenu(QStringLiteral("设置"), StandardIcon(QStyle::SP_FileDialogDetailedView));
    settings->menuAction()->setObjectName(QStringLiteral("menuSettings"));
    QAction *setSeach =
        addGuardedAction(QStringLiteral("actSetSeach"), QStringLiteral("设置查询"), tags::SetSeach,
                         [this] { openColumnSettings(ColumnSettingsMode::Search); });
    QAction *setGrid =
        addGuardedAction(QStringLiteral("actSetGrid"), QStringLiteral("设置表格"), tags::SetGrid,
                         [this] { openColumnSettings(ColumnSettingsMode::Grid); });
    // Both live in the "设置" menu, not on the bar itself.
    toolBar()->removeAction(setSeach);
    toolBar()->removeAction(setGrid);
    settings->addAction(setSeach);
    settings->addAction(setGrid);
    addGuardedAction(
        QStringLiteral("actExit"), QStringLiteral("退出"), 0, [this] { close(); },
        StandardIcon(QStyle::SP_DialogCloseButton));

    setupBrowse(kLogTable, kLogTable);
    grid()->model()->setRowDeleter(
        [&book = session.book()](const QVariantList &ids) { DeleteLogEntries(book, ids); });
}

QString TFLog::caption()
{
    return QStringLiteral("日志");
}

QString TFLog::deleteAllQuestion()
{
    return QStringLiteral("操作记录删除后不可恢复，确信要执行吗？");
}

void TFLog::deleteAll()
{
    if (!ui().askYesNo(deleteAllQuestion(), QStringLiteral("提示"), MsgIcon::Warning))
        return;
    grid()->closeQuery();
    DeleteAllLogEntries(session().book());
    action(QStringLiteral("actDelete"))->setEnabled(false);
    action(QStringLiteral("actDeleteAll"))->setEnabled(false);
}

} // namespace quorlin
