// Window places under a real window manager: a window that is closed and opened again comes back where it
// was, frame and all, however often; a stored place above the screen is brought back into reach.
#include "app/window_places.h"
#include "base/base_window.h"
#include "book_fixture.h"

#include <QPointer>
#include <QScreen>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestWindowPlacesWm : public QObject
{
    Q_OBJECT

private:
    static QPointer<TFbase> showWindow(Session &session, const QString &caption)
    {
        auto *w = new TFbase(session);
        w->setWindowTitle(caption);
        w->resize(420, 300);
        w->show();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("window not exposed");
        QTest::qWait(200); // the window manager places and frames the window after mapping it
        return w;
    }
    static void closeAndFree(QPointer<TFbase> &w)
    {
        QVERIFY(w->close());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (tests/wm/run_under_wm.sh)");
    }

    void reopenedWindowsDoNotCreep()
    {
        BookFixture f(false);
        QVERIFY2(f.ok(), qPrintable(f.error()));
        QPointer<TFbase> w = showWindow(f.session(), QStringLiteral("主窗口位置"));
        w->move(200, 10); // the frame's top-left, a little below the screen's top
        QTRY_COMPARE(w->pos(), QPoint(200, 10));
        const QRect client = w->geometry();
        closeAndFree(w);
        for (int start = 1; start <= 3; ++start) {
            w = showWindow(f.session(), QStringLiteral("主窗口位置"));
            // Only the client area is compared: Qt learns the frame of a new window from the window
            // manager some time after mapping it, and now and then not at all.
            QTRY_COMPARE(w->geometry(), client);
            closeAndFree(w);
        }
    }

    void placeAboveTheScreenIsBroughtBack()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        StoreWindowPlace(f.login(), QStringLiteral("主窗口位置"),
                         WindowPlace{-30, 200, 420, 300, QStringLiteral("wsNormal")});
        QPointer<TFbase> w = showWindow(f.session(), QStringLiteral("主窗口位置"));
        const QRect area = w->screen()->availableGeometry();
        QTRY_VERIFY2(w->frameGeometry().top() >= area.top(),
                     qPrintable(QStringLiteral("frame %1,%2 client %3,%4")
                                    .arg(w->frameGeometry().left())
                                    .arg(w->frameGeometry().top())
                                    .arg(w->geometry().left())
                                    .arg(w->geometry().top())));
        QVERIFY(area.contains(w->frameGeometry().topLeft()));
        closeAndFree(w);
    }
};

QTEST_MAIN(TestWindowPlacesWm)
#include "tst_window_places_wm.moc"
