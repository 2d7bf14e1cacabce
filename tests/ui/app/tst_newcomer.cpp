// The newcomer's walk: an empty program folder, start-up, "新建账套(&N)" through the real dialog, a login
// as the operator just named, and every window of the program opened from its menu action and from its
// tile on the navigation page, without one refusal or error. The same for the demo book's Admin. Every
// window registered in ProgramWindows() joins the walk by itself.
#include "app/main_window.h"
#include "app/navigation_page.h"
#include "app/startup.h"
#include "app/window_registry.h"
#include "book_fixture.h"
#include "data/session.h"
#include "scripted_interaction.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QString::fromLatin1(name));
    if (!c)
        qFatal("missing child %s", name);
    return c;
}

// The login dialog as a user fills it: the book, the operator, the password, then 打开(&O).
ScriptedInteraction::DialogHandler logIn(const QString &book, const QString &name, const QString &password)
{
    return [=](QDialog &dialog) {
        dialog.show();
        auto *books = child<QComboBox>(&dialog, "CBoxDataName");
        books->setCurrentIndex(books->findText(book));
        auto *users = child<QComboBox>(&dialog, "CBoxUser");
        if (users->currentText() != name)
            users->setEditText(name);
        QTest::keyClicks(child<QLineEdit>(&dialog, "EdtPassword"), password);
        QTest::mouseClick(child<QPushButton>(&dialog, "BtnOpen"), Qt::LeftButton);
        return dialog.result();
    };
}

// What a walk met: the windows that opened (tab caption or dialog title) and anything the user was told.
struct Walk
{
    QStringList opened;
    QStringList problems;
};

class Walker
{
public:
    Walker(TFmain &main, ScriptedInteraction &ui) : m_main(main), m_ui(ui) {}

    // Runs `open` for the window behind `action` and checks that it opened, with its caption, silently.
    void openWindow(QAction *action, const QString &how, const std::function<void()> &open)
    {
        const QString name = action->objectName();
        const int tag = action->data().toInt();
        const bool isChild = m_registry.hasChild(tag);
        if (!isChild && !m_registry.hasModal(name))
            return; // a command, not a window
        if (!action->isEnabled()) {
            m_walk.problems << QStringLiteral("%1 (%2): disabled").arg(name, how);
            return;
        }
        const qsizetype messagesBefore = m_ui.shown.size();
        QString title;
        if (isChild) {
            open();
            QMdiSubWindow *sub = m_main.mdiArea()->activeSubWindow();
            if (!sub || !sub->widget() || WindowTag(sub->widget()) != tag) {
                m_walk.problems << QStringLiteral("%1 (%2): no window opened").arg(name, how);
            } else {
                title = sub->widget()->windowTitle();
                const QString tab = m_main.tabStrip()->tabText(m_main.tabStrip()->currentIndex());
                if (tab.trimmed() != TabCaption(tag).trimmed())
                    m_walk.problems << QStringLiteral("%1 (%2): tab \"%3\"").arg(name, how, tab);
            }
        } else {
            m_ui.answerDialog([&title](QDialog &dialog) {
                dialog.show();
                QCoreApplication::processEvents();
                title = dialog.isVisible() ? dialog.windowTitle() : QString();
                return int(QDialog::Rejected);
            });
            open();
            if (m_ui.dialogAnswersLeft())
                m_walk.problems << QStringLiteral("%1 (%2): no dialog ran").arg(name, how);
        }
        if (title.trimmed().isEmpty())
            m_walk.problems << QStringLiteral("%1 (%2): no caption").arg(name, how);
        else
            m_walk.opened << title;
        for (qsizetype i = messagesBefore; i < m_ui.shown.size(); ++i) {
            if (m_ui.shown.at(i).kind != QLatin1String("dialog"))
                m_walk.problems << QStringLiteral("%1 (%2): %3 \"%4\"")
                                       .arg(name, how, m_ui.shown.at(i).caption, m_ui.shown.at(i).text);
        }
        // Only the navigation page stays open between two windows.
        for (QMdiSubWindow *sub : m_main.mdiArea()->subWindowList()) {
            if (WindowTag(sub->widget()) != windowtags::Guide)
                sub->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Walk walkEverything()
    {
        for (QAction *action : m_main.menuActions())
            openWindow(action, QStringLiteral("菜单"), [action] { action->trigger(); });
        m_main.action(QStringLiteral("actMGuide"))->trigger();
        QMdiSubWindow *page = m_main.mdiArea()->activeSubWindow();
        auto *guide = page ? qobject_cast<TFGuide *>(page->widget()) : nullptr;
        if (!guide) {
            m_walk.problems << QStringLiteral("导航图 did not open");
            return m_walk;
        }
        for (GuideTile *tile : guide->tiles())
            openWindow(tile->action(), QStringLiteral("导航图"),
                       [tile] { QTest::mouseClick(tile, Qt::LeftButton); });
        return m_walk;
    }

private:
    TFmain &m_main;
    ScriptedInteraction &m_ui;
    WindowRegistry m_registry = ProgramWindows();
    Walk m_walk;
};

} // namespace

class TestNewcomer : public QObject
{
    Q_OBJECT

private:
    // Logs in through the start-up as a newcomer does and walks every window.
    static void walkAfterLogin(Session &session, ScriptedInteraction &ui)
    {
        QVERIFY(RunStartup(session, ui));
        QVERIFY2(ui.failures.isEmpty(), qPrintable(ui.failures.join(u'\n')));
        ui.shown.clear();
        TFmain main(session, ui);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        // Every window exists: no action of the menus, the toolbar or the navigation page is disabled.
        for (QAction *action : main.menuActions())
            QVERIFY2(action->isEnabled(), qPrintable(action->objectName()));
        const Walk walk = Walker(main, ui).walkEverything();
        qInfo("walked: %s", qPrintable(walk.opened.join(QStringLiteral(", "))));
        QVERIFY2(walk.problems.isEmpty(), qPrintable(walk.problems.join(u'\n')));
        QVERIFY2(ui.failures.isEmpty(), qPrintable(ui.failures.join(u'\n')));
        // The basic data windows at least, each from the menu and from its tile.
        for (const char *caption : {"商品", "客户", "供应商", "员工", "仓库"})
            QVERIFY2(walk.opened.filter(QString::fromUtf8(caption)).size() >= 2, caption);
    }

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void newBookOperatorOpensEveryWindow()
    {
        QTemporaryDir home;
        Session session(home.path());
        ScriptedInteraction ui;
        // 新建账套(&N) in the login dialog, then the login as the operator just named.
        ui.answerDialog([&ui](QDialog &login) {
            login.show();
            ui.answerDialog([](QDialog &newBook) {
                newBook.show();
                child<QLineEdit>(&newBook, "EdtDataName")->setText(QStringLiteral("我的小店"));
                child<QLineEdit>(&newBook, "EdtUser")->setText(QStringLiteral("店长"));
                child<QLineEdit>(&newBook, "EdtPassword1")->setText(QStringLiteral("mima"));
                child<QLineEdit>(&newBook, "EdtPassword2")->setText(QStringLiteral("mima"));
                QTest::mouseClick(child<QPushButton>(&newBook, "BtnOk"), Qt::LeftButton);
                return newBook.result();
            });
            QTest::mouseClick(child<QPushButton>(&login, "BtnNew"), Qt::LeftButton);
            return logIn(QStringLiteral("我的小店"), QStringLiteral("店长"), QStringLiteral("mima"))(login);
        });
        walkAfterLogin(session, ui);
        QCOMPARE(session.values.operatorName, QStringLiteral("店长"));
    }

    void demoAdminOpensEveryWindow()
    {
        QTemporaryDir home;
        QProcess demo;
        demo.setProcessChannelMode(QProcess::MergedChannels);
        demo.start(QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../quorlin"),
                   {QStringLiteral("--home"), home.path(), QStringLiteral("--demo"),
                    QStringLiteral("--products"), QStringLiteral("30"), QStringLiteral("--bills"),
                    QStringLiteral("40")});
        QVERIFY(demo.waitForFinished(120000));
        QVERIFY2(demo.exitCode() == 0, demo.readAll().constData());
        Session session(home.path());
        ScriptedInteraction ui;
        ui.answerDialog(logIn(QStringLiteral("演示账套"), QStringLiteral("Admin"), QString()));
        walkAfterLogin(session, ui);
        QCOMPARE(session.values.operatorName, QStringLiteral("Admin"));
    }
};

QTEST_MAIN(TestNewcomer)
#include "tst_newcomer.moc"
