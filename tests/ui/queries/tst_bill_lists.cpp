// The four bill lists offscreen, on a small book of each kind: opening empty on the month so far, the
// search on each tab (dates, cleared dates, keyword, Enter, search fields the list lacks), master and
// detail both ways, 显示全部, every action with its bill window and mode, the refused rights, the
// whole-bill return of an audited sale, deleting with its question and its refusal, the read-only line
// dialogs, and printing: the print kind follows the tab, and a print after a grid filter has exactly the
// filtered rows.
#include "bill_helpers.h"
#include "bill_list_book.h"
#include "greyed_action.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "data/connection.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_config.h"
#include "gridviews/grid_model.h"
#include "printing/report_config.h"
#include "queries/bill_list_windows.h"
#include "queries/date_box.h"
#include "users/rights.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace quorlin;
using namespace quorlin::test;

// Registering both enums as metatypes lets QTest::addColumn and QFETCH carry them through the data
// tables below; without it those templates do not compile.
Q_DECLARE_METATYPE(quorlin::BillKind)
Q_DECLARE_METATYPE(quorlin::BillWindowChoice)

namespace {

// Maps each of the four kinds to its list window class. Any other value falls through to an empty
// pointer, and open() uses the result without a check, so only these four kinds may be passed.
std::unique_ptr<TFBasicBillSeach> makeList(BillKind kind, Session &session, Interaction &ui)
{
    switch (kind) {
    case BillKind::Purchase:
        return std::make_unique<TFStockList>(session, ui);
    case BillKind::Sale:
        return std::make_unique<TFSaleList>(session, ui);
    case BillKind::CustomerReturn:
        return std::make_unique<TFSaleBackList>(session, ui);
    case BillKind::PurchaseReturn:
        return std::make_unique<TFStockBackList>(session, ui);
    }
    return {};
}

// Gives the row names of the data tables and the "%s" of addRow. An unlisted kind gets an empty
// name.
const char *kindName(BillKind kind)
{
    switch (kind) {
    case BillKind::Purchase:
        return "purchase";
    case BillKind::PurchaseReturn:
        return "purchase return";
    case BillKind::Sale:
        return "sale";
    case BillKind::CustomerReturn:
        return "customer return";
    }
    return "";
}

// One call recorded by the bill-window runner that open() installs. The defaulted == lets QCOMPARE
// compare a whole list of calls against the expected one.
struct OpenedBill
{
    BillWindowChoice window;
    int mode;
    QString bill;
    int depot;
    bool operator==(const OpenedBill &) const = default;
};

// One call recorded by the line-editor runner. In linesOpenReadOnly the sale flag is true for the
// sale and customer-return lists, and depot is 0 when it is false.
struct OpenedLine
{
    bool sale;
    int mode;
    QString line;
    int depot;
    bool operator==(const OpenedLine &) const = default;
};

// A test book plus one list window whose outward calls are replaced by recorders: bill windows,
// line dialogs and the report designer. A test then checks what would have opened, and with which
// arguments, instead of opening it.
struct ListFixture
{
    BookFixture f;
    // Records every message and dialog the window shows and plays back the answers a test scripts
    // beforehand.
    ScriptedInteraction ui;
    BillKind kind;
    // Filled by AddListBills. Tests name bills by their index into bills.numbers, and they use its
    // depot and shirt to read stock.
    ListBills bills;
    // Null until open(). Each call to open() replaces it with a fresh window.
    std::unique_ptr<TFBasicBillSeach> window;
    QList<OpenedBill> billWindows;
    QList<OpenedLine> lineDialogs;
    // Optional hook run right after a bill window is recorded, while the list is still inside the
    // runner. Tests use it to change the book the way a bill window would.
    std::function<void(const OpenedBill &)> onBillWindow;
    QList<QPair<QString, int>> designed; // template file and the rows of "dbs"

    // If the book could not be made, the constructor stops at once and leaves bills empty, so
    // every test checks f.ok() before using the fixture. The report config and templates are
    // written before logging in, and the bills are added afterwards under the given grade.
    explicit ListFixture(BillKind k, int grade = 0) : kind(k)
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.copyShippedTemplates();
        f.logInAs(QStringLiteral("Admin"), grade);
        bills = AddListBills(f, kind);
    }
    Connection &book() { return f.book(); }
    // Rights: everything allowed but `refused` (for an operator who is no administrator).
    void rightsAllBut(int refused)
    {
        // The order matters: first grant every right, then clear the one refused tag, save the
        // rights to the operator, and only then apply them to the session. A window opened
        // afterwards reads the session's rights.
        SetAllRights(f.book(), true);
        f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = 0 WHERE LimitTag = ?"), {refused});
        SaveOperatorRights(f.book(), f.session().values.operatorId);
        ApplyLoginRights(f.session());
    }
    // Installs all three runners before show(), so no action in any test can reach a real bill
    // window, line dialog or designer.
    TFBasicBillSeach &open()
    {
        window = makeList(kind, f.session(), ui);
        // The hook gets the entry just appended, so it can act on the bill number the list passed.
        window->setBillWindowRunner([this](BillWindowChoice w, int mode, const QString &bill, int depot) {
            billWindows.append({w, mode, bill, depot});
            if (onBillWindow)
                onBillWindow(billWindows.last());
        });
        window->setLineEditorRunner([this](bool sale, int mode, const QString &line, int depot) {
            lineDialogs.append({sale, mode, line, depot});
        });
        PrintRunner runner;
        // Records only the template's file name, not its path, and the row count of the "dbs" data
        // set. The count is -1 when no data sets are passed or none is named "dbs".
        runner.openDesigner = [this](Interaction &, const QString &path, const ReportDataSets *data,
                                     QWidget *) {
            const BoundDataSet *rows = data ? data->find(QStringLiteral("dbs")) : nullptr;
            designed.append({QFileInfo(path).fileName(), rows ? rows->rowCount() : -1});
        };
        window->setPrintRunner(runner);
        window->resize(1100, 680);
        window->show();
        return *window;
    }
    void trigger(const QString &name)
    {
        // A missing action fails the test, with the action's name as the message.
        QAction *a = window->action(name);
        QVERIFY2(a, qPrintable(name));
        a->trigger();
    }
    // The boxes as a user leaves them, then 查询.
    void search(const QDate &from, const QDate &to, const QString &keyword = {})
    {
        // All three boxes are set on every call, so no search inherits dates or a keyword from the
        // one before; the keyword defaults to empty.
        window->startDate()->setValue(from);
        window->endDate()->setValue(to);
        window->keywordBox()->setText(keyword);
        window->queryButton()->click();
    }
    // Passes two null dates. The tests expect this to list all four bills, for example {3, 2, 1,
    // 0} in deleteABill's count of 4.
    void searchAll() { search({}, {}); }
    // The bills (indexes into bills.numbers, -1 for others) of a bill grid, in list order.
    QList<int> billsIn(DataGrid *grid)
    {
        // A grid whose model was never opened gives an empty list. Tests rely on that to tell a
        // list that was never searched.
        QList<int> out;
        if (!grid->model()->isOpen())
            return out;
        // Uses indexOf, so a row whose ID is none of the book's bills shows up as -1 instead of
        // being skipped.
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out << int(bills.numbers.indexOf(grid->model()->value(row, QStringLiteral("ID")).toString()));
        return out;
    }
    // The lines of a line grid as "bill product amount", sorted.
    QStringList linesIn(DataGrid *grid)
    {
        QStringList out;
        // A line grid that was never opened gives an empty list, as billsIn does.
        if (!grid->model()->isOpen())
            return out;
        // The column that holds the bill number differs by kind, so it is taken from billKindInfo
        // and not fixed in the code.
        const QString key = billKindInfo(kind).keyColumn;
        // For example, bill 2's single shirt line with amount 1.0 becomes "2 白衬衫 1". arg(double)
        // uses its shortest format, so 1.0 prints as "1" and 4.0 as "4".
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3")
                       .arg(bills.numbers.indexOf(grid->model()->value(row, key).toString()))
                       .arg(grid->model()->value(row, QStringLiteral("Name")).toString())
                       .arg(grid->model()->value(row, QStringLiteral("Amount")).toDouble());
        // Sorting makes the comparison independent of the grid's row order.
        out.sort();
        return out;
    }
    // Makes the row of bill `index` current in a bill grid.
    void goToBill(DataGrid *grid, int index) { QVERIFY(grid->setCurrentKey(bills.numbers.at(index))); }
    int count(const QString &table, const QString &column, const QString &value)
    {
        // The table and column names are pasted into the text. Only the value is bound, so callers
        // pass names taken from billKindInfo.
        return book()
            .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(table, column), {value})
            .toInt();
    }
    // The design items of the template menu (the sub-menu "修改打印模板").
    QMenu *designMenu()
    {
        // Returns the first print-menu item that carries a sub-menu, or null if none does. It
        // reads printMenu() directly, so it is only called on lists that show the print menu.
        for (QAction *a : window->printMenu()->actions())
            if (a->menu())
                return a->menu();
        return nullptr;
    }
};

// Fixed days the book's bills are searched against. In the tests, Dec1 to Dec13 with the keyword
// 利达 lists only bill 2, and without the keyword lists bills 2 and 1.
const QDate Dec1(2026, 12, 1);
const QDate Dec13(2026, 12, 13);

// The kind column that every data table starts with.
void addKindColumn()
{
    QTest::addColumn<BillKind>("kind");
}

} // namespace

// Each test slot builds its own ListFixture or BookFixture, so no book or window carries over from
// one test to the next. Each _data slot feeds one row per case.
class TestBillLists : public QObject
{
    Q_OBJECT

private slots:
    void opensEmptyOnTheMonthSoFar_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("caption");
        // The purchase and sale lists show menuPrint. The two return lists show actPrint and
        // actSetPrint in its place; printingFollowsTabAndFilter branches on this difference.
        QTest::addColumn<QStringList>("shown"); // the toolbar's visible actions, in order
        QTest::newRow("purchase") << BillKind::Purchase << "采购查询"
                                  << QStringList{"actBill",    "actBack",    "actCopyBill", "actCopySale",
                                                 "actDelBill", "actRefresh", "actViewAll",  "actFilter",
                                                 "menuPrint",  "actExit"};
        QTest::newRow("sale") << BillKind::Sale << "销售查询"
                              << QStringList{"actBill",    "actBack",   "actCopyBill", "actDelBill",
                                             "actViewAll", "actFilter", "menuPrint",   "actExit"};
        QTest::newRow("customer return") << BillKind::CustomerReturn << "客户退货查询"
                                         << QStringList{"actBill",  "actDelBill",  "actViewAll", "actFilter",
                                                        "actPrint", "actSetPrint", "actExit"};
        QTest::newRow("purchase return") << BillKind::PurchaseReturn << "采购退货单查询"
                                         << QStringList{"actBill",  "actDelBill",  "actViewAll", "actFilter",
                                                        "actPrint", "actSetPrint", "actExit"};
    }

    // A list opens with its date boxes set from the first of the month to today, and with none of
    // its four grids queried. No message is shown on opening.
    void opensEmptyOnTheMonthSoFar()
    {
        QFETCH(BillKind, kind);
        QFETCH(QString, caption);
        QFETCH(QStringList, shown);
        ListFixture s(kind);
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFBasicBillSeach &w = s.open();
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(w.tabs()->tabText(0), QStringLiteral("按单据显示"));
        QCOMPARE(w.tabs()->tabText(1), QStringLiteral("按商品显示"));
        QCOMPARE(w.keywordLabel()->text(), QStringLiteral("按供应商/单据号查询："));
        const QDate today = QDate::currentDate();
        QCOMPARE(w.startDate()->value(), QDate(today.year(), today.month(), 1));
        QCOMPARE(w.endDate()->value(), today);
        // None of the four grids is opened until a search runs.
        for (DataGrid *g : {w.billGrid(), w.linesGrid(), w.lineListGrid(), w.lineBillGrid()})
            QVERIFY2(!g->model()->isOpen(), qPrintable(g->objectName()));
        // Only names starting with "act", plus menuPrint, are counted. This drops separators and
        // the toolbar's other widgets, and the order is the toolbar's own order.
        QStringList visible;
        for (QAction *a : w.toolBar()->actions())
            if (a->isVisible() && (a->objectName().startsWith(QLatin1String("act")) ||
                                   a->objectName() == QLatin1String("menuPrint")))
                visible << a->objectName();
        QCOMPARE(visible, shown);
        QVERIFY(s.ui.texts().isEmpty());
    }

    // 查询 with the boxes as they open lists the bills of the month so far; a bill of the month before
    // and one of tomorrow are not listed.
    void untouchedSearchListsTheMonthSoFar()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"));
        ScriptedInteraction ui;
        const int depot = f.addDepot(QStringLiteral("东仓"));
        const QString variant = f.addVariant(f.addProduct(QStringLiteral("白衬衫")));
        const QDate today = QDate::currentDate();
        QStringList numbers;
        // The four dates are: the last second of today, the first moment of this month, the last
        // second of the month before, and the first moment of tomorrow. Only the first two fall
        // inside the boxes' default range.
        for (const QDateTime &when :
             {QDateTime(today, QTime(23, 59, 59)),
              QDateTime(QDate(today.year(), today.month(), 1), QTime(0, 0)),
              QDateTime(QDate(today.year(), today.month(), 1).addDays(-1), QTime(23, 59, 59)),
              QDateTime(today.addDays(1), QTime(0, 0))}) {
            // Each header is made with a time one second later than the one before. Its bill date
            // is then overwritten with `when`, so the bill date alone decides whether the bill is
            // listed.
            BillHeader h = MakeHeader(f, BillKind::Purchase, depot,
                                      QDateTime::currentDateTime().addSecs(numbers.size()));
            h.date = when;
            SaveBill(f, BillKind::Purchase, h, {Line(variant, 1, M("1.00"))});
            numbers << h.id;
        }
        // Built directly, with no runners installed, because this test only queries.
        TFStockList w(f.session(), ui);
        w.show();
        // 查询 is clicked with the boxes exactly as the window opened them.
        w.queryButton()->click();
        QStringList listed;
        for (int row = 0; row < w.billGrid()->model()->rowCount(); ++row)
            listed << w.billGrid()->model()->value(row, QStringLiteral("ID")).toString();
        // Bill 0 (today) is listed before bill 1 (first of the month), although it was saved
        // first.
        QCOMPARE(listed, (QStringList{numbers.at(0), numbers.at(1)}));
    }

    void searchOnEachTabWithItsDetail_data()
    {
        addKindColumn();
        for (BillKind kind : AllBillKinds)
            QTest::newRow(kindName(kind)) << kind;
    }

    // By bill: dates and keyword narrow the bill list, the lines below follow the current bill. By
    // product: the label changes, Enter in the keyword box searches the line list, the bill below follows
    // the current line, and the bill list keeps what it showed.
    void searchOnEachTabWithItsDetail()
    {
        QFETCH(BillKind, kind);
        ListFixture s(kind);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();

        // The keyword narrows Dec1 to Dec13 to bill 2. The lines grid shows the current bill's
        // only line.
        s.search(Dec1, Dec13, QStringLiteral("利达"));
        QCOMPARE(s.billsIn(w.billGrid()), QList<int>{2});
        QCOMPARE(s.linesIn(w.linesGrid()), QStringList{QStringLiteral("2 白衬衫 1")});

        // Without a keyword the same range lists bills 2 then 1. Making bill 1 current swaps the
        // lines grid to bill 1's two lines.
        s.search(Dec1, Dec13);
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{2, 1}));
        s.goToBill(w.billGrid(), 1);
        QCOMPARE(s.linesIn(w.linesGrid()),
                 (QStringList{QStringLiteral("1 白衬衫 2"), QStringLiteral("1 面包 1")}));

        // Switching tabs changes the keyword label but runs no search, so the line list stays
        // closed.
        w.tabs()->setCurrentIndex(1);
        QCOMPARE(w.keywordLabel()->text(), QStringLiteral("按商品名称查询"));
        QVERIFY(!w.lineListGrid()->model()->isOpen());
        // Clearing the start box drops the lower date limit. Enter in the keyword box then
        // searches the line list, just as 查询 would.
        w.startDate()->clearValue();
        w.keywordBox()->setText(QStringLiteral("面包"));
        QTest::keyClick(w.keywordBox(), Qt::Key_Return);
        QCOMPARE(s.linesIn(w.lineListGrid()),
                 (QStringList{QStringLiteral("0 面包 4"), QStringLiteral("1 面包 1"),
                              QStringLiteral("3 面包 1")}));
        // For each line, the bill grid below must hold exactly the one bill named in that line's
        // key column.
        for (int row = 0; row < w.lineListGrid()->model()->rowCount(); ++row) {
            w.lineListGrid()->setCurrentRow(row);
            const QString bill = w.lineListGrid()->currentValue(billKindInfo(kind).keyColumn).toString();
            QCOMPARE(s.billsIn(w.lineBillGrid()), QList<int>{int(s.bills.numbers.indexOf(bill))});
        }
        // The other tab kept its list.
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{2, 1}));

        // Coming back to the bill tab restores the bill-search label.
        w.tabs()->setCurrentIndex(0);
        QCOMPARE(w.keywordLabel()->text(), QStringLiteral("按供应商/单据号查询"));
        QVERIFY(s.ui.texts().isEmpty());
    }

    // Clearing a date box (Delete) drops the date limit; 显示全部 empties the keyword and lists every
    // bill; a keyword of blanks is no keyword.
    void clearedDateShowAllAndBlankKeyword()
    {
        ListFixture s(BillKind::Sale);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        // A single day, Dec13, lists only bill 2.
        s.search(Dec13, Dec13);
        QCOMPARE(s.billsIn(w.billGrid()), QList<int>{2});
        // The Delete key is sent to the focused end box. The box must then be empty, and the next
        // 查询 lists all four bills.
        w.endDate()->setFocus();
        QTest::keyClick(w.endDate(), Qt::Key_Delete);
        QVERIFY(w.endDate()->isEmpty());
        w.queryButton()->click();
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{3, 2, 1, 0}));

        // A keyword of three blanks gives the same single bill as no keyword.
        s.search(Dec13, Dec13, QStringLiteral("   "));
        QCOMPARE(s.billsIn(w.billGrid()), QList<int>{2});

        // The keyword is typed but no search is run. 显示全部 must clear it before listing. The lines
        // grid then follows the first listed bill, bill 3.
        w.keywordBox()->setText(QStringLiteral("首单"));
        s.trigger(QStringLiteral("actViewAll"));
        QVERIFY(w.keywordBox()->text().isEmpty());
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{3, 2, 1, 0}));
        QCOMPARE(s.linesIn(w.linesGrid()), QStringList{QStringLiteral("3 面包 1")});
    }

    // Every field of the lines key ticked in 设置查询, those only the bill windows' lines have (the brand,
    // another kind's bill number) among them: Enter in the keyword box still searches the line list over
    // the fields it has, and no database error reaches the user.
    void searchFieldTheListLacks_data()
    {
        addKindColumn();
        for (BillKind kind : AllBillKinds)
            QTest::newRow(kindName(kind)) << kind;
    }

    void searchFieldTheListLacks()
    {
        QFETCH(BillKind, kind);
        ListFixture s(kind);
        QVERIFY(s.f.ok());
        // Ticks the search flag on every field of the line grid's key, including fields the line
        // list has no column for.
        SetViewFlagForAll(s.book(), BillListGridKeys(kind).lines, ViewFlag::Seach, true);
        TFBasicBillSeach &w = s.open();
        w.tabs()->setCurrentIndex(1);
        w.startDate()->clearValue();
        w.keywordBox()->setText(QStringLiteral("面包"));
        QTest::keyClick(w.keywordBox(), Qt::Key_Return);
        // Compared as a list so that any database error text shown to the user appears in the
        // failure output.
        QCOMPARE(s.ui.texts(), QStringList());
        QCOMPARE(s.linesIn(w.lineListGrid()),
                 (QStringList{QStringLiteral("0 面包 4"), QStringLiteral("1 面包 1"),
                              QStringLiteral("3 面包 1")}));
    }

    // Columns: the tab the action runs from, the action name (or "dblclick" for a double click on
    // a bill row), and the window and mode the runner must receive. Note that 复制成销售单 from the
    // purchase list opens the sale window.
    void actionsOpenTheirBillWindow_data()
    {
        addKindColumn();
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("action");
        QTest::addColumn<BillWindowChoice>("window");
        QTest::addColumn<int>("mode");
        const auto stock = BillWindowChoice::Stock;
        const auto sale = BillWindowChoice::Sale;
        QTest::newRow("purchase 查看单据") << BillKind::Purchase << 0 << "actBill" << stock << 2;
        QTest::newRow("purchase 查看单据 by product") << BillKind::Purchase << 1 << "actBill" << stock << 2;
        QTest::newRow("purchase double click") << BillKind::Purchase << 0 << "dblclick" << stock << 2;
        QTest::newRow("purchase double click below lines")
            << BillKind::Purchase << 1 << "dblclick" << stock << 2;
        QTest::newRow("purchase 整单退货") << BillKind::Purchase << 0 << "actBack" << stock << 20;
        QTest::newRow("purchase 复制成采购单") << BillKind::Purchase << 0 << "actCopyBill" << stock << 40;
        QTest::newRow("purchase 复制成销售单") << BillKind::Purchase << 0 << "actCopySale" << sale << 40;
        QTest::newRow("sale 查看单据") << BillKind::Sale << 0 << "actBill" << sale << 2;
        QTest::newRow("sale 整单退货") << BillKind::Sale << 0 << "actBack" << sale << 21;
        QTest::newRow("sale 复制成销售单") << BillKind::Sale << 0 << "actCopyBill" << sale << 41;
        QTest::newRow("customer return 查看单据") << BillKind::CustomerReturn << 0 << "actBill" << sale << 4;
        QTest::newRow("customer return double click")
            << BillKind::CustomerReturn << 0 << "dblclick" << sale << 4;
        QTest::newRow("purchase return 查看单据") << BillKind::PurchaseReturn << 0 << "actBill" << stock << 4;
        QTest::newRow("purchase return by product")
            << BillKind::PurchaseReturn << 1 << "actBill" << stock << 4;
    }

    // Each action opens its bill window on the current bill (by product: the bill below the line list)
    // with the bill's depot; when the window closes the list shows the bill as it is now.
    void actionsOpenTheirBillWindow()
    {
        QFETCH(BillKind, kind);
        QFETCH(int, tab);
        QFETCH(QString, action);
        QFETCH(BillWindowChoice, window);
        QFETCH(int, mode);
        ListFixture s(kind);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        // The header table of this kind, so the hook can change the bill's remark.
        const QString header = billKindInfo(kind).headerTable;
        // Stands in for the bill window: it changes the Remark of the opened bill while the window
        // is "open". Seeing 改过 afterwards proves the list re-read the bill after the runner
        // returned.
        s.onBillWindow = [&](const OpenedBill &opened) {
            s.book().exec(QStringLiteral("UPDATE %1 SET Remark = ? WHERE ID = ?").arg(header),
                          {QStringLiteral("改过"), opened.bill});
        };
        w.tabs()->setCurrentIndex(tab);
        // On the product tab, the bill acted on is the one in the grid below the line list.
        DataGrid *bills = tab == 0 ? w.billGrid() : w.lineBillGrid();
        // On the bill tab all bills are listed and bill 1 is made current. On the product tab a
        // Dec1-only search must leave bill 1 below the current line.
        if (tab == 0) {
            s.searchAll();
            s.goToBill(bills, 1);
        } else {
            s.search(Dec1, Dec1);
            QCOMPARE(s.billsIn(bills), QList<int>{1});
        }
        if (action == QLatin1String("dblclick")) {
            // The click targets the centre of column 5 in the current row, so the double click
            // lands on the bill already chosen.
            QTableView *view = bills->tableView();
            const QModelIndex cell = view->model()->index(bills->currentRow(), view->columnAt(5));
            const QPoint at = view->visualRect(cell).center();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at);
        } else {
            s.trigger(action);
        }
        // Exactly one bill window is opened, on bill 1 and with the depot the book's bills were
        // saved in.
        QCOMPARE(s.billWindows, (QList<OpenedBill>{{window, mode, s.bills.numbers.at(1), s.bills.depot}}));
        // After the runner returns, the same bill stays current, and its row shows the remark the
        // hook wrote.
        QCOMPARE(bills->currentValue(QStringLiteral("ID")).toString(), s.bills.numbers.at(1));
        QCOMPARE(bills->currentValue(QStringLiteral("Remark")).toString(), QStringLiteral("改过"));
        QVERIFY(s.ui.texts().isEmpty());
    }

    // The sale list refuses the whole-bill return of an audited sale; the purchase list starts one
    // of an audited purchase.
    void wholeBillReturnOfAnAuditedBill()
    {
        // Each kind gets a fresh fixture, so the audit mark on one book does not reach the other.
        for (BillKind kind : {BillKind::Sale, BillKind::Purchase}) {
            ListFixture s(kind);
            QVERIFY(s.f.ok());
            // The bill is audited before the window opens, so the list sees it as audited from its
            // first query.
            SetBillAudited(s.f.session(), kind, s.bills.numbers.at(1), true);
            TFBasicBillSeach &w = s.open();
            s.searchAll();
            s.goToBill(w.billGrid(), 1);
            s.trigger(QStringLiteral("actBack"));
            // The sale list refuses with an information box and opens no window. The purchase list
            // opens one window, in the same mode as the unaudited purchase 整单退货 row.
            if (kind == BillKind::Sale) {
                QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("当前单据已经审核过,不能进行退货操作。")});
                QCOMPARE(s.ui.shown.last().caption, QStringLiteral("提示"));
                QCOMPARE(s.ui.shown.last().icon, MsgIcon::Information);
                QVERIFY(s.billWindows.isEmpty());
            } else {
                QVERIFY(s.ui.texts().isEmpty());
                QCOMPARE(s.billWindows.size(), 1);
                QCOMPARE(s.billWindows.first().mode, 20);
            }
        }
    }

    void deleteABill_data()
    {
        addKindColumn();
        QTest::addColumn<int>("tab");
        for (BillKind kind : AllBillKinds) {
            // Each kind is tested twice: deleting from the bill list, and deleting the bill shown
            // below the line list.
            QTest::addRow("%s, bill list", kindName(kind)) << kind << 0;
            QTest::addRow("%s, below the line list", kindName(kind)) << kind << 1;
        }
    }

    // Cancel keeps the book as it was; OK takes the bill's stock back out of its depot (valued at its
    // prices for purchases), deletes lines and header, writes one log line, and only then does the row
    // leave the lists.
    void deleteABill()
    {
        QFETCH(BillKind, kind);
        QFETCH(int, tab);
        ListFixture s(kind);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        const BillKindInfo &info = billKindInfo(kind);
        const QString number = s.bills.numbers.at(1);
        DataGrid *bills = tab == 0 ? w.billGrid() : w.lineBillGrid();
        w.tabs()->setCurrentIndex(tab);
        s.searchAll();
        // On the product tab, the line with the lowest ID of bill 1 is made current. The bill
        // below it must then be bill 1.
        if (tab == 0)
            s.goToBill(bills, 1);
        else
            QVERIFY(w.lineListGrid()->setCurrentKey(s.book().scalar(
                QStringLiteral("SELECT min(ID) FROM %1 WHERE %2 = ?").arg(info.lineTable, info.keyColumn),
                {number})));
        QCOMPARE(bills->currentValue(QStringLiteral("ID")).toString(), number);
        // The product tab has its own delete action.
        const QString action = tab == 0 ? QStringLiteral("actDelBill") : QStringLiteral("actDelProdBill");

        const QStringList before = BookSnapshot(s.book());
        // The scripted "no" answers the okcancel question. The snapshot must then match, so
        // cancelling changed no row anywhere in the book.
        s.ui.answer(false);
        s.trigger(action);
        QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("真的要进行删除操作吗，此操作不可恢复！")});
        QCOMPARE(s.ui.shown.last().kind, QStringLiteral("okcancel"));
        QCOMPARE(BookSnapshot(s.book()), before);
        // On the product tab the bill list was never searched, so billsIn returns an empty list.
        // The list stays untouched by a cancelled delete.
        QCOMPARE(s.billsIn(w.billGrid()).size(), tab == 0 ? 4 : 0);

        // The shirt's stock amount and value are read before the confirmed delete, so the change
        // can be checked as a difference.
        const double shirtBefore = StockOf(s.f, s.bills.depot, s.bills.shirt)->amount;
        const Money valueBefore = StockOf(s.f, s.bills.depot, s.bills.shirt)->totalPrice;
        const int logBefore = s.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG")).toInt();
        s.ui.answer(true);
        s.trigger(action);
        // The scripted "yes" must have been used up: the delete asked exactly once.
        QVERIFY(!s.ui.answersLeft());
        QCOMPARE(s.count(info.headerTable, QStringLiteral("ID"), number), 0);
        QCOMPARE(s.count(info.lineTable, info.keyColumn, number), 0);
        // Bill 1 moved 白衬衫 2 at 5.00.
        const double moved = info.direction == StockDirection::In ? -2 : 2;
        QCOMPARE(StockOf(s.f, s.bills.depot, s.bills.shirt)->amount, shirtBefore + moved);
        // Only kinds that book stock at price also change its total value. The change is 2 × 5.00
        // = 10.00, in the same direction as the amount.
        if (info.atPrice)
            QCOMPARE(StockOf(s.f, s.bills.depot, s.bills.shirt)->totalPrice,
                     valueBefore + (moved < 0 ? -M("10.00") : M("10.00")));
        // Exactly one XLOG row is added. The row with the highest ID carries this kind's delete
        // text with the bill number filled in.
        QCOMPARE(s.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG")).toInt(), logBefore + 1);
        QCOMPARE(s.book().scalar(QStringLiteral("SELECT Remark FROM XLOG ORDER BY ID DESC")).toString(),
                 info.deleteLogText.arg(number));
        // The bill list drops bill 1 and keeps the others in order. The line list drops bill 1's
        // two lines. The grid below is then either closed or showing some other bill.
        if (tab == 0) {
            QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{3, 2, 0}));
        } else {
            QCOMPARE(s.linesIn(w.lineListGrid()),
                     (QStringList{QStringLiteral("0 面包 4"), QStringLiteral("2 白衬衫 1"),
                                  QStringLiteral("3 面包 1")}));
            QVERIFY(!w.lineBillGrid()->model()->isOpen() || s.billsIn(w.lineBillGrid()) != QList<int>{1});
        }
    }

    void deletingAnAuditedBillChangesNothing()
    {
        ListFixture s(BillKind::Purchase);
        QVERIFY(s.f.ok());
        // Bill 2 is marked audited before the window opens.
        SetBillAudited(s.f.session(), BillKind::Purchase, s.bills.numbers.at(2), true);
        TFBasicBillSeach &w = s.open();
        s.searchAll();
        s.goToBill(w.billGrid(), 2);
        const QStringList before = BookSnapshot(s.book());
        // No answer is scripted. The refusal must come before the delete question, so exactly one
        // text is shown.
        s.trigger(QStringLiteral("actDelBill"));
        QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("当前单据已经审核过,不能进行删除操作。")});
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Information);
        // The book and the list stay exactly as they were.
        QCOMPARE(BookSnapshot(s.book()), before);
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{3, 2, 1, 0}));
    }

    void refusedRightsOnlyTellWhy_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("action");
        // tag is the LimitTag of the one right refused. "print" and "design" mean the first item
        // of the print menu and of its design sub-menu.
        QTest::addColumn<int>("tag");
        QTest::newRow("purchase 查看单据") << BillKind::Purchase << "actBill" << 2002;
        QTest::newRow("purchase double click") << BillKind::Purchase << "dblclick" << 2002;
        QTest::newRow("purchase 删除单据") << BillKind::Purchase << "actDelBill" << 2004;
        QTest::newRow("purchase 整单退货") << BillKind::Purchase << "actBack" << 2005;
        QTest::newRow("purchase 删除单据 below lines") << BillKind::Purchase << "actDelProdBill" << 2007;
        QTest::newRow("purchase 复制成采购单") << BillKind::Purchase << "actCopyBill" << 2010;
        QTest::newRow("purchase 复制成销售单") << BillKind::Purchase << "actCopySale" << 2011;
        QTest::newRow("purchase template print") << BillKind::Purchase << "print" << 2003;
        QTest::newRow("purchase template design") << BillKind::Purchase << "design" << 2008;
        QTest::newRow("sale 整单退货") << BillKind::Sale << "actBack" << 3005;
        QTest::newRow("sale 复制成销售单") << BillKind::Sale << "actCopyBill" << 3009;
        QTest::newRow("sale template print") << BillKind::Sale << "print" << 3003;
        QTest::newRow("customer return 打印") << BillKind::CustomerReturn << "actPrint" << 3103;
        QTest::newRow("customer return 设置打印") << BillKind::CustomerReturn << "actSetPrint" << 3108;
        QTest::newRow("purchase return 删除单据") << BillKind::PurchaseReturn << "actDelBill" << 2104;
        QTest::newRow("purchase return 设置打印") << BillKind::PurchaseReturn << "actSetPrint" << 2108;
    }

    void refusedRightsOnlyTellWhy()
    {
        QFETCH(BillKind, kind);
        QFETCH(QString, action);
        QFETCH(int, tag);
        // Logs in at grade 1 so that the rights table, not administrator status, decides what is
        // allowed.
        ListFixture s(kind, 1);
        QVERIFY(s.f.ok());
        s.rightsAllBut(tag);
        TFBasicBillSeach &w = s.open();
        // Both tabs are searched so that the bill grid and the line list each have a current row.
        // The test then goes back to the tab the action belongs to.
        s.searchAll();
        s.goToBill(w.billGrid(), 1);
        w.tabs()->setCurrentIndex(1);
        s.searchAll();
        w.tabs()->setCurrentIndex(action == QLatin1String("actDelProdBill") ? 1 : 0);
        const QStringList before = BookSnapshot(s.book());
        // The refused action looks unavailable; run anyway (a shortcut, a stale menu), it is still refused.
        if (action == QLatin1String("print")) {
            QVERIFY(TriggerPastGrey(w.printMenu()->actions().first()));
        } else if (action == QLatin1String("design")) {
            QVERIFY(s.designMenu());
            QVERIFY(TriggerPastGrey(s.designMenu()->actions().first()));
        } else if (action == QLatin1String("dblclick")) {
            // A double click on a row tells why, as the greyed 查看单据 cannot.
            emit w.billGrid()->rowActivated(w.billGrid()->currentRow());
        } else {
            QVERIFY2(TriggerPastGrey(w.action(action)), qPrintable(action));
        }
        // Exactly one warning is shown. No bill window opens, the designer is not called, no
        // dialog opens, and nothing in the book changes.
        QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("您没有权限执行此操作!")});
        QCOMPARE(s.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Warning);
        QVERIFY(s.billWindows.isEmpty());
        QVERIFY(s.designed.isEmpty());
        QVERIFY(s.ui.dialogTitles().isEmpty());
        QCOMPARE(BookSnapshot(s.book()), before);
    }

    // 显示全部, 详细查询, 刷新 and 退出 ask no right.
    void unguardedActionsRunForEveryone()
    {
        ListFixture s(BillKind::Purchase, 1);
        QVERIFY(s.f.ok());
        // rightsAllBut has already saved and applied one state. The four tags cleared afterwards
        // only take effect because the rights are saved and applied a second time.
        s.rightsAllBut(0);
        for (int tag : {2000, 2001, 2006, 2009})
            s.book().exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = 0 WHERE LimitTag = ?"), {tag});
        SaveOperatorRights(s.book(), s.f.session().values.operatorId);
        ApplyLoginRights(s.f.session());
        TFBasicBillSeach &w = s.open();
        s.trigger(QStringLiteral("actViewAll"));
        QCOMPARE(s.billsIn(w.billGrid()).size(), 4);
        s.goToBill(w.billGrid(), 2);
        // Bill 3's header row is removed behind the list's back. 刷新 must re-read the rows, drop
        // bill 3, and keep bill 2 current.
        s.book().exec(QStringLiteral("DELETE FROM STOCK WHERE ID = ?"), {s.bills.numbers.at(3)});
        s.trigger(QStringLiteral("actRefresh"));
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{2, 1, 0}));
        QCOMPARE(w.billGrid()->currentValue(QStringLiteral("ID")).toString(), s.bills.numbers.at(2));
        // The next dialog is scripted to be rejected. 详细查询 must open exactly one dialog, and 退出
        // must hide the window.
        s.ui.rejectDialog();
        s.trigger(QStringLiteral("actFilter"));
        QCOMPARE(s.ui.dialogTitles().size(), 1);
        s.trigger(QStringLiteral("actExit"));
        QVERIFY(!w.isVisible());
        QVERIFY(s.ui.texts().isEmpty());
    }

    void linesOpenReadOnly_data()
    {
        addKindColumn();
        QTest::addColumn<bool>("sale");
        QTest::addColumn<int>("mode");
        // mode is the value the line-editor runner must receive for each kind. sale marks the two
        // lists whose dialog also gets the bill's depot.
        QTest::newRow("purchase") << BillKind::Purchase << false << 15;
        QTest::newRow("sale") << BillKind::Sale << true << 13;
        QTest::newRow("customer return") << BillKind::CustomerReturn << true << 14;
        QTest::newRow("purchase return") << BillKind::PurchaseReturn << false << 16;
    }

    // A double click on a line, below the bill list or in the line list, opens its line dialog read-only
    // with the line's ID (and, for the outgoing dialog, the bill's depot).
    void linesOpenReadOnly()
    {
        QFETCH(BillKind, kind);
        QFETCH(bool, sale);
        QFETCH(int, mode);
        ListFixture s(kind);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        // A single-day search leaves one bill current in the bill list. The current row of its
        // lines grid gives the line ID that both double clicks must report.
        s.search(Dec13, Dec13);
        const QString line = w.linesGrid()->currentValue(QStringLiteral("ID")).toString();
        QVERIFY(!line.isEmpty());
        // rowActivated is emitted directly, as a double click on that row would emit it.
        emit w.linesGrid()->rowActivated(w.linesGrid()->currentRow());
        w.tabs()->setCurrentIndex(1);
        // The same day on the product tab must make the same line current in the line list,
        // because both expected entries carry one ID.
        s.search(Dec13, Dec13);
        emit w.lineListGrid()->rowActivated(w.lineListGrid()->currentRow());
        // The dialogs for purchases and purchase returns get 0 in place of a depot.
        const int depot = sale ? s.bills.depot : 0;
        QCOMPARE(s.lineDialogs, (QList<OpenedLine>{{sale, mode, line, depot}, {sale, mode, line, depot}}));
    }

    void printingFollowsTabAndFilter_data()
    {
        addKindColumn();
        QTest::addColumn<QString>("billFile");
        QTest::addColumn<QString>("lineFile");
        // billFile is the template used on the bill tab and lineFile the one used on the product
        // tab. Each entry is a file name, compared against what the designer recorder keeps.
        QTest::newRow("purchase") << BillKind::Purchase << "stockbill.fr3"
                                  << "stockprod.fr3";
        QTest::newRow("sale") << BillKind::Sale << "salebill.fr3"
                              << "saleprod.fr3";
        QTest::newRow("customer return") << BillKind::CustomerReturn << "salebillback.fr3"
                                         << "saleprodback.fr3";
        QTest::newRow("purchase return") << BillKind::PurchaseReturn << "stockbillback.fr3"
                                         << "stockprodback.fr3";
    }

    // The template menu's kind (or the fixed template) follows the tab; what is printed is what the grid
    // shows, its own filter included.
    void printingFollowsTabAndFilter()
    {
        QFETCH(BillKind, kind);
        QFETCH(QString, billFile);
        QFETCH(QString, lineFile);
        ListFixture s(kind);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        // This is true for the purchase and sale lists, which show menuPrint. The return lists
        // design through actSetPrint instead.
        const bool menu = w.printMenu() && w.action(QStringLiteral("menuPrint"))->isVisible();
        // A failed QVERIFY inside this lambda leaves only the lambda. The later comparison of
        // s.designed then fails as well.
        auto design = [&] {
            if (menu) {
                QMenu *designs = s.designMenu();
                QVERIFY(designs);
                QCOMPARE(designs->actions().size(), 1);
                designs->actions().first()->trigger();
            } else {
                s.trigger(QStringLiteral("actSetPrint"));
            }
        };
        // A closed list prints nothing.
        design();
        QVERIFY(s.designed.isEmpty());

        s.searchAll();
        // The grid's own filter on the partner name keeps bills 3, 2 and 0. The field is
        // ProvideName for purchase kinds and ClientName for the others.
        FilterCondition byPartner;
        byPartner.field = billKindInfo(kind).isPurchaseKind() ? QStringLiteral("ProvideName")
                                                              : QStringLiteral("ClientName");
        byPartner.op = FilterOperator::Equal;
        byPartner.value = QStringLiteral("利达");
        w.billGrid()->setFilter({false, {byPartner}});
        QCOMPARE(s.billsIn(w.billGrid()), (QList<int>{3, 2, 0}));
        design();

        // On the product tab, a filter on Name = 面包 keeps three lines.
        w.tabs()->setCurrentIndex(1);
        s.searchAll();
        FilterCondition bread;
        bread.field = QStringLiteral("Name");
        bread.op = FilterOperator::Equal;
        bread.value = QStringLiteral("面包");
        w.lineListGrid()->setFilter({false, {bread}});
        design();
        // Two designer calls are made. The template follows the tab, and the "dbs" count equals
        // the filtered rows (3 each), not every row of the search.
        QCOMPARE(s.designed, (QList<QPair<QString, int>>{{billFile, 3}, {lineFile, 3}}));
        // Lists with the print menu switch the print kind and the first print item with the tab,
        // in both directions.
        if (menu) {
            const bool purchase = billKindInfo(kind).isPurchaseKind();
            QCOMPARE(w.printKind(), QString::fromUtf8(purchase ? printkind::StockProductSummary
                                                               : printkind::SaleProductSummary));
            QCOMPARE(w.printMenu()->actions().first()->text(), QFileInfo(lineFile).completeBaseName());
            w.tabs()->setCurrentIndex(0);
            QCOMPARE(w.printKind(),
                     QString::fromUtf8(purchase ? printkind::StockBillSummary : printkind::SaleBillSummary));
            QCOMPARE(w.printMenu()->actions().first()->text(), QFileInfo(billFile).completeBaseName());
        } else {
            // The return lists have no print kind. Removing the line template and printing on the
            // product tab gives the missing-file message ending with that file name, which shows
            // actPrint picked the line template.
            QVERIFY(w.printKind().isEmpty());
            QVERIFY(QFile::remove(s.f.appDir() + QStringLiteral("report/") + lineFile));
            s.trigger(QStringLiteral("actPrint"));
            QVERIFY(s.ui.lastText().startsWith(QStringLiteral("当前打印模板文件不存在,文件名为:")));
            QVERIFY(s.ui.lastText().endsWith(lineFile));
        }
    }

    // 取消 while a list is laid out for printing opens no preview and tells nothing; a print left to run
    // counts the rows laid out in order up to its total and then shows the preview.
    void cancelledListPrintOpensNoPreview()
    {
        ListFixture s(BillKind::Sale);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        s.searchAll();
        const int rows = int(s.billsIn(w.billGrid()).size());
        QVERIFY(rows > 1);
        // The scripted progress is cancelled after its first report. The run must still finish,
        // and no preview dialog or message may follow.
        s.ui.cancelProgressAfter(1);
        s.ui.rejectDialog();
        w.printMenu()->actions().first()->trigger();
        QVERIFY(s.ui.dialogTitles().isEmpty());
        QVERIFY(s.ui.texts().isEmpty());
        QCOMPARE(s.ui.progressRuns.size(), 1);
        QVERIFY(s.ui.progressRuns.first().cancelled);
        QVERIFY(s.ui.progressRuns.first().finished);

        // The second print runs to its end and opens one preview. Its progress reports count 1, 2,
        // 3 and so on, never pass their total, and end at it.
        w.printMenu()->actions().first()->trigger();
        QCOMPARE(s.ui.dialogTitles().size(), 1);
        const QList<ScriptedInteraction::ProgressReport> &reports = s.ui.progressRuns.last().reports;
        // There are at least as many reports as there are listed bills.
        QVERIFY(reports.size() >= rows);
        for (qsizetype i = 0; i < reports.size(); ++i) {
            QCOMPARE(reports.at(i).done, qint64(i + 1));
            QVERIFY(reports.at(i).done <= reports.at(i).total);
        }
        QCOMPARE(reports.last().done, reports.last().total);
        QVERIFY(s.ui.failures.isEmpty());
    }

    // A print-kind file without the kind of the other tab leaves the menu as it was.
    void printMenuKeptWithoutTheKind()
    {
        ListFixture s(BillKind::Sale);
        QVERIFY(s.f.ok());
        // Starts from the default config and removes only the sale product-summary kind. The file
        // is saved where the window reads it, before the window opens.
        ReportConfig config = ReportConfig::defaults();
        config.kinds.removeIf(
            [](const PrintKind &k) { return k.name == QString::fromUtf8(printkind::SaleProductSummary); });
        SaveReportConfig(config, ReportConfigPath(s.f.appDir()));
        TFBasicBillSeach &w = s.open();
        QCOMPARE(w.printMenu()->actions().first()->text(), QStringLiteral("salebill"));
        w.tabs()->setCurrentIndex(1);
        // The product tab's kind is absent from the file, so the menu keeps the bill tab's
        // salebill item and no message is shown.
        QCOMPARE(w.printMenu()->actions().first()->text(), QStringLiteral("salebill"));
        QVERIFY(s.ui.texts().isEmpty());
    }

    // A column widened in a grid is kept under that grid's key: the bill below the line list under the
    // bill list's, the lines below the bill list and the line list under their own.
    void columnWidthsKeptPerKey()
    {
        ListFixture s(BillKind::Sale);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        struct Case
        {
            DataGrid *grid;
            QString key;
            QString field;
        };
        // Each grid is paired with the key its widths are stored under. The bill grid below the
        // line list is stored under SALELIST, the bill list's key.
        const QList<Case> grids = {
            {w.lineBillGrid(), QStringLiteral("SALELIST"), QStringLiteral("DepotName")},
            {w.linesGrid(), QStringLiteral("SALEPRODTEMP"), QStringLiteral("Name")},
            {w.lineListGrid(), QStringLiteral("SALEPRODVIEW"), QStringLiteral("Name")}};
        // Widths start at 201 and go up by one per grid, so each stored value can only have come
        // from its own grid.
        int width = 201;
        for (const auto &[grid, key, field] : grids) {
            GridModel *model = grid->model();
            const int column = model->columnOfField(field);
            QVERIFY(column >= 0);
            grid->tableView()->horizontalHeader()->resizeSection(column, width);
            // Flushes the layout right away, so that VIEWCFG holds the width before it is read.
            grid->flushLayout();
            QCOMPARE(s.book()
                         .scalar(QStringLiteral("SELECT DisplayWidth FROM VIEWCFG WHERE TableName = ? AND "
                                                "OldFieldName = ?"),
                                 {key, field})
                         .toInt(),
                     width);
            ++width;
        }
    }

    // The main window opens each list under its tag; after a bill saved from the main menu an open list
    // reads its rows again, on its row, without a word to the user.
    void openedFromTheMainWindow()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"));
        ScriptedInteraction ui;
        const ListBills bills = AddListBills(f, BillKind::Purchase);
        WindowRegistry registry = ProgramWindows();
        // The purchase-bill menu item is replaced by a modal that changes bill 2's Remark. It
        // stands in for a bill saved from the main menu.
        registry.addModal(QStringLiteral("actMStockBill"), [&](const WindowContext &c) {
            c.session.book().exec(QStringLiteral("UPDATE STOCK SET Remark = ? WHERE ID = ?"),
                                  {QStringLiteral("改过"), bills.numbers.at(2)});
        });
        TFmain main(f.session(), ui, std::move(registry));
        main.show();
        // The purchase list comes last, so after the loop it is the active child that the rest of
        // the test uses.
        const QList<std::pair<const char *, const QMetaObject *>> menus = {
            {"actMSaleBackList", &TFSaleBackList::staticMetaObject},
            {"actMSaleList", &TFSaleList::staticMetaObject},
            {"actMStockBackList", &TFStockBackList::staticMetaObject},
            {"actMStockList", &TFStockList::staticMetaObject},
        };
        for (const auto &[name, windowClass] : menus) {
            main.action(QLatin1String(name))->trigger();
            QWidget *child = main.activeChild();
            // Each menu action must make a window of exactly that class the active child.
            QVERIFY2(child && child->metaObject() == windowClass, name);
        }
        auto *list = qobject_cast<TFStockList *>(main.activeChild());
        QVERIFY(list);
        list->action(QStringLiteral("actViewAll"))->trigger();
        QVERIFY(list->billGrid()->setCurrentKey(bills.numbers.at(2)));
        // After the modal returns, the open list must stay on bill 2, show the new remark, and
        // show no message. Any text shown is joined into the failure message.
        main.action(QStringLiteral("actMStockBill"))->trigger();
        QCOMPARE(list->billGrid()->currentValue(QStringLiteral("ID")).toString(), bills.numbers.at(2));
        QCOMPARE(list->billGrid()->currentValue(QStringLiteral("Remark")).toString(), QStringLiteral("改过"));
        QVERIFY2(ui.texts().isEmpty(), qPrintable(ui.texts().join(u'|')));
    }

    // Pictures of the purchase list at the two usual screen sizes, for looking at.
    void pictures()
    {
        ListFixture s(BillKind::Purchase);
        QVERIFY(s.f.ok());
        TFBasicBillSeach &w = s.open();
        s.search(Dec1, Dec13);
        // Two fixed sizes are saved to the temporary folder. Events are processed first so the
        // layout has settled before the grab.
        for (const QSize &size : {QSize(1024, 768), QSize(1280, 800)}) {
            w.resize(size);
            QCoreApplication::processEvents();
            const QString file =
                QDir::temp().filePath(QStringLiteral("quorlin_stock_list_%1.png").arg(size.width()));
            QVERIFY(w.grab().save(file));
        }
        w.tabs()->setCurrentIndex(1);
        // The product tab is searched with no date limit and the keyword 面包 before its own
        // picture.
        s.search({}, {}, QStringLiteral("面包"));
        QVERIFY(w.grab().save(QDir::temp().filePath(QStringLiteral("quorlin_stock_list_lines.png"))));
    }
};

// Builds the QApplication and runs every private slot of TestBillLists in order. Each _data slot
// runs before its test.
QTEST_MAIN(TestBillLists)
#include "tst_bill_lists.moc"
