// The product list end to end, offscreen: the category pane with its counts and actions (add, add
// child, rename, move up and down, drag, delete a branch), the products of a category listed once, the
// keyword search taken literally, 删除 refused for products in use, 高级删除 purging their traces,
// products dropped onto a category, the picture view, the rights of the actions, the sort menu, and a
// book of 10,000 products.
#include "book_fixture.h"
#include "greyed_action.h"
#include "scripted_interaction.h"

#include "basic/categories.h"
#include "basic/category_tree_panel.h"
#include "basic/product_info_dialog.h"
#include "basic/product_window.h"
#include "basic/products.h"
#include "data/connection.h"
#include "data/transaction.h"
#include "gridviews/card_view.h"
#include "gridviews/column_settings_dialog.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_footer.h"
#include "gridviews/grid_model.h"
#include "printing/designer/property_panel.h"
#include "printing/prepared_report.h"
#include "printing/report_config.h"
#include "printing/report_designer.h"
#include "printing/report_preview.h"
#include "users/rights.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// 1 服装 ─┬─ 2 上衣 ── 4 衬衫
//         └─ 3 裤子
// 6 食品
struct ProductFixture
{
    BookFixture f;
    // Stands in for the messages, questions and dialogs. Answers are queued with answer() and
    // answerDialog() before the action that asks. They are taken in the order the window asks, and
    // shown, texts() and failures record what the window said.
    ScriptedInteraction ui;
    // Held here so the window outlives open(). It is destroyed with the fixture or by the next
    // open().
    std::unique_ptr<TFProduct> window;
    QList<std::pair<ProductDialogMode, QString>> dialogs; // product dialogs run: mode and product
    // Product ids returned by product(), filed as the tree drawing above the fixture shows.
    QString shirt, jacket, trousers, bread, loose;

    // The grade goes to both the operator row and the session. The tests use 0 for an
    // administrator and 1 for an operator whose guarded actions depend on the stored rights
    // string.
    explicit ProductFixture(int grade = 0)
    {
        // On a failed book the constructor stops here, so every test checks f.ok() first and the
        // ids stay empty.
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        const int op = f.addOperator(QStringLiteral("Admin"), QString(), grade);
        f.session().values.operatorId = op;
        f.session().values.operatorGrade = grade;
        f.session().values.operatorName = QStringLiteral("Admin");
        // Loaded only after the session names the operator, so the window opened later sees this
        // operator's rights.
        LoadOperatorRights(f.book(), op);
        // Each category's SortOrder equals its id, so siblings first show in id order. Id 5 is not
        // used.
        addSort(1, 0, QStringLiteral("服装"), 1);
        addSort(2, 1, QStringLiteral("上衣"), 2);
        addSort(3, 1, QStringLiteral("裤子"), 3);
        addSort(4, 2, QStringLiteral("衬衫"), 4);
        addSort(6, 0, QStringLiteral("食品"), 6);
        // Worked counts from these filings: 服装 holds 白衬衫, 夹克 and 牛仔裤 (3). 上衣 holds 白衬衫 through 衬衫,
        // and 夹克 both directly and through 衬衫 (2). The root holds all five.
        shirt = product(QStringLiteral("白衬衫"), QStringLiteral("A001"), {QStringLiteral("4")});
        // Filed in a category and in one below it: listed once for the parent.
        jacket = product(QStringLiteral("夹克"), QStringLiteral("A002"),
                         {QStringLiteral("2"), QStringLiteral("4")});
        trousers = product(QStringLiteral("牛仔裤"), QStringLiteral("A003"), {QStringLiteral("3")});
        bread = product(QStringLiteral("面包"), QStringLiteral("A004"), {QStringLiteral("6")});
        // Filed nowhere, so only the root lists it.
        loose = product(QStringLiteral("未分组商品"), QStringLiteral("A005"), {});
    }
    void addSort(int id, int pid, const QString &caption, int order)
    {
        // The bound values follow the placeholders in order: SortOrder, ID, PID, Caption.
        f.book().exec(QStringLiteral("INSERT INTO PRODSORT (SortOrder,ID,PID,Caption) VALUES(?,?,?,?)"),
                      {order, id, pid, caption});
    }
    QString product(const QString &name, const QString &number, const QStringList &sorts)
    {
        const QString id = f.addProduct(name, number);
        // An empty list leaves the product unfiled rather than calling SetProductCategories with
        // nothing.
        if (!sorts.isEmpty())
            SetProductCategories(f.book(), id, sorts);
        return id;
    }
    TFProduct &open()
    {
        // Each call replaces the window and destroys the previous one, so a test can reopen it
        // after changing the book.
        window = std::make_unique<TFProduct>(f.session(), ui);
        window->resize(1100, 640);
        // Shown so the widgets are laid out and the item rectangles used for clicks and drops are
        // real.
        window->show();
        return *window;
    }
    // The next dialog is a product dialog that is noted (mode and product) and closed.
    void noteProductDialog()
    {
        // Queues one dialog answer per call, so a test that expects three product dialogs calls
        // this three times first.
        ui.answerDialog([this](QDialog &dialog) {
            if (auto *info = qobject_cast<TFProductInfo *>(&dialog))
                dialogs.append({info->mode(), info->productId()});
            // 0 is QDialog::Rejected, so the dialog ends as cancelled.
            return 0;
        });
    }
    CategoryTreePanel &panel() { return *window->categoryPanel(); }
    GridModel *model() { return window->grid()->model(); }
    void trigger(const QString &name)
    {
        // Looks up the window's actions first, then the pane's, so one name reaches either
        // toolbar.
        QAction *a = window->action(name);
        if (!a)
            a = panel().action(name);
        // A missing name fails with that name. QVERIFY returns from this helper only, and the
        // failure is still recorded.
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }
    // A refused action looks unavailable; run anyway (a shortcut, a stale menu), it is still refused.
    void triggerRefused(const QString &name)
    {
        QAction *a = window->action(name);
        if (!a)
            a = panel().action(name);
        QVERIFY2(a, qPrintable(name));
        // TriggerPastGrey returns false when it could not run the action, which fails the test
        // with the action's name.
        QVERIFY2(TriggerPastGrey(a), qPrintable(name));
    }
    // The names of the listed products, in list order, every row read.
    QStringList names()
    {
        QStringList out;
        // rowCount covers the whole list, so for a windowed model this reads every row, not only
        // the rows held.
        for (int row = 0; row < model()->rowCount(); ++row)
            out << model()->value(row, QStringLiteral("Name")).toString();
        return out;
    }
    void selectProducts(const QStringList &ids)
    {
        QItemSelectionModel *selection = window->grid()->tableView()->selectionModel();
        // The first id is made current before anything is selected, which is why tests then see it
        // as the current key.
        QVERIFY(window->grid()->setCurrentKey(ids.first()));
        for (const QString &id : ids) {
            const int row = model()->findKey(id);
            QVERIFY(row >= 0);
            // Select with Rows adds each whole row and keeps the rows already selected.
            selection->select(model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    int count(const QString &sql, const QVariantList &values = {})
    {
        // Reads the first value of the first row as an int. A null or missing value gives 0.
        return f.book().scalar(sql, values).toInt();
    }
    // Stores a rights string for the operator that gives every tag `allowed`, except `exceptTag`, and
    // loads it.
    void saveRights(bool allowed, int exceptTag = 0)
    {
        const int op = f.session().values.operatorId;
        // Sets every tag first. The UPDATE then changes only the row whose LimitTag equals
        // exceptTag.
        SetAllRights(f.book(), allowed);
        f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = ? WHERE LimitTag = ?"),
                      {allowed ? 0 : 1, exceptTag});
        // Saved and then loaded back, so the rights in force come from the stored string, as they
        // would at a login.
        SaveOperatorRights(f.book(), op);
        QVERIFY(LoadOperatorRights(f.book(), op));
    }
    // What the category actions change: the categories, the filings, the products' category texts and
    // the tree as shown.
    QStringList categoryState()
    {
        QStringList out;
        // Each row of categories, filings and category texts becomes one concatenated string in a
        // fixed order, so two calls compare equal only when nothing changed. COALESCE keeps a
        // product without category text in the list, since concatenating a NULL yields NULL.
        for (const char *sql : {"SELECT ID || ',' || PID || ',' || Caption || ',' || SortOrder FROM PRODSORT "
                                "ORDER BY ID",
                                "SELECT ProdSortID || ',' || ProductID FROM PRODRECORD ORDER BY 1",
                                "SELECT ID || ',' || COALESCE(SortView, '') FROM PRODUCT ORDER BY ID"}) {
            QSqlQuery q = f.book().exec(QString::fromUtf8(sql));
            while (q.next())
                out << q.value(0).toString();
        }
        // QTreeWidgetItemIterator visits every item, collapsed or not, so a node added, renamed or
        // moved in the tree shows up here.
        for (QTreeWidgetItemIterator it(panel().tree()); *it; ++it)
            out << (*it)->text(0);
        return out;
    }
    // A missing category also gives 0, the same value as a top-level one.
    int parentOf(int id) { return count(QStringLiteral("SELECT PID FROM PRODSORT WHERE ID = ?"), {id}); }
    QStringList childTexts(int id)
    {
        QStringList out;
        // An id the tree does not show gives an empty list.
        if (QTreeWidgetItem *item = panel().itemOf(id))
            for (int i = 0; i < item->childCount(); ++i)
                out << item->child(i)->text(0);
        return out;
    }
    // Sends a drop of `data` onto the node `targetId` of the tree, as a real drag would end.
    void dropOnto(int targetId, QMimeData *mime)
    {
        // The events do not take ownership of the mime data, so it is freed here when the helper
        // returns, after the drop has been handled.
        std::unique_ptr<QMimeData> data(mime);
        QTreeWidget *tree = panel().tree();
        QTreeWidgetItem *item = panel().itemOf(targetId);
        QVERIFY(item);
        // Scrolled into view so the rectangle below lies inside the viewport.
        tree->scrollToItem(item);
        const QPoint pos = tree->visualItemRect(item).center();
        QDragEnterEvent enter(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &enter);
        // Even drops the window refuses, such as onto the root, are accepted at the enter. The
        // refusal comes afterwards as a message.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(pos, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCoreApplication::processEvents(); // the drop is handled once the drag has ended
    }
};

// Takes the list by value, so the caller's order is left as it was.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

class TestProductWindow : public QObject
{
    Q_OBJECT

private slots:
    void showsTheTreeWithCountsAndEveryProduct()
    {
        ProductFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        TFProduct &w = p.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("商品"));
        // The pane sits left of the list.
        QCOMPARE(w.splitter()->widget(0), static_cast<QWidget *>(w.categoryPanel()));
        QCOMPARE(w.splitter()->widget(1), static_cast<QWidget *>(w.grid()));
        // The counts are distinct products per branch. 衬衫 holds 白衬衫 and 夹克, 上衣 adds nothing new,
        // and 服装 adds 牛仔裤.
        QCOMPARE(p.panel().nodeText(0), QStringLiteral("所有记录 (5)"));
        QCOMPARE(p.childTexts(0), QStringList({"服装 (3)", "食品 (1)"}));
        QCOMPARE(p.childTexts(1), QStringList({"上衣 (2)", "裤子 (1)"}));
        QCOMPARE(p.childTexts(2), QStringList({"衬衫 (2)"}));
        QCOMPARE(p.panel().currentId(), 0);
        QVERIFY(p.panel().itemOf(0)->isExpanded());
        // Comparing sorted lists first tells a missing product apart from a wrong order.
        QCOMPARE(sorted(p.names()), sorted({"白衬衫", "夹克", "牛仔裤", "面包", "未分组商品"}));
        // Sorted by the key's sort field, the number.
        QCOMPARE(p.names(), QStringList({"白衬衫", "夹克", "牛仔裤", "面包", "未分组商品"}));
        QCOMPARE(w.grid()->footer()->cellText(p.model()->columnOfField(QStringLiteral("NewID"))),
                 QStringLiteral("共5条"));
        QCOMPARE(w.searchBox()->placeholderText(), QStringLiteral("请输入查询关键字"));
        QStringList bar;
        // Separators carry no text, so only the named actions are collected.
        for (QAction *a : w.toolBar()->actions())
            if (!a->text().isEmpty())
                bar << a->text();
        QCOMPARE(bar, QStringList({"添加", "编辑", "删除", "高级删除", "刷新", "导出", "导入", "排序",
                                   "显示方式", "打印", "设置", "退出"}));
        QStringList tree;
        for (QAction *a : p.panel().toolBar()->actions())
            if (!a->isSeparator())
                tree << a->text();
        QCOMPARE(tree, QStringList({"添加分组", "添加子分组", "编辑分组", "删除分组", "向上移动", "向下移动",
                                    "刷新分组"}));
        QCOMPARE(p.panel().popupMenu()->actions().size(), 9); // the same seven and two separators
        // Opening the window asks nothing and shows no message.
        QVERIFY(p.ui.shown.isEmpty());
    }

    void aCategoryListsItsBranchOnce_data()
    {
        QTest::addColumn<int>("category");
        QTest::addColumn<QStringList>("names");
        // The root also lists 未分组商品, which is filed nowhere.
        QTest::newRow("root") << 0 << QStringList({"白衬衫", "夹克", "牛仔裤", "面包", "未分组商品"});
        // 夹克 is filed in both 上衣 and 衬衫, which are both inside 服装's branch, yet it appears once.
        QTest::newRow("a parent: filed twice in its branch, listed once")
            << 1 << QStringList({"白衬衫", "夹克", "牛仔裤"});
        QTest::newRow("a middle level") << 2 << QStringList({"白衬衫", "夹克"});
        // 衬衫 is a leaf and lists 夹克, which is filed both here and in its parent.
        QTest::newRow("a leaf") << 4 << QStringList({"白衬衫", "夹克"});
        QTest::newRow("another branch") << 6 << QStringList({"面包"});
    }
    void aCategoryListsItsBranchOnce()
    {
        QFETCH(int, category);
        QFETCH(QStringList, names);
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        p.panel().setCurrentId(category); // as a click on the node
        QCOMPARE(w.listedCategory(), category);
        // For 上衣 the two names give the text "上衣 (2)". The root's text takes another form and is
        // checked in the first test.
        QCOMPARE(p.names(), names);
        // The node's count is the number of listed products.
        if (category != 0)
            QCOMPARE(p.panel().nodeText(category),
                     QStringLiteral("%1 (%2)").arg(p.panel().captionOf(category)).arg(names.size()));
        QVERIFY(p.ui.shown.isEmpty());
    }

    void addAndAddChildAndRename()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        // 添加分组 beside 裤子: a new child of 服装, last among its siblings.
        p.panel().setCurrentId(3);
        // The blanks around the answer are trimmed, so the node reads 配饰.
        p.ui.answer(QStringLiteral("  配饰 "));
        p.trigger(QStringLiteral("actSortAddNew"));
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("input"));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("分组"));
        QCOMPARE(p.ui.shown.last().text, QStringLiteral("请输入正确的内容："));
        // A category with no products shows its caption without a count.
        QCOMPARE(p.childTexts(1), QStringList({"上衣 (2)", "裤子 (1)", "配饰"}));
        // The new id is not known in advance, so it is read back by caption.
        const int accessories = p.count(QStringLiteral("SELECT ID FROM PRODSORT WHERE Caption = '配饰'"));
        QCOMPARE(p.parentOf(accessories), 1);
        QCOMPARE(p.panel().currentId(), 3); // the focus stays

        // 添加分组 on the root: a top-level category.
        p.panel().setCurrentId(0);
        p.ui.answer(QStringLiteral("文具"));
        p.trigger(QStringLiteral("actSortAddNew"));
        QCOMPARE(p.childTexts(0), QStringList({"服装 (3)", "食品 (1)", "文具"}));

        // 添加子分组 under 配饰.
        p.panel().setCurrentId(accessories);
        p.ui.answer(QStringLiteral("帽子"));
        // The new child goes under the focused node, and that node is expanded.
        p.trigger(QStringLiteral("actSortAddSub"));
        QCOMPARE(p.childTexts(accessories), QStringList({"帽子"}));
        QVERIFY(p.panel().itemOf(accessories)->isExpanded());

        // A cancelled or empty name adds nothing.
        const int before = p.count(QStringLiteral("SELECT count(*) FROM PRODSORT"));
        // An empty QVariant answers the input as cancelled.
        p.ui.answer(QVariant());
        p.trigger(QStringLiteral("actSortAddSub"));
        // Blanks alone trim to an empty name.
        p.ui.answer(QStringLiteral("   "));
        p.trigger(QStringLiteral("actSortAddNew"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODSORT")), before);

        // 编辑分组 shows the caption (without the count) and renames; the products' category text follows.
        p.panel().setCurrentId(4);
        p.ui.answer(QStringLiteral("衬衣"));
        p.trigger(QStringLiteral("actSortEdit"));
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("input"));
        // The count survives the rename: the node still holds two products.
        QCOMPARE(p.childTexts(2), QStringList({"衬衣 (2)"}));
        QCOMPARE(p.f.book()
                     .scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {p.shirt})
                     .toString(),
                 QStringLiteral("衬衣"));
        // The listed row shows the new category text right away.
        QCOMPARE(p.model()->value(p.model()->findKey(p.shirt), QStringLiteral("SortView")).toString(),
                 QStringLiteral("衬衣"));
        QVERIFY(p.ui.failures.isEmpty());
    }

    void renameStartsFromTheCaption()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.panel().setCurrentId(1);
        p.ui.answer(QStringLiteral("服装")); // unchanged: nothing to do
        p.trigger(QStringLiteral("actSortEdit"));
        QCOMPARE(p.panel().nodeText(1), QStringLiteral("服装 (3)"));
        // Still exactly one row with that caption, so nothing was added or duplicated.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODSORT WHERE Caption = '服装'")), 1);
    }

    void moveUpAndDown()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.panel().setCurrentId(3);
        // 裤子 is second under 服装, so it swaps with 上衣 and keeps the focus.
        p.trigger(QStringLiteral("actSortUp"));
        QCOMPARE(p.childTexts(1), QStringList({"裤子 (1)", "上衣 (2)"}));
        QCOMPARE(p.panel().currentId(), 3);
        // The first one cannot go further up.
        p.trigger(QStringLiteral("actSortUp"));
        QCOMPARE(p.childTexts(1), QStringList({"裤子 (1)", "上衣 (2)"}));
        p.trigger(QStringLiteral("actSortDown"));
        QCOMPARE(p.childTexts(1), QStringList({"上衣 (2)", "裤子 (1)"}));
        // 裤子 is last again, so a second move down changes nothing.
        p.trigger(QStringLiteral("actSortDown"));
        QCOMPARE(p.childTexts(1), QStringList({"上衣 (2)", "裤子 (1)"}));
        // The stored order is what the tree shows after 刷新分组.
        p.panel().setCurrentId(6);
        // 食品 becomes the first top-level category.
        p.trigger(QStringLiteral("actSortUp"));
        // 刷新分组 rebuilds the tree from PRODSORT, so the order below proves the move was stored.
        p.trigger(QStringLiteral("actSortRefresh"));
        QCOMPARE(p.childTexts(0), QStringList({"食品 (1)", "服装 (3)"}));
        QVERIFY(p.ui.shown.isEmpty());
    }

    void deleteRemovesTheBranchAfterTheQuestion()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        p.panel().setCurrentId(2);
        // 上衣's branch lists 白衬衫 through 衬衫, and 夹克.
        QCOMPARE(p.names(), QStringList({"白衬衫", "夹克"}));

        // The answer is "no", so all five categories remain.
        p.ui.answer(false);
        p.trigger(QStringLiteral("actSortDel"));
        // The question names the caption without its count.
        QCOMPARE(p.ui.lastText(), QStringLiteral("你确认要删除\"上衣\"吗?"));
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("yesno"));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODSORT")), 5);

        p.ui.answer(true);
        p.trigger(QStringLiteral("actSortDel"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODSORT")), 3); // 上衣 and 衬衫 gone
        QCOMPARE(p.childTexts(1), QStringList({"裤子 (1)"}));
        // The parent takes the focus and the list follows it; the products stay.
        QCOMPARE(p.panel().currentId(), 1);
        QCOMPARE(w.listedCategory(), 1);
        // 服装 now lists only 牛仔裤, because 白衬衫 and 夹克 lost their filings along with the branch.
        QCOMPARE(p.names(), QStringList({"牛仔裤"}));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 5);
        QCOMPARE(p.panel().nodeText(0), QStringLiteral("所有记录 (5)"));
        p.panel().setCurrentId(0);
        // With the root focused, all five products are listed again.
        QCOMPARE(p.names().size(), 5);
    }

    void theRootCannotBeDeleted()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.panel().setCurrentId(0);
        // No answer is queued, because the refusal is a message and not a question.
        p.trigger(QStringLiteral("actSortDel"));
        QCOMPARE(p.ui.texts(), QStringList({"禁止删除默认的分组"}));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("系统提示"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Error);
    }

    void actionsWithoutAFocusedNodeSaySo_data()
    {
        QTest::addColumn<QString>("action");
        for (const char *name :
             {"actSortAddNew", "actSortAddSub", "actSortDel", "actSortEdit", "actSortUp", "actSortDown"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void actionsWithoutAFocusedNodeSaySo()
    {
        QFETCH(QString, action);
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        // Clearing the current item makes currentId give -1.
        p.panel().tree()->setCurrentItem(nullptr);
        QCOMPARE(p.panel().currentId(), -1);
        p.trigger(action);
        QCOMPARE(p.ui.texts(), QStringList({"当前没有选中任何分组"}));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Warning);
        // Nothing was added, moved or deleted: there are still five categories.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODSORT")), 5);
    }

    void draggingACategory_data()
    {
        // The parent column is the PID that moved should have afterwards. It is not checked when
        // the root is dragged.
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("target");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("parent");
        // Dropped onto itself: no message and no change.
        QTest::newRow("onto itself: nothing") << 2 << 2 << QStringList() << 1;
        QTest::newRow("onto the root") << 2 << 0 << QStringList({"不能对固定的组进行操作!"}) << 1;
        QTest::newRow("the root onto a node") << 0 << 6 << QStringList({"不能对固定的组进行操作!"}) << 1;
        QTest::newRow("onto its own child")
            << 1 << 2 << QStringList({"不能把分组移动到它自己或它的下级分组中!"}) << 0;
        QTest::newRow("onto a grandchild")
            << 1 << 4 << QStringList({"不能把分组移动到它自己或它的下级分组中!"}) << 0;
        // Only this row asks, and the queued "yes" moves 上衣 under 食品.
        QTest::newRow("onto another branch") << 2 << 6 << QStringList({"您确认要移动目录吗？"}) << 6;
    }
    void draggingACategory()
    {
        QFETCH(int, moved);
        QFETCH(int, target);
        QFETCH(QStringList, texts);
        QFETCH(int, parent);
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        // The "yes" is queued for every row, though only a valid move uses it.
        p.ui.answer(true);
        auto *data = new QMimeData;
        // The dragged category travels as its id in decimal, under the category mime type.
        data->setData(CategoryTreeWidget::categoryMimeType(), QByteArray::number(moved));
        p.dropOnto(target, data);
        QCOMPARE(p.ui.texts(), texts);
        // The root has no PRODSORT row to check.
        if (moved != 0)
            QCOMPARE(p.parentOf(moved), parent);
        if (parent == 6) {
            QCOMPARE(p.childTexts(6), QStringList({"上衣 (2)"}));
            QVERIFY(p.panel().itemOf(6)->isExpanded());
            // 食品 now holds 面包, plus 白衬衫 and 夹克 through 上衣 and 衬衫, for 3. 服装 keeps only 牛仔裤, for 1.
            QCOMPARE(p.panel().nodeText(6), QStringLiteral("食品 (3)"));
            QCOMPARE(p.panel().nodeText(1), QStringLiteral("服装 (1)"));
        }
    }

    void aMoveCanBeDeclined()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.ui.answer(false);
        // Called without a drag; it still asks before moving.
        p.panel().moveNode(3, 6);
        QCOMPARE(p.ui.texts(), QStringList({"您确认要移动目录吗？"}));
        // Declined, so 裤子 stays under 服装.
        QCOMPARE(p.parentOf(3), 1);
    }

    void searchTakesTheTextLiterally_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        // O'Neil 衬衫 is filed in 食品 and 白衬衫 is not, yet both match. They are listed in number
        // order, A001 before B001.
        QTest::newRow("part of a name") << "衬衫" << QStringList({"白衬衫", "O'Neil 衬衫"});
        // A quote is matched as a plain character.
        QTest::newRow("a quote") << "O'N" << QStringList({"O'Neil 衬衫"});
        // "%" matches only the name that contains it, not every name.
        QTest::newRow("a percent sign") << "%" << QStringList({"100% 棉袜"});
        // "_" matches 袜子_加厚 but not 袜子加厚, so it is no single-character wildcard.
        QTest::newRow("an underscore") << "_" << QStringList({"袜子_加厚"});
        // The number is searched as well as the name.
        QTest::newRow("a number") << "A004" << QStringList({"面包"});
        // Blanks around the keyword are dropped.
        QTest::newRow("blanks around") << "  面包  " << QStringList({"面包"});
        QTest::newRow("nothing") << "无此商品" << QStringList();
        // An empty keyword lists all nine products in number order.
        QTest::newRow("empty: everything")
            << ""
            << QStringList({"白衬衫", "夹克", "牛仔裤", "面包", "未分组商品", "O'Neil 衬衫", "100% 棉袜",
                            "袜子_加厚", "袜子加厚"});
    }
    void searchTakesTheTextLiterally()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        ProductFixture p;
        QVERIFY(p.f.ok());
        // Filed in 食品, the category focused below, while 白衬衫 is not; the search still finds both.
        p.product(QStringLiteral("O'Neil 衬衫"), QStringLiteral("B001"), {QStringLiteral("6")});
        p.product(QStringLiteral("100% 棉袜"), QStringLiteral("B002"), {});
        p.product(QStringLiteral("袜子_加厚"), QStringLiteral("B003"), {});
        p.product(QStringLiteral("袜子加厚"), QStringLiteral("B004"), {});
        TFProduct &w = p.open();
        p.panel().setCurrentId(6); // the search runs over every product, whatever is focused
        w.searchBox()->setText(text);
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
        QCOMPARE(p.names(), names);
        // A search moves the focus to the root.
        QCOMPARE(p.panel().currentId(), 0);
        // The keyword never appears in the statement text, so it reaches the query as a bound
        // value. An empty keyword is exempt, since every string contains it.
        QVERIFY(!w.currentSelect().contains(text.trimmed()) || text.trimmed().isEmpty());
        // 查询 does the same.
        w.searchBox()->setText(QStringLiteral("面包"));
        QTest::mouseClick(w.searchButton(), Qt::LeftButton);
        QCOMPARE(p.names(), QStringList({"面包"}));
        // 刷新 keeps the search.
        p.trigger(QStringLiteral("actRefresh"));
        QCOMPARE(p.names(), QStringList({"面包"}));
        QVERIFY(p.ui.shown.isEmpty());
    }

    void deleteRefusesEveryProductInUse()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // A variant marks the product as in use.
        p.f.addVariant(p.jacket, QStringLiteral("M"), QStringLiteral("黑色"));
        p.f.addVariant(p.bread);
        p.open();
        // The current row is free, two other selected ones are in use: all is refused, naming them.
        p.selectProducts({p.shirt, p.jacket, p.bread});
        QCOMPARE(p.window->grid()->currentKey().toString(), p.shirt);
        QCOMPARE(p.window->selectedProductIds().size(), 3);
        p.trigger(QStringLiteral("actDelete"));
        // One message covers all the refused products.
        QCOMPARE(p.ui.texts().size(), 1);
        const QString refusal = p.ui.lastText();
        QVERIFY2(refusal.startsWith(QStringLiteral("以下商品发生过业务关系，不能进行删除操作：")),
                 qPrintable(refusal));
        QVERIFY(refusal.contains(QStringLiteral("A002")) && refusal.contains(QStringLiteral("夹克")));
        QVERIFY(refusal.contains(QStringLiteral("A004")) && refusal.contains(QStringLiteral("面包")));
        // 白衬衫 has no variant and is not named.
        QVERIFY(!refusal.contains(QStringLiteral("白衬衫")));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        // Nothing is deleted, not even the free 白衬衫.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 5);

        // One product in use: the single message.
        p.selectProducts({p.jacket});
        p.trigger(QStringLiteral("actDelete"));
        // A single product gets a sentence of its own instead of the list.
        QCOMPARE(p.ui.lastText(), QStringLiteral("当前商品发生过业务关系，不能进行删除操作。"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 5);
    }

    void deleteAsksThenDeletesTheSelectedProducts()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.selectProducts({p.shirt, p.trousers});
        // A "no" to the OK/Cancel question deletes nothing.
        p.ui.answer(false);
        p.trigger(QStringLiteral("actDelete"));
        QCOMPARE(p.ui.lastText(), QStringLiteral("真的要执行删除操作吗?此操作不可恢复!"));
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("okcancel"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 5);

        p.ui.answer(true);
        p.trigger(QStringLiteral("actDelete"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 3);
        // Their filings are deleted with them.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProductID IN (?, ?)"),
                         {p.shirt, p.trousers}),
                 0);
        QCOMPARE(p.names(), QStringList({"夹克", "面包", "未分组商品"}));
        // The counts follow: 服装 keeps only 夹克.
        QCOMPARE(p.panel().nodeText(0), QStringLiteral("所有记录 (3)"));
        QCOMPARE(p.panel().nodeText(1), QStringLiteral("服装 (1)"));
        // Only the two questions were shown, and no message came after the deletion.
        QCOMPARE(p.ui.shown.size(), 2);
    }

    void advancedDeletePurgesEverySelectedProduct()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // The traces are a variant of 夹克 and one of 面包, each with a stock row in the depot.
        const QString v1 = p.f.addVariant(p.jacket, QStringLiteral("M"));
        const QString v2 = p.f.addVariant(p.bread);
        const int depot = p.f.addDepot(QStringLiteral("总仓"), true);
        for (const QString &v : {v1, v2})
            p.f.book().exec(QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount, "
                                           "TotalPrice, Cost) VALUES (?, ?, 3, 30, 10)"),
                            {depot, v});
        p.open();
        p.selectProducts({p.jacket, p.bread, p.shirt});

        // Declined at the first and at the second question: nothing changes.
        p.ui.answer(false);
        // A "no" to the first question ends it there.
        p.trigger(QStringLiteral("actAdvDelete"));
        QCOMPARE(p.ui.lastText(), QString::fromUtf8(producttexts::AdvancedDeleteQuestion));
        QCOMPARE(p.ui.shown.last().kind, QStringLiteral("yesno"));
        // Both questions preselect "否", so Enter pressed twice purges nothing.
        QVERIFY(p.ui.shown.last().defaultNo);
        // "Yes" to the first question and "no" to the second, which is the one showing the report
        // of traces.
        p.ui.answer(true);
        p.ui.answer(false);
        p.trigger(QStringLiteral("actAdvDelete"));
        QVERIFY(p.ui.shown.last().defaultNo);
        const QString report = p.ui.lastText();
        QVERIFY2(report.startsWith(
                     QStringLiteral("以下内容为检查到的相关内容，如果确认此操作则会删除相关内容。\r\n")),
                 qPrintable(report));
        // The report embeds CountProductTraces' own text for the same three ids.
        QVERIFY2(report.contains(
                     CountProductTraces(p.f.book(), QStringList{p.jacket, p.bread, p.shirt}).reportText()),
                 qPrintable(report));
        // Both stock rows remain after the refusal.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM DEPOTPROD")), 2);

        // "Yes" to both questions purges.
        p.ui.answer(true);
        p.ui.answer(true);
        p.trigger(QStringLiteral("actAdvDelete"));
        QCOMPARE(p.ui.lastText(), QStringLiteral("操作完成！"));
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM DEPOTPROD")), 0);
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM NEWPRODUCT")), 0);
        // All three selected products go, 白衬衫 too, though it had no traces. The other two stay
        // listed.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 2);
        QCOMPARE(p.names(), QStringList({"牛仔裤", "未分组商品"}));
        // Every queued answer was used, so exactly the expected questions were asked.
        QVERIFY(!p.ui.answersLeft());
    }

    void advancedDeleteLeavesProductsWithoutTracesAlone()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.selectProducts({p.shirt, p.trousers});
        // Neither product has traces, so there is no question, no message and no deletion.
        p.trigger(QStringLiteral("actAdvDelete"));
        QVERIFY(p.ui.shown.isEmpty());
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 5);
    }

    void productsDroppedOntoACategoryAreFiledThere()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        // 上衣 is focused, so the list shows 白衬衫 and 夹克 to select.
        p.panel().setCurrentId(2);
        p.selectProducts({p.shirt, p.jacket});

        // Onto the root: refused.
        p.dropOnto(0, CategoryTreeWidget::productMimeData(w.selectedProductIds()));
        QCOMPARE(p.ui.texts(), QStringList({"不能对固定的组进行操作!"}));

        // Declined.
        p.ui.answer(false);
        p.dropOnto(6, CategoryTreeWidget::productMimeData(w.selectedProductIds()));
        QCOMPARE(p.ui.lastText(), QStringLiteral("您确认要把当前选中的记录移动到此目录下吗？"));
        // Declined, so only 面包 stays filed in 食品.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProdSortID = 6")), 1);

        p.ui.answer(true);
        p.dropOnto(6, CategoryTreeWidget::productMimeData(w.selectedProductIds()));
        // 面包, 白衬衫 and 夹克.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProdSortID = 6")), 3);
        // 夹克 was filed in 上衣 and 衬衫 and now only in 食品, so the drop replaces a product's filings.
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProductID = ?"), {p.jacket}),
                 1);
        QCOMPARE(p.f.book()
                     .scalar(QStringLiteral("SELECT SortView FROM PRODUCT WHERE ID = ?"), {p.jacket})
                     .toString(),
                 QStringLiteral("食品"));
        // The moved rows stay in view, with their new category text; the counts follow.
        QCOMPARE(p.names(), QStringList({"白衬衫", "夹克"}));
        QCOMPARE(p.model()->value(p.model()->findKey(p.jacket), QStringLiteral("SortView")).toString(),
                 QStringLiteral("食品"));
        QCOMPARE(p.panel().nodeText(6), QStringLiteral("食品 (3)"));
        // 上衣 holds nothing now and shows no count.
        QCOMPARE(p.panel().nodeText(2), QStringLiteral("上衣"));
        // Focusing the category again lists what it holds now.
        p.panel().setCurrentId(1);
        p.panel().setCurrentId(2);
        QCOMPARE(p.names(), QStringList());
        // Three were shown: the refusal and the two questions.
        QCOMPARE(p.ui.shown.size(), 3);
    }

    void pressingASelectedRowKeepsTheSelectionForADrag()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        p.selectProducts({p.shirt, p.trousers, p.bread});
        QTableView *table = w.grid()->tableView();
        const int name = p.model()->columnOfField(QStringLiteral("Name"));
        // The centre of the Name cell of 牛仔裤, a selected row that is not the current one.
        const QPoint at = table->visualRect(p.model()->index(p.model()->findKey(p.trousers), name)).center();
        // Pressed on a selected row and moved a little, as a drag begins: all three stay selected.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, at);
        // A move event has no button of its own, so the held left button goes in the buttons
        // argument.
        QMouseEvent move(QEvent::MouseMove, at + QPoint(2, 1),
                         table->viewport()->mapToGlobal(at + QPoint(2, 1)), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(table->viewport(), &move);
        QCOMPARE(w.selectedProductIds().size(), 3);
        // Released without a drag: that row alone, as a click does.
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at + QPoint(2, 1));
        QCOMPARE(w.selectedProductIds(), QStringList({p.trousers}));
    }

    void pictureViewShowsCardsWithPictures()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // A small red picture stored for 白衬衫 only.
        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        p.f.book().exec(QStringLiteral("UPDATE PRODUCT SET Image = ? WHERE ID = ?"),
                        {EncodeProductPicture(picture), p.shirt});
        TFProduct &w = p.open();
        // The table view reads no pictures, and shows no picture column.
        QVERIFY(!w.picturesRead());
        // The select fetches a NULL in place of the picture column.
        QVERIFY(w.currentSelect().contains(QStringLiteral("NULL AS Image")));
        const int image = p.model()->columnOfField(QStringLiteral("Image"));
        QVERIFY(image >= 0);
        QVERIFY(w.grid()->tableView()->isColumnHidden(image));
        QVERIFY(p.model()->value(p.model()->findKey(p.shirt), QStringLiteral("Image")).isNull());

        // The current key is set before switching views, so that it can be checked as kept.
        w.grid()->setCurrentKey(p.jacket);
        w.action(QStringLiteral("actCardView"))->trigger();
        QVERIFY(w.grid()->isCardViewShown());
        QVERIFY(w.grid()->cardView()->isVisible());
        // The card view reads again with pictures, so 白衬衫's value now has bytes.
        QVERIFY(w.picturesRead());
        QCOMPARE(w.grid()->currentKey().toString(), p.jacket);
        QVERIFY(
            !p.model()->value(p.model()->findKey(p.shirt), QStringLiteral("Image")).toByteArray().isEmpty());
        const QStringList card = w.grid()->cardView()->cardDelegate()->cardTexts(p.model()->findKey(p.shirt));
        QVERIFY2(card.contains(QStringLiteral("白衬衫")), qPrintable(card.join(u'|')));
        // The category filter holds in both views.
        p.panel().setCurrentId(6);
        QCOMPARE(p.names(), QStringList({"面包"}));
        QVERIFY(w.picturesRead());

        w.action(QStringLiteral("actTableView"))->trigger();
        QVERIFY(!w.grid()->isCardViewShown());
        // Back in the table view, pictures are dropped again and the category filter stays.
        QVERIFY(!w.picturesRead());
        QCOMPARE(p.names(), QStringList({"面包"}));
    }

    void addAndEditOpenTheProductDialog()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        // Three product dialogs are expected: 添加, 编辑 and the double-click.
        for (int i = 0; i < 3; ++i)
            p.noteProductDialog();
        p.trigger(QStringLiteral("actInsert"));
        w.grid()->setCurrentKey(p.trousers);
        p.trigger(QStringLiteral("actEdit"));
        // A double-click on a row edits it too.
        w.grid()->setCurrentKey(p.bread);
        const int row = w.grid()->currentRow();
        const QModelIndex cell = p.model()->index(row, p.model()->columnOfField(QStringLiteral("Name")));
        QTableView *table = w.grid()->tableView();
        // A real double-click starts with a click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, table->visualRect(cell).center());
        QCOMPARE(p.dialogs.size(), 3);
        // 添加 opens New with no product id.
        QCOMPARE(p.dialogs.at(0), std::make_pair(ProductDialogMode::New, QString()));
        QCOMPARE(p.dialogs.at(1), std::make_pair(ProductDialogMode::Edit, p.trousers));
        QCOMPARE(p.dialogs.at(2), std::make_pair(ProductDialogMode::Edit, p.bread));
        QVERIFY(p.ui.texts().isEmpty());
    }

    void refusedActionsOnlyTellWhy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("编辑") << "actEdit";
        QTest::newRow("删除") << "actDelete";
        QTest::newRow("高级删除") << "actAdvDelete";
        QTest::newRow("设置表格") << "actSetGrid";
        QTest::newRow("设置查询") << "actSetSeach";
    }
    void refusedActionsOnlyTellWhy()
    {
        QFETCH(QString, action);
        ProductFixture p(1); // an operator without a rights string is refused every guarded action
        QVERIFY(p.f.ok());
        // The variant would otherwise make 删除 refuse 白衬衫 as in use; only the rights message may
        // appear.
        p.f.addVariant(p.shirt);
        p.open();
        p.selectProducts({p.shirt, p.trousers});
        p.triggerRefused(action);
        QCOMPARE(p.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        // No dialog was opened.
        QVERIFY(p.ui.dialogTitles().isEmpty());
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODUCT")), 5);
    }

    void addingAsksNoRight()
    {
        // Grade 1, as in the refused test, yet 添加 still opens its dialog.
        ProductFixture p(1);
        QVERIFY(p.f.ok());
        p.open();
        p.noteProductDialog();
        p.trigger(QStringLiteral("actInsert"));
        QCOMPARE(p.dialogs.size(), 1);
        QVERIFY(p.ui.texts().isEmpty());
    }

    void categoryActionsAskTheirRights_data()
    {
        QTest::addColumn<QString>("action"); // an action, or "drag category" / "drop products" onto 食品
        QTest::addColumn<int>("focus");      // the focused (or dragged) category
        QTest::addColumn<int>("refused");    // the one tag the operator's rights string refuses
        // 裤子 (3) is focused for 向上移动 because it is second and can go up. 上衣 (2) is used elsewhere
        // because it is first and can go down.
        QTest::newRow("添加分组") << "actSortAddNew" << 2 << 1100;
        QTest::newRow("添加子分组") << "actSortAddSub" << 2 << 1101;
        QTest::newRow("删除分组") << "actSortDel" << 2 << 1102;
        QTest::newRow("编辑分组") << "actSortEdit" << 2 << 1103;
        QTest::newRow("向上移动") << "actSortUp" << 3 << 1104;
        QTest::newRow("向下移动") << "actSortDown" << 2 << 1105;
        QTest::newRow("刷新分组") << "actSortRefresh" << 2 << 1106;
        // These two rows together show that a category drag is refused without either of the two
        // move rights.
        QTest::newRow("dragging a category without 向上移动") << "drag category" << 2 << 1104;
        QTest::newRow("dragging a category without 向下移动") << "drag category" << 2 << 1105;
        QTest::newRow("dropping products without 编辑分组") << "drop products" << 2 << 1103;
    }
    void categoryActionsAskTheirRights()
    {
        QFETCH(QString, action);
        QFETCH(int, focus);
        QFETCH(int, refused);
        ProductFixture p(1);
        QVERIFY(p.f.ok());
        // Every tag is allowed except the row's one.
        p.saveRights(true, refused);
        TFProduct &w = p.open();
        // A category the tree does not show yet: only 刷新分组 would read it.
        p.addSort(9, 0, QStringLiteral("新分组"), 9);
        p.panel().setCurrentId(focus);
        // The state includes the tree's texts, so a refused 刷新分组 shows as the tree still lacking
        // 新分组.
        const QStringList before = p.categoryState();
        if (action == QLatin1String("drag category")) {
            auto *data = new QMimeData;
            data->setData(CategoryTreeWidget::categoryMimeType(), QByteArray::number(focus));
            p.dropOnto(6, data);
        } else if (action == QLatin1String("drop products")) {
            p.selectProducts({p.shirt});
            p.dropOnto(6, CategoryTreeWidget::productMimeData(w.selectedProductIds()));
        } else {
            p.triggerRefused(action);
        }
        QCOMPARE(p.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Warning);
        QCOMPARE(p.categoryState(), before);
        QVERIFY(p.ui.failures.isEmpty());
    }

    // An administrator is allowed every category action, even with a rights string that refuses all.
    void anAdministratorMayChangeTheCategories()
    {
        // The grade is 0, and the stored string below refuses every tag.
        ProductFixture p(0);
        QVERIFY(p.f.ok());
        p.saveRights(false);
        TFProduct &w = p.open();
        p.panel().setCurrentId(6);
        p.ui.answer(QStringLiteral("饮料"));
        // 饮料 goes under 食品. Then 裤子 is dragged onto 食品 after it, 白衬衫 is filed in 食品, and 上衣 is
        // deleted, which leaves 服装 empty.
        p.trigger(QStringLiteral("actSortAddSub"));
        p.ui.answer(true);
        auto *data = new QMimeData;
        data->setData(CategoryTreeWidget::categoryMimeType(), QByteArray::number(3));
        p.dropOnto(6, data);
        p.panel().setCurrentId(0);
        p.selectProducts({p.shirt});
        p.ui.answer(true);
        p.dropOnto(6, CategoryTreeWidget::productMimeData(w.selectedProductIds()));
        p.panel().setCurrentId(2);
        p.ui.answer(true);
        p.trigger(QStringLiteral("actSortDel"));
        QVERIFY(!p.ui.texts().contains(QStringLiteral("您没有权限执行此操作!")));
        QVERIFY(!p.ui.answersLeft());
        QCOMPARE(p.childTexts(6), QStringList({"饮料", "裤子 (1)"}));
        QCOMPARE(p.childTexts(1), QStringList());
        QCOMPARE(p.count(QStringLiteral("SELECT count(*) FROM PRODRECORD WHERE ProdSortID = 6 AND "
                                        "ProductID = ?"),
                         {p.shirt}),
                 1);
    }

    void settingsOpenTheColumnSettingsOfProducts()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        QList<std::pair<ColumnSettingsMode, QString>> opened;
        // Notes each column settings dialog's mode and grid key. Any other dialog is closed
        // without a note.
        const auto note = [&](QDialog &dialog) {
            if (auto *set = qobject_cast<TFSet *>(&dialog))
                opened.append({set->mode(), set->gridKey()});
            return 0;
        };
        // One answer for each of the two actions.
        p.ui.answerDialog(note);
        p.ui.answerDialog(note);
        p.trigger(QStringLiteral("actSetGrid"));
        p.trigger(QStringLiteral("actSetSeach"));
        QCOMPARE(opened, (QList<std::pair<ColumnSettingsMode, QString>>{
                             {ColumnSettingsMode::Grid, QStringLiteral("PRODUCT")},
                             {ColumnSettingsMode::Search, QStringLiteral("PRODUCT")}}));
    }

    void exportWritesTheListedProducts()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        p.panel().setCurrentId(1);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("商品.html"));
        // The queued answer is the file name the export asks for.
        p.ui.answer(file);
        p.trigger(QStringLiteral("actExportExcel"));
        QFile html(file);
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(html.readAll());
        QCOMPARE(text.count(QStringLiteral("<tr>")), 4); // the header and 服装's three products
        QVERIFY(text.contains(QStringLiteral("夹克")) && !text.contains(QStringLiteral("面包")));
    }

    void theSortMenuSortsTheList()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        QStringList captions;
        QAction *byName = nullptr;
        // The menu lists the sortable fields, and 图片 is not among them.
        for (QAction *a : w.orderMenu()->actions()) {
            captions << a->text();
            if (a->text() == QStringLiteral("商品名称"))
                byName = a;
        }
        QVERIFY(captions.contains(QStringLiteral("商品编号")));
        QVERIFY(!captions.contains(QStringLiteral("图片")));
        QVERIFY(byName);
        // Unchecked at the start, while the list is in number order.
        QVERIFY(!byName->isChecked());
        p.panel().setCurrentId(1);
        byName->trigger();
        QVERIFY(byName->isChecked());
        // The choice is stored in VIEWCFG as the order field.
        QCOMPARE(p.f.book()
                     .scalar(QStringLiteral(
                         "SELECT OldFieldName FROM VIEWCFG WHERE TableName = 'PRODUCT' AND IsOrder = 1"))
                     .toString(),
                 QStringLiteral("Name"));
        // The category stays; the names are in pinyin order (bái, jiā, niú).
        QCOMPARE(w.listedCategory(), 1);
        QCOMPARE(p.names(), (QStringList{"白衬衫", "夹克", "牛仔裤"}));
    }

    void tenThousandProductsOpenWithoutReadingThemAll()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        QImage picture(64, 64, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // One encoded picture is stored in every row, so reading without pictures makes a
        // difference.
        const QByteArray jpeg = EncodeProductPicture(picture);
        {
            // All inserts run in one transaction, committed before the window opens.
            Transaction t(p.f.book());
            for (int i = 0; i < 10000; ++i) {
                // The ids are zero-padded to 36 digits inside braces. The numbers run from X00000
                // to X09999.
                const QString id = QStringLiteral("{P%1}").arg(i, 36, 10, QLatin1Char('0'));
                p.f.book().execCached(
                    QStringLiteral("INSERT INTO PRODUCT (ID, NewID, Name, Image) VALUES (?, ?, ?, ?)"),
                    {id, QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0')),
                     QStringLiteral("批量商品%1").arg(i), jpeg});
                // Every other one in 食品, every fourth in 衬衫 as well.
                if (i % 2 == 0)
                    p.f.book().execCached(
                        QStringLiteral("INSERT INTO PRODRECORD (ProdSortID, ProductID) VALUES (6, ?)"), {id});
                // 衬衫 lies in 服装's branch, so its 2500 products plus 白衬衫, 夹克 and 牛仔裤 make 2503.
                if (i % 4 == 0)
                    p.f.book().execCached(
                        QStringLiteral("INSERT INTO PRODRECORD (ProdSortID, ProductID) VALUES (4, ?)"), {id});
            }
            t.commit();
        }
        TFProduct &w = p.open();
        // The 10000 new products plus the fixture's five.
        QCOMPARE(p.panel().nodeText(0), QStringLiteral("所有记录 (10005)"));
        // 5000 even values of i plus 面包.
        QCOMPARE(p.panel().nodeText(6), QStringLiteral("食品 (5001)"));
        QCOMPARE(p.panel().nodeText(1), QStringLiteral("服装 (2503)"));
        // The first rows only, no pictures, yet the footer counts them all.
        QVERIFY(p.model()->isWindowed());
        QCOMPARE(p.model()->rowCount(), 10005);
        // Fewer rows are held than counted.
        QVERIFY(p.model()->heldRowCount() < 10005);
        QVERIFY(w.currentSelect().contains(QStringLiteral("NULL AS Image")));
        const int number = p.model()->columnOfField(QStringLiteral("NewID"));
        QCOMPARE(w.grid()->footer()->cellText(number), QStringLiteral("共10005条"));
        p.panel().setCurrentId(1);
        QCOMPARE(w.grid()->footer()->cellText(number), QStringLiteral("共2503条"));
        // Focusing 服装 lists 2503 products.
        QCOMPARE(p.model()->rowCount(), 2503);
        w.searchBox()->setText(QStringLiteral("批量商品999"));
        // Runs the search directly, without a key press.
        w.searchProducts();
        QCOMPARE(p.names().size(), 11); // 999 and 9990 to 9999
    }

    // 打印 prints report/product.fr3 for the products listed; the drop-down's templates print the same
    // list; 设置打印 opens product.fr3 in the designer; a missing product.fr3 is named.
    void printsTheListedProducts()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        // The shipped templates are copied so that product.fr3 exists.
        p.f.copyShippedTemplates();
        TFProduct &w = p.open();
        QStringList printed;
        QStringList designed;
        // Joins the text of each preview's pages, one entry per print. A dialog that is not a
        // preview adds an empty entry.
        const auto print = [&printed](QDialog &dialog) {
            QString text;
            if (auto *preview = qobject_cast<TFReportPreview *>(&dialog))
                for (const PreparedPage &page : preview->report().pages)
                    text += page.text();
            printed << text;
            return 0;
        };
        // The first part prints twice, so two answers are queued.
        p.ui.answerDialog(print);
        p.ui.answerDialog(print);
        PrintRunner runner;
        // The designer is replaced by a check: the file name is noted, and the data sets must
        // include dbs.
        runner.openDesigner = [&designed](Interaction &, const QString &path, const ReportDataSets *data,
                                          QWidget *) {
            designed << QFileInfo(path).fileName();
            QVERIFY(data && data->find(QStringLiteral("dbs")));
        };
        w.setPrintRunner(runner);
        // 食品 lists only 面包, so a print shows exactly what the list shows.
        w.showCategory(6);
        QCOMPARE(p.names(), QStringList({QStringLiteral("面包")}));

        p.trigger(QStringLiteral("actPrint"));
        QCOMPARE(printed.size(), 1);
        QVERIFY2(printed[0].contains(QStringLiteral("商品资料汇总表")), qPrintable(printed[0]));
        QVERIFY(printed[0].contains(QStringLiteral("面包")));
        QVERIFY(!printed[0].contains(QStringLiteral("白衬衫")));

        QVERIFY(w.printMenu());
        QVERIFY(!w.printMenu()->actions().isEmpty());
        // The drop-down names templates by base name, with product first.
        QCOMPARE(w.printMenu()->actions().first()->text(), QStringLiteral("product"));
        w.printMenu()->actions().first()->trigger();
        QCOMPARE(printed.size(), 2);
        QVERIFY(printed[1].contains(QStringLiteral("面包")));

        p.trigger(QStringLiteral("actSetPrint"));
        QCOMPARE(designed, QStringList({QStringLiteral("product.fr3")}));
        QVERIFY(p.ui.texts().isEmpty());

        // Sorted by a column header, the list prints in the order it shows.
        w.showCategory(-1);
        w.grid()->sortByColumn(p.model()->columnOfField(QStringLiteral("NewID")), Qt::DescendingOrder);
        // A third answer for the third print.
        p.ui.answerDialog(print);
        p.trigger(QStringLiteral("actPrint"));
        QCOMPARE(printed.size(), 3);
        qsizetype at = -1;
        // The numbers are descending, so each must appear after the one before it.
        for (const char *number : {"A005", "A004", "A003", "A002", "A001"}) {
            const qsizetype next = printed[2].indexOf(QString::fromLatin1(number));
            QVERIFY2(next > at, number);
            at = next;
        }

        QVERIFY(QFile::remove(ReportTemplateDir(p.f.appDir()) + QStringLiteral("/product.fr3")));
        p.trigger(QStringLiteral("actPrint"));
        // No preview opened, so the count stays at three, and a message names the missing file.
        QCOMPARE(printed.size(), 3);
        QVERIFY(p.ui.lastText().startsWith(QStringLiteral("当前打印模板文件不存在,文件名为:")));
    }

    // A product added and one edited through the real dialog show in the list at once (even outside
    // the focused category), and the list goes to the last one saved.
    void productsSavedInTheDialogAreListedAndCurrent()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        // Set before each trigger; the lambda reads it by reference when the dialog runs.
        std::function<void(TFProductInfo &)> fill;
        const auto save = [&fill](QDialog &dialog) {
            auto *info = qobject_cast<TFProductInfo *>(&dialog);
            // Any other dialog is closed with 0.
            if (!info)
                return 0;
            info->show();
            fill(*info);
            info->saveCloseButton()->click();
            // The dialog's own result tells the window whether anything was saved.
            return info->result();
        };
        p.ui.answerDialog(save);
        p.ui.answerDialog(save);
        // 食品 is focused, and fill files the new product nowhere, yet it is listed.
        w.showCategory(6);
        QCOMPARE(p.names(), QStringList({QStringLiteral("面包")}));

        fill = [](TFProductInfo &info) {
            // The name holds a quote, a percent sign and an underscore.
            qobject_cast<QLineEdit *>(info.editor(QStringLiteral("Name")))
                ->setText(QStringLiteral("100% 纯\"棉\"_T恤"));
            qobject_cast<QLineEdit *>(info.editor(QStringLiteral("NewID")))->setText(QStringLiteral("C001"));
        };
        p.trigger(QStringLiteral("actInsert"));
        QCOMPARE(p.names(), QStringList({QStringLiteral("面包"), QStringLiteral("100% 纯\"棉\"_T恤")}));
        // The current row is the new product.
        QCOMPARE(p.model()->value(w.grid()->currentRow(), QStringLiteral("NewID")).toString(),
                 QStringLiteral("C001"));

        fill = [](TFProductInfo &info) {
            qobject_cast<QLineEdit *>(info.editor(QStringLiteral("Name")))
                ->setText(QStringLiteral("全麦面包"));
        };
        w.grid()->setCurrentKey(p.bread);
        p.trigger(QStringLiteral("actEdit"));
        QVERIFY(p.names().contains(QStringLiteral("全麦面包")));
        QCOMPARE(w.grid()->currentKey().toString(), p.bread);
        QVERIFY2(p.ui.texts().isEmpty(), qPrintable(p.ui.texts().join(u'|')));
    }

    void aNewProductStartsInTheShownCategoryAndAnEditedOneFollowsTheList()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        TFProduct &w = p.open();
        w.showCategory(3); // 裤子
        QString offered;
        p.ui.answerDialog([&](QDialog &dialog) {
            auto *info = qobject_cast<TFProductInfo *>(&dialog);
            info->show();
            // The category editor offers the category being shown.
            offered = qobject_cast<QLineEdit *>(info->editor(QStringLiteral("SortView")))->text();
            qobject_cast<QLineEdit *>(info->editor(QStringLiteral("Name")))->setText(QStringLiteral("短裤"));
            qobject_cast<QLineEdit *>(info->editor(QStringLiteral("NewID")))->setText(QStringLiteral("A010"));
            info->saveCloseButton()->click();
            return info->result();
        });
        p.trigger(QStringLiteral("actInsert"));
        QCOMPARE(offered, QStringLiteral("裤子"));
        const QString shorts = w.grid()->currentKey().toString();
        // The product is saved into 裤子, id 3, only.
        QCOMPARE(GetProductCategories(p.f.book(), shorts), QStringList{QStringLiteral("3")});
        QCOMPARE(p.names(), QStringList({QStringLiteral("牛仔裤"), QStringLiteral("短裤")}));

        // An edit that takes a product out of what the list shows takes it out of the list.
        w.searchBox()->setText(QStringLiteral("面包"));
        QTest::keyClick(w.searchBox(), Qt::Key_Return);
        QCOMPARE(p.names(), QStringList{QStringLiteral("面包")});
        // The new name 吐司 no longer matches the search for 面包.
        p.ui.answerDialog([](QDialog &dialog) {
            auto *info = qobject_cast<TFProductInfo *>(&dialog);
            info->show();
            qobject_cast<QLineEdit *>(info->editor(QStringLiteral("Name")))->setText(QStringLiteral("吐司"));
            info->saveCloseButton()->click();
            return info->result();
        });
        w.grid()->setCurrentKey(p.bread);
        p.trigger(QStringLiteral("actEdit"));
        QVERIFY(p.names().isEmpty());
        QVERIFY2(p.ui.texts().isEmpty(), qPrintable(p.ui.texts().join(u'|')));
    }

    // 设置打印 opens product.fr3 in the designer; a change saved there shows in the next 打印.
    void aTemplateChangedInTheDesignerShowsInTheNextPrint()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.f.copyShippedTemplates();
        TFProduct &w = p.open();
        QString printed;
        p.ui.answerDialog([&printed](QDialog &dialog) {
            if (auto *preview = qobject_cast<TFReportPreview *>(&dialog))
                for (const PreparedPage &page : preview->report().pages)
                    printed += page.text();
            return 0;
        });
        PrintRunner runner;
        runner.openDesigner = [](Interaction &ui, const QString &path, const ReportDataSets *data,
                                 QWidget *) {
            TFReportDesigner designer(ui, path, data);
            // The designer lives on the stack, and deleting it on close would free it twice.
            designer.setAttribute(Qt::WA_DeleteOnClose, false);
            QString title;
            // Finds the object whose text is the title, so it can be selected by name.
            for (const ReportPage &page : designer.reportTemplate().pages)
                for (const ReportBand &band : page.bands)
                    for (const ReportObject &object : band.objects)
                        if (object.text == QStringLiteral("商品资料汇总表"))
                            title = object.name;
            QVERIFY(!title.isEmpty());
            designer.selectObjects({title});
            QPlainTextEdit *text = designer.propertyPanel()->textEdit();
            text->moveCursor(QTextCursor::End);
            // Appended to the end of the title text.
            QTest::keyClicks(text, "(2027)");
            QVERIFY(designer.isModified());
            QVERIFY(designer.save());
        };
        w.setPrintRunner(runner);
        p.trigger(QStringLiteral("actSetPrint"));
        p.trigger(QStringLiteral("actPrint"));
        QVERIFY2(printed.contains(QStringLiteral("商品资料汇总表(2027)")), qPrintable(printed));
        QVERIFY(printed.contains(QStringLiteral("白衬衫")));
    }

    // 导入 first advises a backup; "是" stops there.
    void importAdvisesABackupFirst()
    {
        ProductFixture p;
        QVERIFY(p.f.ok());
        p.open();
        // "是" to the backup advice ends the import.
        p.ui.answer(true);
        p.trigger(QStringLiteral("actLoad"));
        QCOMPARE(p.ui.shown.size(), 1);
        QVERIFY(p.ui.lastText().startsWith(QStringLiteral("导入数据之前，请最好作一下数据的备份")));
        QVERIFY(p.ui.dialogTitles().isEmpty());
    }

    void grabForALook()
    {
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        // Without the variable the test is skipped.
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        ProductFixture p;
        QVERIFY(p.f.ok());
        // Two children of 食品 give a fuller tree.
        p.addSort(7, 6, QStringLiteral("面点"), 7);
        p.addSort(8, 6, QStringLiteral("饮料"), 8);
        const QStringList more = {"格子衬衫", "亚麻衬衫", "休闲裤", "运动裤", "法棍", "可乐"};
        const QStringList where = {"4", "4", "3", "3", "7", "8"};
        QStringList all = {p.shirt, p.jacket, p.trousers, p.bread, p.loose};
        // The added products are numbered B001 to B006.
        for (int i = 0; i < more.size(); ++i)
            all << p.product(more.at(i), QStringLiteral("B%1").arg(i + 1, 3, 10, QLatin1Char('0')),
                             {where.at(i)});
        // Refreshes the category texts of the products filed after creation.
        RefreshSortViews(p.f.book(), all);
        p.f.book().exec(
            QStringLiteral("UPDATE PRODUCT SET Unit = '件', Price = 59.5, MPrice = 79, Spec = '标准'"));
        QImage picture(80, 60, QImage::Format_RGB32);
        picture.fill(QColor(0x6a, 0x9f, 0xd8));
        p.f.book().exec(QStringLiteral("UPDATE PRODUCT SET Image = ?"), {EncodeProductPicture(picture)});
        TFProduct &w = p.open();
        w.resize(1200, 640);
        p.panel().itemOf(1)->setExpanded(true);
        p.panel().itemOf(2)->setExpanded(true);
        p.panel().itemOf(6)->setExpanded(true);
        // The second row is made current.
        w.grid()->setCurrentRow(1);
        // Lets pending paints run before the grab.
        QTest::qWait(50);
        QDir().mkpath(folder);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("product_window.png"))));
        // The same window is grabbed again in the picture view.
        w.setPictureView(true);
        QTest::qWait(50);
        QVERIFY(w.grab().save(QDir(folder).filePath(QStringLiteral("product_window_cards.png"))));
    }
};

QTEST_MAIN(TestProductWindow)
#include "tst_product_window.moc"
