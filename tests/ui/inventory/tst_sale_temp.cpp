// The outgoing picker end to end, offscreen: its titles, the depot fixed to the bill's, a double click or
// Enter opening the line editor for a new picked row at the row's cost, the bulk add of the selected
// variants, editing and deleting picked rows, and "确定" filing the picked rows as working lines of a bill
// or as lines of a transfer (the first ones claiming its number); RunSaleTemp and RunTransferPick in their
// dialog.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "bills/picked_lines.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/sale_temp.h"
#include "inventory/transfer_service.h"
#include "lines/picked_lines_panel.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace quorlin;
using namespace quorlin::test;

// Registers TransferNumberUse as a metatype so that QTest::addColumn<TransferNumberUse> and QFETCH
// in the transfer test's data table can carry it as a column value.
Q_DECLARE_METATYPE(quorlin::TransferNumberUse)

namespace {

// Depots 东仓 and 西仓. 衬衫 (purchase price 30, sale price 30) M and L, 袜子 (price 5): 东仓 holds
// 衬衫 M 10 at 20.00 and 袜子 4 at 3.00; 西仓 衬衫 L 2 at 25.00.
struct PickFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    // Owned by the fixture; each call to open replaces it, which destroys any picker opened
    // before.
    std::unique_ptr<TFSaleTemp> picker;
    // Depot ids stay 0 when the constructor stops early, and 0 is the value the picker treats as
    // no depot at all.
    int east = 0;
    int west = 0;
    QString shirt, socks, shirtM, shirtL, socksV;
    // One record per call to the line-editor runner, holding the arguments the picker passed:
    // editor mode, row or variant id, depot and the cost it offered.
    struct Opened
    {
        SaleProdMode mode;
        QString id;
        int depot;
        std::optional<Money> cost;
    };
    // Kept in call order, so tests index into it to check which row each double click, Enter or
    // action opened.
    QList<Opened> editors;
    // Returned by the runner as the editor's result; true tells the picker the editor changed
    // something, so it reloads its list.
    bool editorChanges = false;

    // Stops early when the fixture reports a failure, leaving every id 0 and every string empty;
    // each test checks ok() first, so nothing runs on a half-built book.
    PickFixture()
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"));
        east = f.addDepot(QStringLiteral("东仓"));
        west = f.addDepot(QStringLiteral("西仓"));
        shirt = f.addProduct(QStringLiteral("衬衫"), QStringLiteral("A001"), 30);
        socks = f.addProduct(QStringLiteral("袜子"), QStringLiteral("A002"), 5);
        shirtM = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("白"));
        shirtL = f.addVariant(shirt, QStringLiteral("L"), QStringLiteral("白"));
        socksV = f.addVariant(socks);
        // Three stock rows in total: east holds two and west only 衬衫 L, which is why a west picker
        // lists one row and a picker with no depot lists three.
        AddStockAtPrice(f.session(), east, shirtM, 10, M("20.00"));
        AddStockAtPrice(f.session(), east, socksV, 4, M("3.00"));
        AddStockAtPrice(f.session(), west, shirtL, 2, M("25.00"));
    }
    TFSaleTemp &open(OutgoingPickerMode mode, int depot, const QString &number = QStringLiteral("XS0001"))
    {
        // The runner stands in for the line editor: it only records its arguments and returns
        // editorChanges, touching no data.
        picker = std::make_unique<TFSaleTemp>(f.session(), ui, mode, depot, number);
        picker->setSaleProdRunner(
            [this](SaleProdMode m, const QString &id, int d, std::optional<Money> cost) {
                editors.append({m, id, d, cost});
                return editorChanges;
            });
        // Sized and shown so that visualRect gives real cell positions and the simulated mouse
        // events land on cells.
        picker->resize(1180, 660);
        picker->show();
        return *picker;
    }
    GridModel *model() { return picker->grid()->model(); }
    // Linear search on the ID column; returns -1 when the variant is not listed, for example a
    // west variant in an east picker.
    int rowOf(const QString &variant)
    {
        for (int row = 0; row < model()->rowCount(); ++row)
            if (model()->value(row, QStringLiteral("ID")).toString() == variant)
                return row;
        return -1;
    }
    // Clears the selection first, so only the given variants end up selected, each as a whole row.
    // QVERIFY here returns from this helper only, so a missing variant fails the test while the
    // caller carries on.
    void select(const QStringList &variants)
    {
        QItemSelectionModel *selection = picker->grid()->tableView()->selectionModel();
        selection->clearSelection();
        for (const QString &v : variants) {
            const int row = rowOf(v);
            QVERIFY(row >= 0);
            selection->select(model()->index(row, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    // The picked rows as "variant amount price total".
    QStringList picked()
    {
        QStringList out;
        QSqlQuery q = f.book().exec(QStringLiteral(
            "SELECT NewProductID, Amount, Price, TotalPrice, Spec, Color FROM PRODTEMP ORDER BY ID"));
        while (q.next())
            out << QStringLiteral("%1 %2 %3 %4 %5/%6")
                       .arg(q.value(0).toString() == shirtM   ? QStringLiteral("衬衫M")
                            : q.value(0).toString() == shirtL ? QStringLiteral("衬衫L")
                                                              : QStringLiteral("袜子"))
                       .arg(q.value(1).toDouble())
                       .arg(q.value(2).toDouble())
                       .arg(q.value(3).toDouble())
                       .arg(q.value(4).toString(), q.value(5).toString());
        return out;
    }
    // ID of the n-th picked row counting from 0, or 0 when there are fewer rows.
    int pickedId(int n)
    {
        QSqlQuery q = f.book().exec(QStringLiteral("SELECT ID FROM PRODTEMP ORDER BY ID"));
        for (int i = 0; q.next(); ++i)
            if (i == n)
                return q.value(0).toInt();
        return 0;
    }
};

} // namespace

class TestSaleTemp : public QObject
{
    Q_OBJECT

private slots:
    // The int is cast to OutgoingPickerMode in the test; the customer-return row expects the same
    // panel title as a sale.
    void titleByMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("title");
        QTest::newRow("sale") << 1 << QStringLiteral("销售商品临时表");
        QTest::newRow("purchase return") << 3 << QStringLiteral("采购退货临时表");
        QTest::newRow("customer return") << 7 << QStringLiteral("销售商品临时表");
        QTest::newRow("transfer") << 9 << QStringLiteral("库存调拨临时表");
    }
    void titleByMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, title);
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        // Opened on west, the second depot, so that a picker falling back to the first depot would
        // show 东仓 and fail.
        TFSaleTemp &w = p.open(OutgoingPickerMode(mode), p.west);
        QCOMPARE(w.windowTitle(), QStringLiteral("临时出货表"));
        QCOMPARE(w.pickedPanel()->titleLabel()->text(), title);
        QVERIFY(w.pickedPanel()->helpLabel()->text().startsWith(QStringLiteral("操作说明：方法1：")));
        QVERIFY(w.pickedPanel()->helpLabel()->text().contains(QStringLiteral("出货单据")));
        // The bill's depot, not the first one by name, and it cannot be changed.
        QCOMPARE(w.depotBox()->currentText(), QStringLiteral("西仓"));
        QVERIFY(!w.depotBox()->isEnabled());
        QCOMPARE(w.depotId(), p.west);
        // West's only stock row, 衬衫 L.
        QCOMPARE(p.model()->rowCount(), 1);
        QVERIFY(p.ui.shown.isEmpty());
    }

    void doubleClickOpensTheEditorAtTheRowsCost_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("editorMode");
        QTest::newRow("sale") << 1 << int(SaleProdMode::NewPicked);
        QTest::newRow("purchase return") << 3 << int(SaleProdMode::NewPicked);
        QTest::newRow("transfer") << 9 << int(SaleProdMode::NewTransferPick);
    }
    void doubleClickOpensTheEditorAtTheRowsCost()
    {
        QFETCH(int, mode);
        QFETCH(int, editorMode);
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        TFSaleTemp &w = p.open(OutgoingPickerMode(mode), p.east);
        QTableView *view = w.grid()->tableView();
        // Rect of the Name cell in the 衬衫 M row; its centre is the point clicked below.
        const QRect cell = view->visualRect(
            p.model()->index(p.rowOf(p.shirtM), p.model()->columnOfField(QStringLiteral("Name"))));
        // The single click makes the row current before the double click, so the editor opens on
        // that row.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell.center());
        // Enter on a row, and 查看信息, do the same.
        w.grid()->setCurrentRow(p.rowOf(p.socksV));
        QTest::keyClick(view, Qt::Key_Return);
        w.action(QStringLiteral("actInfo"))->trigger();
        QCOMPARE(p.editors.size(), 3);
        QCOMPARE(int(p.editors[0].mode), editorMode);
        QCOMPARE(p.editors[0].id, p.shirtM);
        QCOMPARE(p.editors[0].depot, p.east);
        // The cost passed is the stock row's cost, 20.00, not the product's price of 30.
        QCOMPARE(p.editors[0].cost, std::optional<Money>(M("20.00")));
        QCOMPARE(p.editors[1].id, p.socksV);
        QCOMPARE(p.editors[1].cost, std::optional<Money>(M("3.00")));
        QCOMPARE(p.editors[2].id, p.socksV);
    }

    void withoutDepotNothingIsPicked()
    {
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        // Depot 0: the grid lists stock from every depot, but any action that needs a depot stops
        // with a message.
        TFSaleTemp &w = p.open(OutgoingPickerMode::Sale, 0);
        QCOMPARE(p.model()->rowCount(), 3); // every depot's stock
        w.grid()->setCurrentRow(0);
        w.action(QStringLiteral("actInfo"))->trigger();
        QCOMPARE(p.ui.texts(), QStringList({"此操作必须针对某一仓库，请先选择仓库！"}));
        QCOMPARE(p.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(p.ui.shown.last().icon, MsgIcon::Information);
        // The message replaces the editor, so the runner was never called.
        QVERIFY(p.editors.isEmpty());
    }

    void bulkAddEditDeleteAndConfirm()
    {
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        TFSaleTemp &w = p.open(OutgoingPickerMode::Sale, p.east, QStringLiteral("XS0001"));
        // Selects both east rows; the add below works on the selection, not on the current row.
        p.select({p.shirtM, p.socksV});
        // Each selected variant is added with amount 1 at the product's price, so 30 and 5 rather
        // than the stock costs 20 and 3.
        QTest::mouseClick(w.addSelectedButton(), Qt::LeftButton);
        // Amount 1 at the product's purchase price, the variant's own spec and colour.
        QCOMPARE(p.picked(), QStringList({"衬衫M 1 30 30 M/白", "袜子 1 5 5 /"}));
        QVERIFY2(p.ui.shown.isEmpty(), qPrintable(p.ui.texts().join(u'|')));
        QCOMPARE(w.pickedPanel()->grid()->model()->rowCount(), 2);

        // 编辑 on a picked row: the editor on that row; a change reloads the list.
        p.editorChanges = true;
        w.pickedPanel()->grid()->setCurrentRow(1);
        QTest::mouseClick(w.pickedPanel()->editButton(), Qt::LeftButton);
        QCOMPARE(p.editors.size(), 1);
        QCOMPARE(p.editors[0].mode, SaleProdMode::EditPicked);
        // For a picked row the id passed is the PRODTEMP ID as a string, here the second row's,
        // which is 袜子.
        QCOMPARE(p.editors[0].id, QString::number(p.pickedId(1)));
        QCOMPARE(p.editors[0].depot, p.east);

        // 删除 the socks.
        w.pickedPanel()->grid()->setCurrentRow(1);
        w.pickedPanel()->grid()->tableView()->selectRow(1);
        QTest::mouseClick(w.pickedPanel()->deleteButton(), Qt::LeftButton);
        QCOMPARE(p.picked(), QStringList({"衬衫M 1 30 30 M/白"}));

        bool accepted = false;
        int finishedCount = 0;
        // Counts finished emissions to show that "确定" ends the picker exactly once and passes
        // true.
        QObject::connect(&w, &TFSaleTemp::finished, [&](bool a) {
            accepted = a;
            ++finishedCount;
        });
        QTest::mouseClick(w.okButton(), Qt::LeftButton);
        QCOMPARE(finishedCount, 1);
        QVERIFY(accepted);
        // One copied line, because the 袜子 row was deleted before confirming.
        QCOMPARE(w.copiedLines(), 1);
        const QList<BillLine> lines = ReadWorkingLines(p.f.book(), QStringLiteral("XS0001"));
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].variantId, p.shirtM);
        QCOMPARE(lines[0].amount, 1.0);
        QCOMPARE(lines[0].price, M("30.00"));
        QCOMPARE(lines[0].totalPrice, M("30.00"));
        // The picked rows stay until the next pick.
        QCOMPARE(p.picked().size(), 1);
    }

    void transferPickFilesTransferLines_data()
    {
        // Held keeps the given number; Claim also keeps it when it is free, and moves to the next
        // free number when another desk already holds lines under it.
        QTest::addColumn<TransferNumberUse>("use");
        QTest::addColumn<bool>("taken"); // another desk's line waits under the number
        QTest::addColumn<bool>("kept");  // the picked line goes under the number itself
        QTest::newRow("held") << TransferNumberUse::Held << false << true;
        QTest::newRow("claimed, free") << TransferNumberUse::Claim << false << true;
        QTest::newRow("claimed, taken: the next free number") << TransferNumberUse::Claim << true << false;
    }

    void transferPickFilesTransferLines()
    {
        QFETCH(TransferNumberUse, use);
        QFETCH(bool, taken);
        QFETCH(bool, kept);
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        const QString shown = QStringLiteral("TB260501090000");
        // A line under the shown number before the picker opens, as another desk would leave it.
        if (taken)
            AddTransferLine(p.f.session(), shown, p.shirtM, 1, M("20.00"));
        TFSaleTemp &w = p.open(OutgoingPickerMode::Transfer, p.east, shown);
        // Set before confirming, since it decides which number the lines go under.
        w.setTransferNumberUse(use);
        p.select({p.socksV});
        // Called directly rather than through the buttons, so no dialog or click is needed.
        w.addSelectedVariants();
        w.confirmPick();
        QCOMPARE(w.copiedLines(), 1);
        // targetNumber is the number the lines actually went under; it differs from the shown one
        // only in the taken row.
        QCOMPARE(w.targetNumber() == shown, kept);
        // A transfer pick writes to SWITCHPROD, never to the bill working lines.
        QCOMPARE(ReadWorkingLines(p.f.book(), w.targetNumber()).size(), 0);
        QSqlQuery q =
            p.f.book().exec(QStringLiteral("SELECT NewProductID, Amount FROM SWITCHPROD WHERE SwitchID = ? "
                                           "AND NewProductID = ?"),
                            {w.targetNumber(), p.socksV});
        // Exactly one 袜子 line of amount 1 under the target number.
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toDouble(), 1.0);
        QVERIFY(!q.next());
        // Lines under the shown number: the other desk's one when taken, plus the picked one when
        // kept. Claimed and taken gives 1 + 0 = 1, the other two rows give 0 + 1 = 1.
        QCOMPARE(p.f.book()
                     .scalar(QStringLiteral("SELECT count(*) FROM SWITCHPROD WHERE SwitchID = ?"), {shown})
                     .toInt(),
                 int(taken) + int(kept));
    }

    // RunTransferPick in its dialog: the number the lines went under, empty when the picker was left.
    void runTransferPickGivesTheNumber()
    {
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        const QString shown = QStringLiteral("TB260501090000");
        // Occupies the shown number, so each Claim below must move to another one.
        AddTransferLine(p.f.session(), shown, p.shirtM, 1, M("20.00"));
        // Scripts the next dialog: select row 0, add it, then click the button that the member
        // pointer names, and hand back the dialog's result as the dialog's answer.
        const auto pickFirstRow = [&](QPushButton *(TFSaleTemp::*button)() const) {
            p.ui.answerDialog([&p, button](QDialog &dialog) {
                auto *picker = dialog.findChild<TFSaleTemp *>();
                // Without a picker inside, the dialog is answered as rejected, so the test fails
                // on its checks rather than crashing.
                if (!picker)
                    return int(QDialog::Rejected);
                dialog.show();
                picker->grid()->tableView()->selectRow(0);
                picker->addSelectedVariants();
                QTest::mouseClick((picker->*button)(), Qt::LeftButton);
                return dialog.result();
            });
        };
        // Leaving by 退出 files nothing and returns an empty number.
        pickFirstRow(&TFSaleTemp::exitButton);
        QCOMPARE(RunTransferPick(p.f.session(), p.ui, nullptr, p.east, shown, TransferNumberUse::Claim),
                 QString());
        // "确定" files under a number other than the taken shown one, and exactly one line goes
        // there.
        pickFirstRow(&TFSaleTemp::okButton);
        const QString filed =
            RunTransferPick(p.f.session(), p.ui, nullptr, p.east, shown, TransferNumberUse::Claim);
        QVERIFY(!filed.isEmpty());
        QVERIFY(filed != shown);
        QCOMPARE(p.f.book()
                     .scalar(QStringLiteral("SELECT count(*) FROM SWITCHPROD WHERE SwitchID = ?"), {filed})
                     .toInt(),
                 1);
        QVERIFY(p.ui.failures.isEmpty());
    }

    void runSaleTempInItsDialog()
    {
        PickFixture p;
        QVERIFY2(p.f.ok(), qPrintable(p.f.error()));
        // Rows of an earlier pick are emptied first.
        p.f.book().exec(
            QStringLiteral("INSERT INTO PRODTEMP (ProductID, NewProductID, Amount) VALUES (?, ?, 9)"),
            {p.shirt, p.shirtL});
        p.ui.answerDialog([&](QDialog &dialog) {
            auto *picker = dialog.findChild<TFSaleTemp *>();
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            // Wrapped in lambdas because QCOMPARE returns from the enclosing function on failure,
            // and a bare return would not fit this callback, which must return int.
            [&] { QCOMPARE(p.picked(), QStringList()); }();
            // The depot passed to RunSaleTemp, east, is the one shown in the box.
            [&] { QCOMPARE(picker->depotBox()->currentText(), QStringLiteral("东仓")); }();
            QItemSelectionModel *selection = picker->grid()->tableView()->selectionModel();
            selection->select(picker->grid()->model()->index(0, 0),
                              QItemSelectionModel::Select | QItemSelectionModel::Rows);
            QTest::mouseClick(picker->addSelectedButton(), Qt::LeftButton);
            QTest::mouseClick(picker->okButton(), Qt::LeftButton);
            return dialog.result();
        });
        // True when the picker is confirmed; the lines go under the number passed, XT0001.
        QVERIFY(RunSaleTemp(p.f.session(), p.ui, nullptr, OutgoingPickerMode::CustomerReturn, p.east,
                            QStringLiteral("XT0001")));
        // The dialog carries the picker's own window title.
        QCOMPARE(p.ui.dialogTitles(), QStringList({"临时出货表"}));
        QCOMPARE(ReadWorkingLines(p.f.book(), QStringLiteral("XT0001")).size(), 1);

        // 退出 (or Esc): nothing filed.
        p.ui.answerDialog([&](QDialog &dialog) {
            auto *picker = dialog.findChild<TFSaleTemp *>();
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            picker->grid()->tableView()->selectRow(0);
            picker->addSelectedVariants();
            QTest::mouseClick(picker->exitButton(), Qt::LeftButton);
            return dialog.result();
        });
        // False and no working lines under XS0002.
        QVERIFY(!RunSaleTemp(p.f.session(), p.ui, nullptr, OutgoingPickerMode::Sale, p.east,
                             QStringLiteral("XS0002")));
        QCOMPARE(ReadWorkingLines(p.f.book(), QStringLiteral("XS0002")).size(), 0);
        QVERIFY(p.ui.failures.isEmpty());
    }
};

QTEST_MAIN(TestSaleTemp)
#include "tst_sale_temp.moc"
