// The purchase picker "临时进货表", offscreen: a double click or Enter on a product opens the purchase
// line editor for a new picked row, "添加选中商品" picks the selected products at once, the picked rows
// are edited and deleted in "所选商品", "确定" files them as working lines of the bill (making the
// variants they name) and "退出" empties them.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "bills/picked_lines.h"
#include "bills/stock_temp.h"
#include "bills/working_lines.h"
#include "data/connection.h"
#include "gridviews/card_view.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "lines/picked_lines_panel.h"
#include "lines/stock_prod.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <functional>

using namespace quorlin;
using namespace quorlin::test;

namespace {

struct PickerFixture
{
    // f owns the book and session for one test; every other member is used only after f.ok() has
    // been checked.
    BookFixture f;
    // Dialog answers are queued here; onEditor is always called just before the click or key that
    // opens the editor, so its answer is in place when that editor appears.
    ScriptedInteraction ui;
    // The IDs that addProduct returned, used as grid keys in setCurrentKey and as the product list
    // for AddPickedProducts.
    QString shirt, bread;

    // When the book failed to open, this returns early and leaves shirt and bread empty; each test
    // stops at its QVERIFY2 on f.ok() before using them.
    PickerFixture()
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("Admin"));
        // The third argument is the price a bulk-added row takes: the shirt bulk-added in
        // bulkAddEditDeleteAndConfirm files at price 10 with amount 1.
        shirt = f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001"), 10);
        bread = f.addProduct(QStringLiteral("面包"), QStringLiteral("A002"), 3);
        // The spec text holds one backslash, 'S\M'. Picked through the editor, the shirt files a
        // variant with DSpec 'S' and DColor '红' (doubleClickPicksAndConfirmFilesLines).
        // Bulk-added, it keeps 'S\M' whole (bulkAddEditDeleteAndConfirm).
        f.book().exec(QStringLiteral("UPDATE PRODUCT SET Spec = 'S\\M', Color = '红' WHERE ID = ?"), {shirt});
    }

    // The picker the interaction runs, shown and handed to `act`; the dialog's result is what the
    // picker's buttons made of it.
    void onPicker(std::function<void(TFStockTemp &)> act)
    {
        // This answer handles the dialog RunStockTemp opens. A dialog without a TFStockTemp child
        // is rejected at once and act never runs.
        ui.answerDialog([act](QDialog &dialog) {
            auto *picker = dialog.findChild<TFStockTemp *>();
            if (!picker)
                return int(QDialog::Rejected);
            // Showing and activating the dialog lets the simulated mouse clicks and key presses in
            // act reach the grids.
            dialog.show();
            dialog.activateWindow();
            // Offscreen windows are activated by a queued event.
            (void)QTest::qWaitFor([&] { return dialog.isActiveWindow(); });
            act(*picker);
            // The picker's buttons in act set this result, and the result becomes the answer.
            return dialog.result();
        });
    }
    // The next line editor: checked for its mode, filled and confirmed.
    void onEditor(StockProdMode mode, const QString &price, const QString &amount, QString spec = {})
    {
        // The lambda captures by value because it runs after onEditor has returned, when the
        // price, amount and spec references no longer point at anything.
        ui.answerDialog([=](QDialog &dialog) {
            auto *editor = qobject_cast<TFStockProd *>(&dialog);
            // A missing editor, or an editor in a mode other than the one expected, is rejected
            // untouched instead of being filled in.
            if (!editor || editor->mode() != mode)
                return int(QDialog::Rejected);
            editor->priceEdit()->setText(price);
            editor->amountEdit()->setText(amount);
            // With an empty spec, the editor keeps the spec text it opened with; none of the calls
            // in this file pass one.
            if (!spec.isEmpty())
                editor->specBox()->setEditText(spec);
            editor->okButton()->click();
            return dialog.result();
        });
    }
    // Counts the rows the panel's model holds, not the stored rows. deleteSeveralAndRefresh shows
    // that the two differ until 刷新 is clicked.
    int pickedRows(TFStockTemp &picker) { return picker.pickedPanel()->grid()->model()->rowCount(); }
};

} // namespace

// Each slot builds its own PickerFixture and files its lines to bill "JH1".
class TestStockTemp : public QObject
{
    Q_OBJECT

private slots:
    void doubleClickPicksAndConfirmFilesLines();
    void enterOnProductPicks();
    void bulkAddEditDeleteAndConfirm();
    void deleteSeveralAndRefresh();
    void exitEmptiesPickedRows_data();
    void exitEmptiesPickedRows();
    void pickStartsEmpty();
    void captionsAndLayout();
};

// Double-clicking a product in the table view and then in the card view each opens a NewPicked
// editor. Confirming files both lines. The shirt line must come out as 12 × 2 = 24 and must name a
// newly made variant.
void TestStockTemp::doubleClickPicksAndConfirmFilesLines()
{
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    t.onPicker([&](TFStockTemp &picker) {
        // setCurrentKey returns false when no row has that key, which fails the test before any
        // click is made.
        QVERIFY(picker.grid()->setCurrentKey(t.shirt));
        t.onEditor(StockProdMode::NewPicked, QStringLiteral("12"), QStringLiteral("2"));
        QTableView *table = picker.grid()->tableView();
        // The click goes to the first visible column; a hidden column has no width, so the centre
        // of its rect would not land on the row.
        int column = 0;
        while (table->isColumnHidden(column))
            ++column;
        const QRect cell = table->visualRect(table->model()->index(picker.grid()->currentRow(), column));
        // A real double-click starts with a click.
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        // One answered editor adds exactly one picked row.
        QCOMPARE(t.pickedRows(picker), 1);
        // Once a picked row exists, 编辑 becomes available.
        QVERIFY(picker.pickedPanel()->editButton()->isEnabled());

        // The picture view picks the same way.
        picker.setPictureView(true);
        // In the card view, the current card follows the key set here, which is why the card rect
        // is taken from currentIndex below.
        QVERIFY(picker.grid()->setCurrentKey(t.bread));
        t.onEditor(StockProdMode::NewPicked, QStringLiteral("3"), QStringLiteral("1"));
        QAbstractItemView *cards = picker.grid()->cardView();
        const QRect card = cards->visualRect(cards->currentIndex());
        QTest::mouseClick(cards->viewport(), Qt::LeftButton, {}, card.center());
        QTest::mouseDClick(cards->viewport(), Qt::LeftButton, {}, card.center());
        QCOMPARE(t.pickedRows(picker), 2);
        // 确定 closes the picker; the dialog result it sets is what RunStockTemp reports.
        picker.okButton()->click();
    });
    // RunStockTemp returns true here because 确定 filed the lines.
    QVERIFY(RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1")));
    // Any mismatch the scripted interaction recorded fails the test, with all of them joined one
    // per line.
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));

    // The spec/colour pair S/红 had no variant: confirming made it, and the working line names it.
    const QList<BillLine> lines = ReadWorkingLines(t.f.book(), QStringLiteral("JH1"));
    // lines[0] is the shirt, the first product picked.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].price, M("12"));
    QCOMPARE(lines[0].amount, 2.0);
    QCOMPARE(lines[0].totalPrice, M("24"));
    // Exactly one NEWPRODUCT row matches the variant ID on the line, the shirt, and the pair S/红.
    QCOMPARE(t.f.book()
                 .scalar(QStringLiteral("SELECT count(*) FROM NEWPRODUCT WHERE ID = ? AND ProductID = ? AND "
                                        "DSpec = 'S' AND DColor = '红'"),
                         {lines[0].variantId, t.shirt})
                 .toInt(),
             1);
}

// Return in the product table opens a NewPicked editor. Enter in the picked table opens an
// EditPicked editor for the current picked row. The amount 6 replaces 5 on the same line, so the
// line totals 3 × 6 = 18.
void TestStockTemp::enterOnProductPicks()
{
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    t.onPicker([&](TFStockTemp &picker) {
        QVERIFY(picker.grid()->setCurrentKey(t.bread));
        t.onEditor(StockProdMode::NewPicked, QStringLiteral("3"), QStringLiteral("5"));
        // Return is used here and Enter (the keypad key) on the picked table, so each grid is
        // driven by a different key.
        QTest::keyClick(picker.grid()->tableView(), Qt::Key_Return);
        QCOMPARE(t.pickedRows(picker), 1);
        // Enter on a picked row edits it.
        picker.pickedPanel()->grid()->setCurrentRow(0);
        // The EditPicked answer changes only the amount, from 5 to 6.
        t.onEditor(StockProdMode::EditPicked, QStringLiteral("3"), QStringLiteral("6"));
        QTest::keyClick(picker.pickedPanel()->grid()->tableView(), Qt::Key_Enter);
        picker.okButton()->click();
    });
    QVERIFY(RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1")));
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    const QList<BillLine> lines = ReadWorkingLines(t.f.book(), QStringLiteral("JH1"));
    // Editing rewrites the picked row instead of adding a second one.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].amount, 6.0);
    QCOMPARE(lines[0].totalPrice, M("18"));
}

// 添加选中商品 picks every selected product without an editor. 编辑 changes a picked row in place, 删除
// removes it, and the remaining shirt row is filed as price 10, amount 1.
void TestStockTemp::bulkAddEditDeleteAndConfirm()
{
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    t.onPicker([&](TFStockTemp &picker) {
        PickedLinesPanel *panel = picker.pickedPanel();
        // With no picked rows yet, 编辑 and 删除 are both disabled.
        QVERIFY(!panel->editButton()->isEnabled());
        QVERIFY(!panel->deleteButton()->isEnabled());
        // No editor answer is queued before this click, and both products become picked rows
        // directly.
        picker.grid()->tableView()->selectAll();
        picker.addSelectedButton()->click();
        QCOMPARE(t.pickedRows(picker), 2);

        // 编辑 on the bread row: the editor in mode 2, then the list shows the change.
        DataGrid *grid = panel->grid();
        // The bread row is found by its Name value rather than assumed at a fixed position. If the
        // name occurred twice, the loop would keep the last match.
        int breadRow = -1;
        for (int r = 0; r < grid->model()->rowCount(); ++r) {
            if (grid->model()->value(r, QStringLiteral("Name")).toString() == QStringLiteral("面包"))
                breadRow = r;
        }
        QVERIFY(breadRow >= 0);
        grid->setCurrentRow(breadRow);
        QVERIFY(panel->editButton()->isEnabled());
        // Price 2.5 × amount 4 should show a TotalPrice of 10 on the current row.
        t.onEditor(StockProdMode::EditPicked, QStringLiteral("2.5"), QStringLiteral("4"));
        panel->editButton()->click();
        QCOMPARE(grid->model()->value(grid->currentRow(), QStringLiteral("TotalPrice")).toDouble(), 10.0);

        // 删除 the selected (bread) row.
        grid->setCurrentRow(breadRow);
        // Only the current bread row is removed, and no confirmation answer is queued.
        panel->deleteButton()->click();
        QCOMPARE(t.pickedRows(picker), 1);
        picker.okButton()->click();
    });
    QVERIFY(RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1")));
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    // The bulk-added shirt becomes one variant of its whole spec text, backslash and all.
    const QList<BillLine> lines = ReadWorkingLines(t.f.book(), QStringLiteral("JH1"));
    QCOMPARE(lines.size(), 1);
    // Price 10 is the shirt's price from the fixture, and amount 1 is what a bulk add gives.
    QCOMPARE(lines[0].price, M("10"));
    QCOMPARE(lines[0].amount, 1.0);
    QCOMPARE(t.f.book()
                 .scalar(QStringLiteral("SELECT DSpec FROM NEWPRODUCT WHERE ID = ?"), {lines[0].variantId})
                 .toString(),
             QStringLiteral("S\\M"));
    // "确定" leaves the picked rows in place.
    QCOMPARE(CountPickedLines(t.f.book()), 1);
}

// Four picked rows (three bulk-added, one written behind the panel) are deleted in two batches. 退出
// then ends the picker. No message appears at any point.
void TestStockTemp::deleteSeveralAndRefresh()
{
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The cap is added before the picker opens, so selectAll in the product grid picks three
    // products.
    const QString cap = t.f.addProduct(QStringLiteral("帽子"), QStringLiteral("A003"), 8);
    t.onPicker([&](TFStockTemp &picker) {
        PickedLinesPanel *panel = picker.pickedPanel();
        picker.grid()->tableView()->selectAll();
        picker.addSelectedButton()->click();
        QCOMPARE(t.pickedRows(picker), 3);
        // Rows written elsewhere show after 刷新.
        AddPickedProducts(t.f.session(), {cap});
        QCOMPARE(t.pickedRows(picker), 3);
        panel->refreshButton()->click();
        QCOMPARE(t.pickedRows(picker), 4);
        // Several selected rows go at once, without a question.
        QTableView *table = panel->grid()->tableView();
        // The selection is cleared first so that only rows 0, 2 and 3 are selected, each as a
        // whole row.
        table->selectionModel()->clearSelection();
        for (int row : {0, 2, 3})
            table->selectionModel()->select(table->model()->index(row, 0),
                                            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QCOMPARE(panel->selectedIds().size(), 3);
        panel->deleteButton()->click();
        QCOMPARE(t.pickedRows(picker), 1);
        // The stored picked rows drop to 1 as well, so deleting removes them from the book and not
        // just from the view.
        QCOMPARE(CountPickedLines(t.f.book()), 1);
        panel->grid()->tableView()->selectAll();
        panel->deleteButton()->click();
        QCOMPARE(t.pickedRows(picker), 0);
        // With no picked rows left, 编辑 and 删除 are disabled again, as they were at the start.
        QVERIFY(!panel->editButton()->isEnabled());
        QVERIFY(!panel->deleteButton()->isEnabled());
        picker.exitButton()->click();
    });
    // RunStockTemp's result is not checked here; the test only checks that no failures were
    // recorded and no text was shown.
    RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1"));
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    // Neither delete asked a question, so the scripted interaction recorded no text.
    QVERIFY(t.ui.texts().isEmpty());
}

// how selects the way to leave: 0 is the 退出 button, 1 is the actExit toolbar action, and 2 is
// Escape on the window.
void TestStockTemp::exitEmptiesPickedRows_data()
{
    QTest::addColumn<int>("how");
    QTest::newRow("退出") << 0;
    QTest::newRow("toolbar 退出") << 1;
    QTest::newRow("Esc") << 2;
}

// Every way of leaving hides the picker, makes RunStockTemp return false, empties the picked rows,
// and files no working line.
void TestStockTemp::exitEmptiesPickedRows()
{
    QFETCH(int, how);
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    t.onPicker([&](TFStockTemp &picker) {
        picker.grid()->tableView()->selectAll();
        picker.addSelectedButton()->click();
        QCOMPARE(t.pickedRows(picker), 2);
        if (how == 0)
            picker.exitButton()->click();
        else if (how == 1)
            picker.action(QStringLiteral("actExit"))->trigger();
        else
            QTest::keyClick(picker.window(), Qt::Key_Escape);
        // The window is already hidden before act returns, so closing does not wait for
        // RunStockTemp.
        QVERIFY(!picker.window()->isVisible());
    });
    QVERIFY(!RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1")));
    // Both picked rows written by the bulk add are gone from the book after leaving.
    QCOMPARE(CountPickedLines(t.f.book()), 0);
    QCOMPARE(CountWorkingLines(t.f.book(), QStringLiteral("JH1")), 0);
}

// A picked row stored before the picker opens does not show in it, and 确定 with nothing picked
// makes RunStockTemp return false with no working lines.
void TestStockTemp::pickStartsEmpty()
{
    // Rows left by an earlier pick are not filed again.
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The bread row is stored as picked before RunStockTemp starts.
    AddPickedProducts(t.f.session(), {t.bread});
    t.onPicker([&](TFStockTemp &picker) {
        QCOMPARE(t.pickedRows(picker), 0);
        picker.okButton()->click();
    });
    QVERIFY(!RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1")));
    QCOMPARE(CountWorkingLines(t.f.book(), QStringLiteral("JH1")), 0);
}

// Checks the window title, the panel's title and help text, and that the panel is visible and not
// squeezed below its minimum size hint.
void TestStockTemp::captionsAndLayout()
{
    PickerFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // When QUORLIN_GRAB_DIR is set, a picture of the picker with both products picked is saved
    // there as stock_temp.png.
    const QString dir = qEnvironmentVariable("QUORLIN_GRAB_DIR");
    t.onPicker([&](TFStockTemp &picker) {
        QCOMPARE(picker.window()->windowTitle(), QStringLiteral("临时进货表"));
        QCOMPARE(picker.pickedPanel()->titleLabel()->text(), QStringLiteral("采购商品临时表"));
        QVERIFY(picker.pickedPanel()->titleLabel()->isVisible());
        QCOMPARE(picker.pickedPanel()->helpLabel()->text(), TFStockTemp::helpText());
        QVERIFY(picker.pickedPanel()->isVisible());
        // A width below minimumSizeHint would mean the layout had squeezed the picked panel.
        QVERIFY(picker.pickedPanel()->width() >= picker.pickedPanel()->minimumSizeHint().width());
        picker.grid()->tableView()->selectAll();
        picker.addSelectedButton()->click();
        if (!dir.isEmpty())
            picker.window()->grab().save(dir + QStringLiteral("/stock_temp.png"));
        picker.exitButton()->click();
    });
    RunStockTemp(t.f.session(), t.ui, nullptr, QStringLiteral("JH1"));
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
}

QTEST_MAIN(TestStockTemp)
#include "tst_stock_temp.moc"
