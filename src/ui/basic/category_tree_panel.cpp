/*
 * Builds the category pane: a tree widget that only reports drags of category nodes and product
 * rows, and a panel around it whose toolbar and pop-up menu share one set of actions made from a
 * table. Each action first passes a rights check, then changes the database through the session's
 * book and reads the whole tree back with reload; renames, deletions and drag moves also emit
 * categoriesChanged. The panel keeps the last read tree in m_root and rebuilds the widget items
 * from it in fill. m_filling keeps categoryFocused quiet while items are rebuilt or focused
 * silently. The tree queues its drop signals so that the panel's questions run after the drag has
 * ended.
 */
#include "category_tree_panel.h"

#include "base/action_rights.h"
#include "base/app_icons.h"
#include "base/interaction.h"
#include "base/rights_guard.h"
#include "base/show_failure.h"
#include "data/db_error.h"
#include "data/right_tags.h"
#include "data/session.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

namespace quorlin {

namespace {

// The category actions, in the order of the pane's toolbar and pop-up menu; the caption is the tag's.
struct CategoryAction
{
    const char *name;
    RightTag right;
    QStyle::StandardPixmap icon;
    // Panel member called only after the rights check for the action's tag passes.
    void (CategoryTreePanel::*slot)();
    // Puts a separator before this action in both the toolbar and the menu.
    bool separatorBefore = false;
};

// The two separators fall before actSortUp and before actSortRefresh.
const CategoryAction CategoryActions[] = {
    {"actSortAddNew", producttags::SortAddNew, QStyle::SP_FileDialogNewFolder,
     &CategoryTreePanel::addSibling},
    {"actSortAddSub", producttags::SortAddSub, QStyle::SP_FileDialogDetailedView,
     &CategoryTreePanel::addChild},
    {"actSortEdit", producttags::SortEdit, QStyle::SP_FileDialogContentsView,
     &CategoryTreePanel::renameCurrent},
    {"actSortDel", producttags::SortDel, QStyle::SP_TrashIcon, &CategoryTreePanel::deleteCurrent},
    {"actSortUp", producttags::SortUp, QStyle::SP_ArrowUp, &CategoryTreePanel::moveUp, true},
    {"actSortDown", producttags::SortDown, QStyle::SP_ArrowDown, &CategoryTreePanel::moveDown},
    {"actSortRefresh", producttags::SortRefresh, QStyle::SP_BrowserReload, &CategoryTreePanel::reload, true},
};

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

int idOf(const QTreeWidgetItem *item)
{
    // -1 for a null item, the same value currentId reports when nothing is focused.
    return item ? item->data(0, CategoryTreeWidget::IdRole).toInt() : -1;
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// The tree widget

CategoryTreeWidget::CategoryTreeWidget(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformRowHeights(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Copy, so that a drag started here never asks the source view to delete the dragged item.
    setDefaultDropAction(Qt::CopyAction);
    // Every drop files under the node it lands on, so the indicator frames that node and never shows a
    // line between two nodes.
    setDragDropOverwriteMode(true);
    setDropIndicatorShown(true);
}

QString CategoryTreeWidget::categoryMimeType()
{
    return QStringLiteral("application/x-quorlin-category");
}

QString CategoryTreeWidget::productMimeType()
{
    return QStringLiteral("application/x-quorlin-products");
}

QMimeData *CategoryTreeWidget::productMimeData(const QStringList &productIds)
{
    auto *data = new QMimeData;
    // The IDs are joined by newlines as UTF-8; for example {"7", "12"} becomes "7\n12".
    data->setData(productMimeType(), productIds.join(QLatin1Char('\n')).toUtf8());
    return data;
}

void CategoryTreeWidget::setDropsAllowed(bool allowed)
{
    // All three settings change together; kindOf also checks acceptDrops, so a read-only tree
    // refuses every drop, including those from registered product sources.
    setDragEnabled(allowed);
    setAcceptDrops(allowed);
    setDragDropMode(allowed ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
}

QStringList CategoryTreeWidget::mimeTypes() const
{
    return {categoryMimeType(), productMimeType()};
}

QMimeData *CategoryTreeWidget::mimeData(const QList<QTreeWidgetItem *> &items) const
{
    if (items.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // Only the first item is written; the tree allows a single selection, so there is at most one.
    data->setData(categoryMimeType(), QByteArray::number(idOf(items.first())));
    return data;
}

CategoryTreeWidget::DropKind CategoryTreeWidget::kindOf(const QDropEvent *event) const
{
    if (!acceptDrops())
        return DropKind::None;
    const QMimeData *data = event->mimeData();
    // Category data wins over product data when a drag carries both.
    if (data && data->hasFormat(categoryMimeType()))
        return DropKind::Node;
    // A registered source counts as products even when its drag carries no product mime type.
    if ((data && data->hasFormat(productMimeType())) ||
        m_productSources.contains(qobject_cast<QWidget *>(event->source())))
        return DropKind::Products;
    return DropKind::None;
}

void CategoryTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    if (kindOf(event) == DropKind::None) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CategoryTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // The base scrolls near the edges and frames the node under the cursor; whether the drop is taken
    // is decided here.
    QTreeWidget::dragMoveEvent(event);
    // A drop needs a node under the cursor; empty space below the last node refuses it.
    if (kindOf(event) == DropKind::None || !itemAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void CategoryTreeWidget::dropEvent(QDropEvent *event)
{
    const DropKind kind = kindOf(event);
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (kind == DropKind::None || !target) {
        event->ignore();
        return;
    }
    // Taken as a copy: a move would make the dragging view remove the dragged item itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    const int targetId = idOf(target);
    // The questions come after the drag has ended, not inside it.
    if (kind == DropKind::Node) {
        // Parsed from the decimal text that mimeData wrote; QByteArray::toInt gives 0 for text
        // that is not a number.
        const int movedId = event->mimeData()->data(categoryMimeType()).toInt();
        // Queued, so the slot runs after dropEvent has returned and the drag loop is over, where
        // message boxes can be shown.
        QMetaObject::invokeMethod(
            this, [this, movedId, targetId] { emit nodeDropped(movedId, targetId); }, Qt::QueuedConnection);
    } else {
        QMetaObject::invokeMethod(
            this, [this, targetId] { emit productsDropped(targetId); }, Qt::QueuedConnection);
    }
    // The base dropEvent is never called, so the auto-scroll, the drag state and the painted drop
    // indicator are cleared here.
    stopAutoScroll();
    setState(NoState);
    viewport()->update();
}

// ---------------------------------------------------------------------------------------------------
// The pane

CategoryTreePanel::CategoryTreePanel(Session &session, Interaction &ui, QWidget *parent)
    : QWidget(parent), m_session(session), m_ui(ui)
{
    setObjectName(QStringLiteral("categoryPanel"));
    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("categoryToolBar"));
    m_toolBar->setIconSize(QSize(16, 16));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_toolBar->setStyleSheet(QStringLiteral(
        "QToolBar { border: none; border-bottom: 1px solid #d3d8e0; spacing: 1px; padding: 2px; }"));

    m_tree = new CategoryTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("categoryTree"));
    // Right clicks go to showPopup instead of a default menu.
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setFrameShape(QFrame::NoFrame);

    m_popup = new QMenu(this);
    for (const CategoryAction &def : CategoryActions) {
        if (def.separatorBefore) {
            m_popup->addSeparator();
            m_toolBar->addSeparator();
        }
        // The caption comes from the right tag; the action's data also carries the tag.
        auto *a = new QAction(StandardIcon(def.icon), def.right.text(), this);
        a->setObjectName(QString::fromLatin1(def.name));
        a->setData(def.right.tag);
        SetActionRight(a, def.right.tag);
        a->setToolTip(a->text());
        // The tag and member pointer are captured by value; guard shows a refusal itself, and the
        // slot runs only when it returns true.
        connect(a, &QAction::triggered, this, [this, tag = def.right.tag, slot = def.slot] {
            if (guard(tag))
                (this->*slot)();
        });
        m_toolBar->addAction(a);
        m_popup->addAction(a);
    }

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(m_tree, 1);

    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *current) {
        // Quiet while m_filling is set; the null current item that clear produces is never
        // announced.
        if (!m_filling && current)
            emit categoryFocused(idOf(current));
    });
    connect(m_tree, &QWidget::customContextMenuRequested, this, &CategoryTreePanel::showPopup);
    // A category dragged elsewhere is moved, so it asks both move rights; products dropped onto a
    // category change what it holds, so they ask its edit right.
    connect(m_tree, &CategoryTreeWidget::nodeDropped, this, [this](int movedId, int targetId) {
        // A drop of a node onto itself is dropped before any rights question; the down right is
        // asked only when the up right passes.
        if (movedId != targetId && guard(producttags::SortUp) && guard(producttags::SortDown))
            moveNode(movedId, targetId);
    });
    connect(m_tree, &CategoryTreeWidget::productsDropped, this, [this](int targetId) {
        if (guard(producttags::SortEdit))
            emit productsDropped(targetId);
    });

    // The fixed root is there from the start, so the tree is never empty.
    m_root.caption = text(sorttexts::ListRootCaption);
    // No database read happens here; only the root shows until the first reload.
    fill(m_root);
}

bool CategoryTreePanel::guard(int tag)
{
    return GuardAction(m_session, m_ui, tag);
}

QAction *CategoryTreePanel::action(const QString &name) const
{
    // Looks the action up by object name among the panel's children; null when there is no such
    // name.
    return findChild<QAction *>(name);
}

void CategoryTreePanel::setEditable(bool editable)
{
    m_editable = editable;
    m_toolBar->setVisible(editable);
    m_tree->setDropsAllowed(editable);
    for (QAction *a : m_popup->actions()) {
        // Separators and the refresh action keep their visibility; the hidden toolbar takes all
        // its buttons with it.
        if (!a->isSeparator() && a->objectName() != QLatin1String("actSortRefresh"))
            a->setVisible(editable);
    }
}

int CategoryTreePanel::currentId() const
{
    return idOf(m_tree->currentItem());
}

QString CategoryTreePanel::currentCaption() const
{
    return captionOf(currentId());
}

QString CategoryTreePanel::captionOf(int id) const
{
    // Read from m_root, the tree as last loaded, so the caption has no count; empty for an unknown
    // ID.
    const CategoryNode *node = m_root.find(id);
    return node ? node->caption : QString();
}

QString CategoryTreePanel::nodeText(int id) const
{
    const QTreeWidgetItem *item = itemOf(id);
    return item ? item->text(0) : QString();
}

QTreeWidgetItem *CategoryTreePanel::itemOf(int id) const
{
    // Negative IDs, such as the -1 of "nothing focused", match no item without a walk.
    if (id < 0)
        return nullptr;
    // A linear walk over every item in the tree.
    QTreeWidgetItemIterator it(m_tree);
    for (; *it; ++it) {
        if (idOf(*it) == id)
            return *it;
    }
    return nullptr;
}

bool CategoryTreePanel::setCurrentId(int id, bool announce)
{
    QTreeWidgetItem *item = itemOf(id);
    if (!item)
        return false;
    // The previous flag is restored, so a call made while filling stays quiet.
    const bool filling = m_filling;
    m_filling = !announce;
    m_tree->setCurrentItem(item);
    m_filling = filling;
    m_tree->scrollToItem(item);
    return true;
}

QTreeWidgetItem *CategoryTreePanel::makeItem(const CategoryNode &node)
{
    auto *item = new QTreeWidgetItem;
    item->setText(0, node.displayText());
    item->setData(0, CategoryTreeWidget::IdRole, node.id);
    // The root gets the home icon, every other node the folder icon.
    item->setIcon(0, StandardIcon(node.isRoot() ? QStyle::SP_DirHomeIcon : QStyle::SP_DirIcon));
    // The whole branch is built before the caller adds it to the tree.
    for (const CategoryNode &child : node.children)
        item->addChild(makeItem(child));
    return item;
}

void CategoryTreePanel::fill(const CategoryNode &root)
{
    // clear and the new current item both fire currentItemChanged; the flag keeps categoryFocused
    // from being emitted for either.
    m_filling = true;
    m_tree->clear();
    QTreeWidgetItem *top = makeItem(root);
    QFont bold = top->font(0);
    bold.setBold(true);
    top->setFont(0, bold);
    m_tree->addTopLevelItem(top);
    // Only the root is expanded here; reload reopens the other branches afterwards.
    top->setExpanded(true);
    m_filling = false;
}

void CategoryTreePanel::reload()
{
    CategoryNode root;
    try {
        // On a database error the message is shown and both m_root and the items stay as they
        // were.
        root = LoadCategoryTree(m_session.book(), text(sorttexts::ListRootCaption), true);
    } catch (const DbError &e) {
        m_ui.error(e.message());
        return;
    }
    // What to keep: the open branches, the focused node and, should it be gone, its ancestors.
    QSet<int> expanded;
    // The open branches are collected by ID before fill destroys the items.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if ((*it)->isExpanded())
            expanded.insert(idOf(*it));
    }
    QList<int> focusChain;
    // Focused node first, then each ancestor up to the root; for example [15, 4, root].
    for (QTreeWidgetItem *item = m_tree->currentItem(); item; item = item->parent())
        focusChain << idOf(item);
    // A renamed root shows its own caption again: it is no stored row.
    m_root = root;
    fill(m_root);
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        if (expanded.contains(idOf(*it)))
            (*it)->setExpanded(true);
    }
    // Nothing was focused before, so nothing is focused again.
    if (focusChain.isEmpty())
        return;
    // The first ID in the chain that still exists wins; if 15 is gone but 4 remains, 4 takes the
    // focus and is announced.
    for (int i = 0; i < focusChain.size(); ++i) {
        if (itemOf(focusChain.at(i))) {
            // The node itself is focused silently; an ancestor taking over is a new focus.
            setCurrentId(focusChain.at(i), i > 0);
            return;
        }
    }
}

QTreeWidgetItem *CategoryTreePanel::focusedOrWarn()
{
    QTreeWidgetItem *item = m_tree->currentItem();
    if (!item)
        m_ui.message(text(sorttexts::NothingFocused), QStringLiteral("提示"), MsgIcon::Warning);
    return item;
}

std::optional<QString> CategoryTreePanel::askName(const QString &initial)
{
    const std::optional<QString> answer =
        m_ui.inputText(QStringLiteral("分组"), text(sorttexts::NamePrompt), initial);
    // A cancelled prompt and a blank answer both mean no name; the name is returned trimmed.
    if (!answer || answer->trimmed().isEmpty())
        return std::nullopt;
    return answer->trimmed();
}

bool CategoryTreePanel::runChange(const std::function<void()> &change)
{
    // True only when the change ran without an error being shown.
    return RunReported(m_ui, change);
}

void CategoryTreePanel::addSibling()
{
    addCategory(false);
}

void CategoryTreePanel::addChild()
{
    addCategory(true);
}

void CategoryTreePanel::addCategory(bool asChild)
{
    QTreeWidgetItem *item = focusedOrWarn();
    if (!item)
        return;
    const std::optional<QString> name = askName({});
    if (!name)
        return;
    const int focused = idOf(item);
    int added = 0;
    // An ID of 0 from the add counts as nothing added, and the tree is not read again.
    if (!runChange([&] {
            added = asChild ? AddSortChild(m_session.book(), focused, *name)
                            : AddSortSibling(m_session.book(), focused, *name);
        }) ||
        added == 0)
        return;
    // The new node only has an item after the tree is read again; it is scrolled into view but not
    // focused.
    reload();
    if (QTreeWidgetItem *parentItem = asChild ? itemOf(focused) : nullptr)
        parentItem->setExpanded(true);
    if (QTreeWidgetItem *shown = itemOf(added))
        m_tree->scrollToItem(shown);
}

void CategoryTreePanel::renameCurrent()
{
    QTreeWidgetItem *item = focusedOrWarn();
    if (!item)
        return;
    const int id = idOf(item);
    // An unchanged name returns below without writing anything.
    const QString current = id == RootSortID ? m_root.caption : captionOf(id);
    const std::optional<QString> name = askName(current);
    if (!name || *name == current)
        return;
    if (id == RootSortID) {
        // The root is no stored category: only its text changes, until the tree is read again.
        m_root.caption = *name;
        m_root.productCount = 0;
        item->setText(0, *name);
        return;
    }
    bool renamed = false;
    if (!runChange([&] { renamed = RenameSort(m_session.book(), id, *name); }) || !renamed)
        return;
    reload();
    emit categoriesChanged();
}

void CategoryTreePanel::deleteCurrent()
{
    QTreeWidgetItem *item = focusedOrWarn();
    if (!item)
        return;
    const int id = idOf(item);
    if (id == RootSortID) {
        m_ui.message(text(sorttexts::DeleteFixedNode), QStringLiteral("系统提示"), MsgIcon::Error);
        return;
    }
    // The question names the category's caption without its count.
    if (!m_ui.askYesNo(DeleteSortQuestion(captionOf(id)), QStringLiteral("提示"), MsgIcon::Question))
        return;
    if (!runChange([&] { DeleteSortTree(m_session.book(), id); }))
        return;
    // The parent takes the focus silently: the change notice below makes the list follow it.
    if (QTreeWidgetItem *parent = item->parent())
        setCurrentId(idOf(parent), false);
    reload();
    emit categoriesChanged();
}

void CategoryTreePanel::moveFocused(SortDirection direction)
{
    QTreeWidgetItem *item = focusedOrWarn();
    if (!item)
        return;
    const int id = idOf(item);
    if (id == RootSortID)
        return; // the root has no siblings
    bool moved = false;
    // The tree is read again only when the database reports a move.
    if (runChange([&] { moved = MoveSortUpDown(m_session.book(), id, direction); }) && moved)
        reload();
}

void CategoryTreePanel::moveUp()
{
    moveFocused(SortDirection::Up);
}

void CategoryTreePanel::moveDown()
{
    moveFocused(SortDirection::Down);
}

void CategoryTreePanel::moveNode(int movedId, int targetId)
{
    // Checked again because moveNode is a public slot and can be called without the drop handler's
    // check.
    if (movedId == targetId)
        return;
    if (movedId == RootSortID || targetId == RootSortID) {
        m_ui.message(text(sorttexts::FixedNode), QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    const CategoryNode *moved = m_root.find(movedId);
    // Both IDs are looked up in the tree as last read; either may be gone since the drag began.
    if (!moved || !m_root.find(targetId))
        return; // the tree changed under the drag
    // A category cannot go into its own branch: the branch would be cut off from the tree.
    if (moved->find(targetId)) {
        m_ui.message(text(sorttexts::MoveIntoOwnBranch), QStringLiteral("提示"), MsgIcon::Warning);
        return;
    }
    if (!m_ui.askYesNo(text(sorttexts::MoveQuestion), QStringLiteral("提示"), MsgIcon::Question))
        return;
    bool done = false;
    // MoveSortUnder takes the target first and the moved node second.
    if (!runChange([&] { done = MoveSortUnder(m_session.book(), targetId, movedId); }) || !done)
        return;
    reload();
    // The target is opened so the moved node shows under it.
    if (QTreeWidgetItem *target = itemOf(targetId))
        target->setExpanded(true);
    emit categoriesChanged();
}

void CategoryTreePanel::showPopup(const QPoint &pos)
{
    // A right click on a node focuses it, and announces it, so that the menu's actions apply to
    // it; on empty space the focus stays.
    if (QTreeWidgetItem *item = m_tree->itemAt(pos))
        m_tree->setCurrentItem(item);
    m_popup->popup(m_tree->viewport()->mapToGlobal(pos));
}

} // namespace quorlin
