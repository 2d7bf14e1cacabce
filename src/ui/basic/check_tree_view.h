#pragma once

#include <QList>
#include <QTreeWidget>

class QStyledItemDelegate;

namespace quorlin {

// A tree whose nodes carry a check state: unchecked, checked or grayed (partly checked). Every node
// holds its category ID and caption. The view changes a state itself: a press on the check box (each
// press of a double click counts) or Space on the current node toggles it between unchecked and
// checked; setState() does the same from code.
//
// Settings:
//  - canDisableNode: nodes switched off with setNodeEnabled() cannot be toggled or selected and are
//    drawn gray on the button colour;
//  - canSyncNode: a state is copied down to the whole branch and parents follow their children
//    (checked when all are, unchecked when none is, grayed otherwise);
//  - oneCheck: checking a node unchecks every other one first;
//  - disableRootCheck: top-level nodes have no check box.
// The category chooser uses none of them: every node is checked on its own and several may be.
class TvxCheckTreeView : public QTreeWidget
{
    Q_OBJECT
public:
    enum NodeState { Unchecked = 0, Checked = 1, Grayed = 2 };
    Q_ENUM(NodeState)

    explicit TvxCheckTreeView(QWidget *parent = nullptr);
    ~TvxCheckTreeView() override;

    bool canDisableNode() const { return m_canDisableNode; }
    void setCanDisableNode(bool on);
    bool canSyncNode() const { return m_canSyncNode; }
    // Switching syncing on or off normalises the states.
    void setCanSyncNode(bool on);
    bool oneCheck() const { return m_oneCheck; }
    void setOneCheck(bool on) { m_oneCheck = on; }
    bool disableRootCheck() const { return m_disableRootCheck; }
    void setDisableRootCheck(bool on);

    // Appends a node (unchecked) under `parent`, or as a top-level node when it is null.
    QTreeWidgetItem *addNode(QTreeWidgetItem *parent, int id, const QString &caption);
    static int nodeId(const QTreeWidgetItem *node);
    // The first node with this ID in tree order, or nullptr.
    QTreeWidgetItem *findNode(int id) const;
    // Every node, depth first, siblings in order.
    QList<QTreeWidgetItem *> nodesInOrder() const;

    // A node without a valid state counts as unchecked.
    NodeState state(const QTreeWidgetItem *node) const;
    bool hasValidState(const QTreeWidgetItem *node) const;
    // Stores a new state: the same state, Grayed (which only syncing gives) and nodes without a check
    // box change nothing. With oneCheck every node is unchecked first; with canSyncNode (and no update
    // block open) the branch and the parents follow. stateChanged() is raised last.
    void setState(QTreeWidgetItem *node, NodeState state);
    // What a click does: checked becomes unchecked, anything else checked. Disabled nodes stay.
    void toggle(QTreeWidgetItem *node);
    // Every node unchecked at once, without events or syncing.
    void uncheckAll();
    // After loading: with syncing, every node with children takes the state its children give and
    // childless nodes without a valid state become unchecked; without, grayed and invalid nodes
    // become unchecked.
    void normalize();

    // Update blocks (nestable) suspend syncing; the outermost end normalises.
    void beginUpdate();
    void endUpdate();
    bool isUpdating() const { return m_updateDepth > 0; }

    // Effective only with canDisableNode.
    void setNodeEnabled(QTreeWidgetItem *node, bool enabled);
    bool isNodeEnabled(const QTreeWidgetItem *node) const;

    // The checked nodes and their IDs, in tree order.
    QList<QTreeWidgetItem *> checkedNodes() const;
    QList<int> checkedIds() const;

    // Where the node's check box is drawn (viewport coordinates); empty when it has none.
    QRect checkRect(const QTreeWidgetItem *node) const;

signals:
    // OnStateChange: the node whose state was set, with its old and new state.
    void stateChanged(QTreeWidgetItem *node, int oldState, int newState);
    // OnNodeEnabledChange
    void nodeEnabledChanged(QTreeWidgetItem *node, bool enabled);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool hasCheckBox(const QTreeWidgetItem *node) const;
    void store(QTreeWidgetItem *node, NodeState state);
    void storeDown(QTreeWidgetItem *node, NodeState state);
    void syncUp(QTreeWidgetItem *node);
    NodeState stateFromChildren(const QTreeWidgetItem *node) const;
    NodeState normalizeBranch(QTreeWidgetItem *node);
    void applyEnabled(QTreeWidgetItem *node);
    QTreeWidgetItem *checkHit(const QPoint &pos) const;

    QStyledItemDelegate *m_delegate;
    bool m_canDisableNode = false;
    bool m_canSyncNode = false;
    bool m_oneCheck = false;
    bool m_disableRootCheck = false;
    int m_updateDepth = 0;
};

} // namespace quorlin
