// The purchase and sale windows, offscreen: every opening mode, the checks before saving in their
// order, saving each kind with the stock it moves, editing and auditing saved bills, the question about
// a returned sale, the closing question, the line grid (in-place edit, delete, line actions), the print
// header, the keyboard, and a picture of a bill of 20 lines.
#include "bill_helpers.h"
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "base/money_box.h"
#include "base/notice.h"
#include "basic/basic_browse.h"
#include "basic/partner_picker.h"
#include "bills/basic_bill.h"
#include "bills/bill_numbers.h"
#include "bills/sale_window.h"
#include "bills/stock_window.h"
#include "data/connection.h"
#include "gridviews/grid_model.h"
#include "printing/amount_in_words.h"
#include "printing/report_data.h"
#include "printing/report_preview.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Caption of the warnings and information messages that the warnings() filter and the comparisons
// look for.
const QString Prompt = QStringLiteral("提示");

// A book logged in as 店长, with two depots, two employees, a default supplier and a default client,
// and two variants; the windows under test fill their header from these defaults.
struct BillFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    int depot = 0;
    int otherDepot = 0;
    int employee = 0;
    int supplier = 0;
    int client = 0;
    QString shirt; // 白衬衫 L 白
    QString bread; // 面包

    BillFixture()
    {
        // Logging in first means saved headers carry 店长 as operatorName and as the check operator,
        // as the saving and audit tests compare.
        f.logInAs(QStringLiteral("店长"));
        // 主仓库 is the depot the windows show on opening, as the mode table expects for every new
        // bill.
        depot = f.addDepot(QStringLiteral("主仓库"), true);
        otherDepot = f.addDepot(QStringLiteral("二号仓库"));
        employee = f.addEmployee(QStringLiteral("张三"), true);
        f.addEmployee(QStringLiteral("王五"));
        supplier = AddPartner(f, BillKind::Purchase, QStringLiteral("华南供应商"));
        client = AddPartner(f, BillKind::Sale, QStringLiteral("李四"));
        // The flags make the supplier and client the partners that new windows start with;
        // validationInOrder clears them to get an empty partner.
        book().exec(QStringLiteral("UPDATE PROVIDE SET IsDefault = 1 WHERE ID = ?"), {supplier});
        // The client's address and company are read back in the sale print header record.
        book().exec(
            QStringLiteral("UPDATE CLIENT SET IsDefault = 1, Address = '北京路1号', Tel = '020-1234', "
                           "QQ = '10001', Comp = '李记商行', Mobile = '13800000000' WHERE ID = ?"),
            {client});
        shirt = f.addVariant(f.addProduct(QStringLiteral("白衬衫"), QStringLiteral("C001"), 5),
                             QStringLiteral("L"), QStringLiteral("白"));
        bread = f.addVariant(f.addProduct(QStringLiteral("面包"), QStringLiteral("F001"), 3));
    }
    // Notices opened by saving are freed with the fixture, so they do not carry over into the next
    // test.
    ~BillFixture() { TFMsg::freeAll(); }

    Connection &book() { return f.book(); }
    bool ok() const { return f.ok(); }

    // The source bill is set with the fixture's depot before setMode, then the window is shown.
    // Without a source, the mode starts a new bill.
    template <typename W> std::unique_ptr<W> open(int mode, const QString &source = {})
    {
        auto w = std::make_unique<W>(f.session(), ui);
        if (!source.isEmpty())
            w->setSourceBill(source, depot);
        w->setMode(mode);
        w->show();
        return w;
    }

    // Chooses the sale window or the purchase window, so data-driven tests can run one body for
    // both.
    std::unique_ptr<TFBasicBill> openWindow(bool sale, int mode, const QString &source = {})
    {
        if (sale)
            return open<TFSale>(mode, source);
        return open<TFStock>(mode, source);
    }

    // The next picker (or line editor) files these lines under the window's bill, as confirming it does.
    void pickNext(TFBasicBill &w, const QList<BillLine> &lines)
    {
        // The callback files the lines under the window's bill number and then rejects. The tests
        // that follow still see the lines in the grid and in the due box.
        ui.answerDialog([this, &w, lines](QDialog &) {
            AddWorkingLines(f.session(), w.billNumber(), lines);
            return int(QDialog::Rejected);
        });
    }

    // A saved bill of the kind in the default depot with its partner, employee, a remark and an external
    // number; its amounts are the sum of its lines.
    QString saved(BillKind kind, const QList<BillLine> &lines, bool audited = false)
    {
        // Each saved bill gets a fresh number for its kind and the same fixed date, remark and
        // external number, which the mode table expects when a bill is opened or copied.
        BillHeader h;
        h.id = NewBillNumber(book(), kind);
        h.date = QDateTime(QDate(2026, 3, 14), QTime(9, 30));
        h.depotId = depot;
        // Both purchase kinds use the supplier; sale kinds use the client.
        h.partnerId = billKindInfo(kind).isPurchaseKind() ? supplier : client;
        h.employeeId = employee;
        h.remark = QStringLiteral("原备注");
        h.externalNumber = QStringLiteral("EXT-1");
        // The due amount is the sum of the line totals and is paid in full. For the P bill in
        // openingModes: 10×5 + 4×3 = 62.
        for (const BillLine &line : lines)
            h.due += line.totalPrice;
        h.payment = h.due;
        SaveBill(f, kind, h, lines);
        // Auditing happens after the save, through the session, so the audit operator is the
        // logged-in user.
        if (audited)
            SetBillAudited(f.session(), kind, h.id, true);
        return h.id;
    }

    // Counts the rows in the kind's own line table whose key column holds the bill number.
    int lineCount(BillKind kind, const QString &number)
    {
        const BillKindInfo &info = billKindInfo(kind);
        return book()
            .scalar(
                QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(info.lineTable, info.keyColumn),
                {number})
            .toInt();
    }
    // True only when exactly one header row has the number.
    bool headerExists(BillKind kind, const QString &number)
    {
        return book()
                   .scalar(QStringLiteral("SELECT count(*) FROM %1 WHERE ID = ?")
                               .arg(billKindInfo(kind).headerTable),
                           {number})
                   .toInt() == 1;
    }
    // Any non-zero IsCheck counts as audited.
    bool isAudited(BillKind kind, const QString &number)
    {
        return book()
                   .scalar(QStringLiteral("SELECT IsCheck FROM %1 WHERE ID = ?")
                               .arg(billKindInfo(kind).headerTable),
                           {number})
                   .toInt() != 0;
    }
    // Texts of the notices still open, in the order openNotices gives them.
    QStringList noticeTexts() const
    {
        QStringList texts;
        for (const TFMsg *m : TFMsg::openNotices())
            texts << m->text();
        return texts;
    }
};

// Keeps only warning messages captioned Prompt, in the order they were shown; validation failures
// are recorded this way.
QStringList warnings(const ScriptedInteraction &ui)
{
    QStringList out;
    for (const ScriptedInteraction::Shown &s : ui.shown) {
        if (s.kind == QLatin1String("message") && s.icon == MsgIcon::Warning && s.caption == Prompt)
            out << s.text;
    }
    return out;
}

// A line action counts as shown when its QAction is visible; enabled() reads the action's enabled
// flag in the same way.
bool shown(const TFBasicBill &w, const char *action)
{
    return w.action(QString::fromLatin1(action))->isVisible();
}
bool enabled(const TFBasicBill &w, const char *action)
{
    return w.action(QString::fromLatin1(action))->isEnabled();
}

// The view row of the grid showing a variant.
int rowOf(const TFBasicBill &w, const QString &variantId)
{
    // Looks up the first model row whose NewProductID is the variant; returns -1 when none
    // matches.
    const GridModel *m = w.grid()->model();
    for (int r = 0; r < m->rowCount(); ++r) {
        if (m->value(r, QStringLiteral("NewProductID")).toString() == variantId)
            return r;
    }
    return -1;
}

} // namespace

class TestBillWindows : public QObject
{
    Q_OBJECT

private slots:
    // Windows close during the tests, so quitting on the last closed window is turned off.
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    // Freeing notices after each test lets noticeTexts start empty in the next one.
    void cleanup() { TFMsg::freeAll(); }

    // Every mode of both windows: what the window shows and which mode it ends in.
    void openingModes_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("source"); // P purchase, R purchase return, S sale, C customer return
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("prefix"); // of a new number; empty: the source's own number
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("depot");
        QTest::addColumn<QString>("employee");
        QTest::addColumn<QString>("remark");
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("auditShown");
        QTest::addColumn<int>("modeAfter");
        // Modes used below: 1 new, 2 open a bill, 3 new return, 4 open a return, and 20, 21, 40,
        // 41 build a new bill from a source. After loading, 20 and 21 end in mode 3, and 40 and 41
        // end in mode 1.
        QTest::addColumn<bool>("sourceDue"); // the amounts of the source bill (else 0)

        const QString sup = QStringLiteral("华南供应商");
        const QString cli = QStringLiteral("李四");
        const QString dep = QStringLiteral("主仓库");
        const QString emp = QStringLiteral("张三");
        const QString old = QStringLiteral("原备注");
        QTest::newRow("进货 1") << false << 1 << ""
                                << "采购单据"
                                << "JH" << sup << dep << emp << "" << 0 << false << 1 << false;
        QTest::newRow("进货 2") << false << 2 << "P"
                                << "采购单据"
                                << "" << sup << dep << emp << old << 2 << true << 2 << true;
        QTest::newRow("进货 3") << false << 3 << ""
                                << "采购退货"
                                << "CT" << sup << dep << emp << "" << 0 << false << 3 << false;
        QTest::newRow("进货 4") << false << 4 << "R"
                                << "采购退货"
                                << "" << sup << dep << emp << old << 1 << true << 4 << true;
        // A purchase return built from P takes its two lines and its amount of 62, gets a new CT
        // number, and puts the title 采购退货 into the remark.
        QTest::newRow("进货 20") << false << 20 << "P"
                                 << "采购退货"
                                 << "CT" << sup << dep << emp << "采购退货" << 2 << false << 3 << true;
        QTest::newRow("进货 40") << false << 40 << "P"
                                 << "采购单据"
                                 << "JH" << sup << dep << emp << "" << 2 << false << 1 << true;
        QTest::newRow("销售 1") << true << 1 << ""
                                << "销售单据"
                                << "XS" << cli << dep << emp << "" << 0 << false << 1 << false;
        QTest::newRow("销售 2") << true << 2 << "S"
                                << "销售单据"
                                << "" << cli << dep << emp << old << 2 << true << 2 << true;
        QTest::newRow("销售 3") << true << 3 << ""
                                << "销售退货单据"
                                << "XT" << cli << dep << emp << "" << 0 << false << 3 << false;
        QTest::newRow("销售 4") << true << 4 << "C"
                                << "客户退货单据"
                                << "" << cli << dep << emp << old << 1 << true << 4 << true;
        QTest::newRow("销售 21") << true << 21 << "S"
                                 << "客户退货单据"
                                 << "XT" << cli << dep << emp << "客户退货单据" << 2 << false << 3 << true;
        // A sale from a purchase bill takes its lines only; depot and employee are left to choose.
        QTest::newRow("销售 40") << true << 40 << "P"
                                 << "销售单据"
                                 << "XS" << cli << ""
                                 << ""
                                 << "" << 2 << false << 1 << false;
        QTest::newRow("销售 41") << true << 41 << "S"
                                 << "销售单据"
                                 << "XS" << cli << dep << emp << "" << 2 << false << 1 << true;
    }

    void openingModes()
    {
        QFETCH(bool, sale);
        QFETCH(int, mode);
        QFETCH(QString, source);
        QFETCH(QString, title);
        QFETCH(QString, prefix);
        QFETCH(QString, partner);
        QFETCH(QString, depot);
        QFETCH(QString, employee);
        QFETCH(QString, remark);
        QFETCH(int, lines);
        QFETCH(bool, auditShown);
        QFETCH(int, modeAfter);
        QFETCH(bool, sourceDue);

        BillFixture x;
        QVERIFY(x.ok());
        // P is the only audited source, which is why only the purchase opened in mode 2 starts
        // locked.
        const QHash<QString, QString> bills{
            {QStringLiteral("P"),
             x.saved(BillKind::Purchase, {Line(x.shirt, 10, M("5")), Line(x.bread, 4, M("3"))}, true)},
            {QStringLiteral("R"), x.saved(BillKind::PurchaseReturn, {Line(x.shirt, 1, M("5"))})},
            {QStringLiteral("S"),
             x.saved(BillKind::Sale, {Line(x.shirt, 2, M("9")), Line(x.bread, 1, M("4"))})},
            {QStringLiteral("C"), x.saved(BillKind::CustomerReturn, {Line(x.bread, 1, M("4"))})},
        };
        // A working line left by an earlier window goes when a window opens.
        AddWorkingLines(x.f.session(), QStringLiteral("XX"), {Line(x.bread, 1, M("1"))});

        // value() returns an empty string for the rows without a source, so open() skips
        // setSourceBill for them.
        auto w = x.openWindow(sale, mode, bills.value(source));
        QCOMPARE(w->windowTitle(), sale ? QStringLiteral("销售单据") : QStringLiteral("进货单据"));
        QCOMPARE(w->title(), title);
        QCOMPARE(w->mode(), modeAfter);
        // A new number is a two-letter prefix plus twelve digits, 14 characters in all, like
        // JH260501102059 in twoBillsInTheSameSecond; an opened bill keeps its own number.
        if (prefix.isEmpty()) {
            QCOMPARE(w->billNumber(), bills[source]);
        } else {
            QVERIFY2(w->billNumber().startsWith(prefix), qPrintable(w->billNumber()));
            QCOMPARE(w->billNumber().size(), 14);
        }
        QCOMPARE(w->numberEdit()->text(), w->billNumber());
        QCOMPARE(w->partnerEdit()->text(), partner);
        QCOMPARE(w->depotBox()->currentText(), depot);
        QCOMPARE(w->employeeBox()->currentText(), employee);
        QCOMPARE(w->remarkEdit()->text(), remark);
        // The external number EXT-1 is kept only when the bill itself is opened; every new number
        // starts with an empty external number and today's date.
        QCOMPARE(w->externalEdit()->text(), prefix.isEmpty() ? QStringLiteral("EXT-1") : QString());
        if (!prefix.isEmpty())
            QCOMPARE(w->dateEdit()->date(), QDate::currentDate());
        QCOMPARE(w->grid()->model()->rowCount(), lines);
        QCOMPARE(CountWorkingLines(x.book(), QStringLiteral("XX")), 0);
        QCOMPARE(w->auditLink()->isVisible(), auditShown);
        // The purchase bill P is audited: shown so when opened, while a bill made from it starts unlocked.
        QCOMPARE(w->isLocked(), mode == 2 && !sale);
        if (auditShown)
            QCOMPARE(w->auditLink()->text(),
                     w->isLocked() ? QStringLiteral("已审核") : QStringLiteral("未审核"));
        // Only mode 21 marks the bill as a return of a sale, which triggers the question in
        // returnedSaleQuestion.
        QCOMPARE(w->isReturnOfSale(), mode == 21);
        // The edit, delete and print actions are shown, and save is enabled, only when the grid
        // has lines; adding is refused only while the bill is locked.
        QCOMPARE(shown(*w, "actEditProd"), lines > 0);
        QCOMPARE(shown(*w, "actDelProd"), lines > 0);
        QCOMPARE(shown(*w, "actPrint"), lines > 0);
        QCOMPARE(enabled(*w, "actSave"), lines > 0);
        QCOMPARE(enabled(*w, "actAddProd"), !w->isLocked());
        const QHash<QString, BillKind> kinds{{QStringLiteral("P"), BillKind::Purchase},
                                             {QStringLiteral("R"), BillKind::PurchaseReturn},
                                             {QStringLiteral("S"), BillKind::Sale},
                                             {QStringLiteral("C"), BillKind::CustomerReturn}};
        // Rows whose sourceDue is false expect zero amounts, even 销售 40, which copies two lines
        // from P.
        const Money sourceAmount =
            sourceDue ? LoadBillHeader(x.book(), kinds[source], bills[source])->due : Money();
        QCOMPARE(w->dueBox()->money(), sourceAmount);
        QCOMPARE(w->paymentBox()->money(), sourceAmount);
        // Opening in any mode must not raise a message; any recorded texts are printed if it does.
        QVERIFY2(x.ui.shown.isEmpty(), qPrintable(x.ui.texts().join(u'|')));
    }

    // The checks run in their order, each with its message, caption "提示", a warning icon and the
    // field focused; the service is not reached while one fails.
    void validationInOrder_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::newRow("进货") << false;
        QTest::newRow("销售") << true;
    }

    void validationInOrder()
    {
        QFETCH(bool, sale);
        BillFixture x;
        QVERIFY(x.ok());
        // With no default partner, the new window starts with an empty partner, so the first check
        // fails.
        x.book().exec(QStringLiteral("UPDATE PROVIDE SET IsDefault = 0"));
        x.book().exec(QStringLiteral("UPDATE CLIENT SET IsDefault = 0"));
        auto w = x.openWindow(sale, 1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // Index -1 empties both combo boxes, so the depot and employee checks fail in turn.
        w->depotBox()->setCurrentIndex(-1);
        w->employeeBox()->setCurrentIndex(-1);
        // The snapshot proves that none of the four refused saves wrote anything.
        const QStringList before = BookSnapshot(x.book());

        // The partner is checked first; each failed check returns false and moves focus to the
        // field it names.
        QVERIFY(!w->save());
        QCOMPARE(warnings(x.ui).last(), sale ? QStringLiteral("客户名称不能为空，请选择正确的客户。")
                                             : QStringLiteral("供应商名称不能为空，请选择正确的供应商。"));
        QCOMPARE(QApplication::focusWidget(), w->partnerEdit());

        // The partner is chosen in its picker.
        const int partner = sale ? x.client : x.supplier;
        // The callback picks the partner by key in the picker's browse grid and triggers its
        // select action; the dialog's own result is returned.
        x.ui.answerDialog([partner](QDialog &dialog) {
            auto *picker = qobject_cast<TFPartnerPicker *>(&dialog);
            if (!picker)
                return int(QDialog::Rejected);
            dialog.show();
            picker->browse()->grid()->setCurrentKey(partner);
            picker->browse()->action(QStringLiteral("actSelect"))->trigger();
            return dialog.result();
        });
        QTest::mouseClick(w->partnerButton(), Qt::LeftButton);
        QCOMPARE(w->partnerEdit()->text(), sale ? QStringLiteral("李四") : QStringLiteral("华南供应商"));
        QVERIFY(!w->save());
        QCOMPARE(warnings(x.ui).last(), QStringLiteral("仓库名称不能为空，请选择正确的仓库。"));
        QCOMPARE(QApplication::focusWidget(), w->depotBox());

        w->depotBox()->setCurrentIndex(w->depotBox()->findText(QStringLiteral("主仓库")));
        QVERIFY(!w->save());
        QCOMPARE(warnings(x.ui).last(), QStringLiteral("经办人不能为空，请选择正确的经办人。"));
        QCOMPARE(QApplication::focusWidget(), w->employeeBox());

        // Any employee will do; index 0 is taken.
        w->employeeBox()->setCurrentIndex(0);
        QVERIFY(!w->save());
        QCOMPARE(warnings(x.ui).last(), QStringLiteral("当前没有添加任何商品，请按添加商品进行添加。"));
        QCOMPARE(QApplication::focusWidget(), w->grid()->tableView());
        // Exactly one warning per refused save, and the book is unchanged.
        QCOMPARE(warnings(x.ui).size(), 4);
        QCOMPARE(BookSnapshot(x.book()), before);

        // A picker that chooses nothing leaves the name empty and says so.
        x.ui.rejectDialog();
        QTest::mouseClick(w->partnerButton(), Qt::LeftButton);
        QCOMPARE(w->partnerEdit()->text(), QString());
        QCOMPARE(warnings(x.ui).last(), QStringLiteral("当前选择没有选中任何内容"));
        // The remaining interaction failures stay empty; the callbacks above were all answered.
        QVERIFY(x.ui.failures.isEmpty());
    }

    // Saving a new bill of each kind posts its lines to the depot by the kind's rule and prepares the
    // next bill of the same kind in the same window.
    void savingEachKind_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("kind");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("price");
        QTest::addColumn<double>("stock");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("cost");
        // The depot holds 10 shirts at 5.00 (value 50.00) before each; costs are stored with the book's two
        // money decimals.
        QTest::newRow("采购") << false << 1 << int(BillKind::Purchase) << 10.0 << "7" << 20.0 << "120"
                              << "6";
        // Returning 4 at 6 leaves 6 shirts worth 50 − 24 = 26, and 26 / 6 = 4.333… is stored as
        // 4.33.
        QTest::newRow("采购退货") << false << 3 << int(BillKind::PurchaseReturn) << 4.0 << "6" << 6.0 << "26"
                                  << "4.33";
        // A sale of 5 takes stock out at cost: 5 left worth 5 × 5 = 25, cost still 5; the sale
        // price 9 does not enter the value.
        QTest::newRow("销售") << true << 1 << int(BillKind::Sale) << 5.0 << "9" << 5.0 << "25"
                              << "5";
        // A customer return of 2 comes back at cost: 12 shirts worth 50 + 2 × 5 = 60, cost 5.
        QTest::newRow("客户退货") << true << 3 << int(BillKind::CustomerReturn) << 2.0 << "9" << 12.0 << "60"
                                  << "5";
    }

    void savingEachKind()
    {
        QFETCH(bool, sale);
        QFETCH(int, mode);
        QFETCH(int, kind);
        QFETCH(double, amount);
        QFETCH(QString, price);
        QFETCH(double, stock);
        QFETCH(QString, value);
        QFETCH(QString, cost);
        BillFixture x;
        QVERIFY(x.ok());
        // The saved purchase puts the 10 shirts at 5 into the depot that the table's figures start
        // from.
        x.saved(BillKind::Purchase, {Line(x.shirt, 10, M("5"))});
        auto w = x.openWindow(sale, mode);
        x.pickNext(*w, {Line(x.shirt, amount, M(price.toLatin1()))});
        w->action(QStringLiteral("actAddProd"))->trigger();
        QCOMPARE(x.ui.dialogTitles().size(), 1);
        // The expected total goes through the same NewLineTotal rule as the window, from the
        // amount and the price as a long double.
        const Money total = NewLineTotal(amount, M(price.toLatin1()).toLongDouble());
        QCOMPARE(w->dueBox()->money(), total);
        QCOMPARE(w->paymentBox()->money(), total);
        QVERIFY(enabled(*w, "actSave"));
        w->remarkEdit()->setText(QStringLiteral("新备注"));
        const QString number = w->billNumber();

        w->action(QStringLiteral("actSave"))->trigger();
        QVERIFY2(x.ui.texts().isEmpty(), qPrintable(x.ui.texts().join(u'|')));
        // A successful save shows no message, only this notice.
        QCOMPARE(x.noticeTexts(), QStringList{QStringLiteral("当前单据已经成功保存!")});
        const std::optional<BillHeader> header = LoadBillHeader(x.book(), BillKind(kind), number);
        QVERIFY(header);
        QCOMPARE(header->partnerId, sale ? x.client : x.supplier);
        QCOMPARE(header->depotId, x.depot);
        QCOMPARE(header->employeeId, x.employee);
        QCOMPARE(header->due, total);
        QCOMPARE(header->remark, QStringLiteral("新备注"));
        // The operator is the user logged in by the fixture, not the bill's employee.
        QCOMPARE(header->operatorName, QStringLiteral("店长"));
        QCOMPARE(x.lineCount(BillKind(kind), number), 1);
        const std::optional<StockFigures> figures = StockOf(x.f, x.depot, x.shirt);
        QVERIFY(figures);
        QCOMPARE(figures->amount, stock);
        QCOMPARE(figures->totalPrice, M(value.toLatin1()));
        QCOMPARE(figures->cost, M(cost.toLatin1()));
        // The save writes exactly one log row whose remark mentions the bill number.
        QVERIFY(x.book()
                    .scalar(QStringLiteral("SELECT count(*) FROM XLOG WHERE Remark LIKE ?"),
                            {QStringLiteral("%") + number + "%"})
                    .toInt() == 1);

        // The window stays open on the next bill of the kind, partner, depot and employee kept.
        QVERIFY(w->isVisible());
        // After saving, the window starts the next bill of the same mode. The number gets the same
        // two-letter prefix, the lines, amounts and remark are cleared, and the partner and depot
        // are kept.
        QCOMPARE(w->mode(), mode);
        QVERIFY(w->billNumber() != number);
        QCOMPARE(w->billNumber().left(2), number.left(2));
        QCOMPARE(w->grid()->model()->rowCount(), 0);
        QCOMPARE(w->dueBox()->money(), Money());
        QVERIFY(w->remarkEdit()->text().isEmpty());
        QCOMPARE(w->partnerEdit()->text(), sale ? QStringLiteral("李四") : QStringLiteral("华南供应商"));
        QCOMPARE(w->depotBox()->currentText(), QStringLiteral("主仓库"));
        QVERIFY(!shown(*w, "actDelProd"));
        QVERIFY(!enabled(*w, "actSave"));
    }

    // A saved bill saved again without a change leaves the quantities in stock as they were, and the
    // window closes; a failing save shows why and keeps everything.
    void editingWithoutChanges_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<int>("kind");
        QTest::newRow("采购") << false << int(BillKind::Purchase);
        QTest::newRow("采购退货") << false << int(BillKind::PurchaseReturn);
        QTest::newRow("销售") << true << int(BillKind::Sale);
        QTest::newRow("客户退货") << true << int(BillKind::CustomerReturn);
    }

    void editingWithoutChanges()
    {
        QFETCH(bool, sale);
        QFETCH(int, kind);
        BillFixture x;
        QVERIFY(x.ok());
        // The purchase puts 10 shirts and 20 loaves in stock, so every kind of bill below has
        // stock to move.
        x.saved(BillKind::Purchase, {Line(x.shirt, 10, M("5")), Line(x.bread, 20, M("3"))});
        const QString number = x.saved(BillKind(kind), {Line(x.shirt, 3, M("8")), Line(x.bread, 2, M("4"))});
        const std::optional<StockFigures> shirt = StockOf(x.f, x.depot, x.shirt);
        const std::optional<StockFigures> bread = StockOf(x.f, x.depot, x.bread);
        const bool isReturn = kind == int(BillKind::PurchaseReturn) || kind == int(BillKind::CustomerReturn);
        // Returns are opened in mode 4 and other kinds in mode 2, each with its saved number as
        // the source.
        auto w = x.openWindow(sale, isReturn ? 4 : 2, number);

        // A failing statement: the message, and the bill, its lines and the stock stay as they were.
        const QStringList before = BookSnapshot(x.book());
        // The first INSERT into the kind's line table is made to fail. The save then reports an
        // error captioned 错误 and starting with 单据没有保存：, and the window keeps its two lines.
        FailNthStatement(x.book(), billKindInfo(BillKind(kind)).lineTable, QStringLiteral("INSERT"), 1);
        QVERIFY(!w->save());
        QCOMPARE(x.ui.shown.size(), 1);
        QCOMPARE(x.ui.shown.last().caption, QStringLiteral("错误"));
        QVERIFY2(x.ui.lastText().startsWith(QStringLiteral("单据没有保存：")), qPrintable(x.ui.lastText()));
        QVERIFY(w->isVisible());
        QCOMPARE(w->grid()->model()->rowCount(), 2);
        // Failing is stopped before the second snapshot. Rows whose text starts with test_fault
        // are dropped before comparing, and the rest of the book must match the state before the
        // failed save.
        StopFailing(x.book());
        QStringList after = BookSnapshot(x.book());
        after.removeIf([](const QString &row) { return row.startsWith(QLatin1String("test_fault")); });
        QCOMPARE(after, before);

        x.ui.shown.clear();
        // An unchanged bill saved again shows the edit notice and closes with Accepted. The stock
        // amounts and the two lines come out as they were before.
        QVERIFY(w->save());
        QVERIFY(x.ui.shown.isEmpty());
        QCOMPARE(x.noticeTexts(), QStringList{QStringLiteral("当前单据成功修改并保存!")});
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(StockOf(x.f, x.depot, x.shirt)->amount, shirt->amount);
        QCOMPARE(StockOf(x.f, x.depot, x.bread)->amount, bread->amount);
        QCOMPARE(x.lineCount(BillKind(kind), number), 2);
    }

    // An audited bill opens locked: "已审核", no line actions, no in-place editing, and saving closes the
    // window without writing. Un-auditing unlocks it at once; auditing locks it again.
    void auditedBillAndTheAuditLink()
    {
        BillFixture x;
        QVERIFY(x.ok());
        const QString number = x.saved(BillKind::Sale, {Line(x.shirt, 1, M("9"))}, true);
        auto w = x.open<TFSale>(2, number);
        QVERIFY(w->isLocked());
        QCOMPARE(w->auditLink()->text(), QStringLiteral("已审核"));
        QVERIFY(w->auditLink()->isVisible());
        // Auditing in saved() ran today as 店长, so the check operator and the date, written as
        // yyyy-MM-dd, show those.
        QCOMPARE(w->checkOperator(), QStringLiteral("店长"));
        QCOMPARE(w->checkDate(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        for (const char *name : {"actAddProd", "actEditProd", "actDelProd"})
            QVERIFY2(!enabled(*w, name), name);
        QVERIFY(shown(*w, "actPrint") && enabled(*w, "actPrint"));
        // The price cell of the first line is read back to prove it is not editable while the bill
        // is locked and becomes editable once unlocked.
        const QModelIndex price =
            w->grid()->model()->index(0, w->grid()->model()->columnOfField(QStringLiteral("Price")));
        QVERIFY(!(price.flags() & Qt::ItemIsEditable));
        // A double click shows the line read-only and changes nothing.
        x.ui.answerDialog([](QDialog &) { return int(QDialog::Rejected); });
        w->editLine();
        QCOMPARE(x.ui.dialogTitles(), QStringList{QStringLiteral("销售商品信息")});

        // Un-audit: the question, then unlocked at once.
        x.ui.answer(true);
        QTest::mouseClick(w->auditLink(), Qt::LeftButton);
        QCOMPARE(x.ui.lastText(),
                 QStringLiteral("真的要取消审核吗？取消审核后的单据可以进行删除,修改等操作."));
        QCOMPARE(x.ui.shown.last().kind, QStringLiteral("okcancel"));
        QVERIFY(!w->isLocked());
        QCOMPARE(w->auditLink()->text(), QStringLiteral("未审核"));
        QVERIFY(!x.isAudited(BillKind::Sale, number));
        for (const char *name : {"actAddProd", "actEditProd", "actDelProd"})
            QVERIFY2(enabled(*w, name), name);
        QVERIFY(price.flags() & Qt::ItemIsEditable);

        // Cancel leaves it; OK audits and locks again.
        x.ui.answer(false);
        QTest::mouseClick(w->auditLink(), Qt::LeftButton);
        QVERIFY(!w->isLocked());
        x.ui.answer(true);
        QTest::mouseClick(w->auditLink(), Qt::LeftButton);
        QCOMPARE(x.ui.lastText(), QStringLiteral("真的要进行审核吗,审核后的单据不能进行删除,修改等操作？"));
        QVERIFY(w->isLocked());
        QVERIFY(x.isAudited(BillKind::Sale, number));
        QCOMPARE(w->auditLink()->text(), QStringLiteral("已审核"));

        const QStringList before = BookSnapshot(x.book());
        // Saving a locked bill closes the window without writing anything or showing a notice, as
        // the unchanged snapshot shows.
        w->action(QStringLiteral("actSave"))->trigger();
        QVERIFY(!w->isVisible());
        QCOMPARE(BookSnapshot(x.book()), before);
        QVERIFY(x.noticeTexts().isEmpty());
        QVERIFY(x.ui.failures.isEmpty());
    }

    // A customer return made from a sale asks what becomes of the sale.
    void returnedSaleQuestion_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("confirmDelete");
        QTest::addColumn<bool>("returnSaved");
        QTest::addColumn<bool>("saleKept");
        QTest::addColumn<bool>("saleAudited");
        // 是 leads to a second question about deleting; its answer decides whether the sale goes. 否
        // keeps the sale and audits it. 取消 saves nothing at all.
        QTest::newRow("是, 确定: the sale goes") << int(Answer::Yes) << true << true << false << false;
        QTest::newRow("是, 取消: the sale stays") << int(Answer::Yes) << false << true << true << false;
        QTest::newRow("否: the sale is audited") << int(Answer::No) << false << true << true << true;
        QTest::newRow("取消: nothing saved") << int(Answer::Cancel) << false << false << true << false;
    }

    void returnedSaleQuestion()
    {
        QFETCH(int, answer);
        QFETCH(bool, confirmDelete);
        QFETCH(bool, returnSaved);
        QFETCH(bool, saleKept);
        QFETCH(bool, saleAudited);
        BillFixture x;
        QVERIFY(x.ok());
        x.saved(BillKind::Purchase, {Line(x.shirt, 10, M("5"))});
        const QString sale = x.saved(BillKind::Sale, {Line(x.shirt, 4, M("9"))});
        // After selling 4 of the 10 purchased shirts, 6 are in stock; the final amount is worked
        // out from this figure.
        QCOMPARE(StockOf(x.f, x.depot, x.shirt)->amount, 6.0);
        auto w = x.open<TFSale>(21, sale);
        const QString number = w->billNumber();
        // Answers are queued in the order they are asked: the three-way question first, then, only
        // for 是, the delete confirmation.
        x.ui.answer(answer);
        if (answer == int(Answer::Yes))
            x.ui.answer(confirmDelete);

        QCOMPARE(w->save(), returnSaved);
        const ScriptedInteraction::Shown &question = x.ui.shown.first();
        QCOMPARE(question.kind, QStringLiteral("yesnocancel"));
        QCOMPARE(
            question.text,
            QStringLiteral("选择 \" 是 \" 则删除原有的进货单据\r\n\r\n选择 \" 否 \" 则原有进货单据加入已审核"
                           "\r\n\r\n选择 \"取消\" 则取消当前操作"));
        QCOMPARE(question.caption, Prompt);
        QCOMPARE(question.icon, MsgIcon::Question);
        // The three-way question defaults to 否.
        QVERIFY(question.defaultNo);
        if (answer == int(Answer::Yes))
            QCOMPARE(x.ui.shown.at(1).text, QStringLiteral("真的要进行删除操作吗，此操作不可恢复！"));
        // No queued answer is left, so a second question appears only for 是.
        QVERIFY(!x.ui.answersLeft());
        QCOMPARE(x.headerExists(BillKind::CustomerReturn, number), returnSaved);
        QCOMPARE(x.headerExists(BillKind::Sale, sale), saleKept);
        if (saleKept)
            QCOMPARE(x.isAudited(BillKind::Sale, sale), saleAudited);
        // The sale's 4 go back when it is deleted, and the return's 4 come in when it is saved.
        const double expected = 6 + (saleKept ? 0 : 4) + (returnSaved ? 4 : 0);
        QCOMPARE(StockOf(x.f, x.depot, x.shirt)->amount, expected);
        QVERIFY(w->isVisible());
        if (!returnSaved) {
            QCOMPARE(w->billNumber(), number);
            QCOMPARE(w->grid()->model()->rowCount(), 1);
        } else {
            // After the return is saved, the window no longer counts as a return of a sale, so a
            // later save does not ask again.
            QVERIFY(!w->isReturnOfSale()); // asked once
        }
    }

    // 退出(&C) on a new bill with lines asks whether to save it, in both windows. A save refused there
    // keeps the window open; a bill without lines and a saved bill close at once.
    void closingQuestion_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("partnerEmpty");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<bool>("saved");
        for (bool sale : {false, true}) {
            const char *w = sale ? "销售" : "进货";
            QTest::addRow("%s 是", w) << sale << int(Answer::Yes) << false << true << true;
            // With the partner cleared, a 是 answer tries to save, gets refused with one warning,
            // and the window stays open with nothing saved.
            QTest::addRow("%s 是, refused", w) << sale << int(Answer::Yes) << true << false << false;
            QTest::addRow("%s 否", w) << sale << int(Answer::No) << false << true << false;
            QTest::addRow("%s 取消", w) << sale << int(Answer::Cancel) << false << false << false;
        }
    }

    void closingQuestion()
    {
        QFETCH(bool, sale);
        QFETCH(int, answer);
        QFETCH(bool, partnerEmpty);
        QFETCH(bool, closes);
        QFETCH(bool, saved);
        BillFixture x;
        QVERIFY(x.ok());
        auto w = x.openWindow(sale, 1);
        x.pickNext(*w, {Line(x.bread, 2, M("3"))});
        w->action(QStringLiteral("actAddProd"))->trigger();
        if (partnerEmpty)
            w->partnerEdit()->clear();
        const QString number = w->billNumber();
        x.ui.answer(answer);
        w->action(QStringLiteral("actExit"))->trigger();
        // Index 1, because the picker opened by actAddProd is recorded first; the question has no
        // caption.
        QCOMPARE(x.ui.shown.at(1).kind, QStringLiteral("yesnocancel"));
        QCOMPARE(x.ui.shown.at(1).text, QStringLiteral("当前单据没有保存是否要保存？"));
        QCOMPARE(x.ui.shown.at(1).caption, QString());
        QCOMPARE(!w->isVisible(), closes);
        QCOMPARE(x.headerExists(sale ? BillKind::Sale : BillKind::Purchase, number), saved);
        if (partnerEmpty)
            QCOMPARE(warnings(x.ui).size(), 1);
        // A window that stays open keeps its one line.
        if (!closes)
            QCOMPARE(w->grid()->model()->rowCount(), 1);

        // Without lines, and on a saved bill, the window closes without a question.
        auto empty = x.openWindow(sale, 1);
        // The count is taken here; neither the empty bill nor the saved bill below may add an
        // entry.
        const qsizetype shownBefore = x.ui.shown.size();
        empty->action(QStringLiteral("actExit"))->trigger();
        QVERIFY(!empty->isVisible());
        QCOMPARE(x.ui.shown.size(), shownBefore);
        auto savedBill = x.openWindow(
            sale, 2, x.saved(sale ? BillKind::Sale : BillKind::Purchase, {Line(x.bread, 1, M("3"))}));
        savedBill->action(QStringLiteral("actExit"))->trigger();
        QVERIFY(!savedBill->isVisible());
        QCOMPARE(x.ui.shown.size(), shownBefore);
    }

    // Price and amount are edited in the grid: the line's total is the single-precision price times
    // the amount, written with the line at once, and the amounts follow.
    void inGridEdit()
    {
        BillFixture x;
        QVERIFY(x.ok());
        auto w = x.open<TFStock>(1);
        // The shirt line starts as 1 at 1.10 and the bread line as 2 at 3, so the bread line
        // contributes 6 to the due amount.
        x.pickNext(*w, {Line(x.shirt, 1, M("1.1")), Line(x.bread, 2, M("3"))});
        w->action(QStringLiteral("actAddProd"))->trigger();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTableView *table = w->grid()->tableView();
        const int row = rowOf(*w, x.shirt);
        const int amountColumn = w->grid()->model()->columnOfField(QStringLiteral("Amount"));
        table->setFocus();
        // F2 on the amount cell opens an editor that takes the focus, as the check below shows.
        table->setCurrentIndex(w->grid()->model()->index(row, amountColumn));
        QTest::keyClick(table, Qt::Key_F2);
        QWidget *editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table);
        // Ctrl+A selects the old text so the typed value replaces it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("123456.7"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents(); // the view commits an edit on Enter from its event loop

        const QList<BillLine> lines = ReadWorkingLines(x.book(), w->billNumber());
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[0].amount, 123456.7);
        // Worked number: the single-precision 1.1 is 1.10000002…, and times 123456.7 that gives
        // 135802.37294…, kept as 135802.3729. The due amount adds the bread line's 6: 135808.3729.
        QCOMPARE(lines[0].totalPrice, M("135802.3729"));
        QCOMPARE(w->grid()->model()->value(row, QStringLiteral("TotalPrice")).toDouble(), 135802.3729);
        QCOMPARE(w->dueBox()->money(), M("135808.3729"));
        QCOMPARE(w->paymentBox()->money(), M("135808.3729"));

        // Typing starts an edit too; the price column is written the same way.
        const int priceColumn = w->grid()->model()->columnOfField(QStringLiteral("Price"));
        table->setCurrentIndex(w->grid()->model()->index(rowOf(*w, x.bread), priceColumn));
        // A key typed on the cell opens the editor. The text is then selected and typed again, so
        // the editor holds exactly "4".
        QTest::keyClicks(table, QStringLiteral("4"));
        editor = QApplication::focusWidget();
        QVERIFY(editor && editor != table);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, QStringLiteral("4"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The bread line is now 2 × 4 = 8, so the due amount becomes 135802.3729 + 8 =
        // 135810.3729.
        QCOMPARE(ReadWorkingLines(x.book(), w->billNumber())[1].totalPrice, M("8"));
        QCOMPARE(w->dueBox()->money(), M("135810.3729"));
        QVERIFY(x.ui.texts().isEmpty());
    }

    // Deleting the selected lines goes at once; the last one gone hides edit, delete and print and
    // disables save, and adding one brings them back.
    void deletingLines()
    {
        BillFixture x;
        QVERIFY(x.ok());
        auto w = x.open<TFSale>(1);
        x.pickNext(*w, {Line(x.shirt, 1, M("9")), Line(x.bread, 2, M("3"))});
        w->action(QStringLiteral("actAddProd"))->trigger();
        // Worked number: 9 + 2 × 3 = 15.
        QCOMPARE(w->dueBox()->money(), M("15"));
        w->grid()->tableView()->selectAll();
        w->action(QStringLiteral("actDelProd"))->trigger();
        QVERIFY(x.ui.texts().isEmpty()); // no question
        QCOMPARE(CountWorkingLines(x.book(), w->billNumber()), 0);
        QCOMPARE(w->dueBox()->money(), Money());
        for (const char *name : {"actEditProd", "actDelProd", "actPrint"})
            QVERIFY2(!shown(*w, name) && !w->button(QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(!enabled(*w, "actSave"));
        QVERIFY(!w->button(QStringLiteral("actSave"))->isEnabled());

        x.pickNext(*w, {Line(x.bread, 1, M("3"))});
        w->action(QStringLiteral("actAddProd"))->trigger();
        for (const char *name : {"actEditProd", "actDelProd", "actPrint"})
            QVERIFY2(shown(*w, name) && w->button(QString::fromLatin1(name))->isVisible(), name);
        QVERIFY(enabled(*w, "actSave"));
        QCOMPARE(w->dueBox()->money(), M("3"));
    }

    // The purchase window wants a depot before it opens the picker.
    void addingNeedsADepot()
    {
        BillFixture x;
        QVERIFY(x.ok());
        auto w = x.open<TFStock>(1);
        w->depotBox()->setCurrentIndex(-1);
        w->action(QStringLiteral("actAddProd"))->trigger();
        // Without a depot, adding shows one information message and opens no picker.
        QCOMPARE(x.ui.shown.size(), 1);
        QCOMPARE(x.ui.lastText(), QStringLiteral("当前没有选中仓库，请先选择一个仓库。"));
        QCOMPARE(x.ui.shown.last().icon, MsgIcon::Information);
        QCOMPARE(x.ui.shown.last().caption, Prompt);
        QVERIFY(x.ui.dialogTitles().isEmpty());
    }

    // Two bills saved in the same second get numbers one apart.
    void twoBillsInTheSameSecond()
    {
        BillFixture x;
        QVERIFY(x.ok());
        // The fixed clock makes the number predictable: JH followed by yyMMddhhmmss.
        const QDateTime fixed(QDate(2026, 5, 1), QTime(10, 20, 59));
        auto w = std::make_unique<TFStock>(x.f.session(), x.ui);
        w->setClock([fixed] { return fixed; });
        w->setMode(1);
        w->show();
        QCOMPARE(w->billNumber(), QStringLiteral("JH260501102059"));
        // Each save in the same second moves the digits up by one, from 102059 to 102060, rather
        // than rolling over into a new minute.
        for (const char *expected : {"JH260501102060", "JH260501102061"}) {
            x.pickNext(*w, {Line(x.bread, 1, M("3"))});
            w->action(QStringLiteral("actAddProd"))->trigger();
            QVERIFY(w->save());
            QCOMPARE(w->billNumber(), QString::fromLatin1(expected));
        }
        QVERIFY(x.headerExists(BillKind::Purchase, QStringLiteral("JH260501102059")));
        QVERIFY(x.headerExists(BillKind::Purchase, QStringLiteral("JH260501102060")));
    }

    // 打印单据(&P) and 设置打印 hand the bill's template its header record and its working lines.
    void printHeaderRecord_data()
    {
        QTest::addColumn<bool>("sale");
        QTest::newRow("进货") << false;
        QTest::newRow("销售") << true;
    }

    void printHeaderRecord()
    {
        QFETCH(bool, sale);
        BillFixture x;
        QVERIFY(x.ok());
        x.f.copyShippedTemplates();
        const BillKind kind = sale ? BillKind::Sale : BillKind::Purchase;
        // The print amounts follow from the lines: 2 × 1005 + 1 × 0 = 2010, which appears as
        // Payment and, in words, as Money.
        const QString number = x.saved(kind, {Line(x.shirt, 2, M("1005")), Line(x.bread, 1, M("0"))}, true);
        auto w = x.openWindow(sale, 2, number);
        QStringList designed;
        std::shared_ptr<const ReportDataSet> header;
        std::shared_ptr<const ReportDataSet> lines;
        QStringList headerAliases;
        PrintRunner runner;
        // The runner's designer hook captures the header data set dbt, its aliases and the line
        // data set dbs instead of opening a designer.
        runner.openDesigner = [&](Interaction &, const QString &path, const ReportDataSets *data, QWidget *) {
            designed << QFileInfo(path).fileName();
            header = data->find(QStringLiteral("dbt"))->sharedData();
            headerAliases = data->find(QStringLiteral("dbt"))->aliasLines();
            lines = data->find(QStringLiteral("dbs"))->sharedData();
        };
        w->setPrintRunner(runner);
        w->action(QStringLiteral("actSetPrint"))->trigger();
        QCOMPARE(designed, QStringList{sale ? QStringLiteral("sale.fr3") : QStringLiteral("stock.fr3")});
        QVERIFY(header && lines);
        QCOMPARE(header->rowCount(), 1);
        const auto field = [&header](const char *name) {
            return header->value(0, header->fieldIndex(QString::fromLatin1(name)));
        };
        QCOMPARE(field("ID").toString(), number);
        QCOMPARE(field("Provide").toString(), sale ? QStringLiteral("李四") : QStringLiteral("华南供应商"));
        QCOMPARE(field("Depot").toString(), QStringLiteral("主仓库"));
        QCOMPARE(field("Employee").toString(), QStringLiteral("店长")); // the operator
        QCOMPARE(field("Operator").toString(), QStringLiteral("张三")); // the employee
        QCOMPARE(field("StockBillID").toString(), QStringLiteral("EXT-1"));
        QCOMPARE(field("Remark").toString(), QStringLiteral("原备注"));
        QCOMPARE(field("IsCheck").toBool(), true);
        QCOMPARE(field("CheckOperator").toString(), QStringLiteral("店长"));
        QCOMPARE(field("Payment").toString(), QStringLiteral("2010"));
        QCOMPARE(field("Money").toString(), AmountInWords(2010));
        QCOMPARE(field("Money").toString(), QStringLiteral("贰仟零壹拾元整"));
        // Address is present and not null only in the sale's header record, which carries the
        // client's contact fields.
        QCOMPARE(field("Address").isValid() && !field("Address").isNull(), sale);
        if (sale) {
            QCOMPARE(field("Address").toString(), QStringLiteral("北京路1号"));
            QCOMPARE(field("Comp").toString(), QStringLiteral("李记商行"));
            QVERIFY(headerAliases.contains(QStringLiteral("Provide=客户")));
        } else {
            QVERIFY(headerAliases.contains(QStringLiteral("Provide=供应商")));
        }
        QCOMPARE(lines->rowCount(), 2);

        // The preview runs through the interaction with the same data.
        QString printed;
        // The preview dialog is identified by its class; its title shows that the print path
        // reached the interaction.
        x.ui.answerDialog([&printed](QDialog &dialog) {
            if (auto *preview = qobject_cast<TFReportPreview *>(&dialog))
                printed = preview->windowTitle();
            return 0;
        });
        w->action(QStringLiteral("actPrint"))->trigger();
        QVERIFY(!printed.isEmpty());
        QVERIFY2(x.ui.texts().isEmpty(), qPrintable(x.ui.texts().join(u'|')));
    }

    // A bill entered without the mouse: Enter moves through the header in reading order, the line
    // actions and save have their accelerators, Esc asks before closing.
    void keyboardOnly()
    {
        BillFixture x;
        QVERIFY(x.ok());
        auto w = x.open<TFStock>(1);
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->partnerEdit()->setFocus();
        // Return moves focus to the next field in this order, except from the partner button,
        // where Tab is used.
        const QList<QWidget *> order{w->partnerButton(), w->depotBox(),   w->dateEdit(),
                                     w->dueBox(),        w->paymentBox(), w->employeeBox(),
                                     w->externalEdit(),  w->remarkEdit()};
        for (QWidget *next : order) {
            QWidget *from = QApplication::focusWidget();
            if (from == w->partnerButton())
                QTest::keyClick(from, Qt::Key_Tab);
            else
                QTest::keyClick(from, Qt::Key_Return);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        QTest::keyClicks(w->remarkEdit(), QStringLiteral("keyboard"));
        QTest::keyClick(w->remarkEdit(), Qt::Key_Return);
        // Return in the remark leaves the header and moves focus to the grid.
        QCOMPARE(QApplication::focusWidget(), w->grid()->tableView());

        x.pickNext(*w, {Line(x.bread, 1, M("3"))});
        // A button's accelerator clicks it the way a mouse does, a moment later.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(x.ui.dialogTitles().size(), 1);
        QCOMPARE(w->grid()->model()->rowCount(), 1);
        // The line editor of the current line.
        x.ui.answerDialog([](QDialog &) { return int(QDialog::Rejected); });
        // Alt+E opens the line editor for the current line, counted as the second dialog.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
        QTRY_COMPARE(x.ui.dialogTitles().size(), 2);

        const QString number = w->billNumber();
        // Alt+S saves the bill, with the remark typed above.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(x.headerExists(BillKind::Purchase, number));
        QCOMPARE(LoadBillHeader(x.book(), BillKind::Purchase, number)->remark, QStringLiteral("keyboard"));

        x.pickNext(*w, {Line(x.bread, 1, M("3"))});
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_O, Qt::AltModifier);
        QTRY_COMPARE(w->grid()->model()->rowCount(), 1);
        // Esc asks the closing question: 取消 keeps the window, and 否 then closes it without saving.
        x.ui.answer(int(Answer::Cancel));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        QCOMPARE(x.ui.lastText(), QStringLiteral("当前单据没有保存是否要保存？"));
        x.ui.answer(int(Answer::No));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!w->isVisible());
        QVERIFY(x.ui.failures.isEmpty());
    }

    // A bill of 20 lines as the user sees it, kept as a picture to look at.
    void pictureOfABill()
    {
        BillFixture x;
        QVERIFY(x.ok());
        QList<BillLine> lines;
        for (int i = 0; i < 20; ++i) {
            // Twenty products with codes P001 to P020 and amounts 1 to 20, all at 12.5, fill the
            // grid beyond a few rows.
            const QString product =
                x.f.addProduct(QStringLiteral("商品%1号 纯棉圆领T恤").arg(i + 1),
                               QStringLiteral("P%1").arg(i + 1, 3, 10, QLatin1Char('0')), 10 + i);
            lines << Line(x.f.addVariant(product, QStringLiteral("XL"), QStringLiteral("藏青")), i + 1,
                          M("12.5"));
        }
        auto w = x.open<TFSale>(2, x.saved(BillKind::Sale, lines));
        QCOMPARE(w->grid()->model()->rowCount(), 20);
        const QImage picture = w->grab().toImage();
        QVERIFY(!picture.isNull());
        // Both pictures go to the temp folder, and their paths are logged with qInfo.
        const QString file = QDir::temp().filePath(QStringLiteral("quorlin_sale_bill.png"));
        QVERIFY(picture.save(file));
        qInfo("picture of the bill: %s (%dx%d)", qPrintable(file), picture.width(), picture.height());

        // A new purchase return with its supplier and three lines.
        auto purchase = x.open<TFStock>(3);
        // The first three lines are reused in a new purchase return opened in mode 3.
        x.pickNext(*purchase, lines.mid(0, 3));
        purchase->action(QStringLiteral("actAddProd"))->trigger();
        const QString newFile = QDir::temp().filePath(QStringLiteral("quorlin_purchase_return.png"));
        QVERIFY(purchase->grab().save(newFile));
        qInfo("picture of a new purchase return: %s", qPrintable(newFile));
    }
};

// QTEST_MAIN supplies main() for the class, and the moc include is needed because the Q_OBJECT
// class is declared inside this .cpp.
QTEST_MAIN(TestBillWindows)
#include "tst_bill_windows.moc"
