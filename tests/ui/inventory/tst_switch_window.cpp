// The stock transfer window offscreen: its first state, the checks before saving with the field that
// gets the focus, saving (stock moved, header, log line, notice) and the next transfer, editing and
// deleting lines, the employee pick, the number that follows the one its first lines claimed when another
// desk took the shown one, and closing: lines of a transfer that is not saved never stay behind.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "base/notice.h"
#include "bills/line_edits.h"
#include "bills/picked_lines.h"
#include "data/connection.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/switch_window.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Depots 总仓 and 门店 (in that order by name); 总仓 holds 衬衫 M 10 at 5.00 and L 4 at 3.00. Employees
// 小王 (the default) and 小李.
struct SwitchFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    // Owned by the fixture; resetting it destroys the window, which the closing test uses to free
    // it without any prompt.
    std::unique_ptr<TFSwitch> window;
    int main = 0;
    int shop = 0;
    int wang = 0;
    int li = 0;
    QString product, shirtM, shirtL;
    // One record per call to the pick runner; the defaulted operator== lets QCOMPARE compare whole
    // lists of them.
    struct Pick
    {
        int depot;
        QString number;
        TransferNumberUse use;
        bool operator==(const Pick &) const = default;
    };
    QList<Pick> picks;
    // Mode and id of each call to the line-editor runner, in call order.
    QList<QPair<SaleProdMode, QString>> edits;
    // What the employee picker hands back; nullopt stands for closing it with nothing chosen.
    std::optional<PickedPartner> employeePick;

    // With false only 总仓 exists, shop stays 0 and the receiving box has nothing to offer.
    explicit SwitchFixture(bool twoDepots = true)
    {
        if (!f.ok())
            return;
        f.logInAs(QStringLiteral("Admin"));
        main = f.addDepot(QStringLiteral("总仓"));
        if (twoDepots)
            shop = f.addDepot(QStringLiteral("门店"));
        wang = f.addEmployee(QStringLiteral("小王"), true);
        li = f.addEmployee(QStringLiteral("小李"));
        product = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"));
        shirtM = f.addVariant(product, QStringLiteral("M"));
        shirtL = f.addVariant(product, QStringLiteral("L"));
        // Only 总仓 holds stock: 10 of M and 4 of L.
        AddStockAtPrice(f.session(), main, shirtM, 10, M("5.00"));
        AddStockAtPrice(f.session(), main, shirtL, 4, M("3.00"));
    }
    TFSwitch &open()
    {
        // Each runner below stands in for a dialog and does the work the user would do in it.
        window = std::make_unique<TFSwitch>(f.session(), ui);
        // The picker as the user works it: 衬衫 M 3 and 衬衫 L 1 picked and confirmed.
        window->setPickRunner([this](int depot, const QString &number, TransferNumberUse use) {
            picks.append({depot, number, use});
            ClearPickedLines(f.book());
            for (const auto &[variant, amount, cost] :
                 {std::tuple{shirtM, 3.0, 5.0}, std::tuple{shirtL, 1.0, 3.0}}) {
                NewPickedLine line;
                line.productId = product;
                line.variantId = variant;
                line.price = cost;
                line.amount = amount;
                AddPickedTransferLine(f.session(), line);
            }
            return FilePickedTransferLines(f.session(), number, use).number;
        });
        // Records mode and id, sets that transfer line's amount to 2 and returns true, so the
        // window reloads its lines.
        window->setSaleProdRunner([this](SaleProdMode mode, const QString &id, int, std::optional<Money>) {
            edits.append({mode, id});
            UpdateTransferLineAmount(f.session(), id.toInt(), 2);
            return true;
        });
        window->setEmployeeRunner([this] { return employeePick; });
        window->show();
        return *window;
    }
    // Triggers the window's action found by its object name.
    void trigger(const char *name) { window->action(QLatin1String(name))->trigger(); }
    int lines(const QString &number)
    {
        return f.book()
            .scalar(QStringLiteral("SELECT count(*) FROM SWITCHPROD WHERE SwitchID = ?"), {number})
            .toInt();
    }
    int allLines() { return f.book().scalar(QStringLiteral("SELECT count(*) FROM SWITCHPROD")).toInt(); }
    int headers() { return f.book().scalar(QStringLiteral("SELECT count(*) FROM SWITCHDEPOT")).toInt(); }
    // Texts of the notices still open; cleanup frees them after each test, so every test starts
    // with none.
    static QStringList noticeTexts()
    {
        QStringList out;
        for (const TFMsg *m : TFMsg::openNotices())
            out << m->text();
        return out;
    }
    // One entry per listed line as "Name DSpec Amount", for example "衬衫 M 3".
    QStringList listed()
    {
        GridModel *model = window->grid()->model();
        QStringList out;
        for (int row = 0; row < model->rowCount(); ++row)
            out << QStringLiteral("%1 %2 %3")
                       .arg(model->value(row, QStringLiteral("Name")).toString(),
                            model->value(row, QStringLiteral("DSpec")).toString())
                       .arg(model->value(row, QStringLiteral("Amount")).toDouble());
        return out;
    }
};

} // namespace

class TestSwitchWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs after every test function, so notices from one test never reach the next one's count.
    void cleanup() { TFMsg::freeAll(); }

    void opensForANewTransfer()
    {
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("库存调拨单据"));
        QCOMPARE(w.titleLabel()->text(), QStringLiteral("库存调拨单据"));
        QVERIFY(w.numberEdit()->text().startsWith(QLatin1String("TB")));
        QCOMPARE(w.numberEdit()->text(), w.transferNumber());
        QCOMPARE(w.outBox()->currentText(), QStringLiteral("总仓"));
        QCOMPARE(w.inBox()->currentText(), QStringLiteral("门店"));
        QCOMPARE(w.employeeEdit()->text(), QStringLiteral("小王"));
        QCOMPARE(w.dateEdit()->date(), QDate::currentDate());
        QVERIFY(w.remarkEdit()->text().isEmpty());
        // Edit and delete stay hidden until the transfer has lines.
        QVERIFY(!w.action(QStringLiteral("actEdit"))->isVisible());
        QVERIFY(!w.action(QStringLiteral("actDelete"))->isVisible());
        QVERIFY(w.action(QStringLiteral("actAdd"))->isVisible());
        QVERIFY(s.ui.shown.isEmpty());

        // Screenshots only when the variable names a directory; the window is grabbed at three
        // quarters of each size, 768x576 and 960x600, after a short wait so the layout settles.
        const QString dir = qEnvironmentVariable("QUORLIN_SHOTS");
        if (!dir.isEmpty()) {
            s.trigger("actAdd");
            for (const QSize size : {QSize(1024, 768), QSize(1280, 800)}) {
                w.resize(size.width() * 3 / 4, size.height() * 3 / 4);
                QTest::qWait(20);
                w.grab().save(QDir(dir).filePath(QStringLiteral("switch_%1.png").arg(size.width())));
            }
        }
    }

    // change is a set of space-separated keywords; the order row leaves three things wrong to show
    // that the receiving depot is reported first.
    void checksBeforeSaving_data()
    {
        QTest::addColumn<QString>("change"); // what the user leaves wrong
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // object name of the field that gets the focus; empty: unchanged
        QTest::newRow("no sending depot") << "noOut"
                                          << "调出仓库名不能为空，请选择正确的仓库。"
                                          << "CBoxOut";
        QTest::newRow("no receiving depot") << "noIn"
                                            << "调入仓库名不能为空，请选择正确的仓库。"
                                            << "CBoxIn";
        QTest::newRow("no employee") << "noEmployee"
                                     << "经办人不能为空，请选择正确的经办人。"
                                     << "btnUser";
        QTest::newRow("the same depot") << "same"
                                        << "调出仓库名跟调入仓库名不能相同。"
                                        << "CBoxOut";
        QTest::newRow("no lines") << "noLines"
                                  << "当前没有添加任何商品，请按添加商品进行添加。"
                                  << "";
        // The depots are checked before the employee and the lines.
        QTest::newRow("order") << "noIn noEmployee noLines"
                               << "调入仓库名不能为空，请选择正确的仓库。"
                               << "CBoxIn";
    }

    void checksBeforeSaving()
    {
        QFETCH(QString, change);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        // Lines are added unless the row tests the no-lines check.
        if (!change.contains(QLatin1String("noLines")))
            s.trigger("actAdd");
        if (change.contains(QLatin1String("noOut")))
            w.outBox()->setCurrentIndex(-1);
        if (change.contains(QLatin1String("noIn")))
            w.inBox()->setCurrentIndex(-1);
        // Index 0 is 总仓, the first depot by name, which is also the sending one.
        if (change.contains(QLatin1String("same")))
            w.inBox()->setCurrentIndex(0);
        // Picking nothing clears the employee and shows a message of its own; that message is
        // cleared so only the save's message is compared.
        if (change.contains(QLatin1String("noEmployee"))) {
            s.employeePick.reset();
            w.employeeButton()->click();
            s.ui.shown.clear();
        }
        // The focus starts on the remark, so a check that moves no focus leaves it on EdtRemark.
        w.remarkEdit()->setFocus();
        // A failed save must write nothing: the snapshot of the book is the same afterwards.
        const QStringList before = BookSnapshot(s.f.book());
        QVERIFY(!w.save());
        QCOMPARE(s.ui.texts(), QStringList({message}));
        QCOMPARE(s.ui.shown.first().caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown.first().icon, MsgIcon::Warning);
        QCOMPARE(w.focusWidget()->objectName(), focus.isEmpty() ? QStringLiteral("EdtRemark") : focus);
        QCOMPARE(BookSnapshot(s.f.book()), before);
    }

    void singleDepotLeavesTheReceivingBoxEmpty()
    {
        SwitchFixture s(false);
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        QCOMPARE(w.outBox()->currentText(), QStringLiteral("总仓"));
        // With one depot the receiving box gets none, so the save stops on the receiving-depot
        // check.
        QCOMPARE(w.inBox()->currentIndex(), -1);
        s.trigger("actAdd");
        QVERIFY(!w.save());
        QCOMPARE(s.ui.lastText(), QStringLiteral("调入仓库名不能为空，请选择正确的仓库。"));
    }

    void savesAndStartsTheNextTransfer()
    {
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        const QString first = w.transferNumber();
        w.remarkEdit()->setText(QStringLiteral("补货"));
        w.dateEdit()->setDate(QDate(2026, 4, 1));
        s.trigger("actAdd");
        // The first pick offers the window's own number under Claim, from the sending depot.
        QCOMPARE(s.picks, (QList<SwitchFixture::Pick>{{s.main, first, TransferNumberUse::Claim}}));
        QCOMPARE(s.listed(), QStringList({"衬衫 M 3", "衬衫 L 1"}));
        QVERIFY(w.action(QStringLiteral("actEdit"))->isVisible());
        QVERIFY(w.action(QStringLiteral("actDelete"))->isVisible());
        // The number was free: the transfer keeps it and nothing is said.
        QCOMPARE(w.transferNumber(), first);
        QVERIFY(SwitchFixture::noticeTexts().isEmpty());

        QVERIFY(w.save());
        // Three M move from 总仓 to 门店, leaving 10 - 3 = 7; the L line arrives at its cost of 3.00.
        QCOMPARE(StockOf(s.f, s.main, s.shirtM)->amount, 7.0);
        QCOMPARE(StockOf(s.f, s.shop, s.shirtM)->amount, 3.0);
        QCOMPARE(StockOf(s.f, s.shop, s.shirtL)->cost, M("3.00"));
        QSqlQuery q = s.f.book().exec(
            QStringLiteral(
                "SELECT SwitchDate,DepotOutID,DepotInID,EmployeeID,Remark FROM SWITCHDEPOT WHERE ID = ?"),
            {first});
        QVERIFY(q.next());
        // Only the date part is compared, the first 10 characters of the stored value.
        QCOMPARE(q.value(0).toString().left(10), QStringLiteral("2026-04-01"));
        QCOMPARE(q.value(1).toInt(), s.main);
        QCOMPARE(q.value(2).toInt(), s.shop);
        QCOMPARE(q.value(3).toInt(), s.wang);
        QCOMPARE(q.value(4).toString(), QStringLiteral("补货"));
        // The log line counts the two lines of the transfer as 2.00.
        QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT Remark FROM XLOG ORDER BY ID DESC")).toString(),
                 QStringLiteral("增加库存调拨单 %1,共 2.00 种商品").arg(first));
        QVERIFY(s.ui.shown.isEmpty());

        // The next transfer: a new number, no lines, today, no remark; depots and employee stay.
        QVERIFY(w.transferNumber() != first);
        QCOMPARE(w.numberEdit()->text(), w.transferNumber());
        QCOMPARE(s.listed(), QStringList());
        QVERIFY(!w.action(QStringLiteral("actEdit"))->isVisible());
        QVERIFY(w.remarkEdit()->text().isEmpty());
        QCOMPARE(w.dateEdit()->date(), QDate::currentDate());
        QCOMPARE(w.outBox()->currentText(), QStringLiteral("总仓"));
        QCOMPARE(w.employeeEdit()->text(), QStringLiteral("小王"));
        // The fresh transfer has no lines, so saving stops with the no-lines message.
        QVERIFY(!w.save());
        QCOMPARE(s.ui.lastText(), QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。"));
        s.ui.shown.clear();
        // A second pick moves three more M, 7 - 3 = 4.
        s.trigger("actAdd");
        QVERIFY(w.save());
        QCOMPARE(s.headers(), 2);
        QCOMPARE(StockOf(s.f, s.main, s.shirtM)->amount, 4.0);
    }

    // Two windows opened in the same second show the same number, and another desk stores its lines under
    // it first. This window's first pick files under the next free number, shows it and says so; further
    // picks keep to it, and each save moves only its own desk's lines.
    void numberFollowsTheClaimedOne()
    {
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        const QString shown = w.transferNumber();
        // A second session on the same book with its own scratch tables plays the other desk, and
        // stores a line under the shown number first.
        Session other(s.f.appDir());
        s.f.openBookOn(other.book());
        OpenScratchTables(other.book());
        QCOMPARE(AddTransferLine(other, shown, s.shirtM, 2, M("5.00"), TransferNumberUse::Claim), shown);

        // This pick claims the shown number, finds it taken, and the transfer moves to the next
        // free number with a notice.
        s.trigger("actAdd");
        const QString claimed = w.transferNumber();
        QVERIFY(claimed != shown);
        QCOMPARE(w.numberEdit()->text(), claimed);
        QCOMPARE(
            SwitchFixture::noticeTexts(),
            QStringList{
                QStringLiteral("单据号 %1 已被其他用户使用，当前单据改用单据号 %2。").arg(shown, claimed)});
        QCOMPARE(s.listed(), QStringList({"衬衫 M 3", "衬衫 L 1"}));
        QCOMPARE(s.lines(shown), 1);

        // The transfer now holds its number: the next pick adds to it and claims nothing.
        s.trigger("actAdd");
        QCOMPARE(s.picks, (QList<SwitchFixture::Pick>{{s.main, shown, TransferNumberUse::Claim},
                                                      {s.main, claimed, TransferNumberUse::Held}}));
        QCOMPARE(w.transferNumber(), claimed);
        QCOMPARE(s.lines(claimed), 4);
        QCOMPARE(SwitchFixture::noticeTexts().size(), 1);

        // The save moves only the claimed lines, M 3 + 3 = 6, so 10 - 6 = 4 stay in 总仓; the other
        // desk's line is left where it is.
        QVERIFY(w.save());
        QCOMPARE(
            s.f.book().scalar(QStringLiteral("SELECT DepotOutID FROM SWITCHDEPOT WHERE ID = ?"), {claimed}),
            QVariant(s.main));
        QCOMPARE(StockOf(s.f, s.main, s.shirtM)->amount, 4.0);
        QCOMPARE(StockOf(s.f, s.shop, s.shirtM)->amount, 6.0);
        QCOMPARE(s.lines(shown), 1);
        // The other desk saves its own header under the shown number, moving its 2 M: 4 - 2 = 2 in
        // 总仓 and 8 in 门店.
        TransferHeader theirs = w.header();
        theirs.id = shown;
        SaveTransfer(other, theirs);
        QCOMPARE(StockOf(s.f, s.main, s.shirtM)->amount, 2.0);
        QCOMPARE(StockOf(s.f, s.shop, s.shirtM)->amount, 8.0);
        QCOMPARE(s.headers(), 2);
        QVERIFY(s.ui.shown.isEmpty());
    }

    void editsAndDeletesLines()
    {
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        s.trigger("actAdd");
        w.grid()->setCurrentRow(0);
        // ID of the first listed line, the one the edit action should open.
        const QString id = w.grid()->currentValue(QStringLiteral("ID")).toString();
        s.trigger("actEdit");
        // The runner set that line's amount to 2, and the reload shows it.
        QCOMPARE(s.edits, (QList<QPair<SaleProdMode, QString>>{{SaleProdMode::EditTransferLine, id}}));
        QCOMPARE(s.listed(), QStringList({"衬衫 M 2", "衬衫 L 1"}));

        // 删除商品: the selected lines.
        w.grid()->tableView()->selectRow(0);
        s.trigger("actDelete");
        QCOMPARE(s.listed(), QStringList({"衬衫 L 1"}));
        QVERIFY(s.ui.shown.isEmpty());
        w.grid()->tableView()->selectRow(0);
        s.trigger("actDelete");
        QCOMPARE(s.allLines(), 0);
        QVERIFY(!w.action(QStringLiteral("actDelete"))->isVisible());
    }

    void picksTheEmployee()
    {
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        // Picking 小李 sets both the shown name and the header's employee id.
        s.employeePick = PickedPartner{s.li, QStringLiteral("小李")};
        w.employeeButton()->click();
        QCOMPARE(w.employeeEdit()->text(), QStringLiteral("小李"));
        QCOMPARE(w.header().employeeId, s.li);
        // Picking nothing clears the employee to id 0 and says so.
        s.employeePick.reset();
        w.employeeButton()->click();
        QCOMPARE(w.employeeEdit()->text(), QString());
        QCOMPARE(w.header().employeeId, 0);
        QCOMPARE(s.ui.texts(), QStringList({"当前选择没有选中任何内容"}));
    }

    void closingLeavesNoStrayLines_data()
    {
        // The scripted answer to the save prompt; Cancel keeps the window and its two lines, and
        // Yes saves the transfer before closing.
        QTest::addColumn<int>("answer"); // to "当前单据没有保存是否要保存？"
        QTest::addColumn<bool>("closed");
        QTest::addColumn<int>("lines"); // SWITCHPROD rows afterwards
        QTest::addColumn<int>("headers");
        QTest::newRow("否: the picked lines go") << int(Answer::No) << true << 0 << 0;
        QTest::newRow("取消: back to the transfer") << int(Answer::Cancel) << false << 2 << 0;
        QTest::newRow("是: saved, then closed") << int(Answer::Yes) << true << 2 << 1;
    }

    void closingLeavesNoStrayLines()
    {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        QFETCH(int, lines);
        QFETCH(int, headers);
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        s.trigger("actAdd");
        // Queued before the close so that the prompt gets this answer.
        s.ui.answer(answer);
        s.trigger("actClose");
        QCOMPARE(s.ui.texts(), QStringList({"当前单据没有保存是否要保存？"}));
        QCOMPARE(w.isVisible(), !closed);
        QCOMPARE(s.allLines(), lines);
        QCOMPARE(s.headers(), headers);
        // Gone without a word (the window freed while the user was still on it): nothing of an unsaved
        // transfer stays.
        s.window.reset();
        QCOMPARE(s.allLines(), headers > 0 ? 2 : 0);
    }

    void closingWithoutLinesAsksNothing()
    {
        SwitchFixture s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        TFSwitch &w = s.open();
        // Without lines there is nothing to lose: the window closes and nothing is asked.
        s.trigger("actClose");
        QVERIFY(!w.isVisible());
        QVERIFY(s.ui.shown.isEmpty());
    }
};

QTEST_MAIN(TestSwitchWindow)
#include "tst_switch_window.moc"
