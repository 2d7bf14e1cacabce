/*
 * Browses the XLOG table in a TFBrowseBase window. Its toolbar and menu actions are built from
 * actionTable(), and each entry runs a method of this window. Deleting selected rows goes through
 * the grid model's row deleter, which passes the chosen ids to DeleteLogEntries. deleteAll asks
 * for confirmation, closes the grid's query, empties the log, and disables both delete actions.
 */
#include "log_window.h"

#include "base/interaction.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "users/operation_log.h"

#include <QAction>
#include <QApplication>
#include <QStyle>

namespace quorlin {

namespace {

const QString kLogTable = QStringLiteral("XLOG");

} // namespace

TFLog::TFLog(Session &session, Interaction &ui, QWidget *parent) : TFBrowseBase(session, ui, parent)
{
    setObjectName(QStringLiteral("TFLog"));
    setWindowTitle(caption());

    createActions(actionTable());
    setupBrowse(kLogTable, kLogTable);
    // The deleter captures the session's book by reference rather than the window, and receives
    // the ids of the rows to remove.
    grid()->model()->setRowDeleter(
        [&book = session.book()](const QVariantList &ids) { DeleteLogEntries(book, ids); });
}

QList<BrowseAction> TFLog::actionTable()
{
    using S = QStyle;
    // The menuSettings entry has no run of its own, and the two column-settings entries name it as
    // their menu. Export and exit carry no right tag.
    return {
        {.name = "actDelete",
         .right = logtags::Delete,
         .icon = S::SP_TrashIcon,
         .run = [this] { deleteSelected(); }},
        {.name = "actDeleteAll",
         .right = logtags::DeleteAll,
         .icon = S::SP_DialogDiscardButton,
         .run = [this] { deleteAll(); }},
        {.name = "actRefresh",
         .right = logtags::Refresh,
         .icon = S::SP_BrowserReload,
         .run = [this] { refreshList(); }},
        {.name = "actExport",
         .caption = u"导出",
         .icon = S::SP_DialogSaveButton,
         .run = [this] { exportList(); }},
        {.name = "menuSettings", .caption = u"设置", .icon = S::SP_FileDialogDetailedView},
        {.name = "actSetSeach",
         .right = logtags::SetSeach,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Search); },
         .menu = "menuSettings"},
        {.name = "actSetGrid",
         .right = logtags::SetGrid,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Grid); },
         .menu = "menuSettings"},
        {.name = "actExit", .caption = u"退出", .icon = S::SP_DialogCloseButton, .run = [this] { close(); }},
    };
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
    // A No answer leaves the log and the grid untouched.
    if (!ui().askYesNo(deleteAllQuestion(), QStringLiteral("提示"), MsgIcon::Warning))
        return;
    // The query is closed before the table is emptied and is not reopened here. The delete actions
    // are turned off because no rows remain to delete.
    grid()->closeQuery();
    DeleteAllLogEntries(session().book());
    action(QStringLiteral("actDelete"))->setEnabled(false);
    action(QStringLiteral("actDeleteAll"))->setEnabled(false);
}

} // namespace quorlin
