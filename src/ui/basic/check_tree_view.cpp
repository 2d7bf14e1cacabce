/*
 * Provides a one-column tree of nodes tagged with integer IDs, with tri-state check boxes that the
 * view toggles itself on a left click on the indicator or the space key. Check states live in each
 * item's CheckStateRole, IDs in IdRole and the disabled mark in DisabledRole; a node without a
 * valid check state shows no box. With syncing on, setState pushes a state down the branch and
 * recomputes the ancestors from their children, and normalize derives every parent bottom-up.
 * beginUpdate and endUpdate pairs nest, and only the outermost endUpdate normalizes. Each setting
 * change either applies the enabled state to every node again or normalizes the whole tree.
 */
#include "check_tree_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyledItemDelegate>

namespace quorlin {

namespace {

constexpr int IdRole = Qt::UserRole;
constexpr int DisabledRole = Qt::UserRole + 1;

// Gives the view the style option the delegate paints with, so that a click is tested against the
// very rectangle the check box is drawn in.
class CheckDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::initStyleOption;
    using QStyledItemDelegate::QStyledItemDelegate;
};

// Unchecked, and any value outside the enum, fall through to Qt::Unchecked.
Qt::CheckState toQt(TvxCheckTreeView::NodeState state)
{
    switch (state) {
    case TvxCheckTreeView::Checked:
        return Qt::Checked;
    case TvxCheckTreeView::Grayed:
        return Qt::PartiallyChecked;
    case TvxCheckTreeView::Unchecked:
        break;
    }
    return Qt::Unchecked;
}

// Pre-order: a node comes before its children, so nodesInOrder lists the tree top to bottom as
// shown when fully expanded.
void collect(QTreeWidgetItem *node, QList<QTreeWidgetItem *> &out)
{
    out << node;
    for (int i = 0; i < node->childCount(); ++i)
        collect(node->child(i), out);
}

} // namespace

TvxCheckTreeView::TvxCheckTreeView(QWidget *parent) : QTreeWidget(parent), m_delegate(new CheckDelegate(this))
{
    setColumnCount(1);
    setHeaderHidden(true);
    setItemDelegate(m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformRowHeights(true);
}

TvxCheckTreeView::~TvxCheckTreeView() = default;

// ---- settings ---------------------------------------------------------------------------------

void TvxCheckTreeView::setCanDisableNode(bool on)
{
    // Setting the same value does nothing.
    if (m_canDisableNode == on)
        return;
    m_canDisableNode = on;
    // isNodeEnabled reads m_canDisableNode, so every node's flags and background must be applied
    // again.
    for (QTreeWidgetItem *node : nodesInOrder())
        applyEnabled(node);
}

void TvxCheckTreeView::setCanSyncNode(bool on)
{
    if (m_canSyncNode == on)
        return;
    m_canSyncNode = on;
    normalize();
}

void TvxCheckTreeView::setDisableRootCheck(bool on)
{
    if (m_disableRootCheck == on)
        return;
    m_disableRootCheck = on;
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setData(0, Qt::CheckStateRole, on ? QVariant() : QVariant(Qt::Unchecked));
    normalize();
}

// ---- nodes ------------------------------------------------------------------------------------

QTreeWidgetItem *TvxCheckTreeView::addNode(QTreeWidgetItem *parent, int id, const QString &caption)
{
    auto *node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    node->setText(0, caption);
    node->setData(0, IdRole, id);
    applyEnabled(node);
    // A top-level node added while root checks are off gets no box.
    if (hasCheckBox(node))
        node->setData(0, Qt::CheckStateRole, Qt::Unchecked);
    return node;
}

int TvxCheckTreeView::nodeId(const QTreeWidgetItem *node)
{
    // 0 for a null node.
    return node ? node->data(0, IdRole).toInt() : 0;
}

QTreeWidgetItem *TvxCheckTreeView::findNode(int id) const
{
    // The first node in pre-order with that ID; null when none matches.
    for (QTreeWidgetItem *node : nodesInOrder()) {
        if (nodeId(node) == id)
            return node;
    }
    return nullptr;
}

QList<QTreeWidgetItem *> TvxCheckTreeView::nodesInOrder() const
{
    QList<QTreeWidgetItem *> out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        collect(topLevelItem(i), out);
    return out;
}

bool TvxCheckTreeView::hasCheckBox(const QTreeWidgetItem *node) const
{
    // Every node has a box except top-level nodes while m_disableRootCheck is set.
    return node && !(m_disableRootCheck && !node->parent());
}

// ---- states -----------------------------------------------------------------------------------

bool TvxCheckTreeView::hasValidState(const QTreeWidgetItem *node) const
{
    return node && node->data(0, Qt::CheckStateRole).isValid();
}

TvxCheckTreeView::NodeState TvxCheckTreeView::state(const QTreeWidgetItem *node) const
{
    if (!hasValidState(node))
        return Unchecked;
    // Values other than Checked and PartiallyChecked read as Unchecked.
    switch (node->data(0, Qt::CheckStateRole).toInt()) {
    case Qt::Checked:
        return Checked;
    case Qt::PartiallyChecked:
        return Grayed;
    default:
        return Unchecked;
    }
}

void TvxCheckTreeView::store(QTreeWidgetItem *node, NodeState state)
{
    // Box-less nodes are skipped, so a state never creates a box.
    if (hasCheckBox(node))
        node->setData(0, Qt::CheckStateRole, toQt(state));
}

void TvxCheckTreeView::storeDown(QTreeWidgetItem *node, NodeState state)
{
    for (int i = 0; i < node->childCount(); ++i) {
        store(node->child(i), state);
        storeDown(node->child(i), state);
    }
}

TvxCheckTreeView::NodeState TvxCheckTreeView::stateFromChildren(const QTreeWidgetItem *node) const
{
    // A leaf keeps its own state.
    if (node->childCount() == 0)
        return state(node);
    bool anyChecked = false;
    bool anyUnchecked = false;
    for (int i = 0; i < node->childCount(); ++i) {
        switch (state(node->child(i))) {
        case Checked:
            anyChecked = true;
            break;
        case Unchecked:
            anyUnchecked = true;
            break;
        case Grayed:
            // One grayed child is enough; the rest need not be looked at.
            return Grayed;
        }
    }
    // For example, children Checked, Unchecked and Checked give Grayed; all Checked give Checked.
    if (anyChecked && anyUnchecked)
        return Grayed;
    return anyChecked ? Checked : Unchecked;
}

void TvxCheckTreeView::syncUp(QTreeWidgetItem *node)
{
    // The walk stops at the first ancestor without a box.
    for (QTreeWidgetItem *parent = node->parent(); parent && hasCheckBox(parent); parent = parent->parent()) {
        const NodeState computed = stateFromChildren(parent);
        // Once an ancestor already holds the computed state, the ones above it are left as they
        // are.
        if (hasValidState(parent) && state(parent) == computed)
            break;
        store(parent, computed);
    }
}

void TvxCheckTreeView::setState(QTreeWidgetItem *node, NodeState newState)
{
    // Grayed is never set directly; it only results from the children.
    if (!hasCheckBox(node) || newState == Grayed)
        return;
    const NodeState old = state(node);
    if (newState == old)
        return;
    // In one-check mode every other node is cleared first, without stateChanged for them.
    if (m_oneCheck)
        uncheckAll();
    store(node, newState);
    // While an update is open only the node itself changes; with syncing on, endUpdate's normalize
    // later recomputes each parent from its children, overriding a state set on a parent.
    if (!isUpdating() && m_canSyncNode) {
        // A checked or unchecked node passes its state to the whole branch.
        storeDown(node, newState);
        syncUp(node);
    }
    // Emitted during updates as well, with the state the node had before.
    emit stateChanged(node, old, newState);
}

void TvxCheckTreeView::toggle(QTreeWidgetItem *node)
{
    // Disabled nodes and box-less nodes ignore clicks and the space key.
    if (!hasCheckBox(node) || !isNodeEnabled(node))
        return;
    setState(node, state(node) == Checked ? Unchecked : Checked);
}

void TvxCheckTreeView::uncheckAll()
{
    for (QTreeWidgetItem *node : nodesInOrder())
        store(node, Unchecked);
}

TvxCheckTreeView::NodeState TvxCheckTreeView::normalizeBranch(QTreeWidgetItem *node)
{
    // Children first, so a parent is computed from children that are already normalized.
    for (int i = 0; i < node->childCount(); ++i)
        normalizeBranch(node->child(i));
    if (!hasCheckBox(node))
        return Unchecked;
    // With syncing, a parent takes its children's combined state and a leaf without a state
    // becomes Unchecked.
    if (m_canSyncNode) {
        if (node->childCount() > 0)
            store(node, stateFromChildren(node));
        else if (!hasValidState(node))
            store(node, Unchecked);
    } else if (!hasValidState(node) || state(node) == Grayed) {
        store(node, Unchecked);
    }
    return state(node);
}

void TvxCheckTreeView::normalize()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        normalizeBranch(topLevelItem(i));
}

void TvxCheckTreeView::beginUpdate()
{
    ++m_updateDepth;
}

void TvxCheckTreeView::endUpdate()
{
    // An unmatched endUpdate is ignored instead of letting the depth go below zero.
    if (m_updateDepth == 0)
        return;
    // Only the outermost endUpdate normalizes.
    if (--m_updateDepth == 0)
        normalize();
}

QList<QTreeWidgetItem *> TvxCheckTreeView::checkedNodes() const
{
    QList<QTreeWidgetItem *> out;
    for (QTreeWidgetItem *node : nodesInOrder()) {
        if (hasCheckBox(node) && state(node) == Checked)
            out << node;
    }
    return out;
}

QList<int> TvxCheckTreeView::checkedIds() const
{
    QList<int> out;
    for (QTreeWidgetItem *node : checkedNodes())
        out << nodeId(node);
    return out;
}

// ---- disabled nodes ---------------------------------------------------------------------------

bool TvxCheckTreeView::isNodeEnabled(const QTreeWidgetItem *node) const
{
    // The disabled mark counts only while m_canDisableNode is set.
    return node && !(m_canDisableNode && node->data(0, DisabledRole).toBool());
}

void TvxCheckTreeView::setNodeEnabled(QTreeWidgetItem *node, bool enabled)
{
    if (!node)
        return;
    const bool was = isNodeEnabled(node);
    // The mark is stored even while disabling is off, and takes effect once it is switched on.
    node->setData(0, DisabledRole, !enabled);
    applyEnabled(node);
    // The signal is sent only when the effective enabled state changes.
    if (was != isNodeEnabled(node))
        emit nodeEnabledChanged(node, enabled);
}

void TvxCheckTreeView::applyEnabled(QTreeWidgetItem *node)
{
    // The view toggles check boxes itself (Qt's own toggling would bypass the sync rules), so the
    // items are never user-checkable.
    if (isNodeEnabled(node)) {
        node->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // Clearing the role brings back the default background.
        node->setData(0, Qt::BackgroundRole, QVariant());
    } else {
        node->setFlags(Qt::NoItemFlags);
        // A disabled node is painted with the palette's button brush.
        node->setBackground(0, palette().brush(QPalette::Button));
    }
}

// ---- mouse and keyboard -----------------------------------------------------------------------

QRect TvxCheckTreeView::checkRect(const QTreeWidgetItem *node) const
{
    // An empty rectangle contains no point, so box-less nodes never register a hit.
    if (!hasCheckBox(node) || !hasValidState(node))
        return {};
    const QModelIndex index = indexFromItem(node, 0);
    const QRect cell = visualRect(index);
    if (!cell.isValid())
        return {};
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = cell;
    // The delegate's own option setup places the indicator where it is painted.
    static_cast<CheckDelegate *>(m_delegate)->initStyleOption(&option, index);
    return style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, this);
}

QTreeWidgetItem *TvxCheckTreeView::checkHit(const QPoint &pos) const
{
    QTreeWidgetItem *node = itemAt(pos);
    return node && checkRect(node).contains(pos) ? node : nullptr;
}

void TvxCheckTreeView::mousePressEvent(QMouseEvent *event)
{
    // The hit is found before the press is passed on, and the toggle follows the base handler, so
    // the clicked node still becomes current.
    QTreeWidgetItem *hit =
        event->button() == Qt::LeftButton ? checkHit(event->position().toPoint()) : nullptr;
    QTreeWidget::mousePressEvent(event);
    if (hit)
        toggle(hit);
}

void TvxCheckTreeView::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click has already toggled as a press of its own; on the check box
    // the double click must not also fold or unfold the node.
    if (event->button() == Qt::LeftButton && checkHit(event->position().toPoint())) {
        event->accept();
        return;
    }
    QTreeWidget::mouseDoubleClickEvent(event);
}

void TvxCheckTreeView::keyPressEvent(QKeyEvent *event)
{
    // Only a bare space toggles the current node; any other key goes to the base handler.
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier && currentItem()) {
        toggle(currentItem());
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace quorlin
