#include "basic_browse.h"

#include "base/app_icons.h"
#include "base/interaction.h"
#include "base/show_failure.h"
#include "data/connection.h"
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
    setObjectName(k.browseClass);
    setWindowTitle(k.browseCaption);

    createActions(actionTable());
    m_select = action(QStringLiteral("actSelect"));
    m_edit = action(QStringLiteral("actEdit"));
    m_delete = action(QStringLiteral("actDelete"));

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

QList<BrowseAction> TFBasicBrowse::actionTable()
{
    using S = QStyle;
    const PartnerKindInfo &k = info();
    const PartnerRightsTags &tags = k.tags;
    // Actions the kind does not guard still carry their tag, so the rights catalogue and the window agree.
    return {
        {.name = "actSelect",
         .right = tags.select,
         .icon = S::SP_DialogApplyButton,
         .run = [this] { choose(); },
         .checksRight = k.selectGuarded,
         .visible = false}, // shown in picker mode
        {.name = "actInsert",
         .right = tags.insert,
         .icon = S::SP_FileIcon,
         .run = [this] { insertRecord(); }},
        {.name = "actEdit",
         .right = tags.edit,
         .icon = S::SP_FileDialogContentsView,
         .run = [this] { editRecord(); }},
        {.name = "actDelete",
         .right = tags.remove,
         .icon = S::SP_TrashIcon,
         .run = [this] { deleteRecords(); }},
        {.name = "actRefresh",
         .right = tags.refresh,
         .icon = S::SP_BrowserReload,
         .run = [this] { reloadAll(); },
         .checksRight = k.refreshGuarded},
        {.name = "actLoad",
         .caption = u"导入",
         .icon = S::SP_DialogOpenButton,
         .run = [this] { importRecords(); }},
        {.name = "actExport",
         .caption = u"导出",
         .icon = S::SP_DialogSaveButton,
         .run = [this] { exportList(); }},
        // Kept for its right but not offered: printing goes through the print submenu.
        {.name = "actPrint", .right = tags.print, .run = [] {}, .visible = false},
        {.name = "menuSettings", .right = tags.settings, .icon = S::SP_FileDialogDetailedView},
        {.name = "actSetSeach",
         .right = tags.setSearch,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Search); },
         .menu = "menuSettings"},
        {.name = "actSetGrid",
         .right = tags.setGrid,
         .run = [this] { openColumnSettings(ColumnSettingsMode::Grid); },
         .menu = "menuSettings"},
        {.name = "actExit",
         .right = tags.exit,
         .icon = S::SP_DialogCloseButton,
         .run = [this] { closeWindow(); },
         .checksRight = false},
    };
}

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
    AttachTemplateMenu(*this, menu, k.printSection, k.printTag, k.designTag);
}

void TFBasicBrowse::importRecords()
{
    if (RunImport(session(), ui(), info().table, this))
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
    ui().runDialog(*dialog);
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
    } catch (const UserError &e) {
        ShowFailure(ui(), e);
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
