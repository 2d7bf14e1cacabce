// Stock on hand end to end, offscreen: the depot list and the first depot, the category pane with its
// counts, the keyword search and what drops it, rows without stock in red, the read-only information
// through the outgoing line editor, the rights of the actions, the delete switch and the delete with its
// log line, the views, and the cost hidden from an operator refused it, in the grid, the cards, the
// print data and the export.
#include "bill_helpers.h"
#include "greyed_action.h"
#include "grid_helpers.h"
#include "scripted_interaction.h"

#include "basic/category_tree_panel.h"
#include "basic/products.h"
#include "data/connection.h"
#include "gridviews/card_view.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "gridviews/list_print_data.h"
#include "inventory/depot_prod_window.h"
#include "inventory/stock_list.h"
#include "users/rights.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QSqlQuery>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Depots 西仓 (made first) and 东仓; categories 1 服装 ─ 2 上衣, 3 食品.
// 东仓: 白衬衫 M 10 at 2.50, 面包 0 at 1.00. 西仓: 白衬衫 M 7 at 3.00, 白衬衫 L -2 at 5.00.
struct StockFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    std::unique_ptr<TFDepotProd> window;
    int west = 0;
    int east = 0;
    // shirt and bread hold product ids. shirtM, shirtL and breadV hold the variant ids that stock
    // rows and the grid's ID field use.
    QString shirt, bread, shirtM, shirtL, breadV;
    // One Opened entry is kept for each call the window makes to the line editor runner.
    struct Opened
    {
        SaleProdMode mode;
        QString id;
        int depot;
        // The cost is nullopt when the window passes none, as for an operator refused costs.
        std::optional<Money> cost;
    };
    QList<Opened> editors;

    // grade goes to logInAs. With withDepots false, no depot rows are made and the stock rows
    // below belong to depots absent from the book.
    explicit StockFixture(int grade = 0, bool withDepots = true)
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"), grade);
        if (withDepots) {
            west = f.addDepot(QStringLiteral("西仓"));
            east = f.addDepot(QStringLiteral("东仓"));
        } else {
            // Fixed ids 7 and 8 stand in place of depots that were never added.
            west = 7;
            east = 8;
        }
        // PID 1 files 上衣 under 服装. SortOrder equals the id, so the tree keeps that order.
        for (const auto &[id, pid, caption] : {std::tuple{1, 0, "服装"}, {2, 1, "上衣"}, {3, 0, "食品"}})
            f.book().exec(
                QStringLiteral("INSERT INTO PRODSORT (ID, PID, Caption, SortOrder) VALUES (?,?,?,?)"),
                {id, pid, QString::fromUtf8(caption), id});
        shirt = f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001"));
        bread = f.addProduct(QStringLiteral("面包"), QStringLiteral("A002"));
        SetProductCategories(f.book(), shirt, {QStringLiteral("2")});
        SetProductCategories(f.book(), bread, {QStringLiteral("3")});
        shirtM = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("白"));
        shirtL = f.addVariant(shirt, QStringLiteral("L"), QStringLiteral("白"));
        breadV = f.addVariant(bread);
        stock(east, shirtM, 10, 2.5);
        // A zero row and a negative row exist so that the out-of-stock rows can be tested.
        stock(east, breadV, 0, 1);
        stock(west, shirtM, 7, 3);
        stock(west, shirtL, -2, 5);
    }
    // Writes DEPOTPROD directly with TotalPrice = amount × cost. For example -2 × 5 = -10, which
    // rowsWithoutStockReadInRed reads back.
    void stock(int depot, const QString &variant, double amount, double cost)
    {
        f.book().exec(
            QStringLiteral("INSERT INTO DEPOTPROD (DepotID, NewProductID, Amount, TotalPrice, Cost) "
                           "VALUES (?, ?, ?, ?, ?)"),
            {depot, variant, amount, amount * cost, cost});
    }
    // Rights: everything allowed but `refused` (for an operator who is no administrator).
    void rightsAllBut(int refused)
    {
        // Every right is granted, then the refused tag is cleared and saved for the logged-in
        // operator. The rights are applied to the session, so this must run before open() for the
        // window to see them.
        SetAllRights(f.book(), true);
        f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = 0 WHERE LimitTag = ?"), {refused});
        SaveOperatorRights(f.book(), f.session().values.operatorId);
        ApplyLoginRights(f.session());
    }
    TFDepotProd &open()
    {
        window = std::make_unique<TFDepotProd>(f.session(), ui);
        // The runner only records the call and returns false, so no editor opens and the book
        // stays as it was.
        window->setSaleProdRunner(
            [this](SaleProdMode mode, const QString &id, int depot, std::optional<Money> cost) {
                editors.append({mode, id, depot, cost});
                return false;
            });
        window->resize(1100, 640);
        window->show();
        return *window;
    }
    GridModel *model() { return window->grid()->model(); }
    // The listed rows as "name spec amount", in list order.
    QStringList rows()
    {
        // The name and spec are joined without a space, so a variant without a spec reads "面包 0".
        // arg(double) prints 10 rather than 10.00.
        QStringList out;
        for (int row = 0; row < model()->rowCount(); ++row)
            out << QStringLiteral("%1%2 %3")
                       .arg(model()->value(row, QStringLiteral("Name")).toString(),
                            model()->value(row, QStringLiteral("DSpec")).toString())
                       .arg(model()->value(row, QStringLiteral("SumAmount")).toDouble());
        return out;
    }
    QStringList depotEntries()
    {
        QStringList out;
        for (int i = 0; i < window->depotBox()->count(); ++i)
            out << window->depotBox()->itemText(i);
        return out;
    }
    // Chooses a depot with the keyboard, as a user does.
    void chooseDepot(const QString &name)
    {
        QComboBox *box = window->depotBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        // The loop is bounded by the entry count, so a missing name stops the loop and the
        // QCOMPARE below fails.
        for (int i = 0; i < box->count() && box->currentText() != name; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(box->currentText(), name);
    }
    void search(const QString &text)
    {
        // Key by key, as a keyboard with an input method delivers it.
        window->searchBox()->clear();
        // Each character goes as text on an unknown key, so the search box receives typed text
        // without real key codes.
        for (const QChar ch : text)
            QTest::sendKeyEvent(QTest::Click, window->searchBox(), Qt::Key_unknown, QString(ch),
                                Qt::NoModifier);
        QTest::keyClick(window->searchBox(), Qt::Key_Return);
    }
    void clickCategory(int id)
    {
        QTreeWidget *tree = window->categoryPanel()->tree();
        QTreeWidgetItem *item = window->categoryPanel()->itemOf(id);
        QVERIFY(item);
        tree->scrollToItem(item);
        // Scrolling first keeps visualItemRect inside the viewport, so the click lands on the
        // item.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
    }
    int rowOf(const QString &variant)
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->value(row, QStringLiteral("ID")).toString() == variant)
                return row;
        // Returns -1 when the variant is not listed.
        return -1;
    }
    void trigger(const QString &name)
    {
        QAction *a = window->action(name);
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }
    // A refused action looks unavailable; run anyway (a shortcut, a stale menu), it is still refused.
    void triggerRefused(const QString &name)
    {
        QAction *a = window->action(name);
        QVERIFY2(a, qPrintable(name));
        QVERIFY2(TriggerPastGrey(a), qPrintable(name));
    }
    int count(const QString &sql, const QVariantList &values = {})
    {
        return f.book().scalar(sql, values).toInt();
    }
};

// Sorting makes comparisons independent of list order, since the all-depots list is not compared
// in a fixed order.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// Whether the painted row shows red text.
bool paintedRed(TFDepotProd &w, int row)
{
    QTableView *view = w.grid()->tableView();
    // The viewport is grabbed and the Name cell is scanned for any pixel with red above 180 and
    // green and blue below 90.
    const QImage image = view->viewport()->grab().toImage();
    const int nameColumn = w.grid()->model()->columnOfField(QStringLiteral("Name"));
    const QRect cell = view->visualRect(w.grid()->model()->index(row, nameColumn));
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 180 && c.green() < 90 && c.blue() < 90)
                return true;
        }
    return false;
}

} // namespace

class TestDepotProdWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensOnTheFirstDepotByName()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("仓库商品总汇"));
        // 东仓 comes before 西仓 although 西仓 was made first, so the entries after 全部仓库 are ordered by
        // name.
        QCOMPARE(s.depotEntries(), QStringList({"全部仓库", "东仓", "西仓"}));
        QCOMPARE(w.depotBox()->currentText(), QStringLiteral("东仓"));
        QCOMPARE(w.depotId(), s.east);
        QCOMPARE(s.rows(), QStringList({"白衬衫M 10", "面包 0"}));
        QCOMPARE(w.splitter()->widget(0), static_cast<QWidget *>(w.categoryPanel()));
        // The category pane here only filters the list and cannot be edited.
        QVERIFY(!w.categoryPanel()->isEditable());
        QCOMPARE(w.viewTabs()->tabText(0), QStringLiteral("表格方式"));
        QCOMPARE(w.viewTabs()->tabText(1), QStringLiteral("图片方式"));
        QStringList bar;
        // Unnamed and hidden actions are skipped, so separators and 删除记录, which stays hidden until
        // switched on, do not appear.
        for (QAction *a : w.toolBar()->actions())
            if (!a->text().isEmpty() && a->isVisible())
                bar << a->text();
        QCOMPARE(bar, QStringList({"显示全部", "刷新", "高级查询", "查看信息", "打印", "导出", "排序", "设置",
                                   "退出"}));
        QStringList popup;
        for (QAction *a : w.popupMenu()->actions())
            if (!a->isSeparator())
                popup << a->text();
        QCOMPARE(popup,
                 QStringList({"刷新", "查看信息", "高级查询", "显示全部", "高级功能", "排序", "删除记录"}));
        // The template menu of 仓库汇总, built silently for an installed program.
        QVERIFY(!w.printMenu()->actions().isEmpty());
        QCOMPARE(w.printMenu()->actions().first()->text(), QStringLiteral("depot"));
        // The administrator may use 成本及库存修改 from the start.
        QVERIFY(w.action(QStringLiteral("actDepotModify"))->isEnabled());
        QVERIFY2(s.ui.shown.isEmpty(), qPrintable(s.ui.texts().join(u'|')));
        // The whole list: one row per stock row, so a variant held in two depots is listed twice.
        s.chooseDepot(QStringLiteral("全部仓库"));
        // 全部仓库 carries depot id 0.
        QCOMPARE(w.depotId(), 0);
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 10", "面包 0", "白衬衫M 7", "白衬衫L -2"}));
        s.chooseDepot(QStringLiteral("西仓"));
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 7", "白衬衫L -2"}));
    }

    void withoutDepotsEveryStockRowIsListed()
    {
        StockFixture s(0, false); // stock rows of depots that no longer exist
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        // Without depots only 全部仓库 is offered, and all four stock rows are listed under it.
        QCOMPARE(s.depotEntries(), QStringList({"全部仓库"}));
        QCOMPARE(w.depotId(), 0);
        QCOMPARE(s.rows().size(), 4);
    }

    void categoriesFilterWithTheirCounts()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        CategoryTreePanel *panel = w.categoryPanel();
        // The count of 所有记录 is 2 because 东仓 holds the shirt and the bread. 服装 counts the shirt
        // that is filed in its child 上衣.
        QCOMPARE(panel->nodeText(0), QStringLiteral("所有记录 (2)"));
        QCOMPARE(panel->nodeText(1), QStringLiteral("服装 (1)"));
        QCOMPARE(panel->nodeText(3), QStringLiteral("食品 (1)"));
        s.chooseDepot(QStringLiteral("全部仓库"));
        // The branch of 服装: the shirt filed in 上衣 below it, in both depots.
        s.clickCategory(1);
        QCOMPARE(w.listedCategory(), 1);
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 10", "白衬衫M 7", "白衬衫L -2"}));
        s.clickCategory(3);
        QCOMPARE(s.rows(), QStringList({"面包 0"}));
        // A depot change keeps the category.
        s.chooseDepot(QStringLiteral("西仓"));
        // 食品 stays chosen, and 西仓 holds no bread, so the list is empty.
        QCOMPARE(s.rows(), QStringList());
        // 显示全部: every product of the depot, the pane keeps its focus.
        s.trigger(QStringLiteral("actViewAll"));
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 7", "白衬衫L -2"}));
        QCOMPARE(panel->currentId(), 3);
    }

    void keywordSearch()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        s.search(QStringLiteral("面包"));
        QCOMPARE(s.rows(), QStringList({"面包 0"}));
        // A depot change drops the keyword; a search then filters the new depot's list.
        s.chooseDepot(QStringLiteral("西仓"));
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 7", "白衬衫L -2"}));
        // The lower-case a001 still finds code A001.
        s.search(QStringLiteral("a001"));
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 7", "白衬衫L -2"}));
        s.search(QStringLiteral("面包"));
        QCOMPARE(s.rows(), QStringList());
        // Blanks are no keyword; the 查询 button searches as Enter does.
        w.searchBox()->setText(QStringLiteral("   "));
        QTest::mouseClick(w.searchButton(), Qt::LeftButton);
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 7", "白衬衫L -2"}));
        // A category change drops it too.
        s.search(QStringLiteral("L"));
        s.clickCategory(1);
        // The category click empties the stored keyword, so the full 西仓 list returns even though
        // "L" was searched.
        QCOMPARE(w.listedSearch(), QString());
        QCOMPARE(sorted(s.rows()), sorted({"白衬衫M 7", "白衬衫L -2"}));
        QVERIFY(s.ui.shown.isEmpty());
    }

    void sortMenuOrdersTheList()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        QCOMPARE(s.rows(), QStringList({"白衬衫M 10", "面包 0"})); // by number
        QAction *byAmount = w.orderMenu()->findChild<QAction *>(QStringLiteral("order_SumAmount"));
        QVERIFY(byAmount);
        // The same order menu is reachable from the popup menu.
        QVERIFY(w.popupMenu()->actions().contains(w.orderMenu()->menuAction()));
        byAmount->trigger();
        QCOMPARE(s.rows(), QStringList({"面包 0", "白衬衫M 10"}));
        QVERIFY(byAmount->isChecked());
        // The choice is the key's: the next window sorts the same way.
        s.window.reset();
        s.open();
        QCOMPARE(s.rows(), QStringList({"面包 0", "白衬衫M 10"}));
    }

    void rowsWithoutStockReadInRed()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        s.chooseDepot(QStringLiteral("全部仓库"));
        s.rows();
        const int positive = s.rowOf(s.shirtM);
        const int zero = s.rowOf(s.breadV);
        const int negative = s.rowOf(s.shirtL);
        QVERIFY(!w.isOutOfStockRow(positive));
        QVERIFY(w.isOutOfStockRow(zero));
        QVERIFY(w.isOutOfStockRow(negative));
        // With no selection and no current cell, no highlight covers the red text.
        w.grid()->tableView()->clearSelection();
        w.grid()->tableView()->setCurrentIndex({});
        QVERIFY(!paintedRed(w, positive));
        QVERIFY(paintedRed(w, zero));
        QVERIFY(paintedRed(w, negative));
        // The value of a negative quantity is negative; of a zero quantity 0.
        QCOMPARE(s.model()->value(negative, QStringLiteral("SumTotalPrice")).toDouble(), -10.0);
        QCOMPARE(s.model()->value(zero, QStringLiteral("SumTotalPrice")).toDouble(), 0.0);
    }

    void infoOpensTheLineEditorReadOnly()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        w.grid()->setCurrentRow(s.rowOf(s.shirtM));
        s.trigger(QStringLiteral("actInfo"));
        // A double click on a row does the same.
        QTableView *view = w.grid()->tableView();
        const QRect cell = view->visualRect(
            s.model()->index(s.rowOf(s.breadV), s.model()->columnOfField(QStringLiteral("Name"))));
        // A real double click starts with a click.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(s.editors.size(), 2);
        QCOMPARE(s.editors[0].mode, SaleProdMode::StockInfo);
        QCOMPARE(s.editors[0].id, s.shirtM);
        QCOMPARE(s.editors[0].depot, s.east);
        // The current row's cost goes to the editor along with the variant and the depot.
        QCOMPARE(s.editors[0].cost, std::optional<Money>(M("2.50")));
        QCOMPARE(s.editors[1].id, s.breadV);
        QCOMPARE(s.editors[1].cost, std::optional<Money>(M("1.00")));
    }

    // Each row pairs an action with the right tag that guards it.
    void refusedActionsOnlyTellWhy_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("tag");
        QTest::newRow("查看信息") << "actInfo" << 4003;
        QTest::newRow("设置表格") << "actSetGrid" << 4006;
        QTest::newRow("设置查询") << "actSetSeach" << 4007;
        QTest::newRow("开启删除功能") << "actCanDel" << 4010;
        QTest::newRow("关闭删除功能") << "actCloseDel" << 4011;
        QTest::newRow("print") << "print" << 1003;
        QTest::newRow("design") << "design" << 1008;
    }
    void refusedActionsOnlyTellWhy()
    {
        QFETCH(QString, action);
        QFETCH(int, tag);
        StockFixture s(1);
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        s.rightsAllBut(tag);
        TFDepotProd &w = s.open();
        w.grid()->setCurrentRow(0);
        // The delete switch is turned on first, so 关闭删除功能 would have something to turn off.
        if (action == QLatin1String("actCloseDel"))
            w.setDeleteEnabled(true);
        // Visibility of 删除记录 is recorded so the test can check that a refused action leaves it
        // unchanged.
        const bool deleteShown = w.action(QStringLiteral("actDelRecord"))->isVisible();
        if (action == QLatin1String("print")) {
            QVERIFY(TriggerPastGrey(w.printMenu()->actions().first()));
        } else if (action == QLatin1String("design")) {
            QMenu *designs = nullptr;
            // The last print menu entry that has a submenu is taken as the design list.
            for (QAction *a : w.printMenu()->actions())
                if (a->menu())
                    designs = a->menu();
            QVERIFY(designs);
            QVERIFY(TriggerPastGrey(designs->actions().first()));
        } else {
            s.triggerRefused(action);
        }
        QCOMPARE(s.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(s.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Warning);
        QVERIFY(s.ui.dialogTitles().isEmpty());
        QVERIFY(s.editors.isEmpty());
        // The refused switch leaves 删除记录 as it was.
        QCOMPARE(w.action(QStringLiteral("actDelRecord"))->isVisible(), deleteShown);
    }

    // Each of these actions runs even with its tag refused.
    void unguardedActionsRunForEveryone_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("tag");
        QTest::newRow("显示全部") << "actViewAll" << 4000;
        QTest::newRow("刷新") << "actRefresh" << 4001;
        QTest::newRow("退出") << "actClose" << 4012;
    }
    void unguardedActionsRunForEveryone()
    {
        QFETCH(QString, action);
        QFETCH(int, tag);
        StockFixture s(1);
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        s.rightsAllBut(tag);
        TFDepotProd &w = s.open();
        // A stock row is added after open(), so a list showing three rows proves that the action
        // read the book again.
        s.stock(s.east, s.shirtL, 1, 1);
        s.trigger(action);
        QVERIFY(s.ui.shown.isEmpty());
        if (action == QLatin1String("actClose"))
            QVERIFY(!w.isVisible());
        else
            QCOMPARE(s.rows().size(), 3);
    }

    void deleteSwitchAndDelete()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        QAction *del = w.action(QStringLiteral("actDelRecord"));
        // 删除记录 stays hidden until 开启删除功能 turns it on.
        QVERIFY(!del->isVisible());
        QCOMPARE(del->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Delete));
        s.trigger(QStringLiteral("actCanDel"));
        QVERIFY(del->isVisible());
        s.trigger(QStringLiteral("actCloseDel"));
        QVERIFY(!del->isVisible());
        s.trigger(QStringLiteral("actCanDel"));

        s.chooseDepot(QStringLiteral("西仓"));
        w.grid()->setCurrentRow(s.rowOf(s.shirtM));
        // Cancel (the preselected answer) keeps the row.
        s.ui.answer(false);
        del->trigger();
        QCOMPARE(s.ui.shown.size(), 1);
        QCOMPARE(s.ui.shown[0].kind, QStringLiteral("okcancel"));
        QCOMPARE(s.ui.shown[0].text, QStringLiteral("你确定要删除此记录吗,删除操作对数据一致性有影响。"));
        QCOMPARE(s.ui.shown[0].caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown[0].icon, MsgIcon::Warning);
        // The question is preselected to 否 (defaultNo).
        QVERIFY(s.ui.shown[0].defaultNo);
        // Both 西仓 rows remain.
        QCOMPARE(s.rows().size(), 2);

        s.ui.answer(true);
        del->trigger();
        QCOMPARE(s.rows(), QStringList({"白衬衫L -2"}));
        QCOMPARE(StockRowCount(s.f, s.west, s.shirtM), 0);
        // Only the 西仓 row is deleted, while the same variant's 东仓 row remains.
        QCOMPARE(StockRowCount(s.f, s.east, s.shirtM), 1);
        QSqlQuery log = s.f.book().exec(QStringLiteral("SELECT Remark, Operator FROM XLOG"));
        QVERIFY(log.next());
        // The log names the depot, product, spec and colour, with the quantity to two decimals.
        QCOMPARE(log.value(0).toString(),
                 QStringLiteral("删除库存记录 仓库:西仓 商品:白衬衫 规格:M 颜色:白 数量:7.00"));
        QCOMPARE(log.value(1).toString(), QStringLiteral("Admin"));
        QVERIFY(!log.next());
        // Both scripted answers were used.
        QVERIFY(!s.ui.answersLeft());
    }

    void aFailedDeleteIsShown()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        w.setDeleteEnabled(true);
        w.grid()->setCurrentRow(s.rowOf(s.breadV));
        // The first INSERT into XLOG fails, so the stock row remains and the failed log write
        // undoes the delete.
        FailNthStatement(s.f.book(), QStringLiteral("XLOG"), QStringLiteral("INSERT"), 1);
        s.ui.answer(true);
        s.trigger(QStringLiteral("actDelRecord"));
        // Two messages appear: the question and then the error.
        QCOMPARE(s.ui.shown.size(), 2);
        QVERIFY2(s.ui.lastText().contains(QStringLiteral("injected fault")), qPrintable(s.ui.lastText()));
        QCOMPARE(StockRowCount(s.f, s.east, s.breadV), 1);
        QCOMPARE(s.rows(), QStringList({"白衬衫M 10", "面包 0"}));
    }

    void pictureView()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        // Pictures are read only once the card view is chosen, and picturesRead() turns false
        // again after returning to the grid.
        QVERIFY(!w.picturesRead());
        const QTabBar *tabs = w.viewTabs();
        // viewTabs() gives a const pointer, while a mouse click needs a mutable one.
        QTest::mouseClick(const_cast<QTabBar *>(tabs), Qt::LeftButton, {}, tabs->tabRect(1).center());
        QVERIFY(w.grid()->isCardViewShown());
        QVERIFY(w.picturesRead());
        QCOMPARE(s.rows().size(), 2);
        QTest::mouseClick(const_cast<QTabBar *>(tabs), Qt::LeftButton, {}, tabs->tabRect(0).center());
        QVERIFY(!w.grid()->isCardViewShown());
        QVERIFY(!w.picturesRead());
    }

    void costHiddenFromAnOperatorRefusedIt()
    {
        StockFixture s(1);
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        s.rightsAllBut(5800);
        // Refusing tag 5800 sets hideCost in the session.
        QVERIFY(s.f.session().hideCost);
        TFDepotProd &w = s.open();
        const QStringList captions = visibleCaptions(*w.grid());
        QVERIFY(captions.contains(QStringLiteral("库存数量")));
        QVERIFY(!captions.contains(QStringLiteral("成本价")));
        QVERIFY(!captions.contains(QStringLiteral("总价")));
        // The card layout also leaves out the cost and value fields.
        for (const CardRow &row : w.grid()->cardPlan().rows)
            QVERIFY2(row.field.oldFieldName != QLatin1String("AvgPrice") &&
                         row.field.oldFieldName != QLatin1String("SumTotalPrice"),
                     qPrintable(row.field.oldFieldName));

        // What a print gets: no cost and no value.
        const ReportDataSets data = ListPrintData(s.f.book(), w.gridKey(), w.currentList());
        // dbs is the data set that print templates get from the list.
        const BoundDataSet *dbs = data.find(QStringLiteral("dbs"));
        QVERIFY(dbs);
        QCOMPARE(dbs->rowCount(), 2);
        for (const char *field : {"AvgPrice", "SumTotalPrice"}) {
            const int index = dbs->data()->fieldIndex(QLatin1String(field));
            // A field missing from the data set (index -1) passes the check without any rows being
            // read.
            for (int row = 0; index >= 0 && row < dbs->rowCount(); ++row)
                QVERIFY(dbs->data()->value(row, index).isNull());
        }
        // What an export writes: neither column, nor the figures.
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("stock.txt"));
        QVERIFY(w.grid()->exportToFile(file));
        QFile out(file);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(out.readAll());
        QVERIFY(text.contains(QStringLiteral("库存数量")));
        QVERIFY(!text.contains(QStringLiteral("成本价")));
        // 2.5 is the shirt's cost in 东仓, and 25 is its value of 10 × 2.50.
        QVERIFY(!text.contains(QStringLiteral("2.5")));
        QVERIFY(!text.contains(QStringLiteral("25")));

        // The information dialog gets no cost either.
        w.grid()->setCurrentRow(0);
        s.trigger(QStringLiteral("actInfo"));
        QCOMPARE(s.editors.size(), 1);
        QCOMPARE(s.editors[0].cost, std::nullopt);
    }

    void costShownToOthers()
    {
        StockFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFDepotProd &w = s.open();
        const QStringList captions = visibleCaptions(*w.grid());
        QVERIFY(captions.contains(QStringLiteral("成本价")));
        QVERIFY(captions.contains(QStringLiteral("总价")));
        // The picture column stays out of the grid's visible captions.
        QVERIFY(!captions.contains(QStringLiteral("图片")));
    }
};

QTEST_MAIN(TestDepotProdWindow)
#include "tst_depot_prod_window.moc"
