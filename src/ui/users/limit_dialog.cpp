/*
 * Edits one operator's rights by writing the rights catalogue's flags at once as the user works,
 * and stores them as his rights on save. The constructor renumbers the catalogue, loads the edited
 * operator's rights into it, then fills the group tree. Selecting the first group reaches
 * reloadRights, which rebuilds the grid from the book. Each tick goes through tickChanged and
 * SetRight. The bulk buttons go through edit(), which writes and then reloads. m_filling keeps
 * rows that are being built from being written back as edits. EditRights wraps the dialog and then
 * reloads the logged-in operator's rights, whatever the dialog returned.
 */
#include "limit_dialog.h"

#include "base/action_rights.h"
#include "base/interaction.h"
#include "base/notice.h"
#include "base/show_failure.h"
#include "data/session.h"
#include "users/rights.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// Shown by save() only after the rights were stored.
const QString SavedNotice = QStringLiteral("成功修改并保存!");

// The "授权否" column: the tick centred in its cell, toggled by a click on it or by the space key.
class CentredTickDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Cells with no check state, such as the filler cell of a heading row, are painted the default
    // way. A tick cell is first painted with its check indicator turned off, then the indicator is
    // drawn alone in the centre of the cell.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid()) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
        // Background and selection without the tick, then the tick in the middle.
        opt.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
        QStyleOptionViewItem tick = option;
        tick.rect = tickRect(option, index);
        // The focus state is cleared so no focus frame is drawn around the tick itself.
        tick.state = tick.state & ~QStyle::State_HasFocus;
        // Only Qt::Checked draws as on, so a partially checked value would look unchecked.
        tick.state |= state.toInt() == Qt::Checked ? QStyle::State_On : QStyle::State_Off;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &tick, painter, opt.widget);
    }

    // Returns true when the event is consumed. A left-button release inside the tick toggles it. A
    // press or double click inside the tick is consumed without toggling, so the toggle happens
    // once, on release. Space or Select toggles from the keyboard. Anything else, and any cell
    // that is not checkable and enabled, is left to the view.
    bool editorEvent(QEvent *event, QAbstractItemModel *model, const QStyleOptionViewItem &option,
                     const QModelIndex &index) override
    {
        const QVariant state = index.data(Qt::CheckStateRole);
        if (!state.isValid() || !(index.flags() & Qt::ItemIsUserCheckable) ||
            !(index.flags() & Qt::ItemIsEnabled))
            return false;
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() != Qt::LeftButton ||
                !tickRect(option, index).contains(mouse->position().toPoint()))
                return false;
        } else if (event->type() == QEvent::MouseButtonPress ||
                   event->type() == QEvent::MouseButtonDblClick) {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            return tickRect(option, index).contains(mouse->position().toPoint());
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key != Qt::Key_Space && key != Qt::Key_Select)
                return false;
        } else {
            return false;
        }
        // Any state other than Checked, including a partial one, becomes Checked.
        const Qt::CheckState next = state.toInt() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
        // setData on the standard model emits itemChanged, which reaches tickChanged and writes
        // the right to the book at once.
        return model->setData(index, next, Qt::CheckStateRole);
    }

private:
    // The indicator takes its size from the style and is centred on the cell. For example, a 13×13
    // indicator in an 80-pixel-wide cell ends up about 33 pixels in from either side. Painting and
    // hit-testing both use this rect, so a click is only counted where the tick is drawn.
    static QRect tickRect(const QStyleOptionViewItem &option, const QModelIndex &)
    {
        QStyle *style = option.widget ? option.widget->style() : QApplication::style();
        const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, &option, option.widget);
        const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, &option, option.widget);
        QRect r(0, 0, w, h);
        r.moveCenter(option.rect.center());
        return r;
    }
};

// The texts are written with CRLF breaks. A label needs plain newlines, so "a\r\nb" becomes
// "a\nb".
QString shownText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

QString TFLimit::headerText(const QString &operatorName)
{
    return QStringLiteral("当前修改的用户是：") + operatorName;
}

QString TFLimit::hintText()
{
    // The embedded \r\n is turned into a line break by shownText before it is shown as the
    // subtitle.
    return QStringLiteral("先选中左边权限对象的内容,"
                          "再对右边的权限进行操作。\r\n打勾为允许操作。如果用户是管理员则不用进行权限设置。");
}

TFLimit::TFLimit(Session &session, Interaction &ui, int operatorId, const QString &operatorName,
                 QWidget *parent)
    : TFBasicGuide(parent), m_session(session), m_ui(ui), m_operatorId(operatorId)
{
    setObjectName(QStringLiteral("TFLimit"));
    setWindowTitle(QStringLiteral("权限管理"));
    setTitle(headerText(operatorName));
    setSubtitle(shownText(hintText()));

    m_groups = new QTreeWidget(this);
    m_groups->setObjectName(QStringLiteral("TreeGroup"));
    m_groups->setHeaderLabel(QStringLiteral("权限对象"));
    m_groups->setRootIsDecorated(false);
    m_groups->setFixedWidth(170);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("名称"), QStringLiteral("授权否")});
    m_grid = new QTreeView(this);
    m_grid->setObjectName(QStringLiteral("GridLimit"));
    m_grid->setModel(m_model);
    m_grid->setUniformRowHeights(true);
    m_grid->setAlternatingRowColors(true);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Names cannot be edited in place. Ticks still toggle, because the delegate's editorEvent
    // handles clicks and keys itself.
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setItemsExpandable(true);
    m_grid->header()->setStretchLastSection(false);
    m_grid->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_grid->header()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_grid->header()->resizeSection(1, 80);
    m_model->setHeaderData(1, Qt::Horizontal, int(Qt::AlignCenter), Qt::TextAlignmentRole);
    // The grid owns the delegate, so it is destroyed with the view.
    m_grid->setItemDelegateForColumn(1, new CentredTickDelegate(m_grid));

    // autoDefault is off, so Enter in the dialog does not click whichever button happens to have
    // focus.
    auto makeButton = [this](const QString &text, const char *name) {
        auto *b = new QPushButton(text, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    m_selectAll = makeButton(QStringLiteral("全部选择"), "BtnSelectAll");
    m_clearAll = makeButton(QStringLiteral("全部取消"), "BtnClearAll");
    m_grantAll = makeButton(QStringLiteral("授予所有权限"), "BtnGrantAll");
    m_revokeAll = makeButton(QStringLiteral("取消所有权限"), "BtnRevokeAll");
    m_save = makeButton(QStringLiteral("保存(&S)"), "BtnSave");
    m_close = makeButton(QStringLiteral("关闭(&C)"), "BtnClose");

    auto *groupButtons = new QHBoxLayout;
    groupButtons->addWidget(m_selectAll);
    groupButtons->addWidget(m_clearAll);
    groupButtons->addStretch(1);
    groupButtons->addWidget(m_grantAll);
    groupButtons->addWidget(m_revokeAll);

    auto *right = new QVBoxLayout;
    right->addWidget(m_grid, 1);
    right->addLayout(groupButtons);

    auto *panes = new QHBoxLayout;
    panes->setSpacing(10);
    panes->addWidget(m_groups);
    panes->addLayout(right, 1);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto *closing = new QHBoxLayout;
    closing->addStretch(1);
    closing->addWidget(m_save);
    closing->addWidget(m_close);

    body()->setSpacing(10);
    body()->addLayout(panes, 1);
    body()->addWidget(line);
    body()->addLayout(closing);

    connect(m_groups, &QTreeWidget::currentItemChanged, this, &TFLimit::showGroup);
    connect(m_model, &QStandardItemModel::itemChanged, this, &TFLimit::tickChanged);
    connect(m_selectAll, &QPushButton::clicked, this, &TFLimit::selectAllInGroup);
    connect(m_clearAll, &QPushButton::clicked, this, &TFLimit::clearAllInGroup);
    connect(m_grantAll, &QPushButton::clicked, this, &TFLimit::grantAll);
    connect(m_revokeAll, &QPushButton::clicked, this, &TFLimit::revokeAll);
    connect(m_save, &QPushButton::clicked, this, &TFLimit::save);
    // Closing does not undo the ticks, because they were already written to the catalogue flags.
    // It only skips storing them as the operator's rights string.
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);

    resize(680, 630);

    // The positions must match the catalogue's order before flags are loaded from a string or saved
    // into one.
    RunReported(m_ui, QStringLiteral("权限目录编号失败。\r\n"), [this] { RenumberRights(m_session.book()); });
    // Must come after renumbering and before fillGroups. Selecting the first group reads the flags
    // at once, so they must already describe the edited operator.
    LoadOperatorRights(m_session.book(), m_operatorId);
    fillGroups();
}

// The dialog lives in its own block, so it is destroyed before the logged-in operator's rights are
// loaded again and the change is announced.
int TFLimit::EditRights(Session &session, Interaction &ui, int operatorId, const QString &operatorName,
                        QWidget *parent)
{
    int result = QDialog::Rejected;
    {
        TFLimit dialog(session, ui, operatorId, operatorName, parent);
        result = ui.runDialog(dialog);
    }
    // Runs for both accept and reject, because the flags were changed while the dialog was open
    // and must describe the logged-in operator again.
    LoadOperatorRights(session.book(), session.values.operatorId);
    NotifyRightsChanged(parent);
    return result;
}

// If reading the catalogue fails, the list stays empty and the tree is left with no groups. Each
// node keeps its group's limitIndex under Qt::UserRole. Making the first node current emits
// currentItemChanged, which fills the grid through showGroup.
void TFLimit::fillGroups()
{
    QList<RightGroup> groups;
    RunReported(m_ui, QStringLiteral("权限目录读取失败。\r\n"),
                [&] { groups = LoadRightGroups(m_session.book()); });
    m_groups->clear();
    for (const RightGroup &g : std::as_const(groups)) {
        auto *node = new QTreeWidgetItem(m_groups, {g.name});
        node->setData(0, Qt::UserRole, g.limitIndex);
    }
    if (m_groups->topLevelItemCount() > 0)
        m_groups->setCurrentItem(m_groups->topLevelItem(0));
}

// Reads the limitIndex stored by fillGroups, not the row position in the tree.
int TFLimit::currentGroup() const
{
    const QTreeWidgetItem *node = m_groups->currentItem();
    return node ? node->data(0, Qt::UserRole).toInt() : -1;
}

// Searches the top-level nodes for the stored limitIndex. With no match the selection stays as it
// was. A match that becomes current fills the grid through the currentItemChanged connection.
void TFLimit::selectGroup(int limitIndex)
{
    for (int i = 0; i < m_groups->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = m_groups->topLevelItem(i);
        if (node->data(0, Qt::UserRole).toInt() == limitIndex) {
            m_groups->setCurrentItem(node);
            return;
        }
    }
}

// Connected to currentItemChanged. The signal's item arguments are dropped, because reloadRights
// finds the group through currentGroup().
void TFLimit::showGroup()
{
    reloadRights();
}

void TFLimit::reloadRights()
{
    // Stay on the row that was current, as far as it is still shown.
    int currentId = -1;
    const QModelIndex current = m_grid->currentIndex();
    if (current.isValid())
        currentId = current.siblingAtColumn(1).data(RowIdRole).toInt();

    QList<RightRow> rows;
    const int group = currentGroup();
    // With no group selected, or a failed read, rows stays empty and the grid ends up cleared.
    if (group >= 0)
        RunReported(m_ui, QStringLiteral("权限读取失败。\r\n"),
                    [&] { rows = LoadGroupRights(m_session.book(), group); });

    // Building the items can emit itemChanged. The flag makes tickChanged ignore those signals
    // instead of writing them back to the book.
    m_filling = true;
    m_model->removeRows(0, m_model->rowCount());
    // One heading per sub-heading, in the order the headings first appear; rows keep their positions.
    QHash<QString, QStandardItem *> headings;
    QModelIndex restore;
    for (const RightRow &row : std::as_const(rows)) {
        // The hash entry starts out as a null pointer, so the first row with a new heading creates
        // it. For headings A, B, A, two heading rows are made, A then B, and the third right goes
        // under A.
        QStandardItem *&heading = headings[row.heading];
        if (!heading) {
            heading = new QStandardItem(row.heading);
            heading->setEditable(false);
            QFont bold = heading->font();
            bold.setBold(true);
            heading->setFont(bold);
            // The filler gives a heading row its second cell. It has no check state, so the
            // delegate paints it normally and ignores clicks on it.
            auto *filler = new QStandardItem;
            filler->setEditable(false);
            m_model->appendRow({heading, filler});
        }
        auto *name = new QStandardItem(row.caption);
        name->setEditable(false);
        auto *tick = new QStandardItem;
        tick->setEditable(false);
        tick->setCheckable(true);
        tick->setCheckState(row.allowed ? Qt::Checked : Qt::Unchecked);
        // tickChanged reads the id from the item the model passes to it, so the id must sit on the
        // tick item, not on the name item.
        tick->setData(row.id, RowIdRole);
        tick->setData(row.tag, TagRole);
        heading->appendRow({name, tick});
        if (row.id == currentId)
            restore = name->index();
    }
    m_filling = false;

    m_grid->expandAll();
    // Only the top-level rows, which are the headings, span both columns, so a heading's text can
    // use the tick column's width.
    for (int i = 0; i < m_model->rowCount(); ++i)
        m_grid->setFirstColumnSpanned(i, QModelIndex(), true);
    if (restore.isValid())
        m_grid->setCurrentIndex(restore);
}

// Name and heading items are not checkable and are skipped. On a failed write the grid is rebuilt,
// so the tick shows what the table holds. After a successful write it is left alone, because the
// tick already shows the new state.
void TFLimit::tickChanged(QStandardItem *item)
{
    if (m_filling || !item->isCheckable())
        return;
    const int id = item->data(RowIdRole).toInt();
    if (!RunReported(m_ui, QStringLiteral("权限修改失败。\r\n"),
                     [&] { SetRight(m_session.book(), id, item->checkState() == Qt::Checked); }))
        reloadRights();
}

// Reloads whether or not the change succeeded, because a bulk change touches many rows the grid is
// showing.
template <typename F> void TFLimit::edit(F &&change)
{
    RunReported(m_ui, QStringLiteral("权限修改失败。\r\n"), [&] { change(m_session.book()); });
    reloadRights();
}

void TFLimit::selectAllInGroup()
{
    const int group = currentGroup();
    // With no group selected there is nothing to change, so no write and no reload happen.
    if (group < 0)
        return;
    edit([group](Connection &book) { SetGroupRights(book, group, true); });
}

void TFLimit::clearAllInGroup()
{
    const int group = currentGroup();
    if (group < 0)
        return;
    edit([group](Connection &book) { SetGroupRights(book, group, false); });
}

void TFLimit::grantAll()
{
    // Affects every group in the catalogue, not only the selected one.
    edit([](Connection &book) { SetAllRights(book, true); });
}

void TFLimit::revokeAll()
{
    edit([](Connection &book) { SetAllRights(book, false); });
}

// After a failure the dialog stays open, with the flags as they are, so saving can be tried again.
// Only after success is the notice shown and the dialog accepted.
void TFLimit::save()
{
    if (!RunReported(m_ui, QStringLiteral("权限保存失败，请重试。\r\n"),
                     [this] { SaveOperatorRights(m_session.book(), m_operatorId); }))
        return;
    ShowNotice(SavedNotice, notice::Success, notice::EdgeBottom, 4);
    accept();
}

} // namespace quorlin
