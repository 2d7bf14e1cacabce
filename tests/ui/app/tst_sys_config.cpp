/*
 * Exercises the system-settings dialog TFSysConfig offscreen against a BookFixture, with
 * ScriptedInteraction recording messages and supplying yes/no answers. The general page shows the
 * session's settings. Changes to the decimal combos go into the session at once and emit
 * decimalsChanged, while only the OK button writes the four settings to SysConfig in the login
 * database. The four grid pages (captions, hidden, page names, search) are built from VIEWNAME and
 * VIEWCFG in the book and grouped by page name, and every cell edit is expected to reach its row
 * immediately. Helpers in the anonymous namespace seed view rows and read the grouped models back
 * by row id.
 */
#include "app/settings_store.h"
#include "app/sys_config_dialog.h"
#include "book_fixture.h"
#include "scripted_interaction.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTreeView>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Counts SysConfig rows; used to show that Cancel inserts nothing and that confirming over
// existing rows does not add more.
int configRows(Connection &login)
{
    return login.scalar(QStringLiteral("SELECT count(*) FROM SysConfig")).toInt();
}

// Stored text of the SysConfig row with this Name, compared against what the dialog wrote.
QString stored(Connection &login, const char *key)
{
    return login
        .scalar(QStringLiteral("SELECT Content FROM SysConfig WHERE Name = ?"), {QString::fromLatin1(key)})
        .toString();
}

// Row ids returned by fillViews, so a test can find a grid row through the id kept in
// TFSysConfig::RowIdRole.
struct Views
{
    // productPage is a VIEWNAME id; the other four are VIEWCFG ids.
    int productName, productPrice, clientName, clientPhone, productPage;
};

// Replaces all view configuration with two pages, PRODUCT and CLIENT, each holding two fields with
// ViewTaxis 0 and 1. Only the product price gets IsSeachView 1, and the search-page test expects
// it to be absent from its group.
Views fillViews(Connection &book)
{
    // Both tables are emptied first so the ids and group counts depend only on the rows inserted
    // here.
    book.exec(QStringLiteral("DELETE FROM VIEWCFG"));
    book.exec(QStringLiteral("DELETE FROM VIEWNAME"));
    // Inserts one VIEWNAME row with the same text as NewName and DefaultName, and returns the new
    // key.
    auto page = [&](const char *key, const char *name) {
        return book
            .insertReturningKey(
                QStringLiteral("INSERT INTO VIEWNAME(Name, NewName, DefaultName) VALUES(?,?,?)"),
                {QString::fromLatin1(key), QString::fromUtf8(name), QString::fromUtf8(name)})
            .toInt();
    };
    // Inserts one VIEWCFG row whose OldFieldName is F plus the taxis (taxis 1 gives F1);
    // IsHideDisplay is always 0 and the display name starts equal to the default.
    auto field = [&](const char *key, const char *name, int taxis, int seachView) {
        return book
            .insertReturningKey(
                QStringLiteral(
                    "INSERT INTO VIEWCFG(TableName, OldFieldName, DisplayName, DefaultDisplayName, "
                    "ViewTaxis, IsHideDisplay, IsSeachView) VALUES(?,?,?,?,?,0,?)"),
                {QString::fromLatin1(key), QStringLiteral("F%1").arg(taxis), QString::fromUtf8(name),
                 QString::fromUtf8(name), taxis, seachView})
            .toInt();
    };
    Views v;
    v.productPage = page("PRODUCT", "商品");
    // The CLIENT page id is not kept; tests reach that page only through its group caption.
    page("CLIENT", "客户");
    v.productName = field("PRODUCT", "商品名称", 0, 0);
    v.productPrice = field("PRODUCT", "单价", 1, 1);
    v.clientName = field("CLIENT", "客户名称", 0, 0);
    v.clientPhone = field("CLIENT", "电话", 1, 0);
    return v;
}

// The child rows of a grouped page: group caption -> the texts of column `column`.
QMap<QString, QStringList> groups(QStandardItemModel *m, int column)
{
    QMap<QString, QStringList> out;
    // Top-level items are the groups and their children are the field rows. Because the result is
    // a QMap keyed by caption, comparing it does not depend on where each group sits in the model.
    for (int g = 0; g < m->rowCount(); ++g) {
        QStandardItem *group = m->item(g);
        QStringList rows;
        for (int r = 0; r < group->rowCount(); ++r)
            rows << group->child(r, column)->text();
        out.insert(group->text(), rows);
    }
    return out;
}

// Searches every group for the child whose column-0 item holds id in RowIdRole and returns that
// row's cell in column, or null when no group holds the id.
QStandardItem *childOf(QStandardItemModel *m, int id, int column)
{
    for (int g = 0; g < m->rowCount(); ++g) {
        QStandardItem *group = m->item(g);
        for (int r = 0; r < group->rowCount(); ++r) {
            if (group->child(r, 0)->data(TFSysConfig::RowIdRole).toInt() == id)
                return group->child(r, column);
        }
    }
    return nullptr;
}

} // namespace

class TestSysConfig : public QObject
{
    Q_OBJECT

private slots:
    void showsTheSessionsSettingsWithoutChangingThem()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        // By the checks below, the four values are money decimals 3, quantity decimals 5,
        // checkProdName off and checkUpdate on.
        f.session().settings = SettingsValues{3, 5, false, true};
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        // The spy is attached before show() so any signal emitted while the dialog loads would be
        // counted; none is expected.
        QSignalSpy changed(&dlg, &TFSysConfig::decimalsChanged);
        dlg.show();
        QCOMPARE(dlg.windowTitle(), QStringLiteral("系统设置"));
        QStringList pages;
        for (int i = 0; i < dlg.pages()->count(); ++i)
            pages << dlg.pages()->tabText(i);
        QCOMPARE(pages, QStringList({QStringLiteral("系统设置"), QStringLiteral("自定义字段"),
                                     QStringLiteral("隐藏字段"), QStringLiteral("页面名"),
                                     QStringLiteral("查询设置")}));
        QCOMPARE(dlg.findChild<QGroupBox *>(QStringLiteral("gbGeneral"))->title(),
                 QStringLiteral(" 常规设置 "));
        // Nine entries for 0 to 8 decimals, so the combo index equals the number of places.
        QCOMPARE(dlg.moneyDecimals()->count(), 9);
        QCOMPARE(dlg.moneyDecimals()->itemText(8), QStringLiteral("8"));
        QCOMPARE(dlg.moneyDecimals()->currentIndex(), 3);
        QCOMPARE(dlg.quantityDecimals()->currentIndex(), 5);
        QVERIFY(!dlg.checkProdName()->isChecked());
        QVERIFY(dlg.checkUpdate()->isChecked());
        QCOMPARE(changed.count(), 0);
        QCOMPARE(f.session().settings.hnum, 3);
        // Three money decimals give the sample ￥12,345.679; with 0 the next test expects the
        // rounded ￥12,346.
        QVERIFY(dlg.findChild<QLabel *>(QStringLiteral("lblSample"))
                    ->text()
                    .contains(QStringLiteral("￥12,345.679")));
    }

    void decimalsTakeEffectAtOnceAndCancelStoresNothing()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // Counted before the dialog opens, to prove that Cancel adds no SysConfig rows.
        const int before = configRows(f.login());
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        QSignalSpy changed(&dlg, &TFSysConfig::decimalsChanged);
        dlg.show();
        // Picking a new entry puts hnum straight into the session and emits decimalsChanged once
        // per change.
        dlg.moneyDecimals()->setCurrentIndex(0);
        QCOMPARE(f.session().settings.hnum, 0);
        QCOMPARE(changed.count(), 1);
        QVERIFY(dlg.findChild<QLabel *>(QStringLiteral("lblSample"))
                    ->text()
                    .contains(QStringLiteral("￥12,346")));
        dlg.quantityDecimals()->setCurrentIndex(4);
        QCOMPARE(f.session().settings.pnum, 4);
        QCOMPARE(changed.count(), 2);
        // Ticks take effect only with 确认.
        dlg.checkProdName()->setChecked(false);
        // Cancel keeps the two decimal changes in the session for this run, drops the unticked
        // checkProdName and stores nothing.
        dlg.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(f.session().settings.hnum, 0); // for the rest of this run
        QCOMPARE(f.session().settings.pnum, 4);
        QVERIFY(f.session().settings.checkProdName);
        QCOMPARE(configRows(f.login()), before);
        // The next start reads what is stored.
        LoadSettings(f.session());
        // Reading SysConfig again restores the stored money decimals, 2 here, replacing the 0
        // chosen in the dialog.
        QCOMPARE(f.session().settings.hnum, 2);
        QVERIFY(ui.shown.isEmpty());
    }

    void confirmStoresAllFourSettings_data()
    {
        // Runs the confirm path once with SysConfig empty and once with all four rows already
        // written.
        QTest::addColumn<bool>("rowsBefore");
        QTest::newRow("no rows yet: inserted") << false;
        QTest::newRow("rows there: updated, not doubled") << true;
    }
    void confirmStoresAllFourSettings()
    {
        QFETCH(bool, rowsBefore);
        BookFixture f;
        QVERIFY(f.ok());
        // All rows are cleared so the first case starts empty and the second holds exactly the
        // four seeded rows.
        f.login().exec(QStringLiteral("DELETE FROM SysConfig"));
        if (rowsBefore) {
            WriteIntSetting(f.login(), QStringLiteral("HNum"), 2);
            WriteIntSetting(f.login(), QStringLiteral("PNum"), 2);
            WriteBoolSetting(f.login(), QStringLiteral("CheckProdName"), true);
            WriteBoolSetting(f.login(), QStringLiteral("CheckUpdate"), true);
        }
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        dlg.show();
        // Extreme values (8 and 0 decimals, both boxes unticked) make every stored text differ
        // from the seeded one.
        dlg.moneyDecimals()->setCurrentIndex(8);
        dlg.quantityDecimals()->setCurrentIndex(0);
        dlg.checkProdName()->setChecked(false);
        dlg.checkUpdate()->setChecked(false);
        dlg.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Four rows in both cases, so existing rows are updated in place; booleans are stored as
        // the text 0 when false.
        QCOMPARE(configRows(f.login()), 4);
        QCOMPARE(stored(f.login(), "HNum"), QStringLiteral("8"));
        QCOMPARE(stored(f.login(), "PNum"), QStringLiteral("0"));
        QCOMPARE(stored(f.login(), "CheckProdName"), QStringLiteral("0"));
        QCOMPARE(stored(f.login(), "CheckUpdate"), QStringLiteral("0"));
        QVERIFY(!f.session().settings.checkProdName);
        QVERIFY(!f.session().settings.checkUpdate);
        QVERIFY(ui.shown.isEmpty());
    }

    void confirmThatCannotStoreSaysSoAndStaysOpen()
    {
        BookFixture f;
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        dlg.show();
        // Closing the login connection after the dialog has loaded makes the save on OK fail.
        f.login().close();
        dlg.findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY(ui.lastText().startsWith(QStringLiteral("系统设置保存失败。")));
        // A failed save shows one error message, keeps the dialog visible and leaves its result
        // Rejected.
        QCOMPARE(ui.shown.last().icon, MsgIcon::Error);
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    void gridPagesWorkOnAnEmptyConfiguration()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // With no view rows, every grid page must be empty and the restore button disabled;
        // expandAll and collapseAll must also run on empty models without any message.
        f.book().exec(QStringLiteral("DELETE FROM VIEWCFG"));
        f.book().exec(QStringLiteral("DELETE FROM VIEWNAME"));
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        dlg.show();
        // Each value is used both as a tab index and as a Page, so the pages from CaptionsPage to
        // SearchPage are expected to be consecutive tabs.
        for (int page = TFSysConfig::CaptionsPage; page <= TFSysConfig::SearchPage; ++page) {
            dlg.pages()->setCurrentIndex(page);
            QCOMPARE(dlg.model(TFSysConfig::Page(page))->rowCount(), 0);
        }
        QVERIFY(!dlg.findChild<QPushButton *>(QStringLiteral("btnRestoreDefault"))->isEnabled());
        dlg.expandAll();
        dlg.collapseAll();
        QVERIFY(ui.shown.isEmpty());
    }

    void gridPagesGroupByPageName()
    {
        BookFixture f;
        QVERIFY(f.ok());
        fillViews(f.book());
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        dlg.show();
        dlg.pages()->setCurrentIndex(TFSysConfig::CaptionsPage);
        QStandardItemModel *captions = dlg.model(TFSysConfig::CaptionsPage);
        QCOMPARE(captions->horizontalHeaderItem(0)->text(), QStringLiteral("序号"));
        QCOMPARE(captions->horizontalHeaderItem(1)->text(), QStringLiteral("默认名称"));
        QCOMPARE(captions->horizontalHeaderItem(2)->text(), QStringLiteral("显示名"));
        // A group caption is the page name followed by its child count in full-width parentheses,
        // e.g. 客户（2） for the two CLIENT fields; column 2 holds the display names.
        QCOMPARE(groups(captions, 2),
                 (QMap<QString, QStringList>{
                     {QStringLiteral("客户（2）"), {QStringLiteral("客户名称"), QStringLiteral("电话")}},
                     {QStringLiteral("商品（2）"), {QStringLiteral("商品名称"), QStringLiteral("单价")}}}));
        // 客户 comes first although PRODUCT was inserted first, so groups follow caption order
        // rather than insertion order.
        QCOMPARE(captions->item(0)->text(), QStringLiteral("客户（2）")); // keys in order
        // Groups are expected to start expanded.
        QVERIFY(dlg.grid(TFSysConfig::CaptionsPage)->isExpanded(captions->index(0, 0)));

        dlg.pages()->setCurrentIndex(TFSysConfig::SearchPage);
        QCOMPARE(dlg.model(TFSysConfig::SearchPage)->horizontalHeaderItem(2)->text(),
                 QStringLiteral("是否查找"));
        // On this page the names are in column 1. The product price, the only field seeded with
        // IsSeachView 1, is missing from its group, so the caption counts 1.
        QCOMPARE(groups(dlg.model(TFSysConfig::SearchPage), 1),
                 (QMap<QString, QStringList>{
                     {QStringLiteral("客户（2）"), {QStringLiteral("客户名称"), QStringLiteral("电话")}},
                     {QStringLiteral("商品（1）"), {QStringLiteral("商品名称")}}}));

        dlg.pages()->setCurrentIndex(TFSysConfig::PageNamesPage);
        QStandardItemModel *names = dlg.model(TFSysConfig::PageNamesPage);
        // The page-names grid is flat, with one row per VIEWNAME row: the default name is in
        // column 1 and the editable new name in column 2.
        QCOMPARE(names->rowCount(), 2);
        QCOMPARE(names->item(0, 1)->text(), QStringLiteral("商品"));
        QCOMPARE(names->horizontalHeaderItem(1)->text(), QStringLiteral("默认显示名"));

        // 收缩全部 / 展开全部 on the grouped pages.
        dlg.pages()->setCurrentIndex(TFSysConfig::HiddenPage);
        QTreeView *hidden = dlg.grid(TFSysConfig::HiddenPage);
        // The tree uses a custom context menu. The dialog's collapseAll and expandAll are expected
        // to act on the grid of the current page, here the hidden page.
        QCOMPARE(hidden->contextMenuPolicy(), Qt::CustomContextMenu);
        dlg.collapseAll();
        QVERIFY(!hidden->isExpanded(dlg.model(TFSysConfig::HiddenPage)->index(0, 0)));
        QVERIFY(!hidden->isExpanded(dlg.model(TFSysConfig::HiddenPage)->index(1, 0)));
        dlg.expandAll();
        QVERIFY(hidden->isExpanded(dlg.model(TFSysConfig::HiddenPage)->index(1, 0)));
    }

    void editsAreWrittenAtOnceByRow()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const Views v = fillViews(f.book());
        Connection &book = f.book();
        // Reads one VIEWCFG column of the row with the given id; the column name is formatted into
        // the SQL and the id is bound.
        auto column = [&](const char *name, int id) {
            return book.scalar(QStringLiteral("SELECT %1 FROM VIEWCFG WHERE ID = ?").arg(QLatin1String(name)),
                               {id});
        };
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        dlg.show();

        dlg.pages()->setCurrentIndex(TFSysConfig::CaptionsPage);
        // Setting the cell text is enough: the caption is written to VIEWCFG at once without its
        // surrounding spaces, and the cell shows the trimmed text.
        childOf(dlg.model(TFSysConfig::CaptionsPage), v.clientPhone, 2)->setText(QStringLiteral(" 手机号 "));
        QCOMPARE(column("DisplayName", v.clientPhone).toString(), QStringLiteral("手机号"));
        QCOMPARE(childOf(dlg.model(TFSysConfig::CaptionsPage), v.clientPhone, 2)->text(),
                 QStringLiteral("手机号"));
        QCOMPARE(column("DisplayName", v.clientName).toString(), QStringLiteral("客户名称"));
        // An empty caption is refused and the grid shows what is stored.
        childOf(dlg.model(TFSysConfig::CaptionsPage), v.clientPhone, 2)->setText(QString());
        // An empty caption brings exactly one message, leaves the stored name alone and puts it
        // back into the cell.
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("显示名不能为空。")});
        QCOMPARE(column("DisplayName", v.clientPhone).toString(), QStringLiteral("手机号"));
        QCOMPARE(childOf(dlg.model(TFSysConfig::CaptionsPage), v.clientPhone, 2)->text(),
                 QStringLiteral("手机号"));

        dlg.pages()->setCurrentIndex(TFSysConfig::HiddenPage);
        // Checking the box in column 2 sets IsHide to 1 for that row only; its sibling stays 0.
        childOf(dlg.model(TFSysConfig::HiddenPage), v.productPrice, 2)->setCheckState(Qt::Checked);
        QCOMPARE(column("IsHide", v.productPrice).toInt(), 1);
        QCOMPARE(column("IsHide", v.productName).toInt(), 0);

        dlg.pages()->setCurrentIndex(TFSysConfig::SearchPage);
        childOf(dlg.model(TFSysConfig::SearchPage), v.clientName, 2)->setCheckState(Qt::Checked);
        QCOMPARE(column("IsSeach", v.clientName).toInt(), 1);
        // Unchecking writes 0 back, so the search flag follows the check state in both directions.
        childOf(dlg.model(TFSysConfig::SearchPage), v.clientName, 2)->setCheckState(Qt::Unchecked);
        QCOMPARE(column("IsSeach", v.clientName).toInt(), 0);

        dlg.pages()->setCurrentIndex(TFSysConfig::PageNamesPage);
        // Row 0 is the PRODUCT page; editing column 2 writes VIEWNAME.NewName.
        dlg.model(TFSysConfig::PageNamesPage)->item(0, 2)->setText(QStringLiteral("货品"));
        QCOMPARE(book.scalar(QStringLiteral("SELECT NewName FROM VIEWNAME WHERE ID = ?"), {v.productPage})
                     .toString(),
                 QStringLiteral("货品"));
        // Another page shows the new page name when it is opened again.
        dlg.pages()->setCurrentIndex(TFSysConfig::CaptionsPage);
        // Going back to the captions page regroups its rows under the new name, giving 货品（2）.
        QVERIFY(groups(dlg.model(TFSysConfig::CaptionsPage), 2).contains(QStringLiteral("货品（2）")));

        // Edits stay whatever closes the dialog.
        dlg.findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
        // Cancel undoes none of the grid edits. The single recorded message is the refusal of the
        // empty caption.
        QCOMPARE(column("DisplayName", v.clientPhone).toString(), QStringLiteral("手机号"));
        QCOMPARE(column("IsHide", v.productPrice).toInt(), 1);
        QCOMPARE(ui.shown.size(), 1);
    }

    void restoreDefaultsAsksFirst_data()
    {
        QTest::addColumn<bool>("answer");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void restoreDefaultsAsksFirst()
    {
        QFETCH(bool, answer);
        BookFixture f;
        QVERIFY(f.ok());
        const Views v = fillViews(f.book());
        // Every display name becomes 改过的 followed by its own id, so the kept text after a no is
        // predictable; id 7 would give 改过的7.
        f.book().exec(QStringLiteral("UPDATE VIEWCFG SET DisplayName = '改过的' || ID"));
        ScriptedInteraction ui;
        // The yes/no answer is set before the click so that the confirmation question receives it.
        ui.answer(answer);
        TFSysConfig dlg(f.session(), ui);
        dlg.show();
        dlg.pages()->setCurrentIndex(TFSysConfig::CaptionsPage);
        auto *restore = dlg.findChild<QPushButton *>(QStringLiteral("btnRestoreDefault"));
        QVERIFY(restore->isEnabled());
        restore->click();
        QCOMPARE(ui.shown.size(), 1);
        // Exactly one yes/no question is asked. Only a yes brings back the default 电话, and the
        // grid always shows whatever is stored.
        QCOMPARE(ui.shown.first().kind, QStringLiteral("yesno"));
        const QString name =
            f.book()
                .scalar(QStringLiteral("SELECT DisplayName FROM VIEWCFG WHERE ID = ?"), {v.clientPhone})
                .toString();
        QCOMPARE(name, answer ? QStringLiteral("电话") : QStringLiteral("改过的%1").arg(v.clientPhone));
        QCOMPARE(childOf(dlg.model(TFSysConfig::CaptionsPage), v.clientPhone, 2)->text(), name);
    }

    void screenshot()
    {
        // Screenshots are taken only when this directory variable is set; otherwise the test is
        // skipped.
        const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR is not set");
        BookFixture f;
        QVERIFY(f.ok());
        // View rows are seeded only when the book has none, so the captions page has groups to
        // show.
        if (f.book().scalar(QStringLiteral("SELECT count(*) FROM VIEWCFG")).toInt() == 0)
            fillViews(f.book());
        ScriptedInteraction ui;
        TFSysConfig dlg(f.session(), ui);
        dlg.show();
        // Pending events are processed before each grab so the current page and its layout are
        // painted.
        QCoreApplication::processEvents();
        QVERIFY(dlg.grab().save(QDir(dir).filePath(QStringLiteral("sys_config_general.png"))));
        dlg.pages()->setCurrentIndex(TFSysConfig::CaptionsPage);
        // Only the first group is left expanded for the captions screenshot.
        dlg.grid(TFSysConfig::CaptionsPage)->collapseAll();
        dlg.grid(TFSysConfig::CaptionsPage)->expand(dlg.model(TFSysConfig::CaptionsPage)->index(0, 0));
        QCoreApplication::processEvents();
        QVERIFY(dlg.grab().save(QDir(dir).filePath(QStringLiteral("sys_config_captions.png"))));
        dlg.pages()->setCurrentIndex(TFSysConfig::HiddenPage);
        QCoreApplication::processEvents();
        QVERIFY(dlg.grab().save(QDir(dir).filePath(QStringLiteral("sys_config_hidden.png"))));
        dlg.pages()->setCurrentIndex(TFSysConfig::PageNamesPage);
        QCoreApplication::processEvents();
        QVERIFY(dlg.grab().save(QDir(dir).filePath(QStringLiteral("sys_config_pages.png"))));
    }
};

QTEST_MAIN(TestSysConfig)
#include "tst_sys_config.moc"
