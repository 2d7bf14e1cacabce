#pragma once

#include "basic/categories.h"

#include <QSet>
#include <QString>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QToolBar;

namespace quorlin {

class Interaction;
class Session;

// The tree of the category pane: one item per category with its ID, the fixed root first. Category
// nodes can be dragged onto other nodes, and product rows dragged from a list can be dropped onto a
// node; the tree itself never moves an item, it only reports the drop (the pane decides).
class CategoryTreeWidget : public QTreeWidget
{
    Q_OBJECT
public:
    explicit CategoryTreeWidget(QWidget *parent = nullptr);

    // What a drag carries: a category node (its ID as text) or product rows (their IDs, one a line).
    static QString categoryMimeType();
    static QString productMimeType();
    static QMimeData *productMimeData(const QStringList &productIds);

    // Item data role of the category ID.
    static constexpr int IdRole = Qt::UserRole + 1;

    // Widgets whose drags bring product rows (the list's table view), whatever mime data they carry.
    void addProductDragSource(QWidget *source) { m_productSources.insert(source); }
    // Off: nothing can be dragged or dropped (a read-only tree).
    void setDropsAllowed(bool allowed);

signals:
    void nodeDropped(int movedId, int targetId);
    void productsDropped(int targetId);

protected:
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QList<QTreeWidgetItem *> &items) const override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    enum class DropKind { None, Node, Products };
    DropKind kindOf(const QDropEvent *event) const;

    QSet<QWidget *> m_productSources;
};

// The category pane of the product list (and, read-only, of the other windows that filter by
// category): a small toolbar with the category actions, the tree under its fixed root "所有记录", and
// the same actions in the tree's pop-up menu. Each node shows its caption and, when not 0, the number
// of products its branch lists: "服装 (12)".
//
// The tree is read with one query (and one more for the counts), on the user-interface thread: that is
// a few milliseconds even for thousands of categories, so there is no worker thread to wait for.
//
// Actions (object names, captions and rights tags, producttags): actSortAddNew "添加分组" 1100, actSortAddSub
// "添加子分组" 1101, actSortDel "删除分组" 1102, actSortEdit "编辑分组" 1103, actSortUp "向上移动" 1104,
// actSortDown "向下移动" 1105, actSortRefresh "刷新分组" 1106. Each asks the operator's right first; a
// category dragged onto another asks both move rights (1104, 1105), products dropped onto a category
// ask 1103. The slots below are the actions without that check, for the window's own use.
// Every change is read back from the database, so the tree always shows the stored order.
class CategoryTreePanel : public QWidget
{
    Q_OBJECT
public:
    CategoryTreePanel(Session &session, Interaction &ui, QWidget *parent = nullptr);

    CategoryTreeWidget *tree() const { return m_tree; }
    QToolBar *toolBar() const { return m_toolBar; }
    QAction *action(const QString &name) const;
    QMenu *popupMenu() const { return m_popup; }

    // Read-only: no toolbar, no editing actions, nothing dragged or dropped; 刷新分组 stays.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }

    // The tree as last read.
    const CategoryNode &categories() const { return m_root; }
    // The focused node's ID, -1 when none is focused.
    int currentId() const;
    // The focused node's caption (without its count), empty when none.
    QString currentCaption() const;
    QString captionOf(int id) const;
    // The text the node shows, empty when there is no such node.
    QString nodeText(int id) const;
    QTreeWidgetItem *itemOf(int id) const;
    // Focuses a node; `announce` false: categoryFocused is not emitted. False when there is no such node.
    bool setCurrentId(int id, bool announce = true);

public slots:
    // Reads the tree again, keeping the focused node and the open branches. When the focused node is
    // gone its nearest remaining ancestor is focused and announced. A database error is shown and
    // leaves the tree as it was.
    void reload();
    // The category actions.
    void addSibling();
    void addChild();
    void renameCurrent();
    void deleteCurrent();
    void moveUp();
    void moveDown();
    // Drops a category onto another: questions, then the category is filed under the target.
    void moveNode(int movedId, int targetId);

signals:
    // The user (or setCurrentId) focused a node.
    void categoryFocused(int id);
    // Product rows were dropped onto a node.
    void productsDropped(int id);
    // Categories were added, deleted, renamed or moved (product texts and filings may have changed).
    void categoriesChanged();

private:
    // 添加分组 (beside the focused category) and 添加子分组 (under it).
    void addCategory(bool asChild);
    void fill(const CategoryNode &root);
    QTreeWidgetItem *makeItem(const CategoryNode &node);
    // The focused node, or null after "当前没有选中任何分组" was shown.
    QTreeWidgetItem *focusedOrWarn();
    std::optional<QString> askName(const QString &initial);
    void moveFocused(SortDirection direction);
    // The rights check of the action with this tag; a refusal is shown.
    bool guard(int tag);
    // Runs a change; errors and refusals are shown. True when it ran through.
    bool runChange(const std::function<void()> &change);
    void showPopup(const QPoint &pos);

    Session &m_session;
    Interaction &m_ui;
    QToolBar *m_toolBar;
    CategoryTreeWidget *m_tree;
    QMenu *m_popup;
    CategoryNode m_root;
    bool m_editable = true;
    bool m_filling = false;
};

} // namespace quorlin
