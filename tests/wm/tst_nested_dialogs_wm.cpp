// Nested modal dialogs under a real window manager: the third level (a message box over a guide dialog
// over a base dialog, each lying wholly inside the one below) has its pixels on the X server's screen.
// The screen is read with QScreen::grabWindow (the server's own pixels): xwd of the root window shows such a
// window black, since it composes its picture per colormap and Qt gives each window a colormap of its own.
#include "base/base_window.h"
#include "base/basic_guide.h"
#include "base/interaction.h"
#include "book_fixture.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Runs `next` once `dialog` is shown and framed, from inside the dialog's own event loop.
void whenShown(QDialog *dialog, std::function<void()> next)
{
    QTimer::singleShot(0, dialog, [dialog, next] {
        if (!QTest::qWaitForWindowExposed(dialog))
            qWarning("%s not exposed", qPrintable(dialog->windowTitle()));
        QTest::qWait(300); // the window manager frames and places the window after mapping it
        next();
    });
}

// The share of pixels of the screen's picture that are the dialog's own rendering.
double shareAsRendered(const QImage &screen, const QImage &own)
{
    if (screen.size() != own.size() || screen.isNull())
        return 0;
    qint64 same = 0;
    for (int y = 0; y < own.height(); ++y)
        for (int x = 0; x < own.width(); ++x)
            same += screen.pixel(x, y) == own.pixel(x, y);
    return double(same) / (qint64(own.width()) * own.height());
}

} // namespace

class TestNestedDialogsWm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server with a window manager (tests/wm/run_under_wm.sh)");
    }

    void thirdLevelIsOnScreen()
    {
        BookFixture f(false);
        QVERIFY2(f.ok(), qPrintable(f.error()));
        QtInteraction ui;
        QImage onScreen;
        QImage own;
        QRect client;
        int levels = 0;

        TFbaseDialog first(f.session());
        first.setWindowTitle(QStringLiteral("第一层"));
        first.resize(760, 540);
        whenShown(&first, [&] {
            ++levels;
            TFBasicGuide second(&first);
            second.setWindowTitle(QStringLiteral("第二层"));
            second.setTitle(QStringLiteral("第二层"));
            second.resize(520, 380);
            whenShown(&second, [&] {
                ++levels;
                QTimer::singleShot(0, &second, [&] {
                    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                    if (!box)
                        return;
                    ++levels;
                    if (QTest::qWaitForWindowExposed(box))
                        QTest::qWait(300);
                    client = box->geometry();
                    QScreen *screen = box->screen();
                    const QRect local = client.translated(-screen->geometry().topLeft());
                    onScreen = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height())
                                   .toImage()
                                   .convertToFormat(QImage::Format_RGB32);
                    own = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
                    box->accept();
                });
                ui.info(QStringLiteral("第三层的提示。"), QStringLiteral("系统提示"));
                second.accept();
            });
            second.exec();
            first.accept();
        });
        first.exec();

        QCOMPARE(levels, 3);
        QVERIFY(!onScreen.isNull());
        QCOMPARE(onScreen.size(), client.size());
        int lit = 0;
        for (int y = 0; y < onScreen.height(); ++y)
            for (int x = 0; x < onScreen.width(); ++x)
                lit += qGray(onScreen.pixel(x, y)) > 16;
        QVERIFY2(
            lit > onScreen.width() * onScreen.height() / 2,
            qPrintable(
                QStringLiteral("%1 of %2 pixels lit").arg(lit).arg(onScreen.width() * onScreen.height())));
        const double share = shareAsRendered(onScreen, own);
        QVERIFY2(share > 0.9, qPrintable(QStringLiteral("%1 of the pixels as rendered").arg(share)));
    }
};

QTEST_MAIN(TestNestedDialogsWm)
#include "tst_nested_dialogs_wm.moc"
