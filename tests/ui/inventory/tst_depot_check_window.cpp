// The stock count window offscreen: the count list beside the stock list and its figures, adding a line
// from a stock row (refused for every depot), editing and deleting lines, applying the lines the list
// shows in one go (refused for every depot), the question after it, and the count toolbar's enabling.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "basic/category_tree_panel.h"
#include "basic/products.h"
#include "data/connection.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/depot_check_window.h"
#include "inventory/stock_count.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// 东仓 (the first depot by name): 白衬衫 M 10 at 2.50 (category 上衣), 面包 3 at 1.00 (category 食品);
// 西仓: 白衬衫 M 7 at 3.00.
struct CountFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    std::unique_ptr<TFDepotCheck> window;
    int east = 0;
    int west = 0;
    QString shirtM, breadV;
    struct Opened
    {
        SaleProdMode mode;
        QString id;
        int depot;
    };
    QList<Opened> editors;
    double typed = 0; // what the line editor "enters"

    CountFixture()
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"));
        west = f.addDepot(QStringLiteral("西仓"));
        east = f.addDepot(QStringLiteral("东仓"));
        for (const auto &[id, caption] : {std::pair{2, "上衣"}, {3, "食品"}})
            f.book().exec(
                QStringLiteral("INSERT INTO PRODSORT (ID, PID, Caption, SortOrder) VALUES (?,0,?,?)"),
                {id, QString::fromUtf8(caption), id});
        const QString shirt = f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001"));
        const QString bread = f.addProduct(QStringLiteral("面包"), QStringLiteral("A002"));
        SetProductCategories(f.book(), shirt, {QStringLiteral("2")});
        SetProductCategories(f.book(), bread, {QStringLiteral("3")});
        shirtM = f.addVariant(shirt, QStringLiteral("M"));
        breadV = f.addVariant(bread);
        AddStockAtPrice(f.session(), east, shirtM, 10, M("2.50"));
        AddStockAtPrice(f.session(), east, breadV, 3, M("1.00"));
        AddStockAtPrice(f.session(), west, shirtM, 7, M("3.00"));
    }
    TFDepotCheck &open()
    {
        window = std::make_unique<TFDepotCheck>(f.session(), ui);
        // The line editor as the user works it: a new line or a changed count of `typed`.
        window->setSaleProdRunner(
            [this](SaleProdMode mode, const QString &id, int depot, std::optional<Money>) {
                editors.append({mode, id, depot});
                if (mode == SaleProdMode::NewCountLine)
                    AddCountLine(f.session(), id, depot, typed);
                else if (mode == SaleProdMode::EditCountLine)
                    SetCountedAmount(f.session(), id.toInt(), typed);
                return true;
            });
        window->resize(1280, 800);
        window->show();
        return *window;
    }
    GridModel *counts() { return window->countGrid()->model(); }
    // The count list as "name CheckAmount LoseAmount LoseMoney LoseTotalPrice".
    QStringList countRows()
    {
        QStringList out;
        if (!counts()->isOpen())
            return out;
        for (int row = 0; row < counts()->rowCount(); ++row) {
            QStringList cells{counts()->value(row, QStringLiteral("Name")).toString()};
            for (const char *field : {"CheckAmount", "LoseAmount", "LoseMoney", "LoseTotalPrice"})
                cells << QString::number(counts()->value(row, QLatin1String(field)).toDouble(), 'f', 2);
            out << cells.join(u' ');
        }
        return out;
    }
    void chooseDepot(int depot) { window->chooseDepot(window->depotBox()->findData(depot)); }
    // Picks the stock row of a variant and runs 查看信息 (a double click does the same).
    void count(const QString &variant, double amount)
    {
        typed = amount;
        GridModel *stock = window->grid()->model();
        for (int row = 0; row < stock->rowCount(); ++row)
            if (stock->value(row, QStringLiteral("ID")).toString() == variant)
                window->grid()->setCurrentRow(row);
        window->action(QStringLiteral("actInfo"))->trigger();
    }
    void trigger(const char *name) { window->countAction(QLatin1String(name))->trigger(); }
    double amount(int depot, const QString &variant) { return StockOf(f, depot, variant)->amount; }
    int countLines() { return f.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOTCHECK")).toInt(); }
    bool enabled(const char *name) { return window->countAction(QLatin1String(name))->isEnabled(); }
};

} // namespace

class TestDepotCheckWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensBesideTheStockList()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        // A line left from an earlier count of the first depot shows at once.
        AddCountLine(c.f.session(), c.shirtM, c.east, 10);
        TFDepotCheck &w = c.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("库存盘点"));
        QCOMPARE(w.depotId(), c.east);
        QCOMPARE(w.instructionLabel()->text(), TFDepotCheck::instructions());
        QStringList bar;
        for (QAction *a : w.countToolBar()->actions())
            bar << a->text();
        QCOMPARE(bar, QStringList({"修改库存", "编辑", "删除", "设置表格", "刷新", "退出"}));
        QCOMPARE(w.splitter()->count(), 3);
        // As on the books: no difference.
        QCOMPARE(c.countRows(), QStringList({"白衬衫 10.00 0.00 0.00 25.00"}));
        QVERIFY2(c.ui.shown.isEmpty(), qPrintable(c.ui.texts().join(u'|')));

        const QString dir = qEnvironmentVariable("QUORLIN_SHOTS");
        if (!dir.isEmpty()) {
            for (const QSize size : {QSize(1024, 768), QSize(1280, 800)}) {
                w.resize(size);
                QTest::qWait(20);
                w.grab().save(QDir(dir).filePath(QStringLiteral("depot_check_%1.png").arg(size.width())));
            }
        }
    }

    void everyCountColumnShowsAtTheCommonScreenWidth()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        AddCountLine(c.f.session(), c.shirtM, c.east, 10);
        TFDepotCheck &w = c.open(); // 1280 x 800
        QCoreApplication::processEvents();
        const QTableView *table = w.countGrid()->tableView();
        const QHeaderView *header = table->horizontalHeader();
        int columns = 0;
        for (int column = 0; column < header->count(); ++column) {
            if (header->isSectionHidden(column))
                continue;
            columns += header->sectionSize(column);
            // Each caption fits its column, with the header's padding.
            const QString caption = c.counts()->headerData(column, Qt::Horizontal).toString();
            QVERIFY2(header->fontMetrics().horizontalAdvance(caption) + 12 <= header->sectionSize(column),
                     qPrintable(caption));
        }
        QVERIFY(columns > 0);
        QVERIFY2(columns <= table->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(columns).arg(table->viewport()->width())));
        // The stock list keeps a usable part of the window.
        QVERIFY(w.grid()->width() >= 200);
    }

    void addingALineShowsItsDifference()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        TFDepotCheck &w = c.open();
        QCOMPARE(c.countRows(), QStringList());
        for (const char *name : {"actCChange", "actCEdit", "actCDel"})
            QVERIFY2(!c.enabled(name), name);
        QVERIFY(c.enabled("actCSetGrid") && c.enabled("actCRefresh") && c.enabled("actCExit"));

        c.count(c.shirtM, 8);
        QCOMPARE(c.editors.size(), 1);
        QCOMPARE(c.editors.first().mode, SaleProdMode::NewCountLine);
        QCOMPARE(c.editors.first().id, c.shirtM);
        QCOMPARE(c.editors.first().depot, c.east);
        // Counting 8 of 10 at 2.50.
        QCOMPARE(c.countRows(), QStringList({"白衬衫 8.00 -2.00 -5.00 20.00"}));
        QCOMPARE(w.countGrid()->currentRow(), 0);
        for (const char *name : {"actCChange", "actCEdit", "actCDel"})
            QVERIFY2(c.enabled(name), name);

        // A second count of the same variant is a line of its own, and the new one is current.
        c.count(c.shirtM, 9);
        QCOMPARE(c.countRows().size(), 2);
        QCOMPARE(w.countGrid()->currentValue(QStringLiteral("CheckAmount")).toDouble(), 9.0);
    }

    void everyDepotIsRefused()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        AddCountLine(c.f.session(), c.shirtM, c.east, 8);
        AddCountLine(c.f.session(), c.shirtM, c.west, 1);
        c.open();
        c.chooseDepot(0);
        // Each line beside its own depot's row.
        QCOMPARE(c.countRows().size(), 2);
        c.window->countGrid()->setCurrentRow(0);
        c.count(c.shirtM, 5);
        c.trigger("actCChange");
        QCOMPARE(c.ui.texts(), QStringList({"此操作必须针对某一仓库，请先选择仓库！",
                                            "此操作必须针对某一仓库，请先选择仓库！"}));
        QVERIFY(c.editors.isEmpty());
        QCOMPARE(c.countLines(), 2);
        QCOMPARE(c.amount(c.east, c.shirtM), 10.0);
        QCOMPARE(c.amount(c.west, c.shirtM), 7.0);
    }

    void applyingWritesTheShownLines()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        TFDepotCheck &w = c.open();
        c.count(c.shirtM, 9);
        c.count(c.shirtM, 8); // the later line wins
        c.count(c.breadV, 1);
        AddCountLine(c.f.session(), c.shirtM, c.west, 2);
        // The stock list of 上衣: the bread line is not shown, so it is not applied.
        w.showCategory(2);
        c.trigger("actCRefresh");
        QCOMPARE(c.countRows(),
                 QStringList({"白衬衫 9.00 -1.00 -2.50 22.50", "白衬衫 8.00 -2.00 -5.00 20.00"}));
        w.countGrid()->setCurrentRow(1); // the cursor on the last line applies every line all the same
        c.ui.answer(false);              // keep the lines
        c.trigger("actCChange");
        QCOMPARE(c.ui.texts(), QStringList({"库存修改完毕！", "是否要删除当前仓库的盘点内容。"}));
        QCOMPARE(c.amount(c.east, c.shirtM), 8.0);
        QCOMPARE(StockOf(c.f, c.east, c.shirtM)->cost, M("2.50"));
        QCOMPARE(c.amount(c.east, c.breadV), 3.0);
        QCOMPARE(c.amount(c.west, c.shirtM), 7.0);
        QCOMPARE(c.countLines(), 4);
        // The stock list and the count list show the counted quantity at once.
        QCOMPARE(w.grid()->model()->value(0, QStringLiteral("SumAmount")).toDouble(), 8.0);
        QCOMPARE(c.countRows(), QStringList({"白衬衫 9.00 1.00 2.50 22.50", "白衬衫 8.00 0.00 0.00 20.00"}));

        // Applying again writes the same; 是 deletes the shown lines and only those.
        c.ui.answer(true);
        c.trigger("actCChange");
        QCOMPARE(c.amount(c.east, c.shirtM), 8.0);
        QCOMPARE(c.countLines(), 2);
        QCOMPARE(c.countRows(), QStringList());
    }

    void editingAndDeleting()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        TFDepotCheck &w = c.open();
        c.count(c.shirtM, 8);
        c.count(c.breadV, 2);
        const int lines = c.countRows().size();
        QCOMPARE(lines, 2);
        // 编辑 on the bread line: its count changes, the list follows on the same line.
        const int bread = w.countGrid()->currentValue(QStringLiteral("DCID")).toInt();
        c.typed = 5;
        c.trigger("actCEdit");
        QCOMPARE(c.editors.last().mode, SaleProdMode::EditCountLine);
        QCOMPARE(c.editors.last().id, QString::number(bread));
        QCOMPARE(w.countGrid()->currentValue(QStringLiteral("DCID")).toInt(), bread);
        QCOMPARE(w.countGrid()->currentValue(QStringLiteral("LoseAmount")).toDouble(), 2.0);

        // 删除: the selected lines at once, without a question.
        w.countGrid()->tableView()->selectAll();
        c.trigger("actCDel");
        QVERIFY(c.ui.shown.isEmpty());
        QCOMPARE(c.countLines(), 0);
        QCOMPARE(c.countRows(), QStringList());
        QVERIFY(!c.enabled("actCChange"));
    }

    void depotChangeRebuildsTheCountList()
    {
        CountFixture c;
        QVERIFY2(c.f.ok(), qPrintable(c.f.error()));
        AddCountLine(c.f.session(), c.shirtM, c.west, 6);
        TFDepotCheck &w = c.open();
        QCOMPARE(c.countRows(), QStringList());
        // Chosen in the list, as the user does.
        QComboBox *box = w.depotBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        while (box->currentData().toInt() != c.west)
            QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(w.depotId(), c.west);
        QCOMPARE(c.countRows(), QStringList({"白衬衫 6.00 -1.00 -3.00 18.00"}));
    }
};

QTEST_MAIN(TestDepotCheckWindow)
#include "tst_depot_check_window.moc"
