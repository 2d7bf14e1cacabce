// The line editors "进货商品信息" and "销售商品信息", offscreen: what every mode loads and lets the user
// change, what "确定" writes, the amount checks and their texts, the labels the view configuration
// gives, hidden costs, the keyboard, the product dialog opened from the editor and the calculator.
#include "bill_helpers.h"
#include "scripted_interaction.h"

#include "base/calculator_dialog.h"
#include "basic/product_info_dialog.h"
#include "data/connection.h"
#include "lines/line_editors.h"
#include "lines/sale_prod.h"
#include "lines/stock_prod.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <functional>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// A product 白衬衫 (specs S\M, colours 红\蓝, price 10, sale price 15) with the variant M/红 held in two
// depots (7 and 3), and one line of it in every table an editor opens.
struct EditorFixture
{
    // Owns the book and session that every editor run uses. When it reports failure, the
    // constructor stops at once and the IDs below keep their empty or zero values.
    BookFixture f;
    ScriptedInteraction ui;
    // Product IDs are kept as strings because the editors are opened with a string ID.
    QString shirt, variant;
    int depot = 0, otherDepot = 0;
    // A table the fixture never filled gives 0 here, because QHash::value returns a
    // default-constructed int.
    QHash<QString, int> rows; // table → the row's ID

    // Each test first checks f.ok() with QVERIFY2, so a half-built fixture is never used.
    EditorFixture()
    {
        if (!f.ok())
            return;
        shirt = f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("A001"), 10);
        // The C++ literal "S\\M" puts a single backslash into the book. The panel shows the raw
        // text, and a new row's spec combo offers two items built from it.
        f.book().exec(
            QStringLiteral("UPDATE PRODUCT SET Spec = 'S\\M', Color = '红\\蓝', MPrice = 15, "
                           "Factory = '一厂', Trademark = '牌子', Unit = '件', Remark = '备' WHERE ID = ?"),
            {shirt});
        variant = f.addVariant(shirt, QStringLiteral("M"), QStringLiteral("红"));
        depot = f.addDepot(QStringLiteral("总仓"));
        otherDepot = f.addDepot(QStringLiteral("分仓"));
        // The variant holds 7 in depot and 3 in otherDepot, so the stock over all depots is 10.00
        // and the stock in depot is 7.00. Both rows cost 6, and each TotalPrice is amount × 6.
        f.book().exec(QStringLiteral("INSERT INTO DEPOTPROD(DepotID,NewProductID,Amount,TotalPrice,Cost) "
                                     "VALUES(?,?,7,42,6),(?,?,3,18,6)"),
                      {depot, variant, otherDepot, variant});
        // Spec L and colour 黑 differ from the variant's M/红. A picked-row editor that shows L/黑
        // therefore reads the row's own texts rather than the variant's. No variant L/黑 exists, so
        // its stock is 0.00.
        rows.insert(
            QStringLiteral("PRODTEMP"),
            insert("INSERT INTO PRODTEMP(ProductID,NewProductID,NewID,Spec,Color,Price,Amount,TotalPrice) "
                   "VALUES(?,?,'A001','L','黑',8,2,16)",
                   {shirt, variant}));
        // Every fixture row has its own price and amount (9/3 here, then 11/4, 12/5, 13/6, 14/1,
        // 6/2). This lets each view mode prove which row it loaded.
        rows.insert(
            QStringLiteral("PRODVIEW"),
            insert("INSERT INTO PRODVIEW(SID,NewProductID,Price,Amount,TotalPrice) VALUES('JH1',?,9,3,27)",
                   {variant}));
        rows.insert(QStringLiteral("STOCKPROD"),
                    insert("INSERT INTO STOCKPROD(StockID,NewProductID,Price,Amount) VALUES('JH0',?,11,4)",
                           {variant}));
        rows.insert(
            QStringLiteral("STOCKPRODBACK"),
            insert("INSERT INTO STOCKPRODBACK(StockBackID,NewProductID,Price,Amount) VALUES('JT0',?,12,5)",
                   {variant}));
        rows.insert(
            QStringLiteral("SALEPROD"),
            insert("INSERT INTO SALEPROD(SaleID,NewProductID,Price,Amount) VALUES('XS0',?,13,6)", {variant}));
        rows.insert(
            QStringLiteral("SALEPRODBACK"),
            insert("INSERT INTO SALEPRODBACK(SaleBackID,NewProductID,Price,Amount) VALUES('XT0',?,14,1)",
                   {variant}));
        rows.insert(QStringLiteral("SWITCHPROD"),
                    insert("INSERT INTO SWITCHPROD(SwitchID,NewProductID,Price,Amount) VALUES('TB0',?,6,2)",
                           {variant}));
        // The count line uses CheckAmount 5 in depot. saleCountLineRefusedForAllDepots expects
        // this to stay the only DEPOTCHECK row.
        rows.insert(
            QStringLiteral("DEPOTCHECK"),
            insert("INSERT INTO DEPOTCHECK(NewProductID,DepotID,CheckAmount,Operator) VALUES(?,?,5,'x')",
                   {variant, depot}));
    }
    // The key comes back as a QVariant and is stored as an int. A key that does not convert would
    // be stored as 0.
    int insert(const char *sql, const QVariantList &values)
    {
        return f.book().insertReturningKey(QString::fromUtf8(sql), values).toInt();
    }
    // The ID an editor of a mode is opened with: the product, the variant or the row of `table`.
    QString idFor(const QString &table) const
    {
        if (table == QLatin1String("product"))
            return shirt;
        if (table == QLatin1String("variant"))
            return variant;
        return QString::number(rows.value(table));
    }
    // Selects the listed columns of the fixture's own row, identified by its stored ID, and
    // returns them in the order listed. The list is empty when no such row exists. Table and
    // column names are spliced in with arg, so only the test's own strings are used.
    QVariantList row(const QString &table, const QString &columns)
    {
        QSqlQuery q = f.book().exec(QStringLiteral("SELECT %1 FROM %2 WHERE ID = ?").arg(columns, table),
                                    {rows.value(table)});
        QVariantList values;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
        }
        return values;
    }
    // Takes the row with the greatest ID, which is how the tests find the row an editor has just
    // inserted. The list is empty when the table has no rows.
    QVariantList lastRow(const QString &table, const QString &columns)
    {
        QSqlQuery q =
            f.book().exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID DESC LIMIT 1").arg(columns, table));
        QVariantList values;
        if (q.next()) {
            for (int i = 0; i < q.record().count(); ++i)
                values << q.value(i);
        }
        return values;
    }
};

// Shows the editor the interaction runs and hands it to `act`, which returns the dialog's result
// (or leaves it to a button).
template <typename Editor> void onEditor(ScriptedInteraction &ui, std::function<void(Editor &)> act)
{
    // act is captured by value because the std::function parameter is gone once onEditor returns.
    // The references that act itself captures stay valid while the test body is still running.
    ui.answerDialog([act](QDialog &dialog) {
        auto *editor = qobject_cast<Editor *>(&dialog);
        // A dialog of another type is rejected at once, with a warning that names its title.
        if (!editor) {
            qWarning("not the expected editor: %s", qPrintable(dialog.windowTitle()));
            return int(QDialog::Rejected);
        }
        dialog.show();
        dialog.activateWindow();
        // Offscreen windows are activated by a queued event.
        (void)QTest::qWaitFor([&] { return dialog.isActiveWindow(); });
        act(*editor);
        // If act clicked a button or called reject(), result() gives that outcome. Otherwise it is
        // whatever the dialog holds, with Rejected as QDialog's default.
        return dialog.result();
    });
}

// The messages and questions shown, without the dialogs run.
QList<ScriptedInteraction::Shown> messages(const ScriptedInteraction &ui)
{
    // Entries of kind "dialog" are dropped. The counts the tests compare are therefore only the
    // message boxes and questions shown.
    QList<ScriptedInteraction::Shown> shown;
    for (const ScriptedInteraction::Shown &s : ui.shown) {
        if (s.kind != QLatin1String("dialog"))
            shown << s;
    }
    return shown;
}

bool editable(QLineEdit *edit)
{
    // isVisibleTo works on hidden and not-yet-shown windows as well. A field hidden by the mode
    // counts as not editable, just like a read-only one.
    return edit->isVisibleTo(edit->window()) && !edit->isReadOnly();
}

// Types into the fields the mode lets the user change and presses "确定".
void typeAndConfirm(TFBasicBillProd &editor, const QString &price, const QString &amount)
{
    // Fields the mode locks or hides are left alone, so they keep their loaded values. "确定" is
    // clicked in every mode either way.
    if (editable(editor.priceEdit()))
        editor.priceEdit()->setText(price);
    if (editable(editor.amountEdit()))
        editor.amountEdit()->setText(amount);
    editor.okButton()->click();
}

} // namespace

// Every test builds its own EditorFixture, so nothing written to one book reaches another test.
class TestLineEditors : public QObject
{
    Q_OBJECT

private slots:
    void stockModes_data();
    void stockModes();
    void stockRefusesAmountNotAboveZero_data();
    void stockRefusesAmountNotAboveZero();
    void stockCombosFollowStock();
    void stockEditProductRefreshes();
    void stockWriteFailureIsReported();
    void saleModes_data();
    void saleModes();
    void saleNegativeAmountAsks_data();
    void saleNegativeAmountAsks();
    void saleLabelsFromViewConfiguration();
    void saleHidesCost();
    void saleCountLineRefusedForAllDepots();
    void saleViewProductIsReadOnly();
    void keyboard();
    void productDialogLeftWithFocusInName();
    void calculator();
    void layoutAtDefaultSize();
};

void TestLineEditors::stockModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("source");
    // depot is a 0/1 flag rather than an ID. Depot IDs exist only once the fixture is built, so
    // stockModes maps 1 to the fixture's depot.
    QTest::addColumn<int>("depot");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("spec");
    QTest::addColumn<QString>("color");
    QTest::addColumn<bool>("fieldsEditable");
    QTest::addColumn<bool>("combosEditable");
    // stock is the expected text of the stock field. It is 7.00 in depot for M/红 and 10.00 over
    // all depots, while a spec/colour pair with no variant gives 0.00.
    QTest::addColumn<QString>("stock");
    // New picked row: amount 1, the first items, the product's price; stock over all depots.
    QTest::newRow("1 new picked") << int(StockProdMode::NewPicked) << "product" << 0 << "10.00"
                                  << "1.00"
                                  << "S"
                                  << "红" << true << true << "0.00";
    QTest::newRow("2 picked row") << int(StockProdMode::EditPicked) << "PRODTEMP" << 0 << "8.00"
                                  << "2.00"
                                  << "L"
                                  << "黑" << true << true << "0.00";
    // The only row with a depot: it shows 7.00 and "当前库存：", and its spec and colour combos are
    // locked.
    QTest::newRow("4 working line") << int(StockProdMode::EditWorking) << "PRODVIEW" << 1 << "9.00"
                                    << "3.00"
                                    << "M"
                                    << "红" << true << false << "7.00";
    // The view-only modes load their row and pass no depot, so they show 10.00. Nothing in them
    // can be edited.
    QTest::newRow("12 locked") << int(StockProdMode::ViewLocked) << "PRODVIEW" << 0 << "9.00"
                               << "3.00"
                               << "M"
                               << "红" << false << false << "10.00";
    QTest::newRow("15 purchase line") << int(StockProdMode::ViewStockLine) << "STOCKPROD" << 0 << "11.00"
                                      << "4.00"
                                      << "M"
                                      << "红" << false << false << "10.00";
    QTest::newRow("16 return line") << int(StockProdMode::ViewStockBackLine) << "STOCKPRODBACK" << 0
                                    << "12.00"
                                    << "5.00"
                                    << "M"
                                    << "红" << false << false << "10.00";
}

// Opens the stock editor in each mode and checks what it loaded and what can be edited. It then
// types price 20 and amount 6, confirms, and checks what was written: 20 × 6 gives TotalPrice 120.
void TestLineEditors::stockModes()
{
    QFETCH(int, mode);
    QFETCH(QString, source);
    QFETCH(int, depot);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QFETCH(QString, spec);
    QFETCH(QString, color);
    QFETCH(bool, fieldsEditable);
    QFETCH(bool, combosEditable);
    QFETCH(QString, stock);
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The 0/1 flag from the data becomes the fixture's depot ID, or 0 for all depots.
    const int depotId = depot ? t.depot : 0;
    // Taken before the run so that the read-only modes can be shown to leave the whole book
    // unchanged.
    const QStringList before = BookSnapshot(t.f.book());
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        QCOMPARE(e.windowTitle(), QStringLiteral("进货商品信息"));
        QCOMPARE(e.panelEditor(QStringLiteral("Name"))->text(), QStringLiteral("白衬衫"));
        QCOMPARE(e.panelEditor(QStringLiteral("NewID"))->text(), QStringLiteral("A001"));
        QCOMPARE(e.panelEditor(QStringLiteral("Factory"))->text(), QStringLiteral("一厂"));
        QCOMPARE(e.panelEditor(QStringLiteral("Spec"))->text(), QStringLiteral("S\\M"));
        // Every stock mode shows the product's price, 10, as the reference ("预设价格："), whichever
        // row it was opened from.
        QCOMPARE(e.referenceLabel()->text(), QStringLiteral("预设价格："));
        QCOMPARE(e.referenceEdit()->text(), QStringLiteral("￥10.00"));
        QCOMPARE(e.priceEdit()->text(), price);
        QCOMPARE(e.amountEdit()->text(), amount);
        QCOMPARE(e.specBox()->currentText(), spec);
        QCOMPARE(e.colorBox()->currentText(), color);
        QCOMPARE(editable(e.priceEdit()), fieldsEditable);
        QCOMPARE(editable(e.amountEdit()), fieldsEditable);
        QCOMPARE(e.specBox()->isEnabled(), combosEditable);
        QCOMPARE(e.stockEdit()->text(), stock);
        QCOMPARE(e.stockLabel()->text(), depot ? QStringLiteral("当前库存：") : QStringLiteral("全部库存："));
        // The combos offer the product's lists only in a new row (the others after 刷新显示).
        QCOMPARE(e.specBox()->count(), mode == int(StockProdMode::NewPicked) ? 2 : 0);
        typeAndConfirm(e, QStringLiteral("20"), QStringLiteral("6"));
        // The editor closes after "确定" in every mode, including those that write nothing.
        QVERIFY(!e.isVisible());
    });
    // The result tells whether the editor wrote anything. It is expected exactly where price and
    // amount were editable.
    const bool changed =
        RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode(mode), t.idFor(source), depotId);
    // Anything the scripted interaction recorded as a failure fails the test, and the failures are
    // listed.
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    QCOMPARE(changed, fieldsEditable);
    const QString columns = QStringLiteral("Price,Amount,TotalPrice");
    switch (StockProdMode(mode)) {
    case StockProdMode::NewPicked:
        // The new row takes the product's ID and code (A001) together with the first combo items S
        // and 红.
        QCOMPARE(t.lastRow(QStringLiteral("PRODTEMP"),
                           QStringLiteral("ProductID,Spec,Color,Price,Amount,TotalPrice,NewID")),
                 (QVariantList{t.shirt, QStringLiteral("S"), QStringLiteral("红"), 20.0, 6.0, 120.0,
                               QStringLiteral("A001")}));
        break;
    case StockProdMode::EditPicked:
        // The edited picked row keeps its own spec and colour; only price, amount and total
        // change.
        QCOMPARE(t.row(QStringLiteral("PRODTEMP"), columns + QStringLiteral(",Spec,Color")),
                 (QVariantList{20.0, 6.0, 120.0, QStringLiteral("L"), QStringLiteral("黑")}));
        break;
    case StockProdMode::EditWorking:
        QCOMPARE(t.row(QStringLiteral("PRODVIEW"), columns), (QVariantList{20.0, 6.0, 120.0}));
        break;
    default:
        // The view-only modes leave the whole book unchanged.
        QCOMPARE(BookSnapshot(t.f.book()), before);
    }
}

void TestLineEditors::stockRefusesAmountNotAboveZero_data()
{
    // Zero, negative and empty amounts are all refused, unlike the sale editor, which accepts
    // zero.
    QTest::addColumn<QString>("amount");
    QTest::newRow("zero") << "0";
    QTest::newRow("negative") << "-1";
    QTest::newRow("empty") << "";
}

void TestLineEditors::stockRefusesAmountNotAboveZero()
{
    QFETCH(QString, amount);
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    const QStringList before = BookSnapshot(t.f.book());
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        // Focus is placed in the amount first, so the later check shows the refusal moves it to
        // the price.
        e.amountEdit()->setText(amount);
        e.amountEdit()->setFocus();
        e.okButton()->click();
        // The refused confirm keeps the dialog open with the focus in the price. reject() then
        // ends the run, which returns false.
        QVERIFY(e.isVisible());
        QVERIFY(e.priceEdit()->hasFocus());
        e.reject();
    });
    QVERIFY(!RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, 0));
    // Exactly one warning, with an empty caption, is shown for the refused amount, and the book is
    // unchanged.
    QCOMPARE(messages(t.ui).size(), 1);
    QCOMPARE(messages(t.ui).first().text, QStringLiteral("请正确填写进货价格及数量！"));
    QCOMPARE(messages(t.ui).first().caption, QString());
    QCOMPARE(messages(t.ui).first().icon, MsgIcon::Warning);
    QCOMPARE(BookSnapshot(t.f.book()), before);
}

void TestLineEditors::stockCombosFollowStock()
{
    // Typed spec and colour name a variant that does not exist yet: no stock; the variant that exists
    // shows its stock in the depot. 刷新显示 fills the lists of a picked row.
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        // The PRODTEMP row names L/黑, for which no variant exists. Typing M and 红, an existing
        // variant, shows its 7.00 in depot at once, without a refresh.
        QCOMPARE(e.stockEdit()->text(), QStringLiteral("0.00"));
        e.specBox()->setEditText(QStringLiteral("M"));
        e.colorBox()->setEditText(QStringLiteral("红"));
        QCOMPARE(e.stockEdit()->text(), QStringLiteral("7.00"));
        // A picked row's combos start empty. Refresh fills them from the product's two specs and
        // keeps the typed text.
        QCOMPARE(e.specBox()->count(), 0);
        e.refreshButton()->click();
        QCOMPARE(e.specBox()->count(), 2);
        QCOMPARE(e.specBox()->currentText(), QStringLiteral("M")); // the texts stay
        e.reject();
    });
    // The depot is passed so the stock shown is the depot's 7.00 rather than the total of 10.00.
    RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::EditPicked, t.idFor(QStringLiteral("PRODTEMP")),
                 t.depot);
}

void TestLineEditors::stockEditProductRefreshes()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        // Registered inside the editor's handler, so it answers the product dialog that the edit
        // button opens while the editor is still running.
        t.ui.answerDialog([&](QDialog &dialog) {
            auto *info = qobject_cast<TFProductInfo *>(&dialog);
            if (!info)
                return 0;
            dialog.show();
            // A product dialog of the wrong mode or product returns 0 without changes, so the name
            // and spec checks below fail.
            if (info->mode() != ProductDialogMode::PurchaseEdit || info->productId() != t.shirt)
                return 0;
            qobject_cast<QLineEdit *>(info->editor(QStringLiteral("Name")))
                ->setText(QStringLiteral("花衬衫"));
            qobject_cast<QComboBox *>(info->editor(QStringLiteral("Spec")))
                ->setEditText(QStringLiteral("S\\M\\L"));
            // The yes is queued before saving, so it is there for the question asked during the
            // save.
            t.ui.answer(true); // the product is in use: change it all the same
            info->saveCloseButton()->click();
            return dialog.result();
        });
        // After the product dialog saves, the editor shows the new name. Its spec combo now has
        // three items from the list S\M\L.
        e.editProductButton()->click();
        QCOMPARE(e.panelEditor(QStringLiteral("Name"))->text(), QStringLiteral("花衬衫"));
        QCOMPARE(e.specBox()->count(), 3);
        e.reject();
    });
    RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, 0);
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    // Two dialogs ran: the editor itself and the product dialog it opened.
    QCOMPARE(t.ui.dialogTitles().size(), 2);
}

void TestLineEditors::stockWriteFailureIsReported()
{
    // The new picked row is not written quietly: a failure is shown and the dialog stays open.
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The first INSERT into PRODTEMP is made to fail. The test then expects the error text to
    // contain "injected fault".
    FailNthStatement(t.f.book(), QStringLiteral("PRODTEMP"), QStringLiteral("INSERT"), 1);
    const int before = t.f.book().scalar(QStringLiteral("SELECT count(*) FROM PRODTEMP")).toInt();
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        // "确定" is clicked with the loaded defaults (price 10.00, amount 1.00), so only the failing
        // INSERT stands in the way.
        e.okButton()->click();
        QVERIFY(e.isVisible());
        e.reject();
    });
    QVERIFY(!RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, 0));
    QCOMPARE(messages(t.ui).size(), 1);
    // The failure is reported once, with the caption 错误. PRODTEMP keeps its count, so the failed
    // INSERT left no row.
    QCOMPARE(messages(t.ui).first().caption, QStringLiteral("错误"));
    QVERIFY(messages(t.ui).first().text.contains(QStringLiteral("injected fault")));
    QCOMPARE(t.f.book().scalar(QStringLiteral("SELECT count(*) FROM PRODTEMP")).toInt(), before);
}

void TestLineEditors::saleModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("source");
    // The value -1 becomes std::nullopt in saleModes, and no stock cost is passed.
    QTest::addColumn<double>("cost"); // -1: none
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QString>("referenceText");
    QTest::addColumn<bool>("priceShown");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("amountLabel");
    QTest::addColumn<bool>("priceEditable");
    QTest::addColumn<bool>("amountEditable");
    // The stock row costs 18, above the sale price 15: the new line starts at the cost.
    QTest::newRow("1 new picked, cost above")
        << int(SaleProdMode::NewPicked) << "variant" << 18.0 << "成本价格："
        << "￥18.00" << true << "18.00"
        << "1.00"
        << "数    量：" << true << true;
    // With cost 18 the new line starts at 18.00, and with cost 6 at 15.00. In both rows that is
    // the greater of the cost and the sale price.
    QTest::newRow("1 new picked, cost below")
        << int(SaleProdMode::NewPicked) << "variant" << 6.0 << "成本价格："
        << "￥6.00" << true << "15.00"
        << "1.00"
        << "数    量：" << true << true;
    QTest::newRow("2 picked row") << int(SaleProdMode::EditPicked) << "PRODTEMP" << -1.0 << "预设价格："
                                  << "￥15.00" << true << "8.00"
                                  << "2.00"
                                  << "数    量：" << true << true;
    QTest::newRow("4 working line") << int(SaleProdMode::EditWorking) << "PRODVIEW" << -1.0 << "预设价格："
                                    << "￥15.00" << true << "9.00"
                                    << "3.00"
                                    << "数    量：" << true << true;
    // Stock info hides the price and, as saleModes checks, the amount too, so nothing can be
    // written.
    QTest::newRow("6 stock info") << int(SaleProdMode::StockInfo) << "variant" << 6.0 << "成本价格："
                                  << "￥6.00" << false << ""
                                  << "1.00"
                                  << "数    量：" << false << false;
    // The transfer line hides its price, so only the amount 6 is typed. The price stays at the
    // row's 6.
    QTest::newRow("8 transfer line") << int(SaleProdMode::EditTransferLine) << "SWITCHPROD" << 6.0
                                     << "成本价格："
                                     << "￥6.00" << false << "6.00"
                                     << "2.00"
                                     << "数    量：" << false << true;
    QTest::newRow("9 transfer pick") << int(SaleProdMode::NewTransferPick) << "variant" << 6.0 << "成本价格："
                                     << "￥6.00" << false << ""
                                     << "1.00"
                                     << "数    量：" << false << true;
    // A new count line starts its amount at the depot's stock, 7.00, under the label 盘点数量.
    QTest::newRow("10 count line") << int(SaleProdMode::NewCountLine) << "variant" << 6.0 << "成本价格："
                                   << "￥6.00" << false << ""
                                   << "7.00"
                                   << "盘点数量" << false << true;
    // An existing count line loads its CheckAmount 5 and shows the sale price as reference, since
    // no cost is passed.
    QTest::newRow("11 counted amount")
        << int(SaleProdMode::EditCountLine) << "DEPOTCHECK" << -1.0 << "预设价格："
        << "￥15.00" << false << "0.00"
        << "5.00"
        << "盘点数量" << false << true;
    QTest::newRow("12 locked") << int(SaleProdMode::ViewLocked) << "PRODVIEW" << -1.0 << "预设价格："
                               << "￥15.00" << true << "9.00"
                               << "3.00"
                               << "数    量：" << false << false;
    QTest::newRow("13 sale line") << int(SaleProdMode::ViewSaleLine) << "SALEPROD" << -1.0 << "预设价格："
                                  << "￥15.00" << true << "13.00"
                                  << "6.00"
                                  << "数    量：" << false << false;
    QTest::newRow("14 return line") << int(SaleProdMode::ViewSaleBackLine) << "SALEPRODBACK" << -1.0
                                    << "预设价格："
                                    << "￥15.00" << true << "14.00"
                                    << "1.00"
                                    << "数    量：" << false << false;
}

// Like stockModes for the sale editor. Every mode here passes the fixture's depot, and a cost
// where the data gives one.
void TestLineEditors::saleModes()
{
    QFETCH(int, mode);
    QFETCH(QString, source);
    QFETCH(double, cost);
    QFETCH(QString, reference);
    QFETCH(QString, referenceText);
    QFETCH(bool, priceShown);
    QFETCH(QString, price);
    QFETCH(QString, amount);
    QFETCH(QString, amountLabel);
    QFETCH(bool, priceEditable);
    QFETCH(bool, amountEditable);
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The new count line is expected to store the session's operator name.
    t.f.session().values.operatorName = QStringLiteral("张三");
    const std::optional<Money> stockCost =
        cost < 0 ? std::nullopt : std::optional<Money>(Money::fromDouble(cost));
    const QStringList before = BookSnapshot(t.f.book());
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        QCOMPARE(e.windowTitle(), QStringLiteral("销售商品信息"));
        QCOMPARE(e.panelEditor(QStringLiteral("Name"))->text(), QStringLiteral("白衬衫"));
        // Only the picked row shows its own spec, L. Every other source shows the variant's M.
        QCOMPARE(e.specBox()->currentText(),
                 source == QLatin1String("PRODTEMP") ? QStringLiteral("L") : QStringLiteral("M"));
        // The sale editor never lets spec or colour change, in any of these modes.
        QVERIFY(!e.specBox()->isEnabled());
        QVERIFY(!e.colorBox()->isEnabled());
        QCOMPARE(e.referenceLabel()->text(), reference);
        QCOMPARE(e.referenceEdit()->text(), referenceText);
        QCOMPARE(e.priceEdit()->isVisibleTo(&e), priceShown);
        QCOMPARE(e.priceLabel()->isVisibleTo(&e), priceShown);
        if (priceShown)
            QCOMPARE(e.priceEdit()->text(), price);
        // The amount is hidden only in stock info.
        QCOMPARE(e.amountEdit()->isVisibleTo(&e), mode != int(SaleProdMode::StockInfo));
        QCOMPARE(e.amountEdit()->text(), amount);
        QCOMPARE(e.amountLabel()->text(), amountLabel);
        QCOMPARE(editable(e.priceEdit()), priceEditable);
        QCOMPARE(editable(e.amountEdit()), amountEditable);
        QCOMPARE(e.stockLabel()->text(), QStringLiteral("当前库存："));
        // The depot is always passed, so the stock is always the depot's 7.00.
        QCOMPARE(e.stockEdit()->text(), QStringLiteral("7.00"));
        typeAndConfirm(e, QStringLiteral("20"), QStringLiteral("6"));
        QVERIFY(!e.isVisible());
    });
    const bool changed =
        RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode(mode), t.idFor(source), t.depot, stockCost);
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    // Here the written modes are exactly those with an editable amount. The transfer modes write
    // although their price is hidden.
    QCOMPARE(changed, amountEditable);
    const QString picked = QStringLiteral("ProductID,NewProductID,NewID,Spec,Color,Price,Amount,TotalPrice");
    switch (SaleProdMode(mode)) {
    case SaleProdMode::NewPicked:
        // The new line stores both the product and the variant, with the variant's code texts M/红.
        // Its total is 20 × 6 = 120.
        QCOMPARE(t.lastRow(QStringLiteral("PRODTEMP"), picked),
                 (QVariantList{t.shirt, t.variant, QStringLiteral("A001"), QStringLiteral("M"),
                               QStringLiteral("红"), 20.0, 6.0, 120.0}));
        break;
    case SaleProdMode::EditPicked:
        QCOMPARE(t.row(QStringLiteral("PRODTEMP"), QStringLiteral("Price,Amount,TotalPrice,Spec,Color")),
                 (QVariantList{20.0, 6.0, 120.0, QStringLiteral("L"), QStringLiteral("黑")}));
        break;
    case SaleProdMode::EditWorking:
        QCOMPARE(t.row(QStringLiteral("PRODVIEW"), QStringLiteral("Price,Amount,TotalPrice")),
                 (QVariantList{20.0, 6.0, 120.0}));
        break;
    case SaleProdMode::EditTransferLine:
        // The transfer line keeps its price 6 and only the amount changes to 6. No total is
        // compared.
        QCOMPARE(t.row(QStringLiteral("SWITCHPROD"), QStringLiteral("Price,Amount")),
                 (QVariantList{6.0, 6.0}));
        break;
    case SaleProdMode::NewTransferPick:
        // At the stock row's cost, without a total.
        QCOMPARE(t.lastRow(QStringLiteral("PRODTEMP"), picked),
                 (QVariantList{t.shirt, t.variant, QStringLiteral("A001"), QStringLiteral("M"),
                               QStringLiteral("红"), 6.0, 6.0, 0.0}));
        break;
    case SaleProdMode::NewCountLine:
        // The new count line stores the variant, the depot, the typed amount 6 and the session's
        // operator.
        QCOMPARE(t.lastRow(QStringLiteral("DEPOTCHECK"),
                           QStringLiteral("NewProductID,DepotID,CheckAmount,Operator")),
                 (QVariantList{t.variant, t.depot, 6.0, QStringLiteral("张三")}));
        break;
    case SaleProdMode::EditCountLine:
        QCOMPARE(t.row(QStringLiteral("DEPOTCHECK"), QStringLiteral("CheckAmount")), (QVariantList{6.0}));
        break;
    default:
        // Stock info and the three view modes write nothing at all.
        QCOMPARE(BookSnapshot(t.f.book()), before);
    }
}

void TestLineEditors::saleNegativeAmountAsks_data()
{
    QTest::addColumn<QString>("amount");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<bool>("written");
    // A negative amount asks a yes/no question, and only "是" writes it. Zero is written without a
    // question.
    QTest::newRow("negative, 否") << "-1" << true << false << false;
    QTest::newRow("negative, 是") << "-1" << true << true << true;
    QTest::newRow("zero") << "0" << false << false << true;
}

void TestLineEditors::saleNegativeAmountAsks()
{
    QFETCH(QString, amount);
    QFETCH(bool, asked);
    QFETCH(bool, yes);
    QFETCH(bool, written);
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The answer is queued only when a question is expected. An unexpected question would then
    // find no answer waiting.
    if (asked)
        t.ui.answer(yes);
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        e.amountEdit()->setText(amount);
        // Focus starts in the price, so a refused negative amount is shown to move the focus back
        // to the amount.
        e.priceEdit()->setFocus();
        e.okButton()->click();
        QCOMPARE(e.isVisible(), !written);
        if (!written) {
            QVERIFY(e.amountEdit()->hasFocus());
            e.reject();
        }
    });
    QCOMPARE(RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::EditWorking,
                         t.idFor(QStringLiteral("PRODVIEW")), t.depot),
             written);
    // texts() counts every text shown: one question for a negative amount, none for zero.
    QCOMPARE(t.ui.texts().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(messages(t.ui).first().kind, QStringLiteral("yesno"));
        QCOMPARE(messages(t.ui).first().text, TFSaleProd::negativeAmountQuestion());
        QCOMPARE(messages(t.ui).first().caption, QStringLiteral("提示"));
    }
    // The row keeps its loaded amount 3 unless the new amount was written.
    QCOMPARE(t.row(QStringLiteral("PRODVIEW"), QStringLiteral("Amount")).first().toDouble(),
             written ? amount.toDouble() : 3.0);
}

void TestLineEditors::saleLabelsFromViewConfiguration()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // The configured display name replaces the Factory label, with "：" appended. Fields without a
    // configured name keep their own label, as Name does.
    t.f.book().exec(QStringLiteral("UPDATE VIEWCFG SET DisplayName = '厂家' WHERE TableName = 'PRODUCT' AND "
                                   "OldFieldName = 'Factory'"));
    // IsHide hides the Remark editor, while the other panel fields stay visible.
    t.f.book().exec(QStringLiteral("UPDATE VIEWCFG SET IsHide = 1 WHERE TableName = 'PRODUCT' AND "
                                   "OldFieldName = 'Remark'"));
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        QCOMPARE(e.panelLabel(QStringLiteral("Factory"))->text(), QStringLiteral("厂家："));
        QCOMPARE(e.panelLabel(QStringLiteral("Name"))->text(), QStringLiteral("商品名称："));
        QVERIFY(!e.panelEditor(QStringLiteral("Remark"))->isVisible());
        QVERIFY(e.panelEditor(QStringLiteral("Factory"))->isVisible());
        e.reject();
    });
    RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::StockInfo, t.variant, t.depot);
}

void TestLineEditors::saleHidesCost()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // With costs hidden, the reference is hidden and left empty in all three modes, even though a
    // cost of 6 is passed.
    t.f.session().hideCost = true;
    for (SaleProdMode mode : {SaleProdMode::NewPicked, SaleProdMode::StockInfo, SaleProdMode::NewCountLine}) {
        // The same fixture and interaction serve each mode. A fresh handler is registered before
        // each run.
        onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
            QVERIFY(!e.referenceEdit()->isVisible());
            QVERIFY(!e.referenceLabel()->isVisible());
            QVERIFY(e.referenceEdit()->text().isEmpty());
            e.reject();
        });
        RunSaleProd(t.f.session(), t.ui, nullptr, mode, t.variant, t.depot, Money::fromDouble(6));
    }
}

void TestLineEditors::saleCountLineRefusedForAllDepots()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        // With depot 0 the count line shows the stock over all depots and starts its amount at
        // that total, 10.00.
        QCOMPARE(e.stockLabel()->text(), QStringLiteral("全部库存："));
        QCOMPARE(e.amountEdit()->text(), QStringLiteral("10.00"));
        // "确定" is refused: the dialog stays open and the message asks for a depot. The only
        // DEPOTCHECK row is still the fixture's.
        e.okButton()->click();
        QVERIFY(e.isVisible());
        e.reject();
    });
    QVERIFY(!RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::NewCountLine, t.variant, 0));
    QCOMPARE(t.ui.lastText(), QStringLiteral("此操作必须针对某一仓库，请先选择仓库！"));
    QCOMPARE(t.f.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOTCHECK")).toInt(), 1);
}

void TestLineEditors::saleViewProductIsReadOnly()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    ProductDialogMode opened{};
    QString product;
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        // The product dialog is only inspected, not shown. Returning 0 closes it as rejected.
        t.ui.answerDialog([&](QDialog &dialog) {
            if (auto *info = qobject_cast<TFProductInfo *>(&dialog)) {
                opened = info->mode();
                product = info->productId();
            }
            return 0;
        });
        e.viewProductButton()->click();
        e.reject();
    });
    RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::EditWorking, t.idFor(QStringLiteral("PRODVIEW")),
                t.depot);
    // It opens in SaleView mode for the product itself, not for the variant the line holds.
    QCOMPARE(opened, ProductDialogMode::SaleView);
    QCOMPARE(product, t.shirt);
}

void TestLineEditors::keyboard()
{
    // The focus starts in the price; Enter goes on to the amount, Enter there confirms; Esc leaves.
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        QVERIFY(e.priceEdit()->hasFocus());
        // The loaded price is selected, so typing replaces it with 12.5. The amount typed after
        // Return likewise gives 4, so the stored total is 12.5 × 4 = 50.
        QCOMPARE(e.priceEdit()->selectedText(), QStringLiteral("10.00"));
        QTest::keyClicks(e.priceEdit(), QStringLiteral("12.5"));
        QTest::keyClick(e.priceEdit(), Qt::Key_Return);
        QVERIFY(e.amountEdit()->hasFocus());
        QTest::keyClicks(e.amountEdit(), QStringLiteral("4"));
        // Return in the price moves on, while Enter in the amount confirms the line.
        QTest::keyClick(e.amountEdit(), Qt::Key_Enter);
    });
    QVERIFY(RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, 0));
    QCOMPARE(t.lastRow(QStringLiteral("PRODTEMP"), QStringLiteral("Price,Amount,TotalPrice")),
             (QVariantList{12.5, 4.0, 50.0}));

    // Where the price is hidden the amount takes the focus; Esc is 退出.
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        QVERIFY(e.amountEdit()->hasFocus());
        QTest::keyClick(&e, Qt::Key_Escape);
        QVERIFY(!e.isVisible());
    });
    // In a transfer pick the price is hidden, so focus starts in the amount. Esc rejects the
    // dialog and nothing is written.
    QVERIFY(!RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::NewTransferPick, t.variant, t.depot));

    // Accelerators.
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        // Alt+O is sent to the window. The run returning true shows that the button it triggers
        // confirmed the line.
        QTest::keyClick(e.windowHandle(), Qt::Key_O, Qt::AltModifier);
        QTRY_VERIFY(!e.isVisible()); // a mnemonic clicks its button a moment later
    });
    QVERIFY(RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, 0));
}

void TestLineEditors::productDialogLeftWithFocusInName()
{
    // The product dialog is destroyed while the focus is still in its name editor, which holds the name
    // of another product: no check (and no question) runs on the dialog being torn down.
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // A second product exists, so the name typed into the product dialog names another product.
    t.f.addProduct(QStringLiteral("黑裤子"), QStringLiteral("A002"));
    bool focused = false;
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        t.ui.answerDialog([&](QDialog &dialog) {
            auto *info = qobject_cast<TFProductInfo *>(&dialog);
            dialog.show();
            dialog.activateWindow();
            (void)QTest::qWaitFor([&] { return dialog.isActiveWindow(); });
            auto *name = qobject_cast<QLineEdit *>(info->editor(QStringLiteral("Name")));
            name->setFocus();
            name->setText(QStringLiteral("黑裤子"));
            focused = name->hasFocus();
            // The handler only records the focus. No check on the name may run and no text may be
            // shown, which the empty texts() confirms.
            return int(QDialog::Rejected); // left open, as a dialog closed by its window's end
        });
        e.editProductButton()->click();
        e.reject();
    });
    RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, 0);
    QVERIFY(focused);
    QVERIFY2(t.ui.failures.isEmpty(), qPrintable(t.ui.failures.join(u'\n')));
    QCOMPARE(t.ui.texts(), QStringList());
}

void TestLineEditors::calculator()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        // The calculator is a child of the editor and is shown when the button is clicked.
        e.calculatorButton()->click();
        QVERIFY(e.calculator());
        QVERIFY(e.calculator()->isVisible());
        QCOMPARE(e.calculator()->parentWidget(), &e);
        TFCalculator *first = e.calculator();
        // A second click reuses the calculator already made instead of creating another.
        e.calculatorButton()->click();
        QCOMPARE(e.calculator(), first);
        e.reject();
    });
    RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::StockInfo, t.variant, t.depot);
}

void TestLineEditors::layoutAtDefaultSize()
{
    EditorFixture t;
    QVERIFY2(t.f.ok(), qPrintable(t.f.error()));
    // QUORLIN_GRAB_DIR is optional. When it is set, both editors are saved as images, and
    // otherwise only the widths are checked.
    const QString dir = qEnvironmentVariable("QUORLIN_GRAB_DIR");
    onEditor<TFStockProd>(t.ui, [&](TFStockProd &e) {
        // Every field of the line fits: nothing is squeezed below its size hint.
        for (QWidget *w :
             {static_cast<QWidget *>(e.priceEdit()), static_cast<QWidget *>(e.stockEdit()),
              static_cast<QWidget *>(e.okButton()), static_cast<QWidget *>(e.editProductButton())})
            QVERIFY(w->width() >= w->minimumSizeHint().width());
        if (!dir.isEmpty())
            e.grab().save(dir + QStringLiteral("/stock_prod.png"));
        e.reject();
    });
    // The stock editor is opened with a depot, and the sale editor runs as a count line with a
    // cost of 6.
    RunStockProd(t.f.session(), t.ui, nullptr, StockProdMode::NewPicked, t.shirt, t.depot);
    onEditor<TFSaleProd>(t.ui, [&](TFSaleProd &e) {
        if (!dir.isEmpty())
            e.grab().save(dir + QStringLiteral("/sale_prod.png"));
        e.reject();
    });
    RunSaleProd(t.f.session(), t.ui, nullptr, SaleProdMode::NewCountLine, t.variant, t.depot,
                Money::fromDouble(6));
}

// QTEST_MAIN creates the QApplication the widgets need. The moc include is required because the
// Q_OBJECT test class is defined in this .cpp file.
QTEST_MAIN(TestLineEditors)
#include "tst_line_editors.moc"
