#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;

// The category tree (PRODSORT: ID chosen by the program, PID the parent or 0, Caption, SortOrder among
// siblings). Products are filed in any number of categories through PRODRECORD; a category lists the
// products filed in it or anywhere below it. The root is no row: it is the fixed node with ID 0
// ("所有记录" beside the product list and stock on hand, "总目录" in the chooser).

inline constexpr int RootSortID = 0;

namespace sorttexts {
inline constexpr auto ListRootCaption = "所有记录";
inline constexpr auto ChooserRootCaption = "总目录";
inline constexpr auto NothingFocused = "当前没有选中任何分组";
inline constexpr auto FixedNode = "不能对固定的组进行操作!";
inline constexpr auto DeleteFixedNode = "禁止删除默认的分组";
inline constexpr auto DeleteRoot = "禁止删除根节点！";
inline constexpr auto MoveQuestion = "您确认要移动目录吗？";
inline constexpr auto MoveIntoOwnBranch = "不能把分组移动到它自己或它的下级分组中!";
inline constexpr auto ChooserRootChecked = "请不要选择总目录";
inline constexpr auto MoveProductsQuestion = "您确认要把当前选中的记录移动到此目录下吗？";
inline constexpr auto NamePrompt = "请输入正确的内容：";
} // namespace sorttexts

// The question before a category and its branch are deleted: 你确认要删除"caption"吗?
QString DeleteSortQuestion(const QString &caption);

// One node of the tree as the windows show it.
struct CategoryNode
{
    int id = RootSortID;
    int pid = 0;
    QString caption;
    int sortOrder = 0;
    // The products the list shows when the node is focused: the distinct products filed in the node
    // or anywhere below it; for the root every product.
    int productCount = 0;
    QList<CategoryNode> children;

    bool isRoot() const { return id == RootSortID; }
    // The caption, or "caption (count)" when the count is not 0.
    QString displayText() const;
    // The node with this ID in this branch, or nullptr.
    const CategoryNode *find(int nodeId) const;
    // The IDs of every node below this one, depth first, siblings in order.
    QList<int> descendantIds() const;
};

// The whole tree under a root with the given caption, read with one query (and, with counts, one more)
// and built in memory; siblings in SortOrder order. Rows whose parent chain does not reach the root are
// not shown. Safe to run on a worker thread with a connection of its own. Throws DbError.
CategoryNode LoadCategoryTree(Connection &book,
                              const QString &rootCaption = QString::fromUtf8(sorttexts::ListRootCaption),
                              bool withCounts = true);

// The next free category ID: one more than the largest, never below 1. Throws DbError.
int NextSortID(Connection &book);

// Adds a category beside `focusedId` (under the same parent; focused root or top-level node: a
// top-level category) or under `parentId`, with its new ID as SortOrder, so it stands last among its
// siblings. A blank caption adds nothing and gives 0. An unknown focused or parent node is refused
// (Refusal with sorttexts::NothingFocused). Returns the new ID. Throws DbError.
int AddSortSibling(Connection &book, int focusedId, const QString &caption);
int AddSortChild(Connection &book, int parentId, const QString &caption);

// Renames a category and rewrites the category text (SortView) of the products filed in it. A blank
// caption or the root changes nothing. False when nothing was renamed. Throws DbError.
bool RenameSort(Connection &book, int id, const QString &caption);

enum class SortDirection { Up, Down };

// Swaps the category with its previous (Up) or next (Down) sibling by exchanging SortOrder. False, and
// nothing changed, when there is no such sibling. Throws DbError.
bool MoveSortUpDown(Connection &book, int id, SortDirection direction);

// Files the category `movedId` under `targetId` as its last child. Dropping a node onto itself does
// nothing (false); the root on either side is refused (Refusal, sorttexts::FixedNode), and so is a
// target inside the moved node's own branch (sorttexts::MoveIntoOwnBranch), which would cut the branch
// off the tree. Throws DbError.
bool MoveSortUnder(Connection &book, int targetId, int movedId);

// Deletes the category, everything below it and their filings (PRODRECORD), and rewrites the category
// text of the products that were filed there; the products themselves stay. Returns the deleted IDs.
// The root is refused (Refusal, sorttexts::DeleteRoot). Throws DbError.
QList<int> DeleteSortTree(Connection &book, int id);

// The categories below `id`, depth first, siblings in order. Throws DbError.
QList<int> CollectSortDescendants(Connection &book, int id);

// The filings of one category itself (not of those below it). Throws DbError.
int CountSortProducts(Connection &book, int id);

// The category text of a product: the captions of the categories among `ids` in tree order, joined
// with "/". IDs not in the tree are left out.
QString SortViewText(const CategoryNode &tree, const QStringList &ids);

// The categories a category text names (captions joined with "/", as SortViewText writes them). Each
// trimmed name (blank ones passed over) is the first category of that caption in tree order; `ids` are
// in the order named, `unknown` the names no category has; each only once.
struct NamedSorts
{
    QStringList ids;
    QStringList unknown;
};
NamedSorts SortsNamedIn(const CategoryNode &tree, const QString &text);

// Rewrites SortView of the products from their filings. Throws DbError.
void RefreshSortViews(Connection &book, const QStringList &productIds);

// The chooser (分组选择): the nodes checked when it opens: `chosenSortIds` when not empty, else the
// product's own categories. Throws DbError.
QList<int> InitialSortChecks(Connection &book, const QStringList &chosenSortIds, const QString &productId);

// What the chooser's "确认" gives: the checked IDs in tree order (decimal text, the new ChosenSortIDs)
// and their captions joined with "/". Checking the root is refused (Refusal, sorttexts::ChooserRootChecked).
struct SortChoice
{
    QStringList ids;
    QString text;
};
SortChoice ConfirmSortChoice(const CategoryNode &tree, const QList<int> &checkedIds);

} // namespace quorlin
