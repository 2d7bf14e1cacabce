/*
 * Exercises the program's main window shell through Qt Test: its menus, toolbar, status panels,
 * the tab strip over the MDI area, the rights guard, switching operators, backup, help, the
 * calculator and the settings. Most tests build a Shell, which logs an operator into a fresh
 * BookFixture book, builds TFmain over a WindowRegistry and swaps the desktop hooks for recorders
 * of opened URLs and started programs. Messages and dialogs go through ScriptedInteraction, and
 * any scripted answer must be queued before the action that asks. Windows closed in a test are
 * deleted only once flushDeletes runs the deferred deletes, so QPointer checks come after it.
 */
#include "app/about_box.h"
#include "app/help_window.h"
#include "app/main_window.h"
#include "app/navigation_page.h"
#include "app/select_login.h"
#include "app/settings_store.h"
#include "app/sys_config_dialog.h"
#include "app/window_places.h"
#include "base/action_rights.h"
#include "base/base_window.h"
#include "base/calculator_dialog.h"
#include "base/session_notifier.h"
#include "bills/stock_posting.h"
#include "book_fixture.h"
#include "data/connection.h"
#include "data/money.h"
#include "greyed_action.h"
#include "gridviews/browse_window.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "inventory/depot_prod_window.h"
#include "scripted_interaction.h"
#include "users/modify_password_dialog.h"
#include "users/rights.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTabBar>
#include <QTextBrowser>
#include <QToolBar>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

// Stand-ins for the browse windows of later steps: the stock window and the count window derived
// from it, as the program will have them.
class DummyStock : public TFbase
{
    Q_OBJECT
public:
    // The Interaction argument is taken only to match the signature the registry's factories call
    // with, and is not used.
    DummyStock(Session &session, Interaction &, QWidget *parent = nullptr) : TFbase(session, parent)
    {
        // The shell overwrites this title with the caption for the window's tag, as
        // openByTagReusesWindowAndTab checks, so this value never reaches a tab.
        setWindowTitle(QStringLiteral("库存"));
    }
};

// Being a subclass of DummyStock lets the tests show that the shell keeps a stock window and a
// count window apart even though qobject_cast from one to the other succeeds.
class DummyCount : public DummyStock
{
    Q_OBJECT
public:
    using DummyStock::DummyStock;
};

class DummyProduct : public TFbase
{
    Q_OBJECT
public:
    // Opened under the product tag, so it is the window the rights tests expect at tag 110.
    DummyProduct(Session &session, Interaction &, QWidget *parent = nullptr) : TFbase(session, parent) {}
};

// A bill dialog of a later step, run modally with a mode.
class DummyBill : public QDialog
{
    Q_OBJECT
public:
    // The session and interaction are unnamed because the bill does nothing with them.
    DummyBill(Session &, Interaction &, QWidget *parent = nullptr) : QDialog(parent)
    {
        setWindowTitle(QStringLiteral("采购入库"));
    }
    // Records the mode the registry passes, so a test can read back what mode the modal bill was
    // run with.
    void setMode(int mode) { lastMode = mode; }
    // Static and shared by every instance, so a test must reset it to 0 before triggering the bill
    // if it wants to see a fresh value.
    static inline int lastMode = 0;
};

namespace {

// A logged-in shell on a fresh book, with the desktop replaced by recorders.
struct Shell
{
    // Declared first so it is built before the other members and destroyed after main, which holds
    // a reference to its session.
    BookFixture f;
    ScriptedInteraction ui;
    // Stays null when the fixture failed to open, so a test must check f.ok() before using main.
    std::unique_ptr<TFmain> main;
    // Every URL passed to the openUrl hook, in the order it was asked for.
    QList<QUrl> opened;
    // Every program path passed to the startProgram hook, whether or not that start was reported
    // as a success.
    QStringList started;
    // The lookup behind findProgram; a name missing from the hash yields an empty QString, which
    // stands for a program that is not installed.
    QHash<QString, QString> installed; // program name -> path
    // What the startProgram hook reports, so a test can make the desktop program fail and see the
    // built-in fallback.
    bool startSucceeds = true;
    // What the openUrl hook reports back; set to false to simulate a file or address that no
    // desktop program can open.
    bool openSucceeds = true;

    // Grade is passed to logInAs and decides which rights the operator starts with; a grade of 2
    // with no SYSLIMIT row refuses every guarded action in the rights tests.
    explicit Shell(WindowRegistry registry = ProgramWindows(), int grade = 0)
    {
        if (!f.ok())
            return;
        // The login must come before TFmain is built, because the main window reads the session's
        // operator, book and settings in its constructor.
        f.logInAs(QStringLiteral("Admin"), grade);
        main = std::make_unique<TFmain>(f.session(), ui, std::move(registry));
        // The hook lambdas capture this, so a Shell must stay where it was built for as long as
        // its main window can call them.
        DesktopHooks &h = main->hooks();
        h.openUrl = [this](const QUrl &url) {
            opened << url;
            return openSucceeds;
        };
        h.findProgram = [this](const QString &name) { return installed.value(name); };
        h.startProgram = [this](const QString &program) {
            started << program;
            return startSucceeds;
        };
    }
    // An action greyed for want of its right is triggered as a shortcut or a stale menu could, so the
    // guard behind it is what the test sees.
    void trigger(const char *name)
    {
        // QVERIFY2 returns from this helper on failure, so a missing action fails the test before
        // the null pointer can be used.
        QAction *a = main->action(QString::fromLatin1(name));
        QVERIFY2(a, name);
        // When TriggerPastGrey does not fire the action, a plain trigger runs it instead.
        if (!TriggerPastGrey(a))
            a->trigger();
    }
    // Meant for the greyed-by-right look only; whether the action is enabled is checked separately
    // through isEnabled.
    bool greyed(const char *name) const { return IsGreyedByRight(main->action(QString::fromLatin1(name))); }
    int tabCount() const { return main->tabStrip()->count(); }
    // Tab texts in strip order; the shell pads each caption with a blank on both sides, so tests
    // compare against padded strings.
    QStringList tabs() const
    {
        QStringList out;
        for (int i = 0; i < main->tabStrip()->count(); ++i)
            out << main->tabStrip()->tabText(i);
        return out;
    }
    // Clicks the centre of the tab's rect, so the tab must be laid out inside the visible strip
    // for the click to land on it.
    void clickTab(int index, bool twice = false)
    {
        QTabBar *bar = main->tabStrip();
        const QPoint at = bar->tabRect(index).center();
        if (twice)
            QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
        else
            QTest::mouseClick(bar, Qt::LeftButton, {}, at);
    }
};

// The shell as this step has it: the navigation page only, whatever later steps register.
WindowRegistry guideOnly()
{
    // Registers only the navigation page, so every action whose window belongs to a later step is
    // disabled in this shell.
    WindowRegistry r;
    // The factory builds the page with the main window from the context as its parent, the same
    // way the navigation page test builds one directly.
    r.addChild(windowtags::Guide, TFGuide::staticMetaObject,
               [](const WindowContext &c) -> QWidget * { return new TFGuide(c.main); });
    return r;
}

WindowRegistry withDummies()
{
    // Starts from the guide-only registry so the navigation page still opens at start-up, then
    // adds the four recorders.
    WindowRegistry r = guideOnly();
    r.addChild<DummyStock>(windowtags::DepotProd);
    r.addChild<DummyCount>(windowtags::DepotCheck);
    r.addChild<DummyProduct>(windowtags::Product);
    // The 1 is the mode handed to DummyBill::setMode, which the rights test reads back through
    // lastMode.
    r.addModal<DummyBill>(QStringLiteral("actMStockBill"), 1);
    return r;
}

void flushDeletes()
{
    // Runs the pending deleteLater calls first, so closed windows and their frames are destroyed
    // before the following processEvents and any check on a QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The rights string of every catalogue row allowed, except the rows of the refused tags.
QString rightsString(Connection &book, const QList<int> &refusedTags = {})
{
    // One character per catalogue row, in AllTaxis order: for three rows with the second one's tag
    // refused the result is "101". An empty catalogue gives an empty string.
    QString doc;
    // The LIMITVIEW order must match the order in which the login code reads the rights string, or
    // each character would apply to the wrong row.
    QSqlQuery q = book.exec(QStringLiteral("SELECT LimitTag FROM LIMITVIEW ORDER BY AllTaxis"));
    while (q.next())
        doc += refusedTags.contains(q.value(0).toInt()) ? u'0' : u'1';
    return doc;
}

} // namespace

// One Qt Test class; each private slot is a test case, and every case builds its own fixture so no
// book state carries over between them.
class TestMainWindow : public QObject
{
    Q_OBJECT

    bool m_refuseClose = false;

public:
    // Installed on a child window by tabClickSwitchesAndDoubleClickCloses: while m_refuseClose is
    // set, a Close event is ignored and swallowed, so the window stays open just as when the user
    // declines to close it.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_refuseClose && event->type() == QEvent::Close) {
            // Ignoring the event is what makes the close fail; returning true alone would only
            // keep the window from seeing it.
            event->ignore();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private slots:
    void initTestCase()
    {
        // Our own calculator and notices must not outlive a test's main window.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Checks that a list window already open rereads its rows once a modal window it did not open
    // has finished.
    void openListsReadTheirRowsAfterAModalWindow()
    {
        // A bill saved in its modal window shows in the open stock on hand at once.
        Shell s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        s.f.writeDefaultReportConfig();
        const int depot = s.f.addDepot(QStringLiteral("一号库"));
        const QString variant = s.f.addVariant(s.f.addProduct(QStringLiteral("衬衫"), QStringLiteral("P1")));
        // This replaces the bill's dialog with a factory that writes stock directly. The lambda
        // captures depot and variant by reference, which works because both are locals that
        // outlive the trigger below.
        s.main->registry().addModal(QStringLiteral("actMStockBill"), [&](const WindowContext &c) {
            AddStockAtPrice(c.session, depot, variant, 5, Money::fromYuan(2));
        });
        s.main->show();
        s.trigger("actMDepotProd");
        auto *stock = s.main->findChild<TFDepotProd *>();
        QVERIFY(stock);
        // Still empty here, because the depot has no stock before the bill is triggered.
        QCOMPARE(stock->grid()->model()->rowCount(), 0);

        s.trigger("actMStockBill");
        // The count rises to 1 without any refresh being requested, so the reread happens in the
        // shell after the modal returns.
        QCOMPARE(stock->grid()->model()->rowCount(), 1);
        QVERIFY(s.ui.shown.isEmpty());
    }

    void shellShowsCaptionMenusToolbarAndStatus()
    {
        Shell s;
        QVERIFY2(s.f.ok(), qPrintable(s.f.error()));
        s.f.session().values.bookName = QStringLiteral("演示账套");
        s.main->show();
        // The title is reduced by WindowKey to the same key the main window's place is stored
        // under in the place tests.
        QCOMPARE(WindowKey(s.main->windowTitle()), QStringLiteral("沃拓进销存"));

        QStringList menus;
        for (QAction *m : s.main->menuBar()->actions())
            menus << m->text();
        QCOMPARE(menus, QStringList({QStringLiteral("文件"), QStringLiteral("配置"), QStringLiteral("采购"),
                                     QStringLiteral("销售"), QStringLiteral("仓库"), QStringLiteral("工具"),
                                     QStringLiteral("视图"), QStringLiteral("帮助")}));
        QStringList file;
        // The first menu in the bar is the file menu; separators are skipped, so only the real
        // entries are compared.
        for (QAction *a : s.main->menuBar()->actions().first()->menu()->actions()) {
            if (!a->isSeparator())
                file << a->objectName();
        }
        QCOMPARE(file, QStringList({QStringLiteral("actMLogout"), QStringLiteral("actMPassword"),
                                    QStringLiteral("actMLog"), QStringLiteral("actMBook"),
                                    QStringLiteral("actSaveAS"), QStringLiteral("actMExit")}));
        // The number of menu actions in all, including those whose windows are not registered yet.
        QCOMPARE(s.main->menuActions().size(), 38);
        // An action's data holds the window tag it opens; 120 is the tag that openWindowByTag(120)
        // also opens as the stock window.
        QCOMPARE(s.main->action(QStringLiteral("actMDepotProd"))->data().toInt(), 120);
        QCOMPARE(s.main->action(QStringLiteral("actMDepotProd"))->text(), QStringLiteral("库存查询"));
        QCOMPARE(s.main->action(QStringLiteral("actSysClearPos"))->text(),
                 QStringLiteral("恢复默认窗口大小及位置"));
        // A data value of 0 marks an action that opens no window of its own.
        QCOMPARE(s.main->action(QStringLiteral("actSaveAS"))->data().toInt(), 0);

        auto *bar = s.main->findChild<QToolBar *>(QStringLiteral("tbMain"));
        QVERIFY(bar);
        QCOMPARE(bar->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QStringList tools;
        for (QAction *a : bar->actions()) {
            if (!a->isSeparator()) {
                tools << a->text();
                // Separators carry no icon, which is why they are left out of this check.
                QVERIFY(!a->icon().isNull());
            }
        }
        QCOMPARE(tools, QStringList({QStringLiteral("后退"), QStringLiteral("前进"), QStringLiteral("导航"),
                                     QStringLiteral("采购入库"), QStringLiteral("销售出库"),
                                     QStringLiteral("库存查询"), QStringLiteral("退出")}));

        QCOMPARE(s.main->statusPanel(0)->text(), QStringLiteral(" 沃拓软件"));
        QCOMPARE(s.main->statusPanel(1)->text(), QStringLiteral("账套：演示账套"));
        QCOMPARE(s.main->statusPanel(2)->text(), QStringLiteral("操作员：Admin"));
        // Panel 3 is the clock; only its pattern is checked here, since the time changes, and the
        // exact text is tested through clockText.
        QVERIFY(QRegularExpression(QStringLiteral("^ \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}$"))
                    .match(s.main->statusPanel(3)->text())
                    .hasMatch());
        QCOMPARE(s.main->statusBar()->objectName(), QStringLiteral("bxSbarMain"));

        // The navigation page is open, maximised, and its tab is the only one.
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        // 200 is the tag of the navigation page, which childWindow(200) returns below.
        QCOMPARE(s.main->currentPageTag(), 200);
        auto *guide = qobject_cast<TFGuide *>(s.main->childWindow(200));
        QVERIFY(guide);
        QCOMPARE(guide->windowTitle(), QStringLiteral("导航图"));
        QVERIFY(qobject_cast<QMdiSubWindow *>(guide->parentWidget())->isMaximized());
        // Admin, logged in with grade 0, may see cost prices.
        QVERIFY(!s.f.session().hideCost);
        QVERIFY(s.ui.shown.isEmpty());
    }

    void clockShowsSecondsWithALeadingBlank()
    {
        // Each field is zero-padded, so a time of 7:08:09 prints as 07:08:09.
        QCOMPARE(TFmain::clockText(QDateTime(QDate(2026, 3, 5), QTime(7, 8, 9))),
                 QStringLiteral(" 2026-03-05 07:08:09"));
        QCOMPARE(TFmain::clockText(QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59))),
                 QStringLiteral(" 1999-12-31 23:59:59"));
    }

    // With only the navigation page registered, the enabled actions are exactly those that need no
    // window plus actMGuide.
    void onlyActionsWithAWindowAreEnabled()
    {
        Shell s(guideOnly());
        QVERIFY(s.f.ok());
        QStringList enabled;
        for (QAction *a : s.main->menuActions()) {
            if (a->isEnabled())
                enabled << a->objectName();
        }
        enabled.sort();
        QStringList expected = {"actMLogout",     "actMPassword", "actSaveAS",   "actMExit", "actSysconfig",
                                "actSysClearPos", "actMCalc",     "actPrevious", "actNext",  "actMGuide",
                                "actMTile",       "actMCascade",  "actMHelp",    "actEmail", "actWebSite",
                                "actUpgrade",     "actMAbout"};
        expected.sort();
        QCOMPARE(enabled, expected);

        // A window registered later enables its action, and only that one.
        s.main->registry().addChild<DummyProduct>(windowtags::Product);
        s.main->registry().addModal<DummyBill>(QStringLiteral("actMStockBill"), 1);
        // A registration made after the main window is built takes effect only once refreshActions
        // runs.
        s.main->refreshActions();
        QVERIFY(s.main->action(QStringLiteral("actMProduct"))->isEnabled());
        QVERIFY(s.main->action(QStringLiteral("actMStockBill"))->isEnabled());
        // actMStockBack has no registered modal, so it stays disabled even though the stock bill
        // is now enabled.
        QVERIFY(!s.main->action(QStringLiteral("actMStockBack"))->isEnabled());
        QVERIFY(!s.main->action(QStringLiteral("actMLog"))->isEnabled());
        // A disabled action does nothing when triggered anyway.
        s.main->show();
        // Triggering the disabled action opens nothing, leaving only the navigation tab.
        s.trigger("actMLog");
        QCOMPARE(s.tabCount(), 1);
    }

    void programActionsFollowTheRegistry()
    {
        // Whatever windows exist by now: an action that opens a window is enabled exactly when its
        // window is registered.
        Shell s;
        QVERIFY(s.f.ok());
        const WindowRegistry program = ProgramWindows();
        QVERIFY(program.hasChild(windowtags::Guide));
        for (QAction *a : s.main->menuActions()) {
            const int tag = a->data().toInt();
            // actMDepotSwitch and actMDict are left out of this loop because the second loop
            // checks them against the modal registry instead.
            if (FindWindowTag(tag) && tag != windowtags::Guide &&
                a->objectName() != QLatin1String("actMDepotSwitch") &&
                a->objectName() != QLatin1String("actMDict"))
                QCOMPARE(a->isEnabled(), program.hasChild(tag));
        }
        // These actions open modal windows, so each is enabled exactly when a modal is registered
        // under its object name.
        for (const char *name : {"actMDict", "actMReport", "actMStockBill", "actMStockBack", "actMSaleBill",
                                 "actMSaleBack", "actMDepotSwitch"})
            QCOMPARE(s.main->action(QString::fromLatin1(name))->isEnabled(),
                     program.hasModal(QString::fromLatin1(name)));
    }

    void openByTagReusesWindowAndTab()
    {
        Shell s(withDummies());
        QVERIFY(s.f.ok());
        s.main->show();
        // A child window opens maximised in the MDI area and becomes the current page.
        QWidget *stock = s.main->openWindowByTag(120);
        QVERIFY(qobject_cast<DummyStock *>(stock));
        // The title is set by the shell from the tag, which differs from the title the constructor
        // set.
        QCOMPARE(stock->windowTitle(), QStringLiteral("仓库商品总汇"));
        QCOMPARE(WindowTag(stock), 120);
        QVERIFY(qobject_cast<QMdiSubWindow *>(stock->parentWidget())->isMaximized());
        QCOMPARE(s.main->currentPageTag(), 120);
        // Asking again returns the same widget and adds no tab.
        QCOMPARE(s.main->openWindowByTag(120), stock);
        // The tab caption comes from the action's text, not from the window title.
        QCOMPARE(s.tabs(), QStringList({QStringLiteral(" 导航图 "), QStringLiteral(" 库存查询 ")}));

        // The count window derives from the stock window, but its fixed caption tells them apart.
        QWidget *count = s.main->openWindowByTag(121);
        QVERIFY(qobject_cast<DummyCount *>(count));
        QVERIFY(count != stock);
        QCOMPARE(count->windowTitle(), QStringLiteral("库存盘点"));
        QCOMPARE(s.main->openWindowByTag(120), stock);
        QCOMPARE(s.main->openWindowByTag(121), count);
        QCOMPARE(s.tabCount(), 3);
        QCOMPARE(s.main->mdiArea()->subWindowList().size(), 3);
        // The count window was opened last, at index 2, and reopening it made it current again.
        QCOMPARE(s.main->tabStrip()->currentIndex(), 2);

        // A minimised window comes back (minimised among tiled windows: Qt keeps maximised ones as they are).
        auto *frame = qobject_cast<QMdiSubWindow *>(stock->parentWidget());
        // Tiling first takes the frames out of the maximised state, so showMinimized really
        // minimises this one.
        s.trigger("actMTile");
        frame->showMinimized();
        QVERIFY(frame->isMinimized());
        QCOMPARE(s.main->openWindowByTag(120), stock);
        QVERIFY(!frame->isMinimized());
        QCOMPARE(s.main->mdiArea()->currentSubWindow(), frame);

        // The menu opens the same window.
        s.trigger("actMDepotProd");
        // The menu route reuses the open stock window, so the number of frames stays at 3.
        QCOMPARE(s.main->mdiArea()->subWindowList().size(), 3);
        QVERIFY(s.ui.shown.isEmpty());
    }

    void unknownOrMissingTagOpensNothing_data()
    {
        QTest::addColumn<int>("tag");
        // Rows: a tag the catalogue does not know, no tag at all, and a tag the catalogue knows
        // whose window is not registered in the guide-only shell.
        QTest::newRow("not in the table") << 999;
        QTest::newRow("no tag") << 0;
        QTest::newRow("in the table, window not there yet") << 118;
    }
    void unknownOrMissingTagOpensNothing()
    {
        QFETCH(int, tag);
        Shell s(guideOnly());
        QVERIFY(s.f.ok());
        s.main->show();
        // In each case nothing opens: the tabs, frames and current page stay as they were at
        // start-up.
        QCOMPARE(s.main->openWindowByTag(tag), nullptr);
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        QCOMPARE(s.main->mdiArea()->subWindowList().size(), 1);
        QCOMPARE(s.main->currentPageTag(), 200);
        // A tag with no catalogue entry gets a fallback caption rather than an empty tab text.
        QCOMPARE(TabCaption(999), QStringLiteral("未知"));
    }

    void guardRefusesOperatorWithoutRightsAndAllowsWithThem()
    {
        // A grade 2 operator with no SYSLIMIT row starts with every guarded action refused.
        Shell s(withDummies(), 2);
        QVERIFY(s.f.ok());
        s.main->show();
        QVERIFY(s.f.session().hideCost); // nothing allowed yet, cost prices included

        // The logout action is guarded as well, while the navigation page is not.
        for (const char *name : {"actMProduct", "actMStockBill", "actMLogout"})
            QVERIFY2(s.greyed(name), name);
        QVERIFY(!s.greyed("actMGuide"));
        // The triggers go past the grey look, so what answers here is the guard behind each
        // action, and no action runs.
        s.trigger("actMProduct");
        s.trigger("actMStockBill");
        s.trigger("actMLogout");
        // One warning per refused action, three in all, each with the same text.
        QCOMPARE(s.ui.texts(), QStringList(3, QStringLiteral("您没有权限执行此操作!")));
        QCOMPARE(s.ui.shown.first().caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown.first().icon, MsgIcon::Warning);
        // 110 is the product window's tag; the guard kept it from opening.
        QCOMPARE(s.main->childWindow(110), nullptr);
        QVERIFY(s.ui.dialogTitles().isEmpty());
        QVERIFY(s.main->isVisible());
        // Unguarded actions still work; the navigation page needs no right.
        s.main->childWindow(200)->close();
        flushDeletes();
        s.trigger("actMGuide");
        QVERIFY(qobject_cast<TFGuide *>(s.main->childWindow(200)));
        // Still three messages: reopening the navigation page needed no right.
        QCOMPARE(s.ui.shown.size(), 3);
        s.trigger("actUpgrade");
        QCOMPARE(s.ui.lastText(), QStringLiteral("尚未配置在线更新服务。"));

        // With a rights string that allows them.
        s.f.book().exec(QStringLiteral("INSERT INTO SYSLIMIT(OperatorID, LimitDoc) VALUES(?, ?)"),
                        {s.f.session().values.operatorId, rightsString(s.f.book())});
        // The new rights take effect only after the session rereads them and the main window is
        // told they changed; without NotifyRightsChanged the actions would stay greyed.
        ApplyLoginRights(s.f.session());
        NotifyRightsChanged(s.main.get());
        QVERIFY(!s.greyed("actMProduct"));
        s.ui.shown.clear();
        s.trigger("actMProduct");
        QVERIFY(qobject_cast<DummyProduct *>(s.main->childWindow(110)));
        DummyBill::lastMode = 0;
        // The dialog is queued to be rejected before the bill is triggered, so the modal returns
        // at once.
        s.ui.rejectDialog();
        s.trigger("actMStockBill");
        QCOMPARE(s.ui.dialogTitles(), QStringList{QStringLiteral("采购入库")});
        QCOMPARE(DummyBill::lastMode, 1);
        QVERIFY(s.ui.texts().isEmpty());
        s.ui.shown.clear();

        // A tab reopens its window without asking again.
        s.f.book().exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = 0"));
        s.clickTab(0);
        QCOMPARE(s.main->currentPageTag(), 200);
        s.clickTab(1);
        QCOMPARE(s.main->currentPageTag(), 110);
        QCOMPARE(s.main->activeChild(), s.main->childWindow(110));
        QVERIFY(s.ui.shown.isEmpty());
    }

    void tabClickSwitchesAndDoubleClickCloses()
    {
        Shell s(withDummies());
        QVERIFY(s.f.ok());
        // A fixed size keeps both tabs inside the strip, so the clicks land on them.
        s.main->resize(1000, 700);
        s.main->show();
        QWidget *guide = s.main->childWindow(200);
        // Held by QPointer so the test can see when the double-click has deleted the window.
        QPointer<QWidget> stock = s.main->openWindowByTag(120);
        QCOMPARE(s.main->activeChild(), stock.data());

        s.clickTab(0);
        QCOMPARE(s.main->currentPageTag(), 200);
        QCOMPARE(s.main->activeChild(), guide);
        // Clicking the current tab changes nothing.
        s.clickTab(0);
        QCOMPARE(s.main->activeChild(), guide);
        QCOMPARE(s.main->mdiArea()->subWindowList().size(), 2);

        s.clickTab(1);
        QCOMPARE(s.main->activeChild(), stock.data());
        QCOMPARE(s.main->currentPageTag(), 120);

        // A double-click closes the tab's window and its tab.
        s.clickTab(1, true);
        // The window is deleted deferred, so the pointer is null only after the flush.
        flushDeletes();
        QVERIFY(stock.isNull());
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        QCOMPARE(s.main->mdiArea()->subWindowList().size(), 1);

        // A window closed by itself takes its tab along.
        QPointer<QWidget> product = s.main->openWindowByTag(110);
        QCOMPARE(s.tabCount(), 2);
        product->close();
        flushDeletes();
        QVERIFY(product.isNull());
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        // Its place was remembered under its caption.
        QVERIFY(LoadWindowPlace(s.f.login(), QStringLiteral("商品信息")));

        // Each tab has a close button; it closes the window and the tab goes with it.
        product = s.main->openWindowByTag(110);
        QVERIFY(s.main->tabStrip()->tabsClosable());
        const int index = s.tabs().indexOf(QStringLiteral(" 商品信息 "));
        QVERIFY(s.main->tabStrip()->tabButton(index, QTabBar::RightSide));
        // The signal is emitted directly rather than clicking the close button, and the shell
        // answers it by closing the window at that index.
        emit s.main->tabStrip()->tabCloseRequested(index);
        flushDeletes();
        QVERIFY(product.isNull());
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        // A window that will not close (it asked, and the user stayed) keeps its tab.
        product = s.main->openWindowByTag(110);
        // With the filter on, the close request sent for the tab is ignored, so the window and its
        // tab both stay.
        product->installEventFilter(this);
        m_refuseClose = true;
        emit s.main->tabStrip()->tabCloseRequested(s.tabs().indexOf(QStringLiteral(" 商品信息 ")));
        flushDeletes();
        m_refuseClose = false;
        QVERIFY(!product.isNull());
        QCOMPARE(s.tabCount(), 2);
    }

    void previousNextTileCascade()
    {
        Shell s(withDummies());
        QVERIFY(s.f.ok());
        s.main->show();
        QWidget *guide = s.main->childWindow(200);
        QWidget *stock = s.main->openWindowByTag(120);
        QWidget *product = s.main->openWindowByTag(110);
        QCOMPARE(s.main->activeChild(), product);
        // Back and forward follow the tab order: navigation page, stock window, product window.
        s.trigger("actPrevious");
        QCOMPARE(s.main->activeChild(), stock);
        QCOMPARE(s.main->tabStrip()->tabText(s.main->tabStrip()->currentIndex()),
                 QStringLiteral(" 库存查询 "));
        QCOMPARE(s.main->currentPageTag(), 120);
        s.trigger("actPrevious");
        QCOMPARE(s.main->activeChild(), guide);
        s.trigger("actNext");
        // Forward twice from the navigation page reaches the product window again.
        s.trigger("actNext");
        QCOMPARE(s.main->activeChild(), product);
        QCOMPARE(s.main->tabStrip()->tabText(s.main->tabStrip()->currentIndex()),
                 QStringLiteral(" 商品信息 "));

        s.trigger("actMTile");
        for (QMdiSubWindow *sub : s.main->mdiArea()->subWindowList())
            QVERIFY(!sub->isMaximized());
        s.trigger("actMCascade");
        QCOMPARE(s.main->mdiArea()->subWindowList().size(), 3);

        // With no child window at all, back and forward do nothing.
        s.main->mdiArea()->closeAllSubWindows();
        flushDeletes();
        QVERIFY(s.main->mdiArea()->subWindowList().isEmpty());
        // With no frames open, back and forward do nothing and show no message.
        s.trigger("actPrevious");
        s.trigger("actNext");
        QVERIFY(s.ui.shown.isEmpty());

        // 导航 brings the navigation page back.
        s.trigger("actMGuide");
        QVERIFY(qobject_cast<TFGuide *>(s.main->activeChild()));
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        QCOMPARE(s.main->currentPageTag(), 200);
    }

    void navigationPanelStaysCentred_data()
    {
        QTest::addColumn<QSize>("page");
        QTest::addColumn<QPoint>("expected");
        // The 705 by 308 panel sits in the middle of the page on each axis, never at a negative
        // offset: x = (1280 - 705) / 2 = 287 and y = (700 - 308) / 2 = 196.
        QTest::newRow("roomy") << QSize(1280, 700) << QPoint(287, 196);
        // Integer division rounds down: (1001 - 705) / 2 = 148 and (601 - 308) / 2 = 146.
        QTest::newRow("odd sizes round down") << QSize(1001, 601) << QPoint(148, 146);
        // One spare pixel on each axis halves down to an offset of 0.
        QTest::newRow("one pixel more than the panel") << QSize(706, 309) << QPoint(0, 0);
        QTest::newRow("exactly the panel") << QSize(705, 308) << QPoint(0, 0);
        // Each axis is handled alone: too narrow gives x = 0, while y = (500 - 308) / 2 = 96.
        QTest::newRow("narrow but tall") << QSize(600, 500) << QPoint(0, 96);
        // x = (900 - 705) / 2 = 97, and the page is lower than the panel, so y stays 0.
        QTest::newRow("wide but low") << QSize(900, 200) << QPoint(97, 0);
        QTest::newRow("smaller than the panel") << QSize(300, 200) << QPoint(0, 0);
    }
    void navigationPanelStaysCentred()
    {
        QFETCH(QSize, page);
        QFETCH(QPoint, expected);
        // The static calculation is checked first, then the same position on a page the test lays
        // out itself.
        QCOMPARE(TFGuide::panelPosition(page), expected);
        Shell s;
        QVERIFY(s.f.ok());
        // Built directly on the shell's main window, outside the MDI area, so the page has exactly
        // the size the row asks for.
        TFGuide guide(*s.main);
        guide.resize(page);
        guide.show();
        QCOMPARE(guide.panel()->pos(), expected);
        QCOMPARE(guide.panel()->size(), QSize(705, 308));
    }

    void navigationTilesRunTheActions()
    {
        Shell s(withDummies());
        QVERIFY(s.f.ok());
        s.main->show();
        auto *guide = qobject_cast<TFGuide *>(s.main->childWindow(200));
        QVERIFY(guide);
        QStringList captions;
        // Only membership is checked, so the order of the tiles can change without breaking the
        // test.
        for (GuideTile *t : guide->tiles())
            captions << t->text();
        for (const char *caption :
             {"商品信息", "采购单据查询", "库存调拨", "销售单据查询", "供应商设置", "客户设置", "库存查询",
              "采购入库", "销售出库", "员工信息", "仓库设置", "字典设置", "采购退货", "客户退货", "库存盘点",
              "注销", "退出", "打印配置"})
            QVERIFY2(captions.contains(QString::fromUtf8(caption)), caption);

        // Finds the tile bound to the named action, or returns null when no tile uses it.
        auto tile = [&](const char *action) {
            for (GuideTile *t : guide->tiles()) {
                if (t->action() == s.main->action(QString::fromLatin1(action)))
                    return t;
            }
            return static_cast<GuideTile *>(nullptr);
        };
        // The sale bill has no modal in withDummies, so its tile is disabled like its action.
        QVERIFY(!tile("actMSaleBill")->isEnabled());
        QVERIFY(tile("actMDepotProd")->isEnabled());
        // Clicking a tile runs its action, so the stock window opens and becomes the current page.
        QTest::mouseClick(tile("actMDepotProd"), Qt::LeftButton);
        QVERIFY(qobject_cast<DummyStock *>(s.main->activeChild()));
        QCOMPARE(s.main->currentPageTag(), 120);
        // A tile follows its action.
        s.main->registry().addModal<DummyBill>(QStringLiteral("actMSaleBill"), 1);
        // The tile is enabled only after refreshActions, the same as the action it is bound to.
        s.main->refreshActions();
        QVERIFY(tile("actMSaleBill")->isEnabled());
    }

    // The basic data and print set-up windows open from their menu actions and their navigation tiles.
    void basicDataWindowsOpenFromMenuAndTiles_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("windowClass");
        QTest::addColumn<bool>("modal");
        QTest::newRow("products") << "actMProduct"
                                  << "quorlin::TFProduct" << false;
        QTest::newRow("clients") << "actMClient"
                                 << "quorlin::TFClient" << false;
        QTest::newRow("suppliers") << "actMProvide"
                                   << "quorlin::TFProvide" << false;
        QTest::newRow("depots") << "actMDepot"
                                << "quorlin::TFDepot" << false;
        QTest::newRow("employees") << "actMEmployee"
                                   << "quorlin::TFEmployee" << false;
        QTest::newRow("operators") << "actMSysUser"
                                   << "quorlin::TFSysUser" << false;
        QTest::newRow("dictionary") << "actMDict"
                                    << "数据字典" << true;
        QTest::newRow("print set-up") << "actMReport"
                                      << "打印配置" << true;
    }
    void basicDataWindowsOpenFromMenuAndTiles()
    {
        QFETCH(QString, action);
        QFETCH(QString, windowClass);
        QFETCH(bool, modal);
        // Each case runs twice, each time on a fresh Shell: once through the action and once
        // through its tile.
        for (const bool byTile : {false, true}) {
            Shell s;
            QVERIFY(s.f.ok());
            s.f.writeDefaultReportConfig();
            s.main->show();
            QAction *a = s.main->action(action);
            QVERIFY(a && a->isEnabled());
            // Queued before the trigger so the modal dialog is rejected as soon as it is shown.
            if (modal)
                s.ui.rejectDialog();
            if (byTile) {
                auto *guide = qobject_cast<TFGuide *>(s.main->childWindow(200));
                QVERIFY(guide);
                GuideTile *tile = nullptr;
                for (GuideTile *t : guide->tiles())
                    if (t->action() == a)
                        tile = t;
                if (!tile)
                    continue; // not every action has a tile
                QVERIFY(tile->isEnabled());
                QTest::mouseClick(tile, Qt::LeftButton);
            } else {
                a->trigger();
            }
            if (modal) {
                QCOMPARE(s.ui.dialogTitles(), QStringList({windowClass}));
                s.ui.shown.clear();
            } else {
                QVERIFY(s.main->activeChild());
                // className carries the namespace, which is why the rows name the class with it.
                QCOMPARE(QString::fromLatin1(s.main->activeChild()->metaObject()->className()), windowClass);
            }
            // Any message shown at all is listed in the failure text, joined with bars.
            QVERIFY2(s.ui.shown.isEmpty(), qPrintable(s.ui.texts().join(u'|')));
        }
    }

    void logoutAndLoginAsAnotherOperator()
    {
        Shell s(withDummies());
        QVERIFY(s.f.ok());
        Connection &book = s.f.book();
        // A grade 2 operator whose rights refuse the rows of tags 5800 and 110, so the product
        // window is refused to them.
        const int other = s.f.addOperator(QStringLiteral("李四"), QStringLiteral("pw"), 2);
        book.exec(QStringLiteral("INSERT INTO SYSLIMIT(OperatorID, LimitDoc) VALUES(?, ?)"),
                  {other, rightsString(book, {5800, 110})});
        // A version marker: an upgrade would rewrite it.
        book.exec(QStringLiteral("UPDATE DBVER SET VerNumber = '1.5'"));
        s.main->show();
        // Held by QPointer so the test can see that logging out closed it.
        QPointer<QWidget> stock = s.main->openWindowByTag(120);
        QVERIFY(!s.f.session().hideCost);

        QSignalSpy ended(s.main.get(), &TFmain::ended);
        bool wasHidden = false;
        // Runs when the login dialog is shown: it records whether the main window was hidden and
        // the book closed at that moment, then fills in the operator and password and presses the
        // open button; any other dialog is rejected.
        s.ui.answerDialog([&](QDialog &dialog) {
            auto *login = qobject_cast<TFSelectLogin *>(&dialog);
            if (!login)
                return int(QDialog::Rejected);
            wasHidden = !s.main->isVisible() && !s.f.book().isOpen();
            login->show();
            login->findChild<QComboBox *>(QStringLiteral("CBoxUser"))->setEditText(QStringLiteral("李四"));
            login->findChild<QLineEdit *>(QStringLiteral("EdtPassword"))->setText(QStringLiteral("pw"));
            // The dialog's result is whatever the open button set, so a wrong password would come
            // back as a rejection.
            login->findChild<QPushButton *>(QStringLiteral("BtnOpen"))->click();
            login->hide();
            return login->result();
        });
        s.trigger("actMLogout");
        flushDeletes();
        // While the login dialog was up, the main window was hidden and the book was closed.
        QVERIFY(wasHidden);
        QCOMPARE(s.ui.dialogTitles(), QStringList{QStringLiteral("登录")});
        QVERIFY(s.ui.texts().isEmpty());
        QVERIFY(s.main->isVisible());
        // A successful login does not end the program.
        QCOMPARE(ended.count(), 0);
        QVERIFY(stock.isNull()); // the previous operator's windows are closed
        QCOMPARE(s.tabs(), QStringList{QStringLiteral(" 导航图 ")});
        QCOMPARE(s.main->currentPageTag(), 200);
        QCOMPARE(s.main->statusPanel(2)->text(), QStringLiteral("操作员：李四"));
        // The book name shown is the fixture's book again, reopened after the login.
        QCOMPARE(s.main->statusPanel(1)->text(), QStringLiteral("账套：测试账套"));
        QCOMPARE(s.f.session().values.operatorId, other);
        QVERIFY(s.f.session().hideCost);
        QVERIFY(s.f.book().isOpen());
        // Still 1.5, so logging back into the same book did not rewrite its version.
        QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT VerNumber FROM DBVER")).toString(),
                 QStringLiteral("1.5"));
        // The new operator's rights apply.
        QVERIFY(s.greyed("actMProduct"));
        s.trigger("actMProduct");
        QCOMPARE(s.ui.lastText(), QStringLiteral("您没有权限执行此操作!"));
        // The stock window is not refused to this operator, so it opens.
        s.trigger("actMDepotProd");
        QVERIFY(qobject_cast<DummyStock *>(s.main->activeChild()));
    }

    void loginIntoAnOlderBookUpgradesIt()
    {
        Shell s;
        QVERIFY(s.f.ok());
        // A second, older book, listed as the default one.
        const QString other = s.f.session().dataDir() + QStringLiteral("Vexadb1.vds");
        QVERIFY(QFile::copy(s.f.session().templateBookPath(), other));
        // Makes the copy writable by its owner whatever permissions the template had.
        QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
        {
            // A separate named connection so the older book is changed without touching the
            // fixture's own connections; closing it at the end of the block releases the file
            // before the login opens it.
            Connection c(QStringLiteral("older"));
            c.open(other);
            c.exec(QStringLiteral("UPDATE DBVER SET VerNumber = '1.0'"));
            // An operator with an empty password, so the login below needs no password entered.
            c.exec(QStringLiteral("INSERT INTO SYSUSER(Name, Pword, Grade) VALUES('王五', '', 0)"));
            c.close();
        }
        // IsDefault 1 makes this the book the login dialog selects, so only the operator has to be
        // chosen.
        s.f.login().exec(
            QStringLiteral("INSERT INTO DATAPATH(Name, Path, CreateDate, IsDefault) VALUES(?,?,?,1)"),
            {QStringLiteral("旧账套"), QStringLiteral("Vexadb1.vds"), QStringLiteral("2026-01-02")});
        s.main->show();
        s.ui.answerDialog([&](QDialog &dialog) {
            auto *login = qobject_cast<TFSelectLogin *>(&dialog);
            login->show();
            login->findChild<QComboBox *>(QStringLiteral("CBoxUser"))->setEditText(QStringLiteral("王五"));
            login->findChild<QPushButton *>(QStringLiteral("BtnOpen"))->click();
            login->hide();
            return login->result();
        });
        s.trigger("actMLogout");
        QVERIFY(s.main->isVisible());
        QCOMPARE(s.main->statusPanel(1)->text(), QStringLiteral("账套：旧账套"));
        // Logging into the book marked 1.0 raised it to 1.6.
        QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT VerNumber FROM DBVER")).toString(),
                 QStringLiteral("1.6"));
    }

    void cancelledLoginEndsTheProgram()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.main->show();
        QSignalSpy ended(s.main.get(), &TFmain::ended);
        // Queued before the trigger, so the login dialog shown by the logout is rejected.
        s.ui.rejectDialog(); // the login dialog is cancelled
        s.trigger("actMLogout");
        QCOMPARE(s.ui.dialogTitles(), QStringList{QStringLiteral("登录")});
        // A cancelled login hides the main window and ends the program once.
        QVERIFY(!s.main->isVisible());
        QCOMPARE(ended.count(), 1);
        QVERIFY(QApplication::quitOnLastWindowClosed() == false); // as the test set it
    }

    void mainWindowPlaceRoundTrip()
    {
        BookFixture f;
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        {
            // A plain TFmain without a Shell, built in a block so each instance is destroyed
            // before the next is built.
            TFmain main(f.session(), ui);
            main.show();
            main.setGeometry(70, 50, 700, 500);
            // Closing stores the place; close returns true only if the window accepted the close.
            QVERIFY(main.close());
        }
        const auto stored = LoadWindowPlace(f.login(), QStringLiteral("沃拓进销存"));
        QVERIFY(stored);
        QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), QRect(70, 50, 700, 500));
        // The stored place records the normal state along with its rect.
        QVERIFY(stored->isNormal());
        {
            TFmain main(f.session(), ui);
            main.show();
            QCOMPARE(main.geometry(), QRect(70, 50, 700, 500));
            main.showMaximized();
            QVERIFY(main.close());
        }
        // Closing while maximised stores the maximised state, yet keeps the earlier normal rect,
        // so restoring from maximised still comes back to 70, 50, 700, 500.
        const auto maximised = LoadWindowPlace(f.login(), QStringLiteral("沃拓进销存"));
        QVERIFY(maximised->isMaximized());
        QCOMPARE(QRect(maximised->left, maximised->top, maximised->width, maximised->height),
                 QRect(70, 50, 700, 500));
        TFmain main(f.session(), ui);
        main.show();
        // A window whose place was stored maximised opens maximised.
        QVERIFY(main.isMaximized());
        main.close();
    }

    void backupRefusesToOverwriteAndCopiesTheWholeBook()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.main->show();
        // The file name the backup offers: the data folder, then the current date and the .vds
        // extension.
        const QString proposed = s.f.session().dataDir() +
                                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
                                 QStringLiteral(".vds");
        // Cancelled: nothing.
        s.ui.answer(QString());
        s.trigger("actSaveAS");
        QCOMPARE(s.ui.shown.last().kind, QStringLiteral("save"));
        QCOMPARE(QDir::cleanPath(s.ui.shown.last().text), QDir::cleanPath(proposed));
        // The backup refuses an existing file itself: the dialog does not offer to replace it.
        QVERIFY(!s.ui.shown.last().confirmOverwrite);
        QCOMPARE(s.ui.shown.size(), 1);

        // An existing file is never overwritten.
        const QString existing = s.f.appDir() + QStringLiteral("old.vds");
        {
            QFile out(existing);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("keep me");
        }
        // An existing path is refused with a warning, and the file keeps its content.
        s.ui.answer(existing);
        s.trigger("actSaveAS");
        QVERIFY(s.ui.lastText().contains(QStringLiteral("已经存在")));
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Warning);
        {
            QFile in(existing);
            QVERIFY(in.open(QIODevice::ReadOnly));
            QCOMPARE(in.readAll(), QByteArray("keep me"));
        }

        // A new file: the copy holds the latest rows, the book stays open and usable.
        s.f.addDepot(QStringLiteral("刚建的仓库"));
        // A path without an extension inside a folder made just before, so the copy has somewhere
        // to go.
        const QString target = s.f.appDir() + QStringLiteral("backup/2026");
        QVERIFY(QDir().mkpath(s.f.appDir() + QStringLiteral("backup")));
        s.ui.answer(target);
        s.trigger("actSaveAS");
        // Where the backup went is said.
        QCOMPARE(s.ui.lastText(), QStringLiteral("备份成功!\r\n备份文件：%1")
                                      .arg(QDir::toNativeSeparators(target + QStringLiteral(".vds"))));
        QCOMPARE(s.ui.shown.last().caption, QString());
        QCOMPARE(s.ui.shown.last().icon, MsgIcon::Information);
        QVERIFY(QFileInfo::exists(target + QStringLiteral(".vds"))); // the extension is added
        {
            Connection copy(QStringLiteral("backupCopy"));
            // Opened read-only, so checking the copy cannot change it.
            copy.openReadOnly(target + QStringLiteral(".vds"));
            QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM DEPOT WHERE Name = ?"),
                                 {QStringLiteral("刚建的仓库")})
                         .toInt(),
                     1);
            // The copy holds as many catalogue rows as the book, and SQLite's integrity check on
            // it reports ok.
            QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW")).toInt(),
                     s.f.book().scalar(QStringLiteral("SELECT count(*) FROM LIMITVIEW")).toInt());
            QCOMPARE(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
            copy.close();
        }
        QVERIFY(s.f.book().isOpen());
        s.f.addDepot(QStringLiteral("备份后的仓库"));
        // One depot added before the backup and one after, so the book stayed writable after the
        // copy was made.
        QCOMPARE(s.f.book().scalar(QStringLiteral("SELECT count(*) FROM DEPOT")).toInt(), 2);

        // Backing up onto the copy just made is refused as well.
        s.ui.answer(target + QStringLiteral(".vds"));
        s.trigger("actSaveAS");
        QVERIFY(s.ui.lastText().contains(QStringLiteral("已经存在")));
        // No failure was recorded anywhere in the run.
        QVERIFY(s.ui.failures.isEmpty());
    }

    void backupWithoutTheBookFileDoesNothing()
    {
        Shell s;
        QVERIFY(s.f.ok());
        // Points the session at a book file that does not exist.
        s.f.session().values.bookPath = s.f.appDir() + QStringLiteral("dat/gone.vds");
        s.trigger("actSaveAS");
        // Nothing is shown, not even the save dialog.
        QVERIFY(s.ui.shown.isEmpty());
    }

    void resetWindowPlacesEmptiesTheTable()
    {
        Shell s;
        QVERIFY(s.f.ok());
        // Two stored places, so the test can see that the reset removes every row, not just one.
        StoreWindowPlace(s.f.login(), QStringLiteral("商品信息"), WindowPlace{1, 2, 300, 200});
        StoreWindowPlace(s.f.login(), QStringLiteral("日志"), WindowPlace{1, 2, 300, 200});
        s.trigger("actSysClearPos");
        // SAVEFORM is the table the places are stored in, and after the reset it has no rows.
        QCOMPARE(s.f.login().scalar(QStringLiteral("SELECT count(*) FROM SAVEFORM")).toInt(), 0);
        QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("操作已完成，所有窗口大小及位置都已恢复至默认！")});
        QCOMPARE(s.ui.shown.first().caption, QString());
        QCOMPARE(s.ui.shown.first().icon, MsgIcon::Information);
    }

    void helpOpensTheProgramsHelpFile()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.trigger("actMHelp");
        // With no help file present, only a warning is shown and no URL is opened.
        QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("帮助文件不存在！")});
        QCOMPARE(s.ui.shown.first().caption, QStringLiteral("提示"));
        QCOMPARE(s.ui.shown.first().icon, MsgIcon::Warning);
        QVERIFY(s.opened.isEmpty());

        // A help file no program on the desk opens: the user is told why.
        QFile chm(s.f.appDir() + QStringLiteral("quorlin.chm"));
        QVERIFY(chm.open(QIODevice::WriteOnly));
        chm.close();
        // The help file now exists, but the desktop cannot open it, so one open is tried and one
        // message explains why.
        s.openSucceeds = false;
        s.ui.shown.clear();
        s.trigger("actMHelp");
        QCOMPARE(s.opened.size(), 1);
        QCOMPARE(s.ui.shown.size(), 1);
        QVERIFY(s.ui.shown.first().text.startsWith(QStringLiteral("无法打开帮助文件")));

        // The html page opens in the program's own window, no browser needed, once however often asked.
        QVERIFY(QDir().mkpath(s.f.appDir() + QStringLiteral("help")));
        QFile page(s.f.appDir() + QStringLiteral("help/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><body><h1>帮助目录</h1></body></html>");
        page.close();
        s.ui.shown.clear();
        s.trigger("actMHelp");
        s.trigger("actMHelp");
        // Still 1, so the HTML page did not go through the desktop's openUrl hook.
        QCOMPARE(s.opened.size(), 1);
        QVERIFY(s.ui.shown.isEmpty());
        TFHelp *help = s.main->helpWindow();
        QVERIFY(help && help->isVisible());
        // Two triggers, yet only one help window.
        QCOMPARE(s.main->findChildren<TFHelp *>().size(), 1);
        QCOMPARE(QDir::cleanPath(help->browser()->source().toLocalFile()), QDir::cleanPath(page.fileName()));
        QVERIFY(help->browser()->toPlainText().contains(QStringLiteral("帮助目录")));
        help->close();
        // The help window is deleted deferred after it closes, and helpWindow() reports null once
        // the deletion has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!s.main->helpWindow());
    }

    void everyOperatorChangesHisOwnPassword()
    {
        Shell s;
        QVERIFY(s.f.ok());
        int asked = 0;
        // Counts only the password dialog meant for the logged-in operator's own password, and
        // rejects every dialog so nothing changes.
        s.ui.answerDialog([&](QDialog &d) {
            auto *dialog = qobject_cast<TFModifyPword *>(&d);
            if (dialog && dialog->kind() == PasswordChange::Own &&
                dialog->operatorId() == s.f.session().values.operatorId)
                ++asked;
            return int(QDialog::Rejected);
        });
        QVERIFY(s.main->action(QStringLiteral("actMPassword"))->isEnabled());
        s.trigger("actMPassword");
        QCOMPARE(asked, 1);
    }

    void calculatorIsTheDesktopsOrOurOwn()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.main->show();
        // A desktop calculator that findProgram reports as installed, so the action starts it
        // instead of the built-in one.
        s.installed.insert(QStringLiteral("kcalc"), QStringLiteral("/usr/bin/kcalc"));
        s.trigger("actMCalc");
        QCOMPARE(s.started, QStringList{QStringLiteral("/usr/bin/kcalc")});
        QVERIFY(!s.main->calculator());

        // A program that does not start, or none at all: our own.
        s.startSucceeds = false;
        // The start is tried and reported as failed, so the built-in calculator opens instead.
        s.trigger("actMCalc");
        QVERIFY(s.main->calculator());
        QVERIFY(s.main->calculator()->isVisible());
        // With no program installed at all, the next trigger starts nothing and shows the existing
        // built-in calculator.
        s.installed.clear();
        TFCalculator *own = s.main->calculator();
        s.trigger("actMCalc");
        QCOMPARE(s.main->calculator(), own); // one only
        // Two start attempts, the successful one and the failed one, and none for the third
        // trigger.
        QCOMPARE(s.started.size(), 2);
    }

    void calculatorComputes_data()
    {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("display");
        // Splits a row's keys on single spaces, so each token is one key press.
        auto k = [](const char *keys) { return QString::fromUtf8(keys).split(u' '); };
        // Keys apply in the order entered: 2 + 3 gives 5, then 5 × 4 gives 20.
        QTest::newRow("as entered, not by precedence") << k("2 + 3 × 4 =") << "20";
        QTest::newRow("decimals") << k("0 . 1 + 0 . 2 =") << "0.3";
        QTest::newRow("point first") << k(". 5 × 4 =") << "2";
        QTest::newRow("division") << k("1 0 ÷ 4 =") << "2.5";
        QTest::newRow("negative result") << k("3 − 8 =") << "-5";
        QTest::newRow("operator changed") << k("6 + × 2 =") << "12";
        // An operator followed directly by = reuses the shown number as its second operand: 5 + 5
        // = 10.
        QTest::newRow("repeat operand") << k("5 + =") << "10";
        // Two backspaces turn 123 into 1, and then 4 makes it 14.
        QTest::newRow("backspace") << k("1 2 3 ← ← 4") << "14";
        // C drops the pending 9 + and starts over, so 1 = shows 1.
        QTest::newRow("clear") << k("9 + 9 C 1 =") << "1";
        QTest::newRow("one point only") << k("1 . . 5") << "1.5";
        QTest::newRow("no leading zeros") << k("0 0 7") << "7";
        QTest::newRow("divide by zero") << k("4 ÷ 0 =") << TFCalculator::divideByZeroText();
        // A digit after the error text begins a new number instead of adding to the text.
        QTest::newRow("digit after error starts over") << k("4 ÷ 0 = 8") << "8";
        QTest::newRow("new number after result") << k("2 + 2 = 5") << "5";
    }
    void calculatorComputes()
    {
        QFETCH(QStringList, keys);
        QFETCH(QString, display);
        // The calculator needs no Shell; press takes the key captions the rows use.
        TFCalculator calc;
        for (const QString &key : keys)
            calc.press(key);
        QCOMPARE(calc.display(), display);
    }

    void calculatorTakesTheKeyboard()
    {
        TFCalculator calc;
        calc.show();
        QTest::keyClicks(&calc, QStringLiteral("12.5*2"));
        // The keyboard's * is read as ×, and the pending text shows the first operand with its
        // operator.
        QCOMPARE(calc.pendingText(), QStringLiteral("12.5 ×"));
        QTest::keyClick(&calc, Qt::Key_Return);
        QCoreApplication::processEvents();
        // QTRY_COMPARE waits in case the key's effect lands in a later event.
        QTRY_COMPARE(calc.display(), QStringLiteral("25"));
        QTest::keyClicks(&calc, QStringLiteral("/4"));
        QTest::keyClick(&calc, Qt::Key_Enter);
        QTRY_COMPARE(calc.display(), QStringLiteral("6.25"));
        // Delete clears the calculator back to 0.
        QTest::keyClick(&calc, Qt::Key_Delete);
        QTRY_COMPARE(calc.display(), QStringLiteral("0"));
        QVERIFY(calc.isVisible()); // Enter did not close it
    }

    void mailAndHomePageOpenTheVendorsAddresses()
    {
        Shell s;
        QVERIFY(s.f.ok());
        // With no settings written, the defaults are opened, in the order triggered.
        s.trigger("actEmail");
        s.trigger("actWebSite");
        QCOMPARE(s.opened.size(), 2);
        QCOMPARE(s.opened.at(0), QUrl(QStringLiteral("mailto:support@quorlin.cn")));
        QCOMPARE(s.opened.at(1), QUrl(QStringLiteral("https://www.quorlin.cn")));
        // Written settings take effect on the next trigger, without a new main window.
        WriteTextSetting(s.f.login(), QStringLiteral("MailAddress"), QStringLiteral("help@example.com"));
        WriteTextSetting(s.f.login(), QStringLiteral("HomePage"), QStringLiteral("https://example.com/shop"));
        s.trigger("actEmail");
        s.trigger("actWebSite");
        QCOMPARE(s.opened.at(2), QUrl(QStringLiteral("mailto:help@example.com")));
        QCOMPARE(s.opened.at(3), QUrl(QStringLiteral("https://example.com/shop")));
        QVERIFY(s.ui.shown.isEmpty());
    }

    void updateAboutAndSettings()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.trigger("actUpgrade");
        QCOMPARE(s.ui.texts(), QStringList{QStringLiteral("尚未配置在线更新服务。")});
        QCOMPARE(s.ui.shown.first().caption, QStringLiteral("提示"));

        // The about dialog is queued to be rejected, and it is recorded by its title.
        s.ui.rejectDialog();
        s.trigger("actMAbout");
        QCOMPARE(s.ui.dialogTitles(), QStringList{QStringLiteral("关于")});

        // The settings dialog: decimals chosen there reach the session, and the main window says so.
        SessionNotifier *notifier = SessionNotifier::of(s.main.get());
        QVERIFY(notifier);
        QSignalSpy changed(notifier, &SessionNotifier::displaySettingsChanged);
        s.ui.answerDialog([](QDialog &dialog) {
            auto *config = qobject_cast<TFSysConfig *>(&dialog);
            if (!config)
                return int(QDialog::Rejected);
            config->show();
            // The index chosen here becomes the stored decimals count: index 4 gives 4.
            config->moneyDecimals()->setCurrentIndex(4);
            config->findChild<QPushButton *>(QStringLiteral("btnOk"))->click();
            return config->result();
        });
        s.trigger("actSysconfig");
        QCOMPARE(s.ui.dialogTitles(), QStringList({QStringLiteral("关于"), QStringLiteral("系统设置")}));
        QCOMPARE(s.f.session().settings.hnum, 4);
        // Read with a default of 2, which would show if nothing had been written.
        QCOMPARE(ReadIntSetting(s.f.login(), QStringLiteral("HNum"), 2), 4);
        // The main window announces the change exactly once through the session notifier.
        QCOMPARE(changed.count(), 1);
    }

    void openListsFollowNewDecimals()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.f.writeDefaultReportConfig();
        s.main->show();
        // The client list is opened directly by its tag, so its model starts with the session's
        // decimals.
        auto *clients = qobject_cast<TFBrowseBase *>(s.main->openWindowByTag(windowtags::Client));
        QVERIFY(clients);
        QCOMPARE(clients->grid()->model()->moneyDecimals(), s.f.session().settings.hnum);
        s.ui.answerDialog([](QDialog &dialog) {
            auto *config = qobject_cast<TFSysConfig *>(&dialog);
            config->show();
            config->moneyDecimals()->setCurrentIndex(3);
            config->findChild<QPushButton *>(QStringLiteral("btnCancel"))->click();
            return config->result();
        });
        s.trigger("actSysconfig");
        // Chosen decimals stay for the run even when the dialog is cancelled, and the open list shows them.
        QCOMPARE(s.f.session().settings.hnum, 3);
        QCOMPARE(clients->grid()->model()->moneyDecimals(), 3);
        QVERIFY(s.ui.texts().isEmpty());
    }

    void settingsAreReadWhenTheWindowIsMade()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // Settings written before the main window is built, so the constructor has something to
        // read.
        WriteIntSetting(f.login(), QStringLiteral("HNum"), 3);
        WriteIntSetting(f.login(), QStringLiteral("PNum"), 12); // clamped
        WriteBoolSetting(f.login(), QStringLiteral("CheckProdName"), false);
        ScriptedInteraction ui;
        TFmain main(f.session(), ui);
        QCOMPARE(f.session().settings.hnum, 3);
        // The stored 12 is clamped to 8.
        QCOMPARE(f.session().settings.pnum, 8);
        QVERIFY(!f.session().settings.checkProdName);
        // Never written here, so this is the default the constructor falls back to.
        QVERIFY(f.session().settings.checkUpdate);
    }

    void exitClosesTheMainWindow()
    {
        Shell s;
        QVERIFY(s.f.ok());
        s.main->show();
        QSignalSpy ended(s.main.get(), &TFmain::ended);
        s.trigger("actMExit");
        // Exit hides the main window, ends the program once and stores the window's place.
        QVERIFY(!s.main->isVisible());
        QCOMPARE(ended.count(), 1);
        QVERIFY(LoadWindowPlace(s.f.login(), QStringLiteral("沃拓进销存")));
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        // Skipped unless the environment names a folder to write the images to.
        if (dir.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR is not set");
        Shell s;
        QVERIFY(s.f.ok());
        s.f.session().values.bookName = QStringLiteral("沃拓商贸");
        s.f.session().values.operatorName = QStringLiteral("Admin");
        s.main->resize(1280, 800);
        s.main->show();
        QCoreApplication::processEvents();
        QVERIFY(s.main->grab().save(QDir(dir).filePath(QStringLiteral("main_window.png"))));
        QMenu *config = s.main->findChild<QMenu *>(QStringLiteral("mnuConfig"));
        // The menu is popped up near the top left of the main window so it can be captured as
        // well.
        config->popup(s.main->mapToGlobal(QPoint(40, 30)));
        QCoreApplication::processEvents();
        QVERIFY(config->grab().save(QDir(dir).filePath(QStringLiteral("menu_config.png"))));
        config->hide();
        TFCalculator calc;
        calc.show();
        // Leaves a pending operation on the display, so the picture shows both the entered number
        // and its operator.
        for (const char *k : {"1", "2", "8", ".", "5", "×"})
            calc.press(QString::fromUtf8(k));
        QCoreApplication::processEvents();
        QVERIFY(calc.grab().save(QDir(dir).filePath(QStringLiteral("calculator.png"))));
    }
};

// QTEST_MAIN creates the application and runs every private slot; the moc include that follows is
// needed because the Q_OBJECT classes are declared in this file.
QTEST_MAIN(TestMainWindow)
#include "tst_main_window.moc"
