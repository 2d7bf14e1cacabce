/*
 * Builds a panel that lists the picked lines of the session's book in a DataGrid with a footer,
 * under an optional bold title and above a help text and buttons to edit, delete and refresh.
 * Editing goes to the EditRow callback the owner passes in; deleting goes through
 * DeletePickedLines on the selected rows. After either changes rows, the panel reloads its query,
 * keeping the current line where it can, and emits rowsChanged for the owner. Owners may add
 * button rows below, such as the add, 确定 and 退出 row from addPickButtons, whose clicks they connect
 * themselves, and may dock the panel into a splitter.
 */
#include "picked_lines_panel.h"

#include "base/show_failure.h"
#include "bills/picked_lines.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace quorlin {

PickedLinesPanel::PickedLinesPanel(Session &session, Interaction &ui, EditRow editRow, QWidget *parent)
    : QWidget(parent), m_session(session), m_ui(ui), m_editRow(std::move(editRow))
{
    setObjectName(QStringLiteral("PickedLinesPanel"));
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lbTitle"));
    QFont titleFont = m_title->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.3);
    m_title->setFont(titleFont);
    m_title->setAlignment(Qt::AlignCenter);
    // The title stays hidden until setTitle gives a non-empty one.
    m_title->hide();

    m_box = new QGroupBox(QStringLiteral("所选商品"), this);
    m_grid = new DataGrid(session, ui, m_box);
    m_grid->setObjectName(QStringLiteral("pickedGrid"));
    // A failure to set up the columns is reported and the panel is still built.
    RunReported(ui, [&] { m_grid->CreateGridColumns(QString::fromLatin1(PickedLinesGridKey)); });
    m_grid->setFooterShown(true);
    auto *boxLayout = new QVBoxLayout(m_box);
    boxLayout->setContentsMargins(4, 4, 4, 4);
    boxLayout->addWidget(m_grid);

    m_help = new QLabel(this);
    m_help->setObjectName(QStringLiteral("lbHelp"));
    m_help->setWordWrap(true);
    m_help->setStyleSheet(QStringLiteral("color: #1f4e99;"));

    m_edit = new QPushButton(QStringLiteral("编辑(&E)"), this);
    m_edit->setObjectName(QStringLiteral("btnEdit"));
    m_delete = new QPushButton(QStringLiteral("删除(&D)"), this);
    m_delete->setObjectName(QStringLiteral("btnDelete"));
    m_refresh = new QPushButton(QStringLiteral("刷新(&R)"), this);
    m_refresh->setObjectName(QStringLiteral("btnRefresh"));
    m_buttons = new QHBoxLayout;
    for (QPushButton *button : {m_edit, m_delete, m_refresh}) {
        // Enter belongs to the grid and the editors, never to a button that happens to be the default.
        button->setAutoDefault(false);
        m_buttons->addWidget(button);
    }
    m_buttons->addStretch(1);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_title);
    m_layout->addWidget(m_box, 1);
    m_layout->addWidget(m_help);
    m_layout->addLayout(m_buttons);

    connect(m_edit, &QPushButton::clicked, this, &PickedLinesPanel::editCurrent);
    connect(m_delete, &QPushButton::clicked, this, &PickedLinesPanel::deleteSelected);
    connect(m_refresh, &QPushButton::clicked, this, &PickedLinesPanel::reload);
    connect(m_grid, &DataGrid::rowActivated, this, &PickedLinesPanel::editCurrent);
    // Edit and delete follow the current row, so their state is refreshed whenever it moves.
    connect(m_grid, &DataGrid::currentRowChanged, this, &PickedLinesPanel::updateButtons);
    // The filter sits on the table view, where the key presses arrive.
    m_grid->tableView()->installEventFilter(this);
    // The grid holds no query yet, so both buttons start disabled.
    updateButtons();
}

PickedLinesPanel::~PickedLinesPanel() = default;

void PickedLinesPanel::setTitle(const QString &title)
{
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
}

void PickedLinesPanel::setHelpText(const QString &text)
{
    m_help->setText(text);
}

void PickedLinesPanel::addRow(QLayout *row)
{
    m_layout->addLayout(row);
}

PickedLinesPanel::PickButtons PickedLinesPanel::addPickButtons(const QString &addCaption)
{
    // The panel only creates and lays out these buttons; the caller connects them through the
    // returned struct.
    const PickButtons b{new QPushButton(addCaption, this), new QPushButton(QStringLiteral("确定(&O)"), this),
                        new QPushButton(QStringLiteral("退出(&X)"), this)};
    b.add->setObjectName(QStringLiteral("btnAddSelected"));
    b.ok->setObjectName(QStringLiteral("btnOK"));
    b.exit->setObjectName(QStringLiteral("btnExit"));
    auto *row = new QHBoxLayout;
    row->addWidget(b.add);
    row->addStretch(1);
    row->addWidget(b.ok);
    row->addWidget(b.exit);
    // Enter belongs to the lists (it picks there), not to a default button.
    for (QPushButton *button : {b.add, b.ok, b.exit})
        button->setAutoDefault(false);
    addRow(row);
    return b;
}

void PickedLinesPanel::placeIn(QSplitter *splitter)
{
    // At least 330 pixels wide, so the splitter cannot squeeze the grid and buttons below that.
    setMinimumWidth(330);
    splitter->addWidget(this);
    // Stretch factor 0 leaves any extra width to the other parts of the splitter.
    splitter->setStretchFactor(splitter->indexOf(this), 0);
    splitter->setSizes({200, 560, 400});
}

void PickedLinesPanel::reload()
{
    // Taken before the query is replaced so that the same line can be found again afterwards.
    const QVariant current = m_grid->currentKey();
    const bool opened = RunReported(m_ui, [&] {
        const ListQuery list = PickedLinesQuery(m_session.book());
        m_grid->setQuery(list.sql, list.values, list.order);
    });
    // A failed query is reported by RunReported and the grid is closed rather than left showing
    // old rows. When the remembered line is gone, for example just deleted, the first row becomes
    // current; when there was no current line, the grid's own choice stands.
    if (!opened)
        m_grid->closeQuery();
    else if (current.isValid() && !m_grid->setCurrentKey(current) && m_grid->model()->rowCount() > 0)
        m_grid->setCurrentRow(0);
    updateButtons();
}

QList<int> PickedLinesPanel::selectedIds() const
{
    QList<int> ids;
    for (const QVariant &key : m_grid->selectedKeys()) {
        // Keys that are not positive, including those that do not read as numbers and so give 0,
        // are left out.
        if (key.toInt() > 0)
            ids << key.toInt();
    }
    return ids;
}

int PickedLinesPanel::currentId() const
{
    // 0 stands for no current row; callers treat any id of 0 or less as nothing to act on.
    return m_grid->currentRow() >= 0 ? m_grid->currentKey().toInt() : 0;
}

void PickedLinesPanel::editCurrent()
{
    const int id = currentId();
    if (id <= 0 || !m_editRow)
        return;
    // The list reloads and the owner hears of it only when the editor reports a change.
    if (m_editRow(id)) {
        reload();
        emit rowsChanged();
    }
}

void PickedLinesPanel::deleteSelected()
{
    const QList<int> ids = selectedIds();
    if (ids.isEmpty())
        return;
    // On failure the error is reported and the list stays as it was, with no reload and no signal.
    if (!RunReported(m_ui, [&] { DeletePickedLines(m_session.book(), ids); }))
        return;
    reload();
    emit rowsChanged();
}

bool PickedLinesPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid->tableView() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Nothing is edited in place here, so Enter on a row means 编辑.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCurrent();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PickedLinesPanel::updateButtons()
{
    // Both buttons depend on the current row, while delete then acts on the whole selection, which
    // may hold more rows.
    const bool hasRow = currentId() > 0;
    m_edit->setEnabled(hasRow);
    m_delete->setEnabled(hasRow);
}

} // namespace quorlin
