/*
 * Tests the notice window TFMsg and the free functions that drive its slide: the step size per
 * tick, the start and resting positions for each edge, when a slide-out counts as done, and the
 * caption and colour for each kind. The geometry tests use a fixed 800 x 600 work area at (100,
 * 50) and a 236 x 100 notice. The life-cycle tests create notices with makeNotice or ShowNotice
 * and drive them by calling slideTick and displayElapsed by hand in place of the timers, then
 * check the phase, position and step counter. cleanup frees every notice after each test, so
 * openNotices starts empty; only runsOnItsOwnTimers lets the real timers run.
 */
#include "base/notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <QtTest>

using namespace quorlin;

// Receives the links a notice opens.
class LinkCatcher : public QObject
{
    Q_OBJECT
public:
    // Every URL handed to open, in order; the link test expects exactly one entry.
    QList<QUrl> opened;
public slots:
    // QDesktopServices finds this slot by its name "open" once the object is registered as a URL
    // handler.
    void open(const QUrl &url) { opened << url; }
};

class TestNotice : public QObject
{
    Q_OBJECT

private:
    // One rectangle for every call, so the expected coordinates written into the data rows (x
    // 100..899, y 50..649) match what the notices are given.
    static const QRect &area()
    {
        static const QRect r(100, 50, 800, 600);
        return r;
    }
    // A notice placed in a fixed work area, not started.
    static TFMsg *makeNotice(const QString &text, int kind, int edge)
    {
        // No parent: the notice is freed by TFMsg::freeAll in cleanup, not by the test that made
        // it.
        auto *n = new TFMsg;
        n->setKind(kind);
        n->setText(text);
        n->setEdge(edge);
        n->setDisplaySeconds(4);
        // Given here so that placement is computed from the test rectangle rather than from a
        // screen.
        n->setWorkArea(area());
        return n;
    }
    // Objects passed to deleteLater are only destroyed when DeferredDelete events are processed;
    // forcing them here lets a QPointer be checked for null straight away.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void saveShot(const QImage &image, const QString &name)
    {
        // Screenshots are optional: with the variable unset or empty, nothing is written.
        const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (!dir.isEmpty())
            image.save(dir + u'/' + name + QStringLiteral(".png"));
    }

private slots:
    void cleanup()
    {
        // Runs after every test function, so notices still sliding when one test ends never appear
        // in the next test's openNotices.
        TFMsg::freeAll();
        QVERIFY(TFMsg::openNotices().isEmpty());
    }

    void slideStep_data()
    {
        // Each row fits n*3/11+1 in integer arithmetic, e.g. n = 8 gives 24/11 = 2, plus 1 = 3,
        // and n = 37 gives 111/11 = 10, plus 1 = 11; n = 0 still gives 1, so a step is never zero.
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("step");
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("1") << 1 << 1;
        QTest::newRow("3") << 3 << 1;
        QTest::newRow("4") << 4 << 2;
        QTest::newRow("7") << 7 << 2;
        QTest::newRow("8") << 8 << 3;
        QTest::newRow("11") << 11 << 4;
        QTest::newRow("22") << 22 << 7;
        QTest::newRow("37") << 37 << 11;
    }
    void slideStep()
    {
        QFETCH(int, n);
        QFETCH(int, step);
        QCOMPARE(SlideStep(n), step);
    }

    void placesPerEdge_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<QPoint>("start");
        QTest::addColumn<QPoint>("rest");
        // Work area x 100..899, y 50..649; notice 236 x 100.
        QTest::newRow("left: one column showing, centred") << 0 << QPoint(-135, 300) << QPoint(100, 300);
        // Right: x 899 is the area's last column, so one column of the notice shows; it rests at
        // 900 - 236 = 664, and y 300 = 50 + (600 - 100) / 2 centres it.
        QTest::newRow("right: one column showing, centred") << 1 << QPoint(899, 300) << QPoint(664, 300);
        // Top: y -49 = 50 - 100 + 1 puts only the notice's bottom row inside the area; x 664
        // aligns it with the right edge.
        QTest::newRow("top: one row showing, right-aligned") << 2 << QPoint(664, -49) << QPoint(664, 50);
        // Bottom: x 659 is 664 - 5; it starts at y 649, the area's last row, and rests at 650 -
        // 100 = 550.
        QTest::newRow("bottom: one row showing, 5 left of right")
            << 3 << QPoint(659, 649) << QPoint(659, 550);
        // Edge 9 gets exactly the bottom geometry.
        QTest::newRow("unknown edge is the bottom") << 9 << QPoint(659, 649) << QPoint(659, 550);
    }
    void placesPerEdge()
    {
        QFETCH(int, edge);
        QFETCH(QPoint, start);
        QFETCH(QPoint, rest);
        const NoticeGeometry g = NoticePlaces(edge, area(), QSize(236, 100));
        QCOMPARE(g.start, start);
        QCOMPARE(g.rest, rest);
    }

    void slidingStepsAndStops_data()
    {
        QTest::addColumn<int>("edge");
        QTest::newRow("left") << 0;
        QTest::newRow("right") << 1;
        QTest::newRow("top") << 2;
        QTest::newRow("bottom") << 3;
    }
    void slidingStepsAndStops()
    {
        QFETCH(int, edge);
        const QSize size(236, 100);
        const NoticeGeometry g = NoticePlaces(edge, area(), size);
        // In: each step moves n*3/11+1 towards the rest, the last one stopping exactly there.
        QPoint pos = g.start;
        int n = 0;
        // The counter rises by one per step, so the steps grow; only the last move may be shorter,
        // so that it lands exactly on the resting place.
        while (pos != g.rest) {
            ++n;
            // Caps the loop in case SlideInStep never reaches the resting place.
            QVERIFY(n < 200);
            const QPoint next = SlideInStep(edge, pos, g.rest, SlideStep(n));
            const int moved = (next - pos).manhattanLength();
            QVERIFY(moved >= 1 && moved <= SlideStep(n));
            if (next != g.rest)
                QCOMPARE(moved, SlideStep(n));
            pos = next;
        }
        // At rest the notice lies wholly inside the area, so the slide-out must not count as done
        // before it has moved.
        QVERIFY(!SlideOutDone(edge, area(), QRect(pos, size)));
        // Out: the counter runs down again and the notice goes once at most 2 pixels remain (1 at the top).
        int outSteps = 0;
        while (!SlideOutDone(edge, area(), QRect(pos, size))) {
            // The floor at 0 keeps the step at SlideStep(0) = 1, so the slide-out always moves on.
            n = qMax(0, n - 1);
            pos = SlideOutStep(edge, pos, SlideStep(n));
            QVERIFY(++outSteps < 200);
        }
        const QRect last(pos, size);
        // Counts the notice's pixels still inside the area along the slide axis, e.g. for the left
        // edge, right() + 1 - area x.
        const int inside = edge == 0   ? last.right() + 1 - area().x()
                           : edge == 1 ? area().right() + 1 - last.x()
                           : edge == 2 ? last.bottom() + 1 - area().y()
                                       : area().bottom() + 1 - last.y();
        QVERIFY(inside <= (edge == 2 ? 1 : 2));
    }

    void slideOutThreshold_data()
    {
        QTest::addColumn<int>("edge");
        QTest::addColumn<int>("inside");
        QTest::addColumn<bool>("done");
        // inside is the number of pixels still within the area: done at 2 or fewer for the left,
        // right and bottom edges, but at 1 for the top.
        QTest::newRow("bottom 3") << 3 << 3 << false;
        QTest::newRow("bottom 2") << 3 << 2 << true;
        QTest::newRow("left 3") << 0 << 3 << false;
        QTest::newRow("left 2") << 0 << 2 << true;
        QTest::newRow("right 2") << 1 << 2 << true;
        QTest::newRow("top 2") << 2 << 2 << false;
        QTest::newRow("top 1") << 2 << 1 << true;
    }
    void slideOutThreshold()
    {
        QFETCH(int, edge);
        QFETCH(int, inside);
        QFETCH(bool, done);
        const QSize size(236, 100);
        QPoint p;
        switch (edge) {
        case 0:
            // Left: e.g. inside 2 gives x = 100 + 2 - 236 = -134, spanning -134..101, of which
            // columns 100 and 101 are in the area.
            p = QPoint(area().x() + inside - size.width(), 300);
            break;
        case 1:
            // Right: x = 100 + 800 - inside, so inside 2 gives 898, covering columns 898 and 899.
            p = QPoint(area().x() + area().width() - inside, 300);
            break;
        case 2:
            // Top: the bottom row lands at y 50 + inside - 1.
            p = QPoint(664, area().y() + inside - size.height());
            break;
        default:
            // Bottom: y = 650 - inside, so only inside rows reach above the area's end.
            p = QPoint(659, area().y() + area().height() - inside);
            break;
        }
        QCOMPARE(SlideOutDone(edge, area(), QRect(p, size)), done);
    }

    void kindsCaptionsAndBackground_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QColor>("colour");
        // Kinds 0 to 3 each have their own caption and gradient end colour.
        QTest::newRow("error") << 0 << "错误" << QColor(240, 128, 128);
        QTest::newRow("information") << 1 << "提示" << QColor(128, 224, 240);
        QTest::newRow("warning") << 2 << "警告" << QColor(224, 240, 128);
        QTest::newRow("success") << 3 << "系统提示" << QColor(143, 224, 190);
    }
    void kindsCaptionsAndBackground()
    {
        QFETCH(int, kind);
        QFETCH(QString, caption);
        QFETCH(QColor, colour);
        QCOMPARE(NoticeCaption(kind), caption);
        QCOMPARE(NoticeColor(kind), colour);
        TFMsg *n = makeNotice(QStringLiteral("成功修改并保存!"), kind, 3);
        QCOMPARE(n->findChild<QLabel *>(QStringLiteral("lblCaption"))->text(), caption);
        // grab renders the widget into a pixmap without showing it.
        const QImage image = n->grab().toImage();
        const int w = image.width();
        const int y = image.height() - 4; // below the text
        // The outermost pixels are the grey border, both at the top-left corner and on the right
        // edge.
        QCOMPARE(image.pixelColor(0, 0), QColor(119, 119, 119));
        QCOMPARE(image.pixelColor(w - 1, y), QColor(119, 119, 119));
        for (int i : {1, w / 2, w - 2}) {
            // The background runs left to right from white to the kind's colour in integer
            // arithmetic; e.g. with w = 236 and i = 118 for error, red is 255 + 118 * (240 - 255)
            // / 236 = 255 + (-1770 / 236) = 255 - 7 = 248, since C++ division truncates towards
            // zero.
            const QColor expected(255 + i * (colour.red() - 255) / w, 255 + i * (colour.green() - 255) / w,
                                  255 + i * (colour.blue() - 255) / w);
            QCOMPARE(image.pixelColor(i, y), expected);
        }
        saveShot(image, QStringLiteral("notice_kind%1").arg(kind));
    }

    void lifeCycleByTicks()
    {
        // A QPointer, so that the deletion after the Finished phase can be seen.
        QPointer<TFMsg> n =
            makeNotice(QStringLiteral("成功修改并保存!"), notice::Success, notice::EdgeBottom);
        n->start();
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingIn);
        QVERIFY(n->isVisible());
        QCOMPARE(n->pos(), NoticePlaces(3, area(), n->size()).start);
        QPoint before = n->pos();
        int ticks = 0;
        while (n->phase() == TFMsg::Phase::SlidingIn) {
            n->slideTick();
            ++ticks;
            // Each slide-in tick raises the counter by one, and a bottom notice moves strictly
            // upwards.
            QCOMPARE(n->stepCounter(), ticks);
            QVERIFY(n->pos().y() < before.y());
            before = n->pos();
            QVERIFY(ticks < 200);
        }
        QCOMPARE(n->phase(), TFMsg::Phase::Showing);
        QCOMPARE(n->pos(), n->restingPlace());
        // Leaving Showing is up to displayElapsed, which the test calls directly in place of the
        // display timer.
        n->slideTick(); // nothing moves while it is showing
        QCOMPARE(n->pos(), n->restingPlace());
        n->displayElapsed();
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingOut);
        for (int out = 0; n->phase() == TFMsg::Phase::SlidingOut; ++out) {
            const int counter = n->stepCounter();
            n->slideTick();
            // Each slide-out tick lowers the counter by one, never below 0.
            QCOMPARE(n->stepCounter(), qMax(0, counter - 1));
            QVERIFY(out < 200);
        }
        QCOMPARE(n->phase(), TFMsg::Phase::Finished);
        QVERIFY(!n->isVisible());
        QVERIFY(TFMsg::openNotices().isEmpty());
        // Once Finished, the notice is hidden and already gone from openNotices, but it is only
        // destroyed when deferred deletes run.
        flushDeletes();
        QVERIFY(n.isNull());
    }

    void clickDuringSlideInSlidesOutAtOnce()
    {
        TFMsg *n = makeNotice(QStringLiteral("点击"), notice::Information, notice::EdgeRight);
        n->start();
        // After 5 ticks the steps were 1, 1, 1, 2 and 2, so a right-edge notice starting at x 899
        // has moved 7 of its 235 pixels and is still sliding in.
        for (int i = 0; i < 5; ++i)
            n->slideTick();
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingIn);
        // A click during the slide-in skips Showing and goes straight to SlidingOut.
        QTest::mouseClick(n, Qt::LeftButton, {}, QPoint(n->width() / 2, n->height() / 2));
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingOut);
        // From here it runs back out, its counter running down from where the slide-in left it.
        const int counter = n->stepCounter();
        const QPoint before = n->pos();
        QVERIFY(counter >= 4);
        n->slideTick();
        QCOMPARE(n->stepCounter(), counter - 1);
        // A right-edge notice leaves to the right, moving by the step of the lowered counter.
        QCOMPARE(n->pos(), before + QPoint(SlideStep(counter - 1), 0));
        // Another click while sliding out changes nothing.
        QTest::mouseClick(n, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingOut);
    }

    void clickWhileShowingSlidesOut()
    {
        TFMsg *n = makeNotice(QStringLiteral("点击"), notice::Warning, notice::EdgeTop);
        n->start();
        while (n->phase() == TFMsg::Phase::SlidingIn)
            n->slideTick();
        // The click lands near the bottom of a top-edge notice that has finished sliding in.
        QTest::mouseClick(n, Qt::LeftButton, {}, QPoint(100, n->height() - 5));
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingOut);
    }

    void longTextMakesItTallerByTheExtraHeight()
    {
        TFMsg *n = makeNotice(QStringLiteral("已保存"), notice::Success, notice::EdgeBottom);
        auto *label = n->findChild<QLabel *>(QStringLiteral("lblText"));
        // baseHeight and textLabelHeight are the designed sizes for short text.
        QCOMPARE(n->height(), TFMsg::baseHeight());
        QCOMPARE(label->height(), TFMsg::textLabelHeight());
        QCOMPARE(label->width(), TFMsg::TextWidth);
        // The text uses \r\n breaks, while the measurement below uses \n; the label must come out
        // at the \n height, so each \r\n counts as one break.
        const QString lines = QStringLiteral("第一行\r\n第二行\r\n第三行\r\n第四行\r\n第五行");
        n->setText(lines);
        const int needed = QFontMetrics(label->font())
                               .boundingRect(QRect(0, 0, TFMsg::TextWidth, 100000), Qt::TextWordWrap,
                                             QStringLiteral("第一行\n第二行\n第三行\n第四行\n第五行"))
                               .height();
        QVERIFY(needed > TFMsg::textLabelHeight());
        // The notice grows by exactly the label's extra height.
        QCOMPARE(n->height() - TFMsg::baseHeight(), needed - TFMsg::textLabelHeight());
        QCOMPARE(label->height(), needed);
        // Only the height changes; the width stays at BaseWidth.
        QCOMPARE(n->width(), TFMsg::BaseWidth);
        // A long line without breaks wraps at 160 pixels and grows the notice too.
        n->setText(QString(60, QChar(u'货')));
        QVERIFY(n->height() > TFMsg::baseHeight());
        // Growing is measured from the designed height each time, never added up.
        n->setText(QStringLiteral("短"));
        QCOMPARE(n->height(), TFMsg::baseHeight());
        n->setText(QStringLiteral(
            "保存失败：数据库文件被其他程序锁定。\r\n请关闭其他程序后再试一次，\r\n或联系管理员。"));
        // Started so that the screenshot shows the notice at its start position.
        n->start();
        saveShot(n->grab().toImage(), QStringLiteral("notice_multiline"));
    }

    void severalAtOnce()
    {
        // The defaults, checked below, are kind 3, edge 3 and 4 seconds.
        TFMsg *a = ShowNotice(QStringLiteral("一"), notice::Success);
        TFMsg *b = ShowNotice(QStringLiteral("二"), notice::Error, notice::EdgeLeft);
        TFMsg *c = ShowNotice(QStringLiteral("三"), notice::Warning, notice::EdgeTop, 2);
        // openNotices lists the notices in the order they were created.
        QCOMPARE(TFMsg::openNotices(), (QList<TFMsg *>{a, b, c}));
        for (TFMsg *n : {a, b, c}) {
            QVERIFY(n->isVisible());
            QCOMPARE(n->phase(), TFMsg::Phase::SlidingIn);
        }
        QCOMPARE(a->kind(), 3);
        QCOMPARE(a->edge(), 3);
        QCOMPARE(a->displaySeconds(), 4);
        QCOMPARE(c->displaySeconds(), 2);
        QPointer<TFMsg> watch = b;
        // freeAll deletes the notices at once: the pointer is null without flushing deferred
        // deletes.
        TFMsg::freeAll();
        QVERIFY(watch.isNull());
        QVERIFY(TFMsg::openNotices().isEmpty());
    }

    void neverTakesTheFocus()
    {
        QWidget window;
        auto *edit = new QLineEdit(&window);
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(edit);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        edit->setFocus();
        QCOMPARE(QApplication::focusWidget(), edit);

        // The notice must leave the line edit active and focused, which the flags checked below
        // bring about.
        TFMsg *n = ShowNotice(QStringLiteral("已保存"), notice::Success);
        QCoreApplication::processEvents();
        QVERIFY(n->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(n->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        QVERIFY(n->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(n->windowType(), Qt::Tool);
        QVERIFY(n->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(n->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(n, Qt::LeftButton, {}, QPoint(20, 20));
        // QTRY because activation changes arrive through window-system events.
        QTRY_COMPARE(QApplication::activeWindow(), &window);
        QCOMPARE(QApplication::focusWidget(), edit);
        QVERIFY(!n->isActiveWindow());
    }

    void linkNoticeOpensItsTarget()
    {
        LinkCatcher catcher;
        // Routes the test scheme to catcher.open; the handler is removed at the end.
        QDesktopServices::setUrlHandler(QStringLiteral("quorlintest"), &catcher, "open");
        TFMsg *n = ShowLinkNotice(QStringLiteral("发现新版本，点击下载"),
                                  QStringLiteral("quorlintest://update/2.8"));
        QCOMPARE(n->kind(), notice::Information);
        auto *label = n->findChild<QLabel *>(QStringLiteral("lblText"));
        // The pointing hand marks the text as a link.
        QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(label, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl(QStringLiteral("quorlintest://update/2.8"))}));
        QCOMPARE(n->phase(), TFMsg::Phase::SlidingIn); // opening the link does not dismiss it
        QDesktopServices::unsetUrlHandler(QStringLiteral("quorlintest"));
    }

    void runsOnItsOwnTimers()
    {
        // Zero display seconds: the notice slides in, leaves at once and deletes itself on its
        // timers, and the 20-second timeout bounds the wait while events run.
        QPointer<TFMsg> n =
            ShowNotice(QStringLiteral("很快消失"), notice::Information, notice::EdgeBottom, 0);
        QTRY_VERIFY_WITH_TIMEOUT(n.isNull(), 20000);
    }
};

QTEST_MAIN(TestNotice)
#include "tst_notice.moc"
