/*
 * Reads the PRODSORT category table into memory and keeps it consistent when categories are added,
 * renamed, reordered, moved or deleted. readSortRows loads every row in one query into a SortRows
 * index, which has the children of each parent and the parent of each ID. buildChildren turns that
 * index into a CategoryNode tree hanging from the root, and the move and delete operations use the
 * same index to find branches and loops. Product counts come from one more pass over PRODRECORD
 * that numbers products and merges ascending lists from the leaves up. Writes run inside a
 * Transaction; where captions or filings change, RefreshSortViews rewrites the SortView text of
 * each affected product before the commit.
 */
#include "categories.h"

#include "data/connection.h"
#include "data/refusal.h"
#include "data/transaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <iterator>

namespace quorlin {

namespace {

// One PRODSORT row, with a NULL PID or SortOrder already turned into 0 by the query.
struct SortRow
{
    // Unique per row (NextSortID hands them out); 0 is reserved for the root, which has no row.
    int id = 0;
    int pid = 0;
    QString caption;
    int sortOrder = 0;
};

// Every category, grouped by parent, siblings in SortOrder order: one read serves the tree, the
// branch of a node and the checks of a move.
struct SortRows
{
    // Rows keyed by parent ID (0 for top-level). Rows are appended in the order the query returns
    // them, so each list is already sorted by SortOrder, then ID.
    QHash<int, QList<SortRow>> byParent;
    // Parent of each category. Its keys are exactly the IDs present in the table, which is what
    // contains() tests.
    QHash<int, int> parentOf;

    // True for any ID that has a row; the root (0) is not one.
    bool contains(int id) const { return parentOf.contains(id); }

    // The IDs below `id`, depth first. A damaged table with a loop in it cannot make this run forever.
    QList<int> branch(int id) const
    {
        QList<int> out;
        // The start ID is marked as seen up front, so a damaged child row that points back to it
        // is not listed.
        QSet<int> seen{id};
        collect(id, out, seen);
        return out;
    }

    // True when `id` lies in the branch of `top` (or is `top`), walking up the parents.
    bool isInBranch(int id, int top) const
    {
        QSet<int> seen;
        int current = id;
        // The walk stops at the root or at a node already visited, so a parent loop that never
        // meets `top` ends with false. For top 5 and a chain 9→7→5 the walk returns true at 5; for
        // a chain 9→7→9 it returns false when 9 comes round again.
        while (current != RootSortID && !seen.contains(current)) {
            if (current == top)
                return true;
            seen.insert(current);
            const auto it = parentOf.constFind(current);
            // An ID with no row, such as a parent that was deleted, ends the walk: the chain
            // cannot reach `top`.
            if (it == parentOf.constEnd())
                return false;
            current = it.value();
        }
        return false;
    }

private:
    // Pre-order recursion: each child is added before its own children, so parents always come
    // ahead of their descendants in the list.
    void collect(int id, QList<int> &out, QSet<int> &seen) const
    {
        for (const SortRow &row : byParent.value(id)) {
            // The seen set is shared by the whole walk, so each ID is listed at most once and the
            // recursion cannot go round a loop.
            if (seen.contains(row.id))
                continue;
            seen.insert(row.id);
            out << row.id;
            collect(row.id, out, seen);
        }
    }
};

SortRows readSortRows(Connection &book)
{
    // ID as the second sort key gives equal SortOrders a fixed order, which the tree,
    // MoveSortUpDown and the move checks all rely on.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID, COALESCE(PID, 0), Caption, COALESCE(SortOrder, 0) "
                                           "FROM PRODSORT ORDER BY SortOrder, ID"));
    SortRows rows;
    while (q.next()) {
        SortRow row{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt()};
        rows.parentOf.insert(row.id, row.pid);
        rows.byParent[row.pid].append(row);
    }
    return rows;
}

// Starts from node.id, which is 0 for the root, so rows with PID 0 become top-level nodes. A row
// whose parent is missing, or whose chain of parents never reaches 0, is never visited and does
// not appear in the tree.
void buildChildren(CategoryNode &node, const SortRows &rows, QSet<int> &placed)
{
    for (const SortRow &row : rows.byParent.value(node.id)) {
        // A row with ID 0 would duplicate the root. `placed` lets each ID be attached at most
        // once, whatever the rows hold, so the recursion cannot visit a node twice.
        if (row.id == RootSortID || placed.contains(row.id))
            continue;
        placed.insert(row.id);
        CategoryNode child;
        child.id = row.id;
        child.pid = row.pid;
        child.caption = row.caption;
        child.sortOrder = row.sortOrder;
        // The child is filled in completely before it is moved into the parent's list.
        buildChildren(child, rows, placed);
        node.children.append(std::move(child));
    }
}

// The products filed in a category, as ascending product numbers without repeats.
using FiledProducts = QHash<int, QList<int>>;

// Distinct products of each branch, merged from the leaves up.
QList<int> countBranch(CategoryNode &node, FiledProducts &filed)
{
    // take() removes the node's own list from `filed` as the tree is walked; a category with no
    // filings gets an empty list. set_union needs ascending inputs and keeps a single copy of any
    // value present in both. For example, a node with {1,4} and a child with {2,4} merge to
    // {1,2,4}, giving a count of 3.
    QList<int> products = filed.take(node.id);
    for (CategoryNode &child : node.children) {
        const QList<int> below = countBranch(child, filed);
        // An empty branch below adds nothing, so the merge and its allocation are skipped.
        if (below.isEmpty())
            continue;
        QList<int> merged;
        merged.reserve(products.size() + below.size());
        std::set_union(products.cbegin(), products.cend(), below.cbegin(), below.cend(),
                       std::back_inserter(merged));
        products = std::move(merged);
    }
    node.productCount = int(products.size());
    return products;
}

void fillCounts(Connection &book, CategoryNode &root)
{
    // The root's count is every product, filed or not, rather than a merge of its children.
    root.productCount = book.scalar(QStringLiteral("SELECT count(*) FROM PRODUCT")).toInt();
    // In product order, which the index on the filings' product gives without sorting: each product's
    // filings come together, so products are numbered by comparing each ID with the one before it
    // (no table of 100,000 IDs), and every category's list comes out ascending for the merges above.
    QSqlQuery q = book.exec(QStringLiteral("SELECT PR.ProdSortID, PR.ProductID FROM PRODRECORD AS PR, "
                                           "PRODUCT AS P WHERE P.ID = PR.ProductID ORDER BY PR.ProductID"));
    FiledProducts filed;
    QString previous;
    // -1 means no product has been seen yet, so the first row gets number 0. The numbers only need
    // to be equal for equal IDs and to rise in query order. For example, the IDs A, A, B are
    // numbered 0, 0, 1.
    int product = -1;
    while (q.next()) {
        const QString id = q.value(1).toString();
        if (product < 0 || id != previous) {
            ++product;
            previous = id;
        }
        // operator[] creates an empty list the first time a category appears.
        QList<int> &products = filed[q.value(0).toInt()];
        // A product filed twice in one category counts once.
        if (products.isEmpty() || products.constLast() != product)
            products.append(product);
    }
    // Only the tree under the root is walked, so filings of categories that are not in the tree
    // stay in `filed` and are counted nowhere.
    for (CategoryNode &child : root.children)
        countBranch(child, filed);
}

// Pre-order walk over the root's descendants, so the captions come out in tree order, not in the
// order of `ids`. The root itself is never tested.
void appendCaptions(const CategoryNode &node, const QSet<int> &ids, QStringList &captions)
{
    for (const CategoryNode &child : node.children) {
        if (ids.contains(child.id))
            captions << child.caption;
        appendCaptions(child, ids, captions);
    }
}

// Same walk as appendCaptions, collecting the ID text and the caption of each matching node side
// by side.
void appendCheckedIds(const CategoryNode &node, const QSet<int> &ids, QStringList &out, QStringList &captions)
{
    for (const CategoryNode &child : node.children) {
        if (ids.contains(child.id)) {
            out << QString::number(child.id);
            captions << child.caption;
        }
        appendCheckedIds(child, ids, out, captions);
    }
}

// Depth-first, pre-order; the first match wins. Node captions are trimmed before the comparison,
// but `caption` is compared as given. The root is skipped.
const CategoryNode *firstWithCaption(const CategoryNode &node, const QString &caption)
{
    for (const CategoryNode &child : node.children) {
        if (child.caption.trimmed() == caption)
            return &child;
        if (const CategoryNode *below = firstWithCaption(child, caption))
            return below;
    }
    return nullptr;
}

// After trimming, entries that do not parse as integers are dropped, and repeated IDs collapse
// into one.
QSet<int> idSet(const QStringList &ids)
{
    QSet<int> set;
    for (const QString &text : ids) {
        bool ok = false;
        const int id = text.trimmed().toInt(&ok);
        if (ok)
            set.insert(id);
    }
    return set;
}

// The messages are the UTF-8 sorttexts constants, so they are decoded with fromUtf8.
Refusal refusal(const char *message, RefusalReason reason = RefusalReason::Invalid)
{
    return Refusal(reason, QString::fromUtf8(message));
}

int insertSort(Connection &book, int parentId, const QString &caption)
{
    // NextSortID reads max(ID) inside the caller's transaction, and the new ID is also written as
    // the row's SortOrder.
    const int id = NextSortID(book);
    book.exec(QStringLiteral("INSERT INTO PRODSORT (SortOrder,ID,PID,Caption) VALUES(?,?,?,?)"),
              {id, id, parentId, caption});
    return id;
}

// Returns product IDs as text, in first-seen order across the categories, each once.
QStringList productsFiledIn(Connection &book, const QList<int> &sortIds)
{
    QStringList products;
    QSet<QString> seen;
    for (int id : sortIds) {
        QSqlQuery &q = book.execCached(
            QStringLiteral("SELECT DISTINCT ProductID FROM PRODRECORD WHERE ProdSortID = ?"), {id});
        while (q.next()) {
            const QString product = q.value(0).toString();
            if (!seen.contains(product)) {
                seen.insert(product);
                products << product;
            }
        }
        // finish() releases the result set before the cached statement runs again for the next
        // category.
        q.finish();
    }
    return products;
}

} // namespace

QString DeleteSortQuestion(const QString &caption)
{
    return QStringLiteral("你确认要删除\"%1\"吗?").arg(caption);
}

QString CategoryNode::displayText() const
{
    // For example, caption "Shoes" with a count of 12 gives "Shoes (12)"; with a count of 0 it
    // gives just "Shoes".
    return productCount != 0 ? QStringLiteral("%1 (%2)").arg(caption, QString::number(productCount))
                             : caption;
}

// Tests this node first, then each child's branch depth first; called on the root, find(0) returns
// the root itself.
const CategoryNode *CategoryNode::find(int nodeId) const
{
    if (id == nodeId)
        return this;
    for (const CategoryNode &child : children)
        if (const CategoryNode *found = child.find(nodeId))
            return found;
    return nullptr;
}

// Works on the built tree, so unlike SortRows::branch it never sees rows the tree left out.
QList<int> CategoryNode::descendantIds() const
{
    QList<int> ids;
    for (const CategoryNode &child : children) {
        ids << child.id;
        ids << child.descendantIds();
    }
    return ids;
}

CategoryNode LoadCategoryTree(Connection &book, const QString &rootCaption, bool withCounts)
{
    const SortRows rows = readSortRows(book);
    // The root keeps the default ID 0 and has no row behind it.
    CategoryNode root;
    root.caption = rootCaption;
    QSet<int> placed;
    buildChildren(root, rows, placed);
    // RefreshSortViews passes false, because it only needs the captions and can skip the second
    // query.
    if (withCounts)
        fillCounts(book, root);
    return root;
}

int NextSortID(Connection &book)
{
    // max(ID) over an empty table is NULL, which toInt() turns into 0, so the first category gets
    // ID 1. std::max keeps the result at 1 or above.
    const int largest = book.scalar(QStringLiteral("SELECT max(ID) FROM PRODSORT")).toInt();
    return std::max(largest + 1, 1);
}

int AddSortSibling(Connection &book, int focusedId, const QString &caption)
{
    // A blank caption returns 0 before any transaction or query.
    if (caption.trimmed().isEmpty())
        return 0;
    Transaction t(book);
    int parentId = RootSortID;
    // With the root focused, the parent stays 0 and the new category is top-level. Otherwise the
    // new category takes the focused node's parent.
    if (focusedId != RootSortID) {
        QSqlQuery q =
            book.exec(QStringLiteral("SELECT COALESCE(PID, 0) FROM PRODSORT WHERE ID = ?"), {focusedId});
        // The exception leaves `t` uncommitted, and nothing has been inserted yet.
        if (!q.next())
            throw refusal(sorttexts::NothingFocused, RefusalReason::Missing);
        parentId = q.value(0).toInt();
    }
    const int id = insertSort(book, parentId, caption);
    t.commit();
    return id;
}

int AddSortChild(Connection &book, int parentId, const QString &caption)
{
    if (caption.trimmed().isEmpty())
        return 0;
    Transaction t(book);
    // The root has no row, so it is the only parent that is not looked up.
    if (parentId != RootSortID &&
        book.isEmpty(QStringLiteral("SELECT ID FROM PRODSORT WHERE ID = ?"), {parentId}))
        throw refusal(sorttexts::NothingFocused, RefusalReason::Missing);
    const int id = insertSort(book, parentId, caption);
    t.commit();
    return id;
}

bool RenameSort(Connection &book, int id, const QString &caption)
{
    // The root has no row to update, so it is refused before any query.
    if (id == RootSortID || caption.trimmed().isEmpty())
        return false;
    Transaction t(book);
    QSqlQuery q = book.exec(QStringLiteral("UPDATE PRODSORT SET Caption = ? WHERE ID = ?"), {caption, id});
    // No row matched the ID: the method returns false without committing and without rewriting any
    // text.
    if (q.numRowsAffected() <= 0)
        return false;
    // SortView texts are built from captions, so the products filed in the renamed category must
    // be rewritten before the commit.
    RefreshSortViews(book, productsFiledIn(book, {id}));
    t.commit();
    return true;
}

bool MoveSortUpDown(Connection &book, int id, SortDirection direction)
{
    Transaction t(book);
    QSqlQuery parent = book.exec(QStringLiteral("SELECT COALESCE(PID, 0) FROM PRODSORT WHERE ID = ?"), {id});
    if (!parent.next())
        return false;
    const int pid = parent.value(0).toInt();
    // finish() frees this result before the sibling query runs on the same connection.
    parent.finish();

    // The siblings come in the order the tree shows them; COALESCE lets a NULL parent match 0.
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID, COALESCE(SortOrder, 0) FROM PRODSORT "
                                           "WHERE COALESCE(PID, 0) = ? ORDER BY SortOrder, ID"),
                            {pid});
    QList<QPair<int, int>> siblings;
    while (q.next())
        siblings.append({q.value(0).toInt(), q.value(1).toInt()});
    q.finish();

    const auto at =
        std::find_if(siblings.begin(), siblings.end(), [id](const auto &s) { return s.first == id; });
    const qsizetype index = at - siblings.begin();
    // Up from the first sibling gives -1 and Down from the last gives size(); both are refused
    // with nothing written.
    const qsizetype other = direction == SortDirection::Up ? index - 1 : index + 1;
    if (other < 0 || other >= siblings.size())
        return false;

    // Siblings sharing a SortOrder would not change places by a swap: number them apart first.
    const QString update = QStringLiteral("UPDATE PRODSORT SET SortOrder = ? WHERE ID = ?");
    bool distinct = true;
    // The list is sorted by SortOrder, so any tie shows up as two equal neighbours.
    for (qsizetype i = 1; i < siblings.size(); ++i)
        distinct = distinct && siblings[i].second != siblings[i - 1].second;
    if (!distinct) {
        // The siblings are renumbered 1..n in their current order. For example, orders 5, 5, 7
        // become 1, 2, 3; moving the second one Up then writes 1 to it and 2 to the first.
        for (qsizetype i = 0; i < siblings.size(); ++i) {
            siblings[i].second = int(i + 1);
            book.exec(update, {siblings[i].second, siblings[i].first});
        }
    }
    // Each sibling takes the other's SortOrder. The values come from the list, which holds the
    // renumbered values whenever renumbering happened.
    book.exec(update, {siblings[other].second, siblings[index].first});
    book.exec(update, {siblings[index].second, siblings[other].first});
    t.commit();
    return true;
}

bool MoveSortUnder(Connection &book, int targetId, int movedId)
{
    // Dropping a node on itself is answered before the root check, so dropping the root on itself
    // also gives false.
    if (targetId == movedId)
        return false;
    if (targetId == RootSortID || movedId == RootSortID)
        throw refusal(sorttexts::FixedNode);
    Transaction t(book);
    // The rows are read inside the transaction, so the checks below and the update see the same
    // table.
    const SortRows rows = readSortRows(book);
    if (!rows.contains(movedId) || !rows.contains(targetId))
        return false;
    // Walking up from the target meets movedId exactly when the target is movedId itself or lies
    // below it.
    if (rows.isInBranch(targetId, movedId))
        throw refusal(sorttexts::MoveIntoOwnBranch);
    // It goes last among its new siblings, where the tree shows it after the drop; an only child keeps
    // the SortOrder it has.
    int sortOrder = 0;
    // Starts from the moved node's own SortOrder, which is kept when the target has no other
    // children.
    for (const SortRow &row : rows.byParent.value(rows.parentOf.value(movedId)))
        if (row.id == movedId)
            sortOrder = row.sortOrder;
    bool first = true;
    for (const SortRow &row : rows.byParent.value(targetId)) {
        if (row.id == movedId)
            continue;
        // The first other child replaces the node's own order; after that the largest order plus
        // one wins. For example, siblings with 3 and 8 give 9.
        sortOrder = first ? row.sortOrder + 1 : std::max(sortOrder, row.sortOrder + 1);
        first = false;
    }
    book.exec(QStringLiteral("UPDATE PRODSORT SET PID = ?, SortOrder = ? WHERE ID = ?"),
              {targetId, sortOrder, movedId});
    t.commit();
    return true;
}

QList<int> DeleteSortTree(Connection &book, int id)
{
    // The root has no row, and deleting it would empty the tree.
    if (id == RootSortID)
        throw refusal(sorttexts::DeleteRoot);
    Transaction t(book);
    const SortRows rows = readSortRows(book);
    if (!rows.contains(id))
        return {};
    // The node comes first, then its descendants depth first.
    QList<int> doomed{id};
    doomed << rows.branch(id);
    // The affected products must be collected before their filings are deleted, because afterwards
    // no filing links them to these categories.
    const QStringList products = productsFiledIn(book, doomed);
    for (int sortId : doomed) {
        // Each category's filings go before its row; execCached reuses the same two statements for
        // every ID.
        book.execCached(QStringLiteral("DELETE FROM PRODRECORD WHERE ProdSortID = ?"), {sortId});
        book.execCached(QStringLiteral("DELETE FROM PRODSORT WHERE ID = ?"), {sortId});
    }
    // RefreshSortViews loads the tree again after the deletes, so the deleted captions drop out of
    // the rewritten texts.
    RefreshSortViews(book, products);
    t.commit();
    return doomed;
}

QList<int> CollectSortDescendants(Connection &book, int id)
{
    // Reads the whole table; the ID itself is not in the result, and an unknown ID gives an empty
    // list.
    return readSortRows(book).branch(id);
}

int CountSortProducts(Connection &book, int id)
{
    // Counts filing rows, so a product filed twice in this category counts twice here, unlike
    // productCount.
    return book
        .scalar(QStringLiteral("SELECT count(*) AS xcount FROM PRODRECORD WHERE (ProdSortID = ?)"), {id})
        .toInt();
}

QString SortViewText(const CategoryNode &tree, const QStringList &ids)
{
    QStringList captions;
    // For example, ids {"7","3"} where 3 comes before 7 in the tree give "caption of 3/caption of
    // 7". Non-numeric entries are dropped.
    appendCaptions(tree, idSet(ids), captions);
    return captions.join(QLatin1Char('/'));
}

NamedSorts SortsNamedIn(const CategoryNode &tree, const QString &text)
{
    NamedSorts named;
    // For example, "A/ /B/A/X", where no category is called X, gives the IDs of A and B once each
    // and unknown ["X"].
    for (const QString &part : text.split(QLatin1Char('/'))) {
        const QString name = part.trimmed();
        if (name.isEmpty())
            continue;
        if (const CategoryNode *node = firstWithCaption(tree, name)) {
            const QString id = QString::number(node->id);
            if (!named.ids.contains(id))
                named.ids << id;
        } else if (!named.unknown.contains(name)) {
            named.unknown << name;
        }
    }
    return named;
}

void RefreshSortViews(Connection &book, const QStringList &productIds)
{
    // An empty list returns before any transaction or tree read.
    if (productIds.isEmpty())
        return;
    Transaction t(book);
    // The tree is read once, without counts, and reused for every product.
    const CategoryNode tree = LoadCategoryTree(book, {}, false);
    for (const QString &product : productIds) {
        QStringList ids;
        QSqlQuery &q = book.execCached(
            QStringLiteral("SELECT ProdSortID FROM PRODRECORD WHERE ProductID = ?"), {product});
        // A product with no filings gets an empty text, since joining no captions gives "".
        while (q.next())
            ids << q.value(0).toString();
        q.finish();
        book.execCached(QStringLiteral("UPDATE PRODUCT SET SortView = ? WHERE ID = ?"),
                        {SortViewText(tree, ids), product});
    }
    t.commit();
}

QList<int> InitialSortChecks(Connection &book, const QStringList &chosenSortIds, const QString &productId)
{
    // The chosen IDs, when there are any, replace the product's stored filings entirely.
    QStringList ids = chosenSortIds;
    if (ids.isEmpty()) {
        QSqlQuery q = book.exec(
            QStringLiteral("SELECT PRODRECORD.ProdSortID FROM PRODRECORD WHERE PRODRECORD.ProductID = ?"),
            {productId});
        while (q.next())
            ids << q.value(0).toString();
    }
    QList<int> checks;
    for (int id : idSet(ids))
        checks << id;
    // Iterating a QSet gives no fixed order, so the checks are sorted into ascending IDs.
    std::sort(checks.begin(), checks.end());
    return checks;
}

SortChoice ConfirmSortChoice(const CategoryNode &tree, const QList<int> &checkedIds)
{
    // Checked before the walk because appendCheckedIds never visits the root and would silently
    // drop it.
    if (checkedIds.contains(RootSortID))
        throw refusal(sorttexts::ChooserRootChecked);
    SortChoice choice;
    QStringList captions;
    // IDs not found in the tree are dropped; the rest come back in tree order.
    appendCheckedIds(tree, QSet<int>(checkedIds.begin(), checkedIds.end()), choice.ids, captions);
    choice.text = captions.join(QLatin1Char('/'));
    return choice;
}

} // namespace quorlin
