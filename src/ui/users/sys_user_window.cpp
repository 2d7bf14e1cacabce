/*
 * Runs the operator list: a browse grid over SYSUSER whose actions open the operator, password and
 * rights dialogs, delete operators, and set their two flags. The viewer's administrator status is
 * read from the book at construction and on every show. Each time the current row changes,
 * updateActions combines that status with the row's Grade to enable or disable the row actions.
 * Grade, IsHide and RememberPassword are fetched as extra fields, so both that rule and the pop-up
 * ticks are decided from the grid alone. Changes go through operator functions on the session's
 * book, then refresh the list and, when an id is known, make that row current again.
 */
#include "sys_user_window.h"

#include "base/action_rights.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "limit_dialog.h"
#include "modify_password_dialog.h"
#include "sys_user_info_dialog.h"
#include "users/operators.h"
#include "users/rights.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolBar>

namespace quorlin {

namespace {

// Serves both as the grid key and as the table name given to setupBrowse and baseSelect.
const QString kUserTable = QStringLiteral("SYSUSER");

// The actions that change a row and so follow the grade rule.
const char *const kRowActions[] = {"actEdit",  "actDelete",           "actModifyPword",
                                   "actLimit", "actRememberPassword", "actHideShow"};

} // namespace

TFSysUser::TFSysUser(Session &session, Interaction &ui, QWidget *parent) : TFBrowseBase(session, ui, parent)
{
    setObjectName(QStringLiteral("TFSysUser"));
    setWindowTitle(caption());

    createActions(actionTable());

    // This list has no keyword search.
    hideSearch();

    // The two tick items of the grid's pop-up menu.
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("rowMenu"));
    // The two tick items exist only in this menu, not in the action table. Each stores its right's
    // tag in data so that setFlag can pass it to guard.
    m_remember = m_rowMenu->addAction(sysusertags::RememberPassword.text());
    m_remember->setObjectName(QStringLiteral("actRememberPassword"));
    m_remember->setCheckable(true);
    m_remember->setData(sysusertags::RememberPassword.tag);
    SetActionRight(m_remember, sysusertags::RememberPassword.tag);
    m_hide = m_rowMenu->addAction(sysusertags::HideShow.text());
    m_hide->setObjectName(QStringLiteral("actHideShow"));
    m_hide->setCheckable(true);
    m_hide->setData(sysusertags::HideShow.tag);
    SetActionRight(m_hide, sysusertags::HideShow.tag);
    // triggered carries the item's new checked state, which becomes the value written to the book.
    connect(m_remember, &QAction::triggered, this, &TFSysUser::setRememberPassword);
    connect(m_hide, &QAction::triggered, this, &TFSysUser::setHidden);

    setupBrowse(kUserTable, kUserTable, OperatorListFields());
    // The grade decides what the viewer may do with a row, shown or not.
    grid()->setExtraFields(
        {QStringLiteral("Grade"), QStringLiteral("IsHide"), QStringLiteral("RememberPassword")});

    QTableView *table = grid()->tableView();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    // With no current operator nothing pops up. rowMenu recomputes enablement and ticks just
    // before the menu is shown.
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &pos) {
        if (currentOperatorId() == 0)
            return;
        rowMenu()->popup(table->viewport()->mapToGlobal(pos));
    });
    connect(grid(), &DataGrid::currentRowChanged, this, &TFSysUser::updateActions);
    // Activating a row hands actEdit to TriggerForGesture rather than calling editOperator
    // directly.
    connect(grid(), &DataGrid::rowActivated, this,
            [this] { TriggerForGesture(action(QStringLiteral("actEdit"))); });

    // The status is read before the first updateActions, so the initial enablement uses the real
    // status, not the default false.
    readViewer();
    updateActions();
}

QList<BrowseAction> TFSysUser::actionTable()
{
    using S = QStyle;
    return {
        {.name = "actInsert",
         .right = sysusertags::Insert,
         .icon = S::SP_FileDialogNewFolder,
         .run = [this] { addOperator(); }},
        {.name = "actEdit",
         .right = sysusertags::Edit,
         .icon = S::SP_FileDialogContentsView,
         .run = [this] { editOperator(); }},
        {.name = "actDelete",
         .right = sysusertags::Delete,
         .icon = S::SP_TrashIcon,
         .run = [this] { deleteOperators(); }},
        {.name = "actRefresh",
         .right = sysusertags::Refresh,
         .icon = S::SP_BrowserReload,
         .run = [this] { refreshList(); }},
        {.name = "actExport",
         .caption = u"导出",
         .icon = S::SP_DialogSaveButton,
         .run = [this] { exportList(); },
         .separatorBefore = true},
        {.name = "actModifyPword",
         .right = sysusertags::ModifyPassword,
         .icon = S::SP_DialogResetButton,
         .run = [this] { changePassword(); },
         .separatorBefore = true},
        {.name = "actLimit",
         .right = sysusertags::ModifyRights,
         .icon = S::SP_FileDialogListView,
         .run = [this] { editRights(); }},
        {.name = "menuSettings", .caption = u"设置", .icon = S::SP_FileDialogDetailedView},
        {.name = "actSetGrid",
         .right = sysusertags::SetGrid,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Grid); },
         .menu = "menuSettings"},
        {.name = "actExit",
         .right = sysusertags::Exit,
         .icon = S::SP_DialogCloseButton,
         .run = [this] { close(); }},
    };
}

QString TFSysUser::caption()
{
    return QStringLiteral("操作员");
}

QString TFSysUser::baseSelect() const
{
    // The table name goes through checkedName before it enters the SQL text; the field list is the
    // same one given to setupBrowse.
    return QStringLiteral("SELECT ") + OperatorListFields().join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + checkedName(kUserTable);
}

void TFSysUser::showEvent(QShowEvent *event)
{
    // The status is read before the base show handling and the actions are updated after it, so
    // enablement follows both the fresh status and the row the grid then has.
    readViewer();
    TFBrowseBase::showEvent(event);
    updateActions();
}

void TFSysUser::readViewer()
{
    try {
        m_viewerIsAdministrator = IsAdministrator(session().book(), session().values.operatorId);
    } catch (const DbError &) {
        m_viewerIsAdministrator = false; // unknown: the careful answer
    }
}

int TFSysUser::currentOperatorId() const
{
    // A current row whose ID does not convert to a number also yields 0, which every caller treats
    // as no row.
    return grid()->currentRow() >= 0 ? grid()->currentValue(QStringLiteral("ID")).toInt() : 0;
}

void TFSysUser::updateActions()
{
    const bool hasRow = currentOperatorId() != 0;
    // A row without a grade is an administrator, as at login.
    const int rowGrade = hasRow ? grid()->currentValue(QStringLiteral("Grade")).toInt() : 0;
    // The same CanManageOperator rule the dialog's grade check uses, applied here to the row's
    // grade; with no row, every row action is disabled.
    const bool manageable = hasRow && CanManageOperator(m_viewerIsAdministrator, rowGrade);
    // Actions outside kRowActions (insert, refresh, export, settings, exit) are never touched
    // here.
    for (const char *name : kRowActions) {
        if (QAction *a = action(QLatin1String(name)))
            a->setEnabled(manageable);
    }
}

QMenu *TFSysUser::rowMenu()
{
    updateActions();
    // Signals are blocked so that setting the ticks does not fire setRememberPassword or setHidden
    // and write to the book.
    const QSignalBlocker rememberBlock(m_remember);
    const QSignalBlocker hideBlock(m_hide);
    const bool hasRow = currentOperatorId() != 0;
    m_remember->setChecked(hasRow && grid()->currentValue(QStringLiteral("RememberPassword")).toInt() != 0);
    m_hide->setChecked(hasRow && grid()->currentValue(QStringLiteral("IsHide")).toInt() != 0);
    return m_rowMenu;
}

void TFSysUser::showOperator(int id)
{
    refreshList();
    // With id 0 the list is only refreshed and the grid keeps whatever row it lands on.
    if (id != 0)
        grid()->setCurrentKey(id);
    updateActions();
}

void TFSysUser::addOperator()
{
    TFSysUserInfo dialog(session(), ui(), this);
    dialog.setViewerIsAdministrator(m_viewerIsAdministrator);
    // Only a real save moves the list to the new operator's row.
    if (ui().runDialog(dialog) == QDialog::Accepted && dialog.savedId() != 0)
        showOperator(dialog.savedId());
}

void TFSysUser::editOperator()
{
    const int id = currentOperatorId();
    if (id == 0)
        return;
    TFSysUserInfo dialog(session(), ui(), this);
    dialog.setViewerIsAdministrator(m_viewerIsAdministrator);
    // The operator may have been deleted since the list was loaded, so the list is reloaded to
    // show that, and no dialog opens.
    if (!dialog.setOperator(id)) {
        refreshList();
        return;
    }
    if (ui().runDialog(dialog) != QDialog::Accepted)
        return;
    if (id == session().values.operatorId) {
        // The logged-in operator changed his own grade: what he may do follows it at once.
        readViewer();
        // An administrator's grade is stored as 0, as at login; otherwise it is the grade just
        // saved in the dialog.
        session().values.operatorGrade = m_viewerIsAdministrator ? 0 : dialog.gradeBox()->currentIndex();
        // Rights are reloaded and announced, so actions guarded by tags follow the new grade
        // without logging in again.
        LoadOperatorRights(session().book(), session().values.operatorId);
        NotifyRightsChanged(this);
    }
    showOperator(id);
}

void TFSysUser::deleteOperators()
{
    QList<int> ids;
    // Zero keys are dropped; if none remain, nothing is checked or asked.
    for (const QVariant &key : grid()->selectedKeys()) {
        if (key.toInt() != 0)
            ids << key.toInt();
    }
    if (ids.isEmpty())
        return;
    try {
        // The check runs before the question, so a refused delete is never asked about. The
        // logged-in operator's id goes to both the check and the delete.
        const OperatorProblem problem =
            CheckOperatorDelete(session().book(), ids, session().values.operatorId);
        if (problem != OperatorProblem::None) {
            ui().warn(OperatorProblemText(problem));
            return;
        }
        if (!ui().askOkCancel(QString::fromUtf8(operatortexts::DeleteQuestion), QStringLiteral("提示"),
                              MsgIcon::Question))
            return;
        DeleteOperators(session().book(), ids, session().values.operatorId);
    } catch (const UserError &e) {
        ShowFailure(ui(), e);
        return;
    }
    refreshList();
    updateActions();
}

void TFSysUser::changePassword()
{
    const int id = currentOperatorId();
    if (id == 0)
        return;
    // An administrator sets another operator's password without knowing the old one.
    const PasswordChange kind = id != session().values.operatorId && m_viewerIsAdministrator
                                    ? PasswordChange::Reset
                                    : PasswordChange::Own;
    TFModifyPword dialog(session(), ui(), id, grid()->currentValue(QStringLiteral("Name")).toString(), this,
                         kind);
    ui().runDialog(dialog);
}

void TFSysUser::editRights()
{
    const int id = currentOperatorId();
    if (id == 0)
        return;
    TFLimit::EditRights(session(), ui(), id, grid()->currentValue(QStringLiteral("Name")).toString(), this);
}

void TFSysUser::setRememberPassword(bool remember)
{
    // The first argument of setFlag picks the item and the column: true for RememberPassword,
    // false for IsHide.
    setFlag(true, remember);
}

void TFSysUser::setHidden(bool hidden)
{
    setFlag(false, hidden);
}

void TFSysUser::setFlag(bool remember, bool on)
{
    QAction *item = remember ? m_remember : m_hide;
    const int id = currentOperatorId();
    // Three gates: a current row, the item enabled by updateActions for that row's grade, and
    // guard on the tag stored in the item's data.
    const bool allowed = id != 0 && item->isEnabled() && guard(item->data().toInt());
    if (allowed) {
        // A failed write is not reported; the list shows what the book holds.
        if (remember)
            SetOperatorRememberPassword(session().book(), id, on);
        else
            SetOperatorHidden(session().book(), id, on);
        refreshList();
    }
    // Whether or not anything was written, the ticks are reset from the current row, so a refused
    // click does not leave the item in its clicked state.
    rowMenu();
}

} // namespace quorlin
