/*
 * A dialog that edits one view flag (hide, search or keep) for every field configured for a grid
 * key, with one tick box per field. reload fills the table from LoadSettingsRows each time the
 * dialog is shown. A tick change only marks its row as pending; writePending stores that row with
 * SetViewFlag when the user moves to another row, ticks another row or saves. Select all and clear
 * all write the flag for every field of the key at once and then reload. m_loading keeps the fill
 * from counting as edits, and m_pendingRow holds at most one unwritten row.
 */
#include "column_settings_dialog.h"

#include "base/interaction.h"
#include "data/db_error.h"
#include "data/session.h"

#include <QAction>
#include <QHeaderView>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorlin {

TFSet::TFSet(Session &session, Interaction &ui, QWidget *parent) : TFbaseDialog(session, parent), m_ui(ui)
{
    setObjectName(QStringLiteral("TFSet"));
    setWindowTitle(QStringLiteral("设置窗口"));
    resize(340, 440);

    m_toolBar = new QToolBar(this);
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Each action gets an object name so action() can find it with findChild.
    auto add = [this](const char *name, const QString &caption, void (TFSet::*slot)()) {
        QAction *a = m_toolBar->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    add("actSave", QStringLiteral("保存"), &TFSet::save);
    add("actSelectAll", QStringLiteral("全选"), &TFSet::selectAll);
    add("actClearAll", QStringLiteral("清空"), &TFSet::clearAll);
    QAction *close = m_toolBar->addAction(QStringLiteral("退出"));
    close->setObjectName(QStringLiteral("actClose"));
    // 退出 rejects without calling writePending, so a pending tick is not stored.
    connect(close, &QAction::triggered, this, &TFSet::reject);

    m_grid = new QTableWidget(0, 2, this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->verticalHeader()->hide();
    // Rows are the font height plus 8 pixels tall.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 8);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setAlternatingRowColors(true);
    m_grid->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    m_grid->horizontalHeader()->setDefaultSectionSize(100);
    m_grid->setStyleSheet(
        QStringLiteral("QTableWidget { gridline-color: #dfe3ea; alternate-background-color: #f5f7fa; }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_grid, 1);

    connect(m_grid, &QTableWidget::itemChanged, this, &TFSet::itemChanged);
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
        // Moving to another row posts the edit of the row left.
        if (row != previousRow && m_pendingRow >= 0 && m_pendingRow != row)
            writePending();
    });
}

// Grid mode breaks out of the switch to the default title 表格设置.
QString TFSet::titleOf(ColumnSettingsMode mode)
{
    switch (mode) {
    case ColumnSettingsMode::Grid:
        break;
    case ColumnSettingsMode::Search:
        return QStringLiteral("查找设置");
    case ColumnSettingsMode::AddSimilar:
        return QStringLiteral("添加类似设置");
    }
    return QStringLiteral("表格设置");
}

QString TFSet::checkCaptionOf(ColumnSettingsMode mode)
{
    switch (mode) {
    case ColumnSettingsMode::Grid:
        break;
    case ColumnSettingsMode::Search:
        return QStringLiteral("是否查找");
    case ColumnSettingsMode::AddSimilar:
        return QStringLiteral("是否保留");
    }
    return QStringLiteral("是否隐藏");
}

QString TFSet::selectAllWarning()
{
    return QStringLiteral("请至少保留一项显示内容。不然会没有显示内容!");
}

QString TFSet::clearAllWarning()
{
    return QStringLiteral("请至少保留一项显示内容。不然会搜索不到任何内容!");
}

void TFSet::setMode(ColumnSettingsMode mode)
{
    m_mode = mode;
    // The title is the place key too, so it is set before the dialog is shown.
    setWindowTitle(titleOf(m_mode));
}

QAction *TFSet::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

void TFSet::showEvent(QShowEvent *event)
{
    TFbaseDialog::showEvent(event);
    // The table is reloaded on every show, so it reflects the stored settings and starts with no
    // pending row.
    reload();
}

void TFSet::reload()
{
    setWindowTitle(titleOf(m_mode));
    m_pendingRow = -1;
    // While this is set, any itemChanged raised during the fill is ignored.
    m_loading = true;
    m_grid->clearContents();
    m_grid->setRowCount(0);
    m_grid->setHorizontalHeaderLabels({QStringLiteral("字段名称"), checkCaptionOf(m_mode)});
    try {
        // On a database error the table is left empty and the error is shown.
        m_rows = LoadSettingsRows(session().book(), m_key, ViewFlagOfMode(m_mode));
    } catch (const DbError &e) {
        m_rows.clear();
        m_ui.error(e.message());
    }
    m_grid->setRowCount(int(m_rows.size()));
    const ViewFlag flag = ViewFlagOfMode(m_mode);
    for (int r = 0; r < m_rows.size(); ++r) {
        const FieldConfig &row = m_rows.at(r);
        auto *name = new QTableWidgetItem(row.displayName);
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        m_grid->setItem(r, 0, name);
        // The mode's flag picks which stored boolean fills the tick box.
        const bool ticked = flag == ViewFlag::Display ? row.isDisplay
                            : flag == ViewFlag::Seach ? row.isSeach
                                                      : row.isAgain;
        auto *box = new QTableWidgetItem;
        box->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        box->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        box->setTextAlignment(Qt::AlignCenter);
        m_grid->setItem(r, 1, box);
    }
    m_loading = false;
}

bool TFSet::isTicked(int row) const
{
    const QTableWidgetItem *box = m_grid->item(row, 1);
    // A missing item counts as unticked.
    return box && box->checkState() == Qt::Checked;
}

void TFSet::setTicked(int row, bool ticked)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    // Making the cell current first lets currentCellChanged post the pending edit of the row left.
    // Only then does this row's box change and become pending.
    m_grid->setCurrentCell(row, 1);
    m_grid->item(row, 1)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
}

void TFSet::itemChanged(QTableWidgetItem *item)
{
    // Only changes to the tick column count as edits.
    if (m_loading || !item || item->column() != 1)
        return;
    // A pending edit of another row is posted first, as when the user moved there.
    if (m_pendingRow >= 0 && m_pendingRow != item->row())
        writePending();
    m_pendingRow = item->row();
}

void TFSet::writePending()
{
    const int row = m_pendingRow;
    // The pending mark is cleared before writing, so a failed write is not retried. On a DbError
    // the in-memory row keeps its old flag while the box shows the new tick.
    m_pendingRow = -1;
    if (row < 0 || row >= m_rows.size())
        return;
    const bool ticked = isTicked(row);
    try {
        SetViewFlag(session().book(), m_rows.at(row).id, ViewFlagOfMode(m_mode), ticked);
        // The local copy is updated only after SetViewFlag succeeds.
        FieldConfig &stored = m_rows[row];
        switch (ViewFlagOfMode(m_mode)) {
        case ViewFlag::Display:
            stored.isDisplay = ticked;
            break;
        case ViewFlag::Seach:
            stored.isSeach = ticked;
            break;
        case ViewFlag::Again:
            stored.isAgain = ticked;
            break;
        }
    } catch (const DbError &e) {
        m_ui.error(e.message());
    }
}

void TFSet::save()
{
    // The dialog is accepted even if posting the pending row fails; the error is shown first.
    writePending();
    accept();
}

void TFSet::selectAll()
{
    // The pending row is dropped because reload rebuilds every row from the stored flags.
    m_pendingRow = -1;
    try {
        SetViewFlagForAll(session().book(), m_key, ViewFlagOfMode(m_mode), true);
    } catch (const DbError &e) {
        m_ui.error(e.message());
        return;
    }
    // In Grid mode the flag is 是否隐藏, so ticking every field hides every column; the warning
    // appears only then.
    if (m_mode == ColumnSettingsMode::Grid)
        m_ui.info(selectAllWarning(), QStringLiteral("提示"));
    reload();
}

void TFSet::clearAll()
{
    m_pendingRow = -1;
    try {
        SetViewFlagForAll(session().book(), m_key, ViewFlagOfMode(m_mode), false);
    } catch (const DbError &e) {
        m_ui.error(e.message());
        return;
    }
    // In Search mode clearing every box leaves no field to search, so this mode alone warns.
    if (m_mode == ColumnSettingsMode::Search)
        m_ui.info(clearAllWarning(), QStringLiteral("提示"));
    reload();
}

} // namespace quorlin
