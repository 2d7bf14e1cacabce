#include "basic_browse.h"

#include "base/app_icons.h"
#include "base/interaction.h"
#include "data/connection.h"
#include "data/db_error.h"
#include "data/refusal.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "gridviews/list_print.h"
#include "import_window.h"
#include "partner_info_dialog.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace quorlin {

namespace {

QString errorText(const DbError &e)
{
    return e.driverText().isEmpty() ? e.message() : e.message() + QLatin1Char('\n') + e.driverText();
}

// The row's ID as a number; 0 for a row without one (an empty list, a group header).
int idOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull() || value.toString().isEmpty())
        return 0;
    return value.toInt();
}

} // namespace

TFBasicBrowse::TFBasicBrowse(Session &session, Interaction &ui, PartnerKind kind, QWidget *parent)
    : TFBrowseBase(session, ui, parent), m_kind(kind)
{
    const PartnerKindInfo &k = info();
    const PartnerRightsTags &tags = k.tags;
    setObjectName(k.browseClass);
    setWindowTitle(k.browseCaption);

    // Unguarded actions still carry their tag, so the rights catalogue and the window agree.
    m_select = addGuardedAction(
        QStringLiteral("actSelect"), QStringLiteral("选择"), k.selectGuarded ? tags.select : 0,
        [this] { choose(); }, StandardIcon(QStyle::SP_DialogApplyButton));
    m_select->setData(tags.select.tag);
    m_select->setVisible(false);
    addGuardedAction(
        QStringLiteral("actInsert"), QStringLiteral("增加"), tags.insert, [this] { insertRecord(); },
        StandardIcon(QStyle::SP_FileIcon));
    m_edit = addGuardedAction(
        QStringLiteral("actEdit"), QStringLiteral("编辑"), tags.edit, [this] { editRecord(); },
        StandardIcon(QStyle::SP_FileDialogContentsView));
    m_delete = addGuardedAction(
        QStringLiteral("actDelete"), QStringLiteral("删除"), tags.remove, [this] { deleteRecords(); },
        StandardIcon(QStyle::SP_TrashIcon));
    QAction *refresh = addGuardedAction(
        QStringLiteral("actRefresh"), QStringLiteral("刷新"), k.refreshGuarded ? tags.refresh : 0,
        [this] { reloadAll(); }, StandardIcon(QStyle::SP_BrowserReload));
    refresh->setData(tags.refresh.tag);
    addGuardedAction(
        QStringLiteral("actLoad"), QStringLiteral("导入"), 0, [this] { importRecords(); },
        StandardIcon(QStyle::SP_DialogOpenButton));
    addGuardedAction(
        QStringLiteral("actExport"), QStringLiteral("导出"), 0, [this] { exportList(); },
        StandardIcon(QStyle::SP_DialogSaveButton));
    // 打印 is kept for its right but not offered: printing goes through the print submenu.
    QAction *print = addGuardedAction(QStringLiteral("actPrint"), QStringLiteral("打印"), tags.print, [] {});
    print->setVisible(false);

    QMenu *settings = addToolMenu(QStringLiteral("设置"), StandardIcon(QStyle::SP_FileDialogDetailedView));
    settings->menuAction()->setObjectName(QStringLiteral("menuSettings"));
    settings->menuAction()->setData(tags.settings.tag);
    QAction *setSeach =
        addGuardedAction(QStringLiteral("actSetSeach"), QStringLiteral("设置查询"), tags.setSearch,
                         [this] { openColumnSettings(ColumnSettingsMode::Search); });
    QAction *setGrid =
        addGuardedAction(QStringLiteral("actSetGrid"), QStringLiteral("设置表格"), tags.setGrid,
                         [this] { openColumnSettings(ColumnSettingsMode::Grid); });
    toolBar()->removeAction(setSeach);
    toolBar()->removeAction(setGrid);
    settings->addAction(setSeach);
    settings->addAction(setGrid);

    QAction *exit = addGuardedAction(
        QStringLiteral("actExit"), QStringLiteral("退出"), 0, [this] { closeWindow(); },
        StandardIcon(QStyle::SP_DialogCloseButton));
    exit->setData(tags.exit.tag);

    if (k.hasAdvancedDelete) {
        // Offered by the depot window's menu of old without anything behind it; kept as a named action
        // for the rights catalogue, not put on the bar where it would do nothing.
        auto *advanced = new QAction(QStringLiteral("高级删除"), this);
        advanced->setObjectName(QStringLiteral("actAdvancedDelete"));
        advanced->setEnabled(false);
    }

    setupBrowse(k.table, k.table);
    // The name is read from the rows even when the user has hidden its column.
    grid()->setExtraFields({k.nameColumn});
    if (k.inPlaceEditing)
        grid()->setInPlaceEditing(true, k.table);
    setSearchButtonOpensFilter(true);

    connect(grid(), &DataGrid::currentRowChanged, this, [this] { focusedRowChanged(); });
    connect(grid(), &DataGrid::rowActivated, this, &TFBasicBrowse::rowActivated);
    connect(grid()->model(), &QAbstractItemModel::modelReset, this, [this] { focusedRowChanged(); });
    connect(grid()->model(), &QAbstractItemModel::rowsRemoved, this, [this] { focusedRowChanged(); });
    grid()->tableView()->installEventFilter(this);
    updateActions();
}

TFBasicBrowse::~TFBasicBrowse() = default;

void TFBasicBrowse::setMode(PartnerBrowseMode mode)
{
    m_mode = mode;
    m_select->setVisible(isPicker());
    // A double-click picks the row in a picker, so no cell editor may take it.
    if (info().inPlaceEditing)
        grid()->setInPlaceEditing(!isPicker(), info().table);
}

QAction *TFBasicBrowse::addGuardedActionBefore(QAction *before, const QString &name, const QString &caption,
                                               int tag, std::function<void()> handler, const QIcon &icon)
{
    QAction *a = addGuardedAction(name, caption, tag, std::move(handler), icon);
    if (before) {
        toolBar()->removeAction(a);
        toolBar()->insertAction(before, a);
    }
    return a;
}

QMenu *TFBasicBrowse::addToolMenuBefore(QAction *before, const QString &caption, const QIcon &icon)
{
    QMenu *menu = addToolMenu(caption, icon);
    if (!before)
        return menu;
    QAction *a = menu->menuAction();
    toolBar()->removeAction(a);
    toolBar()->insertAction(before, a);
    // The bar made a new button for the moved action.
    if (auto *button = qobject_cast<QToolButton *>(toolBar()->widgetForAction(a)))
        button->setPopupMode(QToolButton::InstantPopup);
    return menu;
}

void TFBasicBrowse::buildPrintMenu()
{
    const PartnerKindInfo &k = info();
    if (k.printSection.isEmpty() || isPicker())
        return;
    QMenu *menu = addToolMenuBefore(action(QStringLiteral("menuSettings")), QStringLiteral("打印"),
                                    StandardIcon(QStyle::SP_FileDialogInfoView));
    menu->menuAction()->setObjectName(QStringLiteral("menuPrint"));
    AttachTemplateMenu(
        *this, menu, k.printSection, [this, tag = k.printTag] { return guard(tag); },
        [this, tag = k.designTag] { return guard(tag); });
}

void TFBasicBrowse::importRecords()
{
    if (RunImport(session(), ui(), info().table, this, [this](QDialog &dialog) { return runDialog(dialog); }))
        reloadAll();
}

void TFBasicBrowse::showEvent(QShowEvent *event)
{
    TFBrowseBase::showEvent(event);
    if (!m_printMenuBuilt) {
        m_printMenuBuilt = true;
        buildPrintMenu();
    }
    focusedRowChanged();
}

bool TFBasicBrowse::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == grid()->tableView() && event->type() == QEvent::KeyPress && isPicker()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // A picker edits nothing in place, so Enter on the table is always meant for the row.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            rowActivated(grid()->currentRow());
            return true;
        }
    }
    return TFBrowseBase::eventFilter(watched, event);
}

void TFBasicBrowse::focusedRowChanged()
{
    const int row = grid()->currentRow();
    if (row >= 0) {
        const int id = idOf(grid()->model()->key(row));
        if (id != 0)
            m_keptId = id;
        const QString name = grid()->model()->value(row, info().nameColumn).toString();
        if (!name.isEmpty())
            m_keptName = name;
    }
    updateActions();
}

int TFBasicBrowse::focusedId() const
{
    const int row = grid()->currentRow();
    return row >= 0 ? idOf(grid()->model()->key(row)) : 0;
}

void TFBasicBrowse::updateActions()
{
    const bool hasId = focusedId() != 0;
    m_select->setEnabled(hasId);
    m_edit->setEnabled(hasId);
    m_delete->setEnabled(hasId);
}

void TFBasicBrowse::rowActivated(int row)
{
    if (row < 0 || idOf(grid()->model()->key(row)) == 0)
        return;
    grid()->setCurrentRow(row);
    if (isPicker())
        choose(); // as 选择, without asking for its right: the double-click is the picker's own gesture
    else
        m_edit->trigger();
}

void TFBasicBrowse::choose()
{
    if (focusedId() == 0)
        return;
    focusedRowChanged();
    m_chosen = true;
    emit chosen(m_keptId, m_keptName);
    closeWindow();
}

void TFBasicBrowse::closeWindow()
{
    // A picker shown inside a dialog ends that dialog; the window itself goes with it.
    if (!isWindow()) {
        if (auto *dialog = qobject_cast<QDialog *>(window())) {
            grid()->flushLayout();
            if (m_chosen)
                dialog->accept();
            else
                dialog->reject();
            return;
        }
    }
    close();
}

void TFBasicBrowse::insertRecord()
{
    runInfoDialog(PartnerDialogMode::New, 0);
}

void TFBasicBrowse::editRecord()
{
    const int id = focusedId();
    if (id == 0)
        return;
    runInfoDialog(PartnerDialogMode::Edit, id);
}

void TFBasicBrowse::runInfoDialog(PartnerDialogMode mode, int id)
{
    std::unique_ptr<TFPartnerInfo> dialog(createInfoDialog(this));
    dialog->setMode(mode);
    dialog->setRecordId(id);
    connect(dialog.get(), &TFPartnerInfo::saved, this, &TFBasicBrowse::showSaved);
    // A record that is gone has been reported; there is nothing to edit.
    if (!dialog->prepare())
        return;
    runDialog(*dialog);
}

void TFBasicBrowse::showSaved(int id)
{
    refreshList();
    // A record the current search does not find is shown among all.
    if (!grid()->setCurrentKey(id)) {
        openList();
        grid()->setCurrentKey(id);
    }
    focusedRowChanged();
    emit recordSaved(id);
}

void TFBasicBrowse::deleteRecords()
{
    QList<int> ids;
    for (const QVariant &key : grid()->selectedKeys()) {
        const int id = idOf(key);
        if (id != 0)
            ids << id;
    }
    if (ids.isEmpty())
        return;
    try {
        const QString refusal = PartnerDeleteRefusal(session().book(), m_kind, ids);
        if (!refusal.isEmpty()) {
            ui().warn(refusal);
            return;
        }
        if (!ui().askOkCancel(QString::fromUtf8(partnertexts::DeleteQuestion), QStringLiteral("提示")))
            return;
        DeletePartners(session().book(), m_kind, ids);
    } catch (const Refusal &r) {
        ui().warn(r.message());
        return;
    } catch (const DbError &e) {
        ui().error(errorText(e));
        return;
    }
    // The same list again; the focus stays where the first deleted row was.
    refreshList();
    focusedRowChanged();
}

void TFBasicBrowse::reloadAll()
{
    const QVariant key = grid()->currentKey();
    openList();
    grid()->setCurrentKey(key);
    focusedRowChanged();
}

} // namespace quorlin
