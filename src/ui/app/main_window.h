#pragma once

#include "base/calculator_dialog.h"
#include "window_registry.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QTimer;
class QUrl;

namespace quorlin {

class SessionNotifier;
class Interaction;
class Session;
class TFHelp;
class WindowPlaceKeeper;

// What the main window asks of the desktop. The program uses the real thing; tests replace them, so
// no test starts a program or opens a browser. (Dialogs run through the Interaction.)
struct DesktopHooks
{
    // Opens a file or address with its default handler (help file, web page, new mail).
    std::function<bool(const QUrl &)> openUrl;
    // The full path of an installed program, empty when there is none.
    std::function<QString(const QString &)> findProgram;
    // Starts a program on its own, detached from this one.
    std::function<bool(const QString &)> startProgram;

    static DesktopHooks system();
};

// The main window "沃拓进销存": menus, toolbar, the tab strip of the open child windows above the MDI
// area, and the status bar with maker, book, operator and clock. Menu actions carry their tag as
// QAction data; an action whose window is not registered (see WindowRegistry) stays disabled.
class TFmain : public QMainWindow
{
    Q_OBJECT
public:
    TFmain(Session &session, Interaction &ui, WindowRegistry registry = ProgramWindows(),
           QWidget *parent = nullptr);
    ~TFmain() override;

    static QString mainCaption();
    // The status-bar clock: " yyyy-MM-dd HH:mm:ss".
    static QString clockText(const QDateTime &time);
    // The help files looked for in the program folder, in order.
    static QStringList helpFileNames();
    // The desktop calculators tried, in order, before our own.
    static QStringList calculatorPrograms();

    Session &session() const { return m_session; }
    Interaction &interaction() const { return m_ui; }
    DesktopHooks &hooks() { return m_hooks; }
    // The help window, while it is open.
    TFHelp *helpWindow() const;
    // Windows registered after the main window was made: call refreshActions() afterwards.
    WindowRegistry &registry() { return m_registry; }
    void refreshActions();

    // The action of that object name (actMLogout, actSaveAS, ...), or null.
    QAction *action(const QString &name) const;
    QList<QAction *> menuActions() const { return m_actions; }

    QMdiArea *mdiArea() const { return m_mdi; }
    QTabBar *tabStrip() const { return m_tabs; }
    QLabel *statusPanel(int index) const;
    int currentPageTag() const { return m_currentPageTag; }
    // The open child window of a tag, or null.
    QWidget *childWindow(int tag) const;
    QWidget *activeChild() const;
    QString tabCaptionAt(int index) const;
    int tabTagAt(int index) const;
    TFCalculator *calculator() const { return m_calculator; }

    // Opens (or brings forward) the child window of a tag, without a rights check: found again by
    // class and fixed caption, else made as a maximised MDI child; a minimised one is restored. Selects
    // its tab. Returns the window; null for a tag without a registered window.
    QWidget *openWindowByTag(int tag);
    // The guarded form that the menu uses: the rights check with the tag first.
    QWidget *openGuardedWindow(int tag);
    // Every open list reads its rows again (after a modal window that may have changed them, or after
    // the book connection was opened again).
    void refreshOpenLists();

public slots:
    void logout();
    void backup();
    void resetWindowPlaces();
    void showHelp();
    // 修改密码 of the 文件 menu: the logged-in operator's own password, the old one asked.
    void changeOwnPassword();
    void runCalculator();
    void sendMail();
    void visitHomePage();
    void onlineUpdate();
    void showAbout();
    void showSettings();
    void previousWindow();
    void nextWindow();
    void tileWindows();
    void cascadeWindows();
    void tabClicked(int index);
    // The close button of a tab, or a double click on it: closes its window.
    void closeTab(int index);
    void updateClock();

signals:
    // The main window has closed for good (also when it was hidden for a new login that was
    // cancelled): the program ends.
    void ended();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void prepareForOperator();
    void fillStatusPanels();
    void syncTab(int tag);
    void removeTabOf(int tag);
    int tabIndexOf(const QString &caption) const;
    void childActivated(QMdiSubWindow *sub);
    void closeAllChildren();
    QMdiSubWindow *findChildFrame(int tag) const;
    // The open child window of the tag, leaving out one that is being freed.
    QWidget *taggedChild(int tag, const QObject *leaving) const;
    void runAction(QAction *action);
    WindowContext context();

    Session &m_session;
    Interaction &m_ui;
    // Context of the calls back from child windows; gone first when the frame goes, so a child freed
    // with the frame never calls into it.
    std::unique_ptr<QObject> m_childWatch;
    WindowRegistry m_registry;
    DesktopHooks m_hooks;
    QPointer<TFHelp> m_help; // the help window, while it is open
    WindowPlaceKeeper *m_keeper;
    SessionNotifier *m_notifier; // new decimals and reloaded rights reach the child windows

    QList<QAction *> m_actions;
    QHash<QString, QAction *> m_byName;
    QMdiArea *m_mdi;
    QTabBar *m_tabs;          // tbcpage
    QList<QLabel *> m_panels; // bxSbarMain panels 0..3
    QTimer *m_clock;
    QPointer<TFCalculator> m_calculator;
    int m_currentPageTag = 0;
    bool m_needsPreparation = true;
    QString m_preparedBookPath;
};

} // namespace quorlin
