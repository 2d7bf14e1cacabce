#include "sys_user_window.h"

#include "base/app_icons.h"
#include "base/interaction.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/refusal.h"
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

namespace tags {
constexpr int Insert = 5001;
constexpr int Edit = 5002;
constexpr int Delete = 5003;
constexpr int Refresh = 5005;
constexpr int SetGrid = 5007;
constexpr int Exit = 5009;
constexpr int ModifyPassword = 5010;
constexpr int ModifyRights = 5011;
constexpr int RememberPassword = 5012;
constexpr int HideShow = 5013;
} // namespace tags

const QString kUserTable = QStringLiteral("SYSUSER");

// The actions that change a row and so follow the grade rule.
const char *const kRowActions[] = {"actEdit",  "actDelete",           "actModifyPword",
                                   "actLimit", "actRememberPassword", "actHideShow"};

QString failureText(const DbError &e)
{
    return e.driverText().isEmpty() ? e.message() : e.message() + QLatin1Char('\n') + e.driverText();
}

} // namespace

TFSysUser::TFSysUser(Session &session, Interaction &ui, QWidget *parent) : TFBrowseBase(session, ui, parent)
{
    setObjectName(QStringLiteral("TFSysUser"));
    setWindowTitle(caption());

    addGuardedAction(
        QStringLiteral("actInsert"), QStringLiteral("增加"), tags::Insert, [this] { addOperator(); },
        StandardIcon(QStyle::SP_FileDialogNewFolder));
    addGuardedAction(
        QStringLiteral("actEdit"), QStringLiteral("编辑"), tags::Edit, [this] { editOperator(); },
        StandardIcon(QStyle::SP_FileDialogContentsView));
    addGuardedAction(
        QStringLiteral("actDelete"), QStringLiteral("删除"), tags::Delete, [this] { deleteOperators(); },
        StandardIcon(QStyle::SP_TrashIcon));
    addGuardedAction(
        QStringLiteral("actRefresh"), QStringLiteral("刷新"), tags::Refresh, [this] { refreshList(); },
        StandardIcon(QStyle::SP_BrowserReload));
    addGuardedAction(
        QStringLiteral("actExport"), QStringLiteral("导出"), 0, [this] { exportList(); },
        StandardIcon(QStyle::SP_DialogSaveButton));
    toolBar()->insertSeparator(action(QStringLiteral("actExport")));
    addGuardedAction(
        QStringLiteral("actModifyPword"), QStringLiteral("修改密码"), tags::ModifyPassword,
        [this] { changePassword(); }, StandardIcon(QStyle::SP_DialogResetButton));
    addGuardedAction(
        QStringLiteral("actLimit"), QStringLiteral("修改权限"), tags::ModifyRights, [this] { editRights(); },
        StandardIcon(QStyle::SP_FileDialogListView));
    toolBar()->insertSeparator(action(QStringLiteral("actModifyPword")));
    QMenu *settings = addToolMenu(QStringLiteral("设置"), StandardIcon(QStyle::SP_FileDialogDetailedView));
    settings->menuAction()->setObjectName(QStringLiteral("menuSettings"));
    QAction *setGrid =
        addGuardedAction(QStringLiteral("actSetGrid"), QStringLiteral("设置表格"), tags::SetGrid,
                         [this] { openColumnSettings(ColumnSettingsMode::Grid); });
    toolBar()->removeAction(setGrid);
    settings->addAction(setGrid);
    addGuardedAction(
        QStringLiteral("actExit"), QStringLiteral("退出"), tags::Exit, [this] { close(); },
        StandardIcon(QStyle::SP_DialogCloseButton));

    // This list has no keyword search.
    for (QAction *a : toolBar()->actions()) {
        QWidget *w = toolBar()->widgetForAction(a);
        if (w && (w == searchBox() || w == searchButton()))
            a->setVisible(false);
    }

    // The two tick items of the grid's pop-up menu.
    m_rowMenu = new QMenu(this);
    m_rowMenu->setObjectName(QStringLiteral("rowMenu"));
    m_remember = m_rowMenu->addAction(QStringLiteral("记住密码"));
    m_remember->setObjectName(QStringLiteral("actRememberPassword"));
    m_remember->setCheckable(true);
    m_remember->setData(tags::RememberPassword);
    m_hide = m_rowMenu->addAction(QStringLiteral("隐藏显示"));
    m_hide->setObjectName(QStringLiteral("actHideShow"));
    m_hide->setCheckable(true);
    m_hide->setData(tags::HideShow);
    connect(m_remember, &QAction::triggered, this, &TFSysUser::setRememberPassword);
    connect(m_hide, &QAction::triggered, this, &TFSysUser::setHidden);

    setupBrowse(kUserTable, kUserTable, OperatorListFields());
    // The grade decides what the viewer may do with a row, shown or not.
    grid()->setExtraFields(
        {QStringLiteral("Grade"), QStringLiteral("IsHide"), QStringLiteral("RememberPassword")});

    QTableView *table = grid()->tableView();
    table->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table, &QWidget::customContextMenuRequested, this, [this, table](const QPoint &pos) {
        if (currentOperatorId() == 0)
            return;
        rowMenu()->popup(table->viewport()->mapToGlobal(pos));
    });
    connect(grid(), &DataGrid::currentRowChanged, this, &TFSysUser::updateActions);
    connect(grid(), &DataGrid::rowActivated, this, [this] {
        QAction *edit = action(QStringLiteral("actEdit"));
        if (edit->isEnabled())
            edit->trigger();
    });

    readViewer();
    updateActions();
}

QString TFSysUser::caption()
{
    return QStringLiteral("操作员");
}

QString TFSysUser::baseSelect() const
{
    return QStringLiteral("SELECT ") + OperatorListFields().join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + checkedName(kUserTable);
}

void TFSysUser::showEvent(QShowEvent *event)
{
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
    return grid()->currentRow() >= 0 ? grid()->currentValue(QStringLiteral("ID")).toInt() : 0;
}

void TFSysUser::updateActions()
{
    const bool hasRow = currentOperatorId() != 0;
    // A row without a grade is an administrator, as at login.
    const int rowGrade = hasRow ? grid()->currentValue(QStringLiteral("Grade")).toInt() : 0;
    const bool manageable = hasRow && CanManageOperator(m_viewerIsAdministrator, rowGrade);
    for (const char *name : kRowActions) {
        if (QAction *a = action(QLatin1String(name)))
            a->setEnabled(manageable);
    }
}

QMenu *TFSysUser::rowMenu()
{
    updateActions();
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
    if (id != 0)
        grid()->setCurrentKey(id);
    updateActions();
}

void TFSysUser::addOperator()
{
    TFSysUserInfo dialog(session(), ui(), this);
    dialog.setViewerIsAdministrator(m_viewerIsAdministrator);
    if (runDialog(dialog) == QDialog::Accepted && dialog.savedId() != 0)
        showOperator(dialog.savedId());
}

void TFSysUser::editOperator()
{
    const int id = currentOperatorId();
    if (id == 0)
        return;
    TFSysUserInfo dialog(session(), ui(), this);
    dialog.setViewerIsAdministrator(m_viewerIsAdministrator);
    if (!dialog.setOperator(id)) {
        refreshList();
        return;
    }
    if (runDialog(dialog) != QDialog::Accepted)
        return;
    if (id == session().values.operatorId) {
        // The logged-in operator changed his own grade: what he may do follows it at once.
        readViewer();
        session().values.operatorGrade = m_viewerIsAdministrator ? 0 : dialog.gradeBox()->currentIndex();
        LoadOperatorRights(session().book(), session().values.operatorId);
    }
    showOperator(id);
}

void TFSysUser::deleteOperators()
{
    QList<int> ids;
    for (const QVariant &key : grid()->selectedKeys()) {
        if (key.toInt() != 0)
            ids << key.toInt();
    }
    if (ids.isEmpty())
        return;
    try {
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
    } catch (const Refusal &r) {
        ui().warn(r.message());
        return;
    } catch (const DbError &e) {
        ui().error(failureText(e));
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
    TFModifyPword dialog(session(), ui(), id, grid()->currentValue(QStringLiteral("Name")).toString(), this);
    runDialog(dialog);
}

void TFSysUser::editRights()
{
    const int id = currentOperatorId();
    if (id == 0)
        return;
    {
        TFLimit dialog(session(), ui(), id, grid()->currentValue(QStringLiteral("Name")).toString(), this);
        runDialog(dialog);
    }
    // The catalogue described the edited operator while the dialog was open.
    LoadOperatorRights(session().book(), session().values.operatorId);
}

void TFSysUser::setRememberPassword(bool remember)
{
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
    const bool allowed = id != 0 && item->isEnabled() && guard(item->data().toInt());
    if (allowed) {
        // A failed write is not reported; the list shows what the book holds.
        if (remember)
            SetOperatorRememberPassword(session().book(), id, on);
        else
            SetOperatorHidden(session().book(), id, on);
        refreshList();
    }
    rowMenu();
}

} // namespace quorlin
