/*
 * Checks how data windows, dialogs and main windows remember their place per caption in the login
 * store's SAVEFORM table through WindowPlaceKeeper. Each test starts a fresh fixture, shows a
 * window, moves or maximises it, and closes it while pumping DeferredDelete. It then reads the
 * stored row, or opens a window with the same caption to see the place restored. Some rows are
 * inserted directly to exercise state strings and places that lie off the screen. The last tests
 * cover windows that free themselves and the about box's texts, placement and settings fallback.
 */
#include "app/about_box.h"
#include "app/settings_store.h"
#include "app/window_places.h"
#include "base/base_window.h"
#include "book_fixture.h"

#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestBaseWindow : public QObject
{
    Q_OBJECT

private:
    // A data window as the program makes them: a caption, a designed size, freed on close.
    static QPointer<TFbase> makeWindow(Session &session, const QString &caption)
    {
        // Made without a parent and returned as a QPointer, so tests can watch it become null once
        // close frees it.
        auto *w = new TFbase(session);
        w->setWindowTitle(caption);
        // The designed place; keepsDesignedPlaceWithoutARow expects exactly this rect when no row
        // exists.
        w->setGeometry(60, 40, 320, 240);
        return w;
    }
    // A place is the client area, without the frame.
    static QRect place(QWidget *w) { return w->geometry(); }
    static void closeAndFree(QPointer<TFbase> &w)
    {
        QVERIFY(w->close());
        // Close only schedules deletion; sending the posted DeferredDelete events frees the window
        // now, so the null check that follows holds.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }
    static void insertPlace(Connection &login, const QString &key, const QRect &r, const QString &state)
    {
        // Top, Left, Width and Height are quoted as identifiers, and the values give y before x to
        // match that column order.
        login.exec(QStringLiteral(R"(INSERT INTO SAVEFORM (Caption,"Top","Left","Width","Height",State) )"
                                  "VALUES (?, ?, ?, ?, ?, ?)"),
                   {key, r.y(), r.x(), r.width(), r.height(), state});
    }

private slots:
    void keepsDesignedPlaceWithoutARow()
    {
        BookFixture f(false);
        QVERIFY2(f.ok(), qPrintable(f.error()));
        QPointer<TFbase> w = makeWindow(f.session(), QStringLiteral("商品信息"));
        w->show();
        // With no SAVEFORM row for the caption, show leaves the designed geometry untouched.
        QCOMPARE(place(w), QRect(60, 40, 320, 240));
        closeAndFree(w);
        // Closing wrote a row although none existed before, holding the designed rect and the
        // normal state.
        const auto stored = LoadWindowPlace(f.login(), QStringLiteral("商品信息"));
        QVERIFY(stored);
        QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), QRect(60, 40, 320, 240));
        QCOMPARE(stored->state, QStringLiteral("wsNormal"));
    }

    void captionsDifferingAfterDashSharePlace()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        QPointer<TFbase> first = makeWindow(f.session(), QStringLiteral("销售单据 - XS241201093015"));
        first->show();
        // The move comes after show, so the place recorded on close is the moved one, not a
        // restored one.
        first->setGeometry(150, 90, 500, 360);
        closeAndFree(first);
        QPointer<TFbase> second = makeWindow(f.session(), QStringLiteral("销售单据 - XS241202101500"));
        second->show();
        // The second caption has a different bill number after the dash but gets the first
        // window's place: both share the key before the dash and one SAVEFORM row.
        QCOMPARE(place(second), QRect(150, 90, 500, 360));
        QCOMPARE(f.login().scalar(QStringLiteral("SELECT count(*) FROM SAVEFORM")).toInt(), 1);
        QCOMPARE(WindowPlaceKeeper::of(second)->key(), QStringLiteral("销售单据"));
        closeAndFree(second);
    }

    void maximisedCloseKeepsNormalPlace()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        QPointer<TFbase> w = makeWindow(f.session(), QStringLiteral("日志"));
        w->show();
        w->setGeometry(120, 80, 400, 300);
        closeAndFree(w);

        w = makeWindow(f.session(), QStringLiteral("日志"));
        w->show();
        QCOMPARE(place(w), QRect(120, 80, 400, 300));
        // Maximised after the normal place was restored; close must store the maximised state
        // together with the normal rect (120,80,400,300), not the maximised size.
        w->showMaximized();
        QVERIFY(w->isMaximized());
        closeAndFree(w);
        auto stored = LoadWindowPlace(f.login(), QStringLiteral("日志"));
        QVERIFY(stored->isMaximized());
        QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), QRect(120, 80, 400, 300));

        w = makeWindow(f.session(), QStringLiteral("日志"));
        w->show();
        // The third opening shows maximised from the stored state, and showNormal returns it to
        // the rect kept beside that state.
        QVERIFY(w->isMaximized());
        w->showNormal();
        QCOMPARE(place(w), QRect(120, 80, 400, 300));
        closeAndFree(w);
        stored = LoadWindowPlace(f.login(), QStringLiteral("日志"));
        // Closing from the normal state overwrites the stored maximised state.
        QVERIFY(stored->isNormal());
    }

    void storedStateRestores_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<int>("expected");
        QTest::newRow("normal") << "wsNormal" << int(Qt::WindowNoState);
        QTest::newRow("minimised") << "wsMinimized" << int(Qt::WindowMinimized);
        QTest::newRow("maximised") << "wsMaximized" << int(Qt::WindowMaximized);
        // An unknown or empty state string falls back to the normal state.
        QTest::newRow("unknown restores normal") << "wsBogus" << int(Qt::WindowNoState);
        QTest::newRow("empty restores normal") << "" << int(Qt::WindowNoState);
    }
    void storedStateRestores()
    {
        QFETCH(QString, state);
        QFETCH(int, expected);
        BookFixture f(false);
        QVERIFY(f.ok());
        insertPlace(f.login(), QStringLiteral("员工信息"), QRect(70, 50, 420, 310), state);
        QPointer<TFbase> w = makeWindow(f.session(), QStringLiteral("员工信息"));
        w->show();
        // Only the minimised and maximised bits are compared, masking out other state flags such
        // as active.
        QCOMPARE(int(w->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)), expected);
        // The stored rect is only checked in the normal state, because a minimised or maximised
        // window does not show the stored geometry.
        if (expected == Qt::WindowNoState)
            QCOMPARE(place(w), QRect(70, 50, 420, 310));
        closeAndFree(w);
    }

    // A place off the screens, or with its title bar above the screen, is moved back into reach, frame
    // and all, keeping its size; the side that was in reach stays where it was.
    void placeOffTheScreenIsMovedIntoReach_data()
    {
        QTest::addColumn<QRect>("stored");
        QTest::addColumn<bool>("keepsLeft");
        // (-9000,-9000) is off every screen on both axes, so both coordinates move; (100,-30) only
        // has its top out of reach, so its left stays 100; x = 20000 lies past the right edge.
        QTest::newRow("off every screen") << QRect(-9000, -9000, 400, 300) << false;
        QTest::newRow("title bar above the screen") << QRect(100, -30, 400, 300) << true;
        QTest::newRow("past the right edge") << QRect(20000, 100, 400, 300) << false;
    }
    void placeOffTheScreenIsMovedIntoReach()
    {
        QFETCH(QRect, stored);
        QFETCH(bool, keepsLeft);
        BookFixture f(false);
        QVERIFY(f.ok());
        insertPlace(f.login(), QStringLiteral("客户设置"), stored, QStringLiteral("wsNormal"));
        QPointer<TFbase> w = makeWindow(f.session(), QStringLiteral("客户设置"));
        w->show();
        const QRect area = w->screen()->availableGeometry();
        // The whole frame, not only the client area, must fit the screen's available geometry; the
        // message shows where the window ended up.
        QVERIFY2(area.contains(w->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2").arg(w->x()).arg(w->y())));
        QCOMPARE(w->size(), stored.size());
        if (keepsLeft)
            QCOMPARE(w->geometry().left(), stored.left());
        closeAndFree(w);
    }

    void placeOnTheScreenIsKeptExactly()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        QPointer<TFbase> w = makeWindow(f.session(), QStringLiteral("客户设置"));
        w->show();
        const QRect area = w->screen()->availableGeometry();
        // A 300 by 200 place 4 pixels in from the bottom right corner of the available area: on
        // the screen but near its edge, so any nudge would show as a difference.
        const QRect corner(area.right() - 300 - 4, area.bottom() - 200 - 4, 300, 200);
        w->setGeometry(corner);
        closeAndFree(w);
        w = makeWindow(f.session(), QStringLiteral("客户设置"));
        w->show();
        QCOMPARE(place(w), corner);
        closeAndFree(w);
    }

    void failingStoreNeverStopsClosing()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        // The login connection is closed before the window exists, so storing its place fails;
        // close must still succeed and the window must still be freed.
        f.login().close();
        QPointer<TFbase> w = makeWindow(f.session(), QStringLiteral("商品信息"));
        w->show();
        closeAndFree(w);
    }

    void dialogsStoreWhenAccepted()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        {
            TFbaseDialog dlg(f.session());
            dlg.setWindowTitle(QStringLiteral("系统设置"));
            dlg.setGeometry(90, 70, 360, 280);
            dlg.show();
            // The accept is queued to run once exec's event loop starts, so exec returns without
            // input.
            QTimer::singleShot(0, &dlg, &QDialog::accept);
            dlg.exec();
            // A dialog on the stack must not delete itself on close.
            QVERIFY(!dlg.testAttribute(Qt::WA_DeleteOnClose));
        }
        // Accepting stored the place under the dialog's title.
        const auto stored = LoadWindowPlace(f.login(), QStringLiteral("系统设置"));
        QVERIFY(stored);
        QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), QRect(90, 70, 360, 280));
        TFbaseDialog again(f.session());
        again.setWindowTitle(QStringLiteral("系统设置"));
        again.show();
        // A second dialog with the same title opens where the first one was.
        QCOMPARE(place(&again), QRect(90, 70, 360, 280));
    }

    void mainWindowsUseTheKeeperToo()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        insertPlace(f.login(), QStringLiteral("沃拓进销存"), QRect(30, 20, 700, 500),
                    QStringLiteral("wsMaximized"));
        QMainWindow main;
        main.setWindowTitle(QStringLiteral("沃拓进销存"));
        // The keeper is parented to the plain main window and given the login connection; on show
        // it applies the inserted row, including the maximised state.
        new WindowPlaceKeeper(&main, f.login());
        main.show();
        QVERIFY(main.isMaximized());
        main.showNormal();
        QCOMPARE(place(&main), QRect(30, 20, 700, 500));
    }

    void mdiChildrenKeepTheSubWindowPlace()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        QMainWindow main;
        auto *area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1000, 700);
        main.show();

        QPointer<TFbase> child = new TFbase(f.session());
        child->setWindowTitle(QStringLiteral("供应商设置"));
        QMdiSubWindow *sub = area->addSubWindow(child);
        // Once the child sits in an MDI sub-window, the keeper takes that sub-window as the frame
        // whose place it keeps.
        QCOMPARE(WindowPlaceKeeper::of(child)->frame(), sub);
        sub->show();
        // The sub-window's geometry, not the child's, is what closing stores.
        sub->setGeometry(40, 30, 420, 300);
        child->setTag(112);
        QCOMPARE(WindowTag(child), 112);
        // Closing the sub-window frees the child as well.
        sub->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(child.isNull());
        auto stored = LoadWindowPlace(f.login(), QStringLiteral("供应商设置"));
        QVERIFY(stored);
        QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), QRect(40, 30, 420, 300));

        // Opened again: placed before being maximised, it returns to the place when un-maximised.
        child = new TFbase(f.session());
        child->setWindowTitle(QStringLiteral("供应商设置"));
        sub = area->addSubWindow(child);
        // Here the keeper restores by hand before the sub-window is shown, so the place is set
        // before maximising.
        WindowPlaceKeeper::of(child)->restore();
        QCOMPARE(sub->geometry(), QRect(40, 30, 420, 300));
        sub->showMaximized();
        QVERIFY(sub->isMaximized());
        // Closing the child while its sub-window is maximised stores the maximised state with the
        // normal rect.
        child->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        stored = LoadWindowPlace(f.login(), QStringLiteral("供应商设置"));
        QVERIFY(stored->isMaximized());
        QCOMPARE(QRect(stored->left, stored->top, stored->width, stored->height), QRect(40, 30, 420, 300));
    }

    void windowsFreeThemselves()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        // Built without a session; after it closes and is freed, SAVEFORM still holds no row.
        QPointer<TFBasic> page = new TFBasic;
        page->setTag(200);
        QCOMPARE(page->tag(), 200);
        page->show();
        QVERIFY(page->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(page.isNull());
        QCOMPARE(f.login().scalar(QStringLiteral("SELECT count(*) FROM SAVEFORM")).toInt(), 0);
    }

    void aboutBox()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        {
            TFAbout about(f.session());
            QCOMPARE(about.windowTitle(), QStringLiteral("关于"));
            // The box is frameless, and on show its top left is where its rect lands when centred
            // on its screen's available area.
            QVERIFY(about.windowFlags().testFlag(Qt::FramelessWindowHint));
            QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblName"))->text(), QStringLiteral("Quorlin"));
            QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblChineseName"))->text(),
                     QStringLiteral("沃拓进销存管理系统"));
            QCOMPARE(about.findChild<QLabel *>(QStringLiteral("lblVersion"))->text(),
                     QStringLiteral("Version 2.7.0"));
            QCOMPARE(about.homePage(), QStringLiteral("https://www.quorlin.cn"));
            QCOMPARE(about.mailAddress(), QStringLiteral("support@quorlin.cn"));
            QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblMail"))
                        ->text()
                        .contains(QStringLiteral("href=\"mailto:support@quorlin.cn\"")));
            QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblHomePage"))->openExternalLinks());
            about.show();
            QRect expected = about.rect();
            expected.moveCenter(about.screen()->availableGeometry().center());
            QCOMPARE(about.pos(), expected.topLeft());
            // A picture of the box is saved only when QUORLIN_SCREENSHOT_DIR is set.
            const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                about.grab().save(dir + QStringLiteral("/TFAbout.png"));
            // The close button and Escape both hide the box; it is shown again between the two
            // checks.
            about.findChild<QPushButton *>(QStringLiteral("BtnClose"))->click();
            QVERIFY(!about.isVisible());
            about.show();
            QTest::keyClick(&about, Qt::Key_Escape);
            QVERIFY(!about.isVisible());
        }
        // A home page written to the login settings replaces the built-in one, while a mail
        // address of only spaces counts as blank and the built-in one is kept.
        WriteTextSetting(f.login(), QStringLiteral("HomePage"), QStringLiteral("https://example.org/q"));
        WriteTextSetting(f.login(), QStringLiteral("MailAddress"), QStringLiteral("  "));
        TFAbout configured(f.session());
        QCOMPARE(configured.homePage(), QStringLiteral("https://example.org/q"));
        QCOMPARE(configured.mailAddress(), QStringLiteral("support@quorlin.cn")); // blank falls back
    }
};

QTEST_MAIN(TestBaseWindow)
#include "tst_base_window.moc"
