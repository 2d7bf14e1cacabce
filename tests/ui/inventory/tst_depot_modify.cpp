// The stock adjustment dialog, opened from stock on hand: its figures, the new value following price and
// quantity, the confirmation as written, the write in the book's decimals, the refresh question, a
// refusal for every depot and a failed write that keeps the dialog open.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "base/money_box.h"
#include "data/connection.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/depot_modify.h"
#include "inventory/depot_prod_window.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// 东仓 holds 白衬衫 M (A001) 10 at 2.50; 西仓 exists without stock.
struct ModifyFixture
{
    // Every test checks f.ok() before using the fixture, because the constructor returns early on
    // a failed book and leaves east at 0 and shirtM empty.
    BookFixture f;
    ScriptedInteraction ui;
    std::unique_ptr<TFDepotProd> window;
    int east = 0;
    QString shirtM;

    ModifyFixture()
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"));
        east = f.addDepot(QStringLiteral("东仓"));
        // The second depot's id is not kept because no test here reads it.
        f.addDepot(QStringLiteral("西仓"));
        shirtM = f.addVariant(f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001")),
                              QStringLiteral("M"), QStringLiteral("白"));
        AddStockAtPrice(f.session(), east, shirtM, 10, M("2.50"));
    }
    TFDepotProd &open()
    {
        window = std::make_unique<TFDepotProd>(f.session(), ui);
        window->resize(1100, 640);
        window->show();
        // Row 0 is made current so that 成本及库存修改 has a stock row to act on without each test
        // picking one.
        window->grid()->setCurrentRow(0);
        return *window;
    }
    // Runs 成本及库存修改 with `drive` working the dialog; returns what the dialog ended with.
    int modify(const std::function<void(TFDepotModify &)> &drive)
    {
        // The result stays -1 when the dialog never reaches the handler, as with a refusal, or
        // when `drive` leaves it open.
        int result = -1;
        ui.answerDialog([&](QDialog &dialog) {
            auto *modify = qobject_cast<TFDepotModify *>(&dialog);
            // Any other dialog is rejected at once, so an unexpected dialog cannot run the test's
            // steps.
            if (!modify)
                return int(QDialog::Rejected);
            // The dialog is shown so its boxes take focus and key clicks, and so its visibility
            // afterwards tells whether it closed itself.
            dialog.show();
            drive(*modify);
            // A dialog that closed itself gives its own result, for example Accepted after OK and
            // a confirmed write. One still open counts as -1.
            result = dialog.isVisible() ? -1 : dialog.result();
            // An open dialog is rejected here, so the handler never returns a dialog that is still
            // showing.
            if (dialog.isVisible())
                dialog.reject();
            return dialog.result();
        });
        window->action(QStringLiteral("actDepotModify"))->trigger();
        return result;
    }
    // value_or yields default figures when the row is missing, so stock() can be read even after
    // the row has been deleted.
    StockFigures stock() { return StockOf(f, east, shirtM).value_or(StockFigures{}); }
    double listedAmount()
    {
        return window->grid()->model()->value(0, QStringLiteral("SumAmount")).toDouble();
    }
};

// Gives the text of the dialog widget for a field name such as "NewID".
QString label(TFDepotModify &d, const char *name)
{
    return d.field(QLatin1String(name))->text();
}

} // namespace

class TestDepotModify : public QObject
{
    Q_OBJECT

private slots:
    void showsTheRowAndWritesIt()
    {
        ModifyFixture m;
        QVERIFY2(m.f.ok(), qPrintable(m.f.error()));
        m.open();
        m.ui.answer(true); // 确信要进行修改吗
        m.ui.answer(true); // 是否更新库存内容！
        const int result = m.modify([&](TFDepotModify &d) {
            QCOMPARE(d.windowTitle(), QStringLiteral("库存直接修改窗口"));
            QCOMPARE(label(d, "NewID"), QStringLiteral("A001"));
            QCOMPARE(label(d, "Name"), QStringLiteral("白衬衫"));
            QCOMPARE(label(d, "DSpec"), QStringLiteral("M"));
            QCOMPARE(label(d, "DColor"), QStringLiteral("白"));
            // The cost is shown with ￥ and two decimals, and the total is 10 × 2.50 = 25.00.
            QCOMPARE(label(d, "Cost"), QStringLiteral("￥2.50"));
            QCOMPARE(label(d, "Amount"), QStringLiteral("10"));
            QCOMPARE(label(d, "Total"), QStringLiteral("￥25.00"));
            QCOMPARE(d.priceBox()->money(), M("2.50"));
            QCOMPARE(d.quantityBox()->value(), 10.0);
            QCOMPARE(d.newValueLabel()->text(), QStringLiteral("￥25.00"));
            const QString dir = qEnvironmentVariable("QUORLIN_SHOTS");
            if (!dir.isEmpty())
                d.grab().save(QDir(dir).filePath(QStringLiteral("depot_modify.png")));
            // The new value follows both boxes as the user types.
            d.quantityBox()->setFocus();
            d.quantityBox()->selectAll();
            // Typing 8 over the selected 10 makes the new value 8 × 2.50 = 20.00.
            QTest::keyClicks(d.quantityBox(), QStringLiteral("8"));
            QCOMPARE(d.newValueLabel()->text(), QStringLiteral("￥20.00"));
            d.priceBox()->selectAll();
            // A price of 3 then gives 8 × 3.00 = 24.00, so the label follows both boxes.
            QTest::keyClicks(d.priceBox(), QStringLiteral("3"));
            QCOMPARE(d.newValueLabel()->text(), QStringLiteral("￥24.00"));
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(
            m.ui.texts(),
            QStringList(
                {"请确认如下信息：\r\n\r\n商品编号：A001\r\n商品名称：白衬衫\r\n修改后成本：￥3.00\r\n"
                 "修改后数量：8.00\r\n修改后总价：￥24.00\r\n\r\n此操作不可恢复，对数据一致性有一定影响！"
                 "\r\n\r\n确信要进行修改吗。",
                 "是否更新库存内容！"}));
        QCOMPARE(m.stock().amount, 8.0);
        QCOMPARE(m.stock().cost, M("3.00"));
        QCOMPARE(m.stock().totalPrice, M("24.00"));
        QCOMPARE(m.listedAmount(), 8.0);
        // No bill and no log line.
        QCOMPARE(m.f.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG")).toInt(), 0);
    }

    // hnum sets the decimals of money and pnum those of quantity. For example 3.456 at HNum 2
    // becomes 3.46, 2.4 at PNum 0 becomes 2, and the total 3.46 × 2 = 6.92 comes from the rounded
    // figures, not from 3.456 × 2.4.
    void writtenInTheBooksDecimals_data()
    {
        QTest::addColumn<int>("hnum");
        QTest::addColumn<int>("pnum");
        QTest::addColumn<double>("price");
        QTest::addColumn<double>("quantity");
        QTest::addColumn<QString>(
            "shown"); // 修改后成本, 修改后数量, 修改后总价 as the confirmation says them
        QTest::addColumn<double>("amount");
        QTest::addColumn<Money>("cost");
        QTest::addColumn<Money>("total");
        QTest::newRow("HNum 2, PNum 0")
            << 2 << 0 << 3.456 << 2.4 << "￥3.46 2 ￥6.92" << 2.0 << M("3.46") << M("6.92");
        // 1.2346 × 2.500 = 3.0865, kept to four decimals.
        QTest::newRow("HNum 4, PNum 3")
            << 4 << 3 << 1.2346 << 2.5 << "￥1.2346 2.500 ￥3.0865" << 2.5 << M("1.2346") << M("3.0865");
        // At quantity 0 the stored total equals a default Money, while the text still shows ￥0.00.
        QTest::newRow("quantity 0") << 2 << 2 << 7.77 << 0.0 << "￥7.77 0.00 ￥0.00" << 0.0 << M("7.77")
                                    << Money();
        // A negative quantity is written as typed, giving 2.00 × -3 = -6.00.
        QTest::newRow("negative quantity")
            << 2 << 2 << 2.0 << -3.0 << "￥2.00 -3.00 ￥-6.00" << -3.0 << M("2.00") << M("-6.00");
    }

    void writtenInTheBooksDecimals()
    {
        QFETCH(int, hnum);
        QFETCH(int, pnum);
        QFETCH(double, price);
        QFETCH(double, quantity);
        QFETCH(QString, shown);
        QFETCH(double, amount);
        QFETCH(Money, cost);
        QFETCH(Money, total);
        ModifyFixture m;
        QVERIFY2(m.f.ok(), qPrintable(m.f.error()));
        // The decimals are set before open(), so the window and its dialog use them.
        m.f.session().settings.hnum = hnum;
        m.f.session().settings.pnum = pnum;
        m.open();
        m.ui.answer(true);
        m.ui.answer(false); // the list is not read again
        m.modify([&](TFDepotModify &d) {
            d.priceBox()->setValue(price);
            d.quantityBox()->setValue(quantity);
            // confirmWrite() runs the same write path as OK without a mouse click.
            d.confirmWrite();
        });
        // value(0) gives an empty string when nothing was shown, so the checks below fail instead
        // of crashing.
        const QStringList lines = m.ui.texts().value(0).split(QStringLiteral("\r\n"));
        QCOMPARE(
            QStringList({lines.value(4).mid(6), lines.value(5).mid(6), lines.value(6).mid(6)}).join(u' '),
            shown);
        QCOMPARE(m.stock().amount, amount);
        QCOMPARE(m.stock().cost, cost);
        QCOMPARE(m.stock().totalPrice, total);
        // Answered 否: the list still shows what it read before.
        QCOMPARE(m.listedAmount(), 10.0);
    }

    void notConfirmedWritesNothing()
    {
        ModifyFixture m;
        QVERIFY2(m.f.ok(), qPrintable(m.f.error()));
        m.open();
        // A snapshot of the whole book is taken before and after, which shows that refusing the
        // confirmation writes nothing.
        const QStringList before = BookSnapshot(m.f.book());
        m.ui.answer(false);
        bool stayed = false;
        m.modify([&](TFDepotModify &d) {
            d.quantityBox()->setValue(1);
            QTest::mouseClick(d.okButton(), Qt::LeftButton);
            // The dialog is still showing after OK when the confirmation is answered 否, and the
            // close button then ends it.
            stayed = d.isVisible();
            QTest::mouseClick(d.closeButton(), Qt::LeftButton);
        });
        QVERIFY(stayed);
        QCOMPARE(BookSnapshot(m.f.book()), before);
    }

    void failedWriteKeepsTheDialogOpen()
    {
        ModifyFixture m;
        QVERIFY2(m.f.ok(), qPrintable(m.f.error()));
        m.open();
        m.ui.answer(true);
        bool stayed = false;
        m.modify([&](TFDepotModify &d) {
            // Another desk deleted the row meanwhile.
            m.f.book().exec(QStringLiteral("DELETE FROM DEPOTPROD WHERE ID = ?"), {d.depotProdId()});
            // The write finds no row, so it warns and leaves the dialog open.
            d.confirmWrite();
            stayed = d.isVisible();
        });
        QVERIFY(stayed);
        QCOMPARE(m.ui.lastText(), QStringLiteral("这条库存记录已经不存在，没有修改。"));
        QCOMPARE(m.ui.shown.last().icon, MsgIcon::Warning);
    }

    void refusedForEveryDepot()
    {
        ModifyFixture m;
        QVERIFY2(m.f.ok(), qPrintable(m.f.error()));
        TFDepotProd &w = m.open();
        // Data 0 is the 全部仓库 entry, where an adjustment has no single depot to act on.
        w.chooseDepot(w.depotBox()->findData(0));
        w.grid()->setCurrentRow(0);
        w.action(QStringLiteral("actDepotModify"))->trigger();
        QCOMPARE(m.ui.texts(), QStringList({"此操作必须针对某一仓库，请先选择仓库！"}));
        // Information icon, unlike the warning that a failed write shows.
        QCOMPARE(m.ui.shown.first().icon, MsgIcon::Information);
        // No dialog title was recorded, so the adjustment dialog never opened.
        QVERIFY(m.ui.dialogTitles().isEmpty());
    }
};

QTEST_MAIN(TestDepotModify)
#include "tst_depot_modify.moc"
