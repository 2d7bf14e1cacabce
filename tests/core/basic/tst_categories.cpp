// The category tree: numbering, adding, renaming, reordering, moving (never into its own branch),
// deleting a branch with its filings, the tree read in one go with its product counts, and the chooser.
#include "book_fixture.h"

#include "basic/categories.h"
#include "basic/products.h"
#include "data/connection.h"
#include "data/refusal.h"

#include <QSqlQuery>
#include <QTest>

#include <functional>

using namespace quorlin;
using quorlin::test::BookFixture;

namespace {

// Writes a row directly with a chosen ID, parent and SortOrder, bypassing the Add functions, so a
// test controls the numbering exactly.
void addSort(Connection &book, int id, int pid, const QString &caption, int sortOrder)
{
    book.exec(QStringLiteral("INSERT INTO PRODSORT (SortOrder,ID,PID,Caption) VALUES(?,?,?,?)"),
              {sortOrder, id, pid, caption});
}

// 1 服装 ─┬─ 2 上衣 ── 4 衬衫 ── 5 长袖
//         └─ 3 裤子
// 6 食品
void addSampleTree(Connection &book)
{
    // In this tree every SortOrder equals its ID, so siblings are ordered the same way by either.
    addSort(book, 1, 0, QStringLiteral("服装"), 1);
    addSort(book, 2, 1, QStringLiteral("上衣"), 2);
    addSort(book, 3, 1, QStringLiteral("裤子"), 3);
    addSort(book, 4, 2, QStringLiteral("衬衫"), 4);
    addSort(book, 5, 4, QStringLiteral("长袖"), 5);
    addSort(book, 6, 0, QStringLiteral("食品"), 6);
}

int parentOf(Connection &book, int id)
{
    // A PID of 0 marks a top-level category; a missing row also reads as 0 through toInt.
    return book.scalar(QStringLiteral("SELECT PID FROM PRODSORT WHERE ID = ?"), {id}).toInt();
}

QString childCaptions(const CategoryNode &node)
{
    QStringList out;
    for (const CategoryNode &c : node.children)
        out << c.caption;
    // Captions in the order the tree holds the children, joined with commas, so a whole order can
    // be compared in one string.
    return out.join(u',');
}

QString refusalOf(const std::function<void()> &action)
{
    // Returns the Refusal's message, or an empty string when the action throws nothing; any other
    // exception passes through.
    try {
        action();
    } catch (const Refusal &r) {
        return r.message();
    }
    return {};
}

} // namespace

class TestCategories : public QObject
{
    Q_OBJECT

private slots:
    void nextSortId_data();
    void nextSortId();
    void addSiblingAndChild();
    void addRefusesUnknownNode();
    void treeOrderAndCounts();
    void renameRewritesCategoryText();
    void moveUpDown_data();
    void moveUpDown();
    void moveUpDownWithEqualSortOrders();
    void moveUnder_data();
    void moveUnder();
    void deleteBranch();
    void deleteRootRefused();
    void descendants();
    void chooser();
    void captionsKeptExactly();
};

void TestCategories::nextSortId_data()
{
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<int>("expected");
    QTest::newRow("empty table") << QList<int>{} << 1;
    // One above the largest ID: 3, 7 and 5 give 8; an empty table, or one with only negative IDs,
    // gives 1.
    QTest::newRow("one above the largest") << QList<int>{3, 7, 5} << 8;
    QTest::newRow("only negative ids") << QList<int>{-4, -2} << 1;
}

void TestCategories::nextSortId()
{
    QFETCH(QList<int>, ids);
    QFETCH(int, expected);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    for (int id : ids)
        addSort(f.book(), id, 0, QStringLiteral("x"), id);
    QCOMPARE(NextSortID(f.book()), expected);
}

void TestCategories::addSiblingAndChild()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();

    // With the root focused a sibling is a top-level category; its own ID is its SortOrder.
    const int top = AddSortSibling(book, RootSortID, QStringLiteral("服装"));
    // On an empty book the first category gets ID 1, and its SortOrder is set to the same number.
    QCOMPARE(top, 1);
    QCOMPARE(parentOf(book, top), 0);
    QCOMPARE(book.scalar(QStringLiteral("SELECT SortOrder FROM PRODSORT WHERE ID = ?"), {top}).toInt(), top);

    const int child = AddSortChild(book, top, QStringLiteral("上衣"));
    QCOMPARE(parentOf(book, child), top);
    const int sibling = AddSortSibling(book, child, QStringLiteral("裤子"));
    QCOMPARE(parentOf(book, sibling), top);
    const int second = AddSortSibling(book, top, QStringLiteral("食品"));
    QCOMPARE(parentOf(book, second), 0);
    // A child of the root is also top level, with PID 0, like a sibling of a top-level row.
    const int underRoot = AddSortChild(book, RootSortID, QStringLiteral("电器"));
    QCOMPARE(parentOf(book, underRoot), 0);

    // A blank name adds nothing.
    QCOMPARE(AddSortChild(book, top, QStringLiteral("   ")), 0);
    // The blank name returned 0, so the five earlier adds are the only rows.
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODSORT")).toInt(), 5);

    const CategoryNode tree = LoadCategoryTree(book);
    QCOMPARE(childCaptions(tree), QStringLiteral("服装,食品,电器"));
    // find returns a pointer to the node with that ID, null when the ID is not in the tree.
    QCOMPARE(childCaptions(*tree.find(top)), QStringLiteral("上衣,裤子"));
}

void TestCategories::addRefusesUnknownNode()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // ID 42 does not exist, so both adds refuse with the same message and insert nothing, as the
    // count of 0 shows.
    QCOMPARE(refusalOf([&] { AddSortSibling(f.book(), 42, QStringLiteral("x")); }),
             QString::fromUtf8(sorttexts::NothingFocused));
    QCOMPARE(refusalOf([&] { AddSortChild(f.book(), 42, QStringLiteral("x")); }),
             QString::fromUtf8(sorttexts::NothingFocused));
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM PRODSORT")).toInt(), 0);
}

void TestCategories::treeOrderAndCounts()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSampleTree(book);
    // Siblings are shown in SortOrder order, not ID order.
    book.exec(QStringLiteral("UPDATE PRODSORT SET SortOrder = 0 WHERE ID = 3"));
    // A row cut off from the root (its parent is gone) is not shown.
    addSort(book, 9, 77, QStringLiteral("孤儿"), 9);

    const QString a = f.addProduct(QStringLiteral("甲"));
    const QString b = f.addProduct(QStringLiteral("乙"));
    const QString c = f.addProduct(QStringLiteral("丙"));
    f.addProduct(QStringLiteral("未分组"));
    SetProductCategories(book, a, {QStringLiteral("1"), QStringLiteral("5")}); // parent and grandchild
    SetProductCategories(book, b, {QStringLiteral("4")});
    SetProductCategories(book, c, {QStringLiteral("6"), QStringLiteral("9")});
    // The same filing twice (an import run again, an old book) is one product.
    book.exec(QStringLiteral("INSERT INTO PRODRECORD(ProdSortID,ProductID) VALUES(4,?)"), {b});
    // A filing of a product that no longer exists is no product.
    book.exec(QStringLiteral("INSERT INTO PRODRECORD(ProdSortID,ProductID) VALUES(2,'{GONE}')"));

    const CategoryNode tree = LoadCategoryTree(book);
    QCOMPARE(tree.caption, QStringLiteral("所有记录"));
    // The root counts every product, including the unfiled fourth one, so it shows 4 rather than
    // 3.
    QCOMPARE(tree.productCount, 4);
    QCOMPARE(childCaptions(tree), QStringLiteral("服装,食品"));
    // 裤子 now has SortOrder 0 and comes before 上衣 (SortOrder 2).
    QCOMPARE(childCaptions(*tree.find(1)), QStringLiteral("裤子,上衣"));
    QVERIFY(!tree.find(9));

    // Each product counts once for a branch, however often it is filed in it.
    QCOMPARE(tree.find(1)->productCount, 2);
    QCOMPARE(tree.find(2)->productCount, 2);
    QCOMPARE(tree.find(4)->productCount, 2);
    QCOMPARE(tree.find(5)->productCount, 1);
    QCOMPARE(tree.find(3)->productCount, 0);
    QCOMPARE(tree.find(6)->productCount, 1);
    // The count is added in parentheses only when it is non-zero: 裤子 has 0 and shows its bare
    // caption.
    QCOMPARE(tree.find(1)->displayText(), QStringLiteral("服装 (2)"));
    QCOMPARE(tree.find(3)->displayText(), QStringLiteral("裤子"));
    // Only a is filed directly in 1, so this count is 1, unlike the branch count of 2 above.
    QCOMPARE(CountSortProducts(book, 1), 1);

    // The chooser's tree has its own root caption and needs no counts.
    const CategoryNode chooser =
        LoadCategoryTree(book, QString::fromUtf8(sorttexts::ChooserRootCaption), false);
    QCOMPARE(chooser.caption, QStringLiteral("总目录"));
    // Passing false skips counting, so every node keeps productCount 0.
    QCOMPARE(chooser.find(1)->productCount, 0);

    // The product list of a category shows exactly the branch's products, each once.
    ListQuery q = ProductListQuery(book, {1, {}, false});
    QSqlQuery rows = book.exec(q.sql, q.values);
    int n = 0;
    while (rows.next())
        ++n;
    // The list query for category 1 gives exactly as many rows as the branch count, 2, with the
    // duplicate filings collapsed.
    QCOMPARE(n, tree.find(1)->productCount);
}

void TestCategories::renameRewritesCategoryText()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSampleTree(book);
    const QString p = f.addProduct(QStringLiteral("衬衣"));
    SetProductCategories(book, p, {QStringLiteral("4"), QStringLiteral("6")});
    RefreshSortViews(book, {p});
    QCOMPARE(book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {p}).toString(),
             QStringLiteral("衬衫/食品"));

    QVERIFY(RenameSort(book, 4, QStringLiteral("T恤")));
    QCOMPARE(book.scalar(QStringLiteral("SELECT Caption FROM PRODSORT WHERE ID = 4")).toString(),
             QStringLiteral("T恤"));
    QCOMPARE(book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {p}).toString(),
             QStringLiteral("T恤/食品"));
    // The root, a blank caption and an unknown ID are each refused with false, not with a Refusal.
    QVERIFY(!RenameSort(book, RootSortID, QStringLiteral("x")));
    QVERIFY(!RenameSort(book, 4, QStringLiteral(" ")));
    QVERIFY(!RenameSort(book, 99, QStringLiteral("x")));
}

void TestCategories::moveUpDown_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<bool>("up");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<QString>("order"); // the children of 服装 afterwards

    // Siblings are 7 (SortOrder 10), 3 (20) and 8 (30): moving the first up, the last down or an
    // unknown ID changes nothing and returns false.
    QTest::newRow("first up") << 7 << true << false << QStringLiteral("上衣,裤子,鞋");
    QTest::newRow("last down") << 8 << false << false << QStringLiteral("上衣,裤子,鞋");
    QTest::newRow("middle up") << 3 << true << true << QStringLiteral("裤子,上衣,鞋");
    QTest::newRow("middle down") << 3 << false << true << QStringLiteral("上衣,鞋,裤子");
    QTest::newRow("first down") << 7 << false << true << QStringLiteral("裤子,上衣,鞋");
    QTest::newRow("unknown") << 99 << true << false << QStringLiteral("上衣,裤子,鞋");
}

void TestCategories::moveUpDown()
{
    QFETCH(int, id);
    QFETCH(bool, up);
    QFETCH(bool, moved);
    QFETCH(QString, order);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("服装"), 1);
    addSort(book, 7, 1, QStringLiteral("上衣"), 10);
    addSort(book, 3, 1, QStringLiteral("裤子"), 20);
    addSort(book, 8, 1, QStringLiteral("鞋"), 30);
    QCOMPARE(MoveSortUpDown(book, id, up ? SortDirection::Up : SortDirection::Down), moved);
    QCOMPARE(childCaptions(*LoadCategoryTree(book).find(1)), order);
}

void TestCategories::moveUpDownWithEqualSortOrders()
{
    // Rows of older books may share a SortOrder; a move still changes places.
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSort(book, 1, 0, QStringLiteral("甲"), 5);
    addSort(book, 2, 0, QStringLiteral("乙"), 5);
    addSort(book, 3, 0, QStringLiteral("丙"), 5);
    // All three share SortOrder 5 and still read as 甲, 乙, 丙; moving 3 up swaps it with 2 rather
    // than leaving a tie in place.
    QVERIFY(MoveSortUpDown(book, 3, SortDirection::Up));
    QCOMPARE(childCaptions(LoadCategoryTree(book)), QStringLiteral("甲,丙,乙"));
}

void TestCategories::moveUnder_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("moved");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<int>("parentAfter"); // of the moved category

    const QString fixed = QString::fromUtf8(sorttexts::FixedNode);
    const QString ownBranch = QString::fromUtf8(sorttexts::MoveIntoOwnBranch);
    // Dropping a category onto itself returns false with no refusal; any move involving the root
    // refuses with FixedNode.
    QTest::newRow("onto itself does nothing") << 2 << 2 << false << QString() << 1;
    QTest::newRow("onto the root") << 0 << 2 << false << fixed << 1;
    QTest::newRow("the root itself") << 2 << 0 << false << fixed << 1;
    QTest::newRow("onto its child") << 4 << 2 << false << ownBranch << 1;
    QTest::newRow("onto its grandchild") << 5 << 2 << false << ownBranch << 1;
    // Category 1 is top level (parentAfter 0), and 5 lies three levels under it, so the move
    // refuses as going into its own branch.
    QTest::newRow("top level onto deep descendant") << 5 << 1 << false << ownBranch << 0;
    QTest::newRow("onto another branch") << 6 << 2 << true << QString() << 6;
    QTest::newRow("onto its sibling") << 3 << 2 << true << QString() << 3;
    // 4 sits under 2, which sits under 1; it can move up to its grandparent.
    QTest::newRow("onto its grandparent") << 1 << 4 << true << QString() << 1;
    QTest::newRow("unknown target") << 99 << 2 << false << QString() << 1;
}

void TestCategories::moveUnder()
{
    QFETCH(int, target);
    QFETCH(int, moved);
    QFETCH(bool, result);
    QFETCH(QString, refusal);
    QFETCH(int, parentAfter);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSampleTree(book);

    bool answer = false;
    QCOMPARE(refusalOf([&] { answer = MoveSortUnder(book, target, moved); }), refusal);
    QCOMPARE(answer, result);
    // The root has no PRODSORT row, so its parent is not checked.
    if (moved != RootSortID)
        QCOMPARE(parentOf(book, moved), parentAfter);
    // Whatever happened, every category is still reachable from the root.
    const CategoryNode tree = LoadCategoryTree(book);
    // The sample tree has six categories, and all six must still hang off the root after any
    // attempt.
    QCOMPARE(tree.descendantIds().size(), 6);
    if (result) {
        // The moved category stands last under its new parent, as the tree shows it after the drop.
        QCOMPARE(tree.find(target)->children.last().id, moved);
    }
}

void TestCategories::deleteBranch()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSampleTree(book);
    const QString shirt = f.addProduct(QStringLiteral("长袖衬衫"));
    const QString both = f.addProduct(QStringLiteral("礼盒"));
    SetProductCategories(book, shirt, {QStringLiteral("5")});
    SetProductCategories(book, both, {QStringLiteral("4"), QStringLiteral("6")});
    RefreshSortViews(book, {shirt, both});

    // Three levels below 上衣 go with it, and so do their filings; the products stay.
    const QList<int> deleted = DeleteSortTree(book, 2);
    // The list comes root of the branch first, then each level below it: 2, then 4, then 5.
    QCOMPARE(deleted, (QList<int>{2, 4, 5}));
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODSORT")).toInt(), 3);
    QCOMPARE(
        book.scalar(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProdSortID IN (2,4,5)")).toInt(),
        0);
    QCOMPARE(book.scalar(QStringLiteral("SELECT count(*) FROM PRODUCT")).toInt(), 2);
    QCOMPARE(GetProductCategories(book, both), QStringList{QStringLiteral("6")});
    // shirt was filed only under 5, so its SortView becomes empty; both keeps only 6, so its
    // SortView is 食品.
    QCOMPARE(book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {shirt}).toString(),
             QString());
    QCOMPARE(book.scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {both}).toString(),
             QStringLiteral("食品"));
    // The freed IDs may come back, but not with the old products in them.
    QCOMPARE(AddSortChild(book, 1, QStringLiteral("新")), 7);
    QCOMPARE(LoadCategoryTree(book).productCount, 2);
    // Deleting a branch that is already gone returns an empty list.
    QVERIFY(DeleteSortTree(book, 2).isEmpty());
}

void TestCategories::deleteRootRefused()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    addSampleTree(f.book());
    QCOMPARE(refusalOf([&] { DeleteSortTree(f.book(), RootSortID); }),
             QString::fromUtf8(sorttexts::DeleteRoot));
    // The refusal left all six rows in place.
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM PRODSORT")).toInt(), 6);
    QCOMPARE(DeleteSortQuestion(QStringLiteral("服装")), QStringLiteral("你确认要删除\"服装\"吗?"));
}

void TestCategories::descendants()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    addSampleTree(f.book());
    // The walk goes down each branch before moving to the next sibling, in SortOrder: under 1 that
    // is 2, 4, 5, then 3.
    QCOMPARE(CollectSortDescendants(f.book(), 1), (QList<int>{2, 4, 5, 3}));
    QCOMPARE(CollectSortDescendants(f.book(), 3), QList<int>{});
    QCOMPARE(CollectSortDescendants(f.book(), RootSortID), (QList<int>{1, 2, 4, 5, 3, 6}));
    // A loop left in an old book does not make the walk run forever.
    f.book().exec(QStringLiteral("UPDATE PRODSORT SET PID = 5 WHERE ID = 2"));
    // After this UPDATE, 2 hangs under 5, so 4 → 5 → 2 → 4 forms a loop; the walk stops when it
    // comes back to 4, giving 5 and 2.
    QCOMPARE(CollectSortDescendants(f.book(), 4), (QList<int>{5, 2}));
}

void TestCategories::chooser()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    Connection &book = f.book();
    addSampleTree(book);
    const QString p = f.addProduct(QStringLiteral("衬衣"));
    SetProductCategories(book, p, {QStringLiteral("6"), QStringLiteral("4")});

    // Pre-checked: the last confirmed choice when there is one, else the product's own categories.
    QCOMPARE(InitialSortChecks(book, {}, p), (QList<int>{4, 6}));
    QCOMPARE(InitialSortChecks(book, {QStringLiteral("3")}, p), QList<int>{3});

    const CategoryNode tree = LoadCategoryTree(book, QString::fromUtf8(sorttexts::ChooserRootCaption), false);
    const SortChoice choice = ConfirmSortChoice(tree, {6, 3, 5});
    // The checked IDs are returned in tree order, with the branch under 1 before 6, so {6, 3, 5}
    // becomes 5, 3, 6; the text is their captions joined with '/'.
    QCOMPARE(choice.ids, (QStringList{QStringLiteral("5"), QStringLiteral("3"), QStringLiteral("6")}));
    QCOMPARE(choice.text, QStringLiteral("长袖/裤子/食品"));
    QCOMPARE(SortViewText(tree, choice.ids), choice.text);

    const SortChoice none = ConfirmSortChoice(tree, {});
    QVERIFY(none.ids.isEmpty());
    QVERIFY(none.text.isEmpty());
    // A checked root (ID 0) is refused with ChooserRootChecked.
    QCOMPARE(refusalOf([&] {
                 ConfirmSortChoice(tree, {0, 3});
             }),
             QString::fromUtf8(sorttexts::ChooserRootChecked));
}

void TestCategories::captionsKeptExactly()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // Quotes, a percent sign, an underscore, a trailing space and 5000 extra characters must all
    // come back unchanged.
    const QString odd = QStringLiteral("O'Neil \"100%\" a_b ") + QString(5000, u'长');
    const int id = AddSortChild(f.book(), RootSortID, odd);
    QCOMPARE(LoadCategoryTree(f.book()).find(id)->caption, odd);
    // The new category has no products, so displayText adds no count and equals the caption.
    QCOMPARE(LoadCategoryTree(f.book()).find(id)->displayText(), odd);
}

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
