// Actions whose right the operator lacks look unavailable: in a list window's toolbar, its category
// pane and its template menu, in the main window's menus and on the navigation page. A window's own
// enabling rules keep working under the grey, a reload of the rights reaches the open windows, and the
// guard still refuses an action that is triggered while the grey is stale.
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "app/window_registry.h"
#include "base/action_rights.h"
#include "base/base_window.h"
#include "base/rights_guard.h"
#include "basic/product_window.h"
#include "data/right_tags.h"
#include "users/rights.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QTest>
#include <QToolBar>

using namespace quorlin;
using namespace quorlin::test;

namespace {

void setRight(Connection &book, int tag, bool allowed)
{
    book.exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = ? WHERE LimitTag = ?"), {allowed ? 1 : 0, tag});
}

// An operator of grade 1 who may do nothing until a test allows it.
struct ClerkFixture
{
    BookFixture f;
    ScriptedInteraction ui;

    ClerkFixture()
    {
        if (!f.ok())
            return;
        f.writeDefaultReportConfig();
        f.logInAs(QStringLiteral("店员"), 1);
    }
};

QAction *findAction(const QObject *root, const QString &name)
{
    return root->findChild<QAction *>(name);
}

} // namespace

class TestActionRights : public QObject
{
    Q_OBJECT

private slots:
    // The window's wish and the right together decide; the window's last wish survives the grey.
    void greyFollowsTheRightAndKeepsTheWindowsState_data()
    {
        QTest::addColumn<bool>("windowEnables");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("enabled, allowed") << true << true << true;
        QTest::newRow("enabled, refused") << true << false << false;
        QTest::newRow("disabled, allowed") << false << true << false;
        QTest::newRow("disabled, refused") << false << false << false;
    }
    void greyFollowsTheRightAndKeepsTheWindowsState()
    {
        QFETCH(bool, windowEnables);
        QFETCH(bool, allowed);
        QFETCH(bool, enabled);
        ClerkFixture c;
        QVERIFY(c.f.ok());
        setRight(c.f.book(), producttags::Edit, allowed);
        TFbase window(c.f.session());
        auto *a = new QAction(QStringLiteral("编辑"), &window);
        SetActionRight(a, producttags::Edit);
        auto *plain = new QAction(QStringLiteral("退出"), &window);
        window.show();
        // The window changes its mind after the rights were applied.
        a->setEnabled(!windowEnables);
        a->setEnabled(windowEnables);
        QCOMPARE(a->isEnabled(), enabled);
        QCOMPARE(IsGreyedByRight(a), !allowed);
        QVERIFY(plain->isEnabled());

        // Granting the right gives the window's state back; refusing it greys again.
        setRight(c.f.book(), producttags::Edit, true);
        ApplyActionRights(&window, c.f.session());
        QCOMPARE(a->isEnabled(), windowEnables);
        setRight(c.f.book(), producttags::Edit, false);
        ApplyActionRights(&window, c.f.session());
        QVERIFY(!a->isEnabled());
        a->setEnabled(windowEnables);
        QVERIFY(!a->isEnabled());
    }

    void listWindowGreysWhatTheOperatorMayNotUse()
    {
        ClerkFixture c;
        QVERIFY(c.f.ok());
        setRight(c.f.book(), producttags::Delete, true);
        setRight(c.f.book(), producttags::SortAddNew, true);
        setRight(c.f.book(), producttags::SetPrint, true);
        TFProduct window(c.f.session(), c.ui);
        window.resize(1100, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const QList<std::pair<const char *, bool>> expected = {
            {"actInsert", true}, // asks no right
            {"actEdit", false},       {"actDelete", true},   {"actAdvDelete", true},
            {"actSetGrid", false},    {"actSetPrint", true}, {"actSortAddNew", true},
            {"actSortAddSub", false}, {"actSortDel", false}, {"actSortRefresh", false},
        };
        for (const auto &[name, enabled] : expected) {
            QAction *a = findAction(&window, QString::fromLatin1(name));
            QVERIFY2(a, name);
            QVERIFY2(a->isEnabled() == enabled, name);
        }
        // The toolbar buttons show it.
        QAction *edit = findAction(&window, QStringLiteral("actEdit"));
        bool buttonFound = false;
        for (QToolBar *bar : window.findChildren<QToolBar *>()) {
            if (QWidget *button = bar->widgetForAction(edit)) {
                QVERIFY(!button->isEnabled());
                buttonFound = true;
            }
        }
        QVERIFY(buttonFound);

        // The template menu: printing is refused, designing allowed.
        auto *print = window.findChild<QMenu *>(QStringLiteral("menuPrint"));
        QVERIFY(print);
        emit print->aboutToShow();
        QList<QAction *> items;
        for (QAction *a : print->actions())
            if (!a->isSeparator() && !a->menu())
                items << a;
        QVERIFY(items.size() >= 2);
        QVERIFY(!items.first()->isEnabled()); // a template
        QVERIFY(items.last()->isEnabled());   // 配置打印模板 asks the design right
        QMenu *design = nullptr;
        for (QAction *a : print->actions())
            if (a->menu())
                design = a->menu();
        QVERIFY(design && !design->actions().isEmpty());
        QVERIFY(design->actions().first()->isEnabled());

        // Rights reloaded elsewhere reach the open window through the main window's notifier only, so
        // here they are applied by hand, as a show does.
        setRight(c.f.book(), producttags::Edit, true);
        setRight(c.f.book(), producttags::SetPrint, false);
        window.hide();
        window.show();
        QVERIFY(findAction(&window, QStringLiteral("actEdit"))->isEnabled());
        // Without the design right 配置打印模板 is grey as well.
        emit print->aboutToShow();
        QCOMPARE(print->actions().last()->text(), QStringLiteral("配置打印模板"));
        QVERIFY(!print->actions().last()->isEnabled());
    }

    void staleGreyStillMeetsTheGuard()
    {
        ClerkFixture c;
        QVERIFY(c.f.ok());
        setRight(c.f.book(), producttags::SortAddNew, true);
        TFProduct window(c.f.session(), c.ui);
        window.show();
        QAction *add = findAction(&window, QStringLiteral("actSortAddNew"));
        QVERIFY(add->isEnabled());
        // Withdrawn behind the window's back: the action still looks available, and refuses.
        setRight(c.f.book(), producttags::SortAddNew, false);
        c.ui.answerDialog([](QDialog &) { return 1; });
        add->trigger();
        QCOMPARE(c.ui.texts(), QStringList{RefusedActionMessage()});
        QVERIFY(c.ui.dialogTitles().isEmpty());
    }

    void mainWindowGreysMenusAndTilesAndFollowsAReload()
    {
        ClerkFixture c;
        QVERIFY(c.f.ok());
        TFmain main(c.f.session(), c.ui, ProgramWindows());
        main.resize(1100, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // The log-in loaded the operator's stored rights (none); one is granted as the rights dialog does.
        setRight(c.f.book(), windowtags::Client, true);
        NotifyRightsChanged(&main);

        QAction *product = main.action(QStringLiteral("actMProduct"));
        QAction *client = main.action(QStringLiteral("actMClient"));
        QVERIFY(!product->isEnabled());
        QVERIFY(client->isEnabled());
        // Commands of the main window itself ask no right.
        QVERIFY(main.action(QStringLiteral("actMPassword"))->isEnabled());
        QVERIFY(main.action(QStringLiteral("actMCalc"))->isEnabled());
        QVERIFY(main.action(QStringLiteral("actMExit"))->isEnabled());

        auto *tile = main.findChild<QAbstractButton *>(QStringLiteral("btnMProduct"));
        QVERIFY(tile);
        QVERIFY(!tile->isEnabled());
        QVERIFY(tile->toolTip().contains(QStringLiteral("没有权限")));

        // A reload of the rights (the rights dialog, the operator list) reaches the menus and tiles.
        setRight(c.f.book(), windowtags::Product, true);
        NotifyRightsChanged(&main);
        QVERIFY(product->isEnabled());
        QVERIFY(tile->isEnabled());
        QCOMPARE(tile->toolTip(), product->text());
    }
};

QTEST_MAIN(TestActionRights)
#include "tst_action_rights.moc"
