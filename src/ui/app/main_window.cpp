/*
 * Builds the program's main frame: a menu bar, tool bar and status bar made from one table of
 * action definitions, above a tab bar and an MDI area that hold child windows opened by tag. An
 * action's kind decides what triggering it does. OpenWindow asks the right and opens a registered
 * child; Modal asks the right, runs a registered modal window, then re-reads the open lists;
 * Command calls a member of TFmain. Tabs mirror child windows by caption and carry the tag as tab
 * data; syncTab, removeTabOf and a watch on each child's destruction keep them in step. On the
 * first show, and again after a new login, prepareForOperator applies rights and fills the status
 * panels.
 */
#include "main_window.h"

#include "about_box.h"
#include "app/book_backup.h"
#include "app/open_book_state.h"
#include "app/settings_store.h"
#include "app/vendor_addresses.h"
#include "app/window_places.h"
#include "backup_report.h"
#include "base/action_rights.h"
#include "base/app_icons.h"
#include "base/base_window.h"
#include "base/calculator_dialog.h"
#include "base/interaction.h"
#include "base/rights_guard.h"
#include "base/session_notifier.h"
#include "base/show_failure.h"
#include "data/db_error.h"
#include "data/scratch_tables.h"
#include "data/session.h"
#include "gridviews/browse_window.h"
#include "help_window.h"
#include "select_login.h"
#include "startup.h"
#include "sys_config_dialog.h"
#include "users/modify_password_dialog.h"
#include "users/rights.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

namespace quorlin {

// The frame reaches the desktop only through m_hooks, which the constructor fills from this
// function.
DesktopHooks DesktopHooks::system()
{
    DesktopHooks h;
    h.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    h.findProgram = [](const QString &name) { return QStandardPaths::findExecutable(name); };
    // The program is started detached, with no arguments, and the frame keeps no handle on the
    // process.
    h.startProgram = [](const QString &program) { return QProcess::startDetached(program, {}); };
    return h;
}

namespace {

// The order of values does not set the menu order: menus are added in the order their first action
// appears in actionDefs().
enum class Menu { File, Config, Purchase, Sale, Depot, Tools, View, Help };

// How an action behaves when triggered.
enum class Kind {
    OpenWindow, // the rights check with the tag, then open window by tag
    Modal,      // the rights check with the tag, then the registered modal window
    Command,    // a command of the main window itself
};

// One row of the action table. name becomes the QAction's object name and is how defOf finds the
// row again. tag is the right asked for OpenWindow and Modal rows and the window opened for
// OpenWindow rows. command is called only for Command rows that reach the end of runAction.
struct ActionDef
{
    const char *name;
    const char16_t *caption;
    int tag;
    Menu menu;
    Kind kind;
    Glyph glyph;
    void (TFmain::*command)() = nullptr;
    bool separatorBefore = false;
};

// The table is a function-local static built once and returned by reference, so the pointers defOf
// hands out stay valid for the whole run. Rows whose command is nullptr are handled by kind, or by
// tag in runAction (Guide, Exit).
const QList<ActionDef> &actionDefs()
{
    using namespace windowtags;
    static const QList<ActionDef> defs = {
        {"actMLogout", u"注销", Logout, Menu::File, Kind::Command, Glyph::Logout, &TFmain::logout},
        {"actMPassword", u"修改密码", 0, Menu::File, Kind::Command, Glyph::SysUser,
         &TFmain::changeOwnPassword},
        {"actMLog", u"日志", Log, Menu::File, Kind::OpenWindow, Glyph::Log},
        {"actMBook", u"账套管理", Book, Menu::File, Kind::OpenWindow, Glyph::Book},
        {"actSaveAS", u"备份数据库", 0, Menu::File, Kind::Command, Glyph::Backup, &TFmain::backup},
        {"actMExit", u"退出", Exit, Menu::File, Kind::Command, Glyph::Exit, nullptr, true},

        {"actSysconfig", u"系统设置", 0, Menu::Config, Kind::Command, Glyph::Settings, &TFmain::showSettings},
        {"actMClient", u"客户设置", Client, Menu::Config, Kind::OpenWindow, Glyph::Client, nullptr, true},
        {"actMDepot", u"仓库设置", Depot, Menu::Config, Kind::OpenWindow, Glyph::Depot},
        {"actMProduct", u"商品信息", Product, Menu::Config, Kind::OpenWindow, Glyph::Product},
        {"actMProvide", u"供应商设置", Provide, Menu::Config, Kind::OpenWindow, Glyph::Provide},
        {"actMEmployee", u"员工信息", Employee, Menu::Config, Kind::OpenWindow, Glyph::Employee},
        {"actMSysUser", u"操作员及权限", SysUser, Menu::Config, Kind::OpenWindow, Glyph::SysUser, nullptr,
         true},
        {"actMDict", u"字典设置", Dict, Menu::Config, Kind::Modal, Glyph::Dict},
        {"actMReport", u"打印配置", 0, Menu::Config, Kind::Modal, Glyph::PrintConfig},
        {"actSysClearPos", u"恢复默认窗口大小及位置", 0, Menu::Config, Kind::Command, Glyph::ClearPlaces,
         &TFmain::resetWindowPlaces, true},

        {"actMStockBill", u"采购入库", StockBill, Menu::Purchase, Kind::Modal, Glyph::StockIn},
        {"actMStockList", u"采购单据查询", StockList, Menu::Purchase, Kind::OpenWindow, Glyph::BillList},
        {"actMStockBack", u"采购退货", StockBack, Menu::Purchase, Kind::Modal, Glyph::ReturnBill, nullptr,
         true},
        {"actMStockBackList", u"采购退货查询", StockBackList, Menu::Purchase, Kind::OpenWindow,
         Glyph::BillList},

        {"actMSaleBill", u"销售出库", SaleBill, Menu::Sale, Kind::Modal, Glyph::StockOut},
        {"actMSaleList", u"销售单据查询", SaleList, Menu::Sale, Kind::OpenWindow, Glyph::BillList},
        {"actMSaleBack", u"客户退货", SaleBack, Menu::Sale, Kind::Modal, Glyph::ReturnBill, nullptr, true},
        {"actMSaleBackList", u"客户退货查询", SaleBackList, Menu::Sale, Kind::OpenWindow, Glyph::BillList},

        {"actMDepotProd", u"库存查询", DepotProd, Menu::Depot, Kind::OpenWindow, Glyph::StockQuery},
        {"actMDepotCheck", u"库存盘点", DepotCheck, Menu::Depot, Kind::OpenWindow, Glyph::StockCount},
        {"actMDepotSwitch", u"库存调拨", Switch, Menu::Depot, Kind::Modal, Glyph::Transfer},

        {"actMCalc", u"计算器", Calculator, Menu::Tools, Kind::Command, Glyph::Calculator,
         &TFmain::runCalculator},

        {"actPrevious", u"后退", 0, Menu::View, Kind::Command, Glyph::Back, &TFmain::previousWindow},
        {"actNext", u"前进", 0, Menu::View, Kind::Command, Glyph::Forward, &TFmain::nextWindow},
        {"actMGuide", u"导航", Guide, Menu::View, Kind::Command, Glyph::Guide, nullptr},
        {"actMTile", u"平铺", 0, Menu::View, Kind::Command, Glyph::Tile, &TFmain::tileWindows, true},
        {"actMCascade", u"层叠", 0, Menu::View, Kind::Command, Glyph::Cascade, &TFmain::cascadeWindows},

        {"actMHelp", u"帮助", Help, Menu::Help, Kind::Command, Glyph::Help, &TFmain::showHelp},
        {"actEmail", u"发送邮件", 0, Menu::Help, Kind::Command, Glyph::Mail, &TFmain::sendMail, true},
        {"actWebSite", u"访问主页", 0, Menu::Help, Kind::Command, Glyph::WebSite, &TFmain::visitHomePage},
        {"actUpgrade", u"在线更新", 0, Menu::Help, Kind::Command, Glyph::Update, &TFmain::onlineUpdate},
        {"actMAbout", u"关于", About, Menu::Help, Kind::Command, Glyph::About, &TFmain::showAbout, true},
    };
    return defs;
}

// Linear search by object name. It gives null for an action that does not come from the table;
// runAction and refreshActions both skip such actions.
const ActionDef *defOf(const QAction *action)
{
    for (const ActionDef &s : actionDefs()) {
        if (action->objectName() == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

QString menuTitle(Menu menu)
{
    switch (menu) {
    case Menu::File:
        return QStringLiteral("文件");
    case Menu::Config:
        return QStringLiteral("配置");
    case Menu::Purchase:
        return QStringLiteral("采购");
    case Menu::Sale:
        return QStringLiteral("销售");
    case Menu::Depot:
        return QStringLiteral("仓库");
    case Menu::Tools:
        return QStringLiteral("工具");
    case Menu::View:
        return QStringLiteral("视图");
    case Menu::Help:
        return QStringLiteral("帮助");
    }
    // Reached only for a value outside the enum, which then gives an empty title.
    return {};
}

const char *menuName(Menu menu)
{
    switch (menu) {
    case Menu::File:
        return "mnuFile";
    case Menu::Config:
        return "mnuConfig";
    case Menu::Purchase:
        return "mnuPurchase";
    case Menu::Sale:
        return "mnuSale";
    case Menu::Depot:
        return "mnuDepot";
    case Menu::Tools:
        return "mnuTools";
    case Menu::View:
        return "mnuView";
    case Menu::Help:
        return "mnuHelp";
    }
    return "";
}

// The widths of the status panels 0 to 3; panel 4 takes the rest.
constexpr int PanelWidths[] = {80, 120, 120, 130};

// Keeps the program running while the main window is hidden for a new login: the login dialog may
// be the last window that closes, and that must not end the program.
class KeepRunning
{
public:
    // The flag is noted before it is cleared, and the destructor puts the noted value back, so a
    // setting that was already false stays false.
    KeepRunning() : m_was(QGuiApplication::quitOnLastWindowClosed())
    {
        QGuiApplication::setQuitOnLastWindowClosed(false);
    }
    ~KeepRunning() { QGuiApplication::setQuitOnLastWindowClosed(m_was); }

private:
    bool m_was;
};

} // namespace

TFmain::TFmain(Session &session, Interaction &ui, WindowRegistry registry, QWidget *parent)
    : QMainWindow(parent), m_session(session), m_ui(ui), m_childWatch(std::make_unique<QObject>()),
      m_registry(std::move(registry)), m_hooks(DesktopHooks::system())
{
    setObjectName(QStringLiteral("TFmain"));
    setWindowTitle(mainCaption());
    setWindowIcon(DrawnIcon(Glyph::Guide));
    // The book open at start-up counts as already prepared. logout compares each later book with
    // this path to decide whether PrepareBook must run.
    m_preparedBookPath = session.values.bookPath;

    // The program-wide settings belong to the installation; without a readable login database the
    // defaults hold.
    try {
        LoadSettings(session);
    } catch (const DbError &) {
        session.settings = SettingsValues{};
    }

    auto *centre = new QWidget(this);
    centre->setObjectName(QStringLiteral("pnlCentre"));
    auto *layout = new QVBoxLayout(centre);
    layout->setContentsMargins(0, 2, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(centre);
    m_tabs->setObjectName(QStringLiteral("tbcpage"));
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(true);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setDocumentMode(true);
    m_tabs->setFocusPolicy(Qt::NoFocus);
    m_tabs->setTabsClosable(true);
    m_mdi = new QMdiArea(centre);
    m_mdi->setObjectName(QStringLiteral("mdiMain"));
    m_mdi->setViewMode(QMdiArea::SubWindowView);
    // With creation order, activatePreviousSubWindow and activateNextSubWindow step through
    // windows in the order they were opened, not by recent use.
    m_mdi->setActivationOrder(QMdiArea::CreationOrder);
    m_mdi->setBackground(QColor(226, 232, 240));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    layout->addWidget(m_tabs);
    layout->addWidget(m_mdi, 1);
    setCentralWidget(centre);

    connect(m_tabs, &QTabBar::tabBarClicked, this, &TFmain::tabClicked);
    // A double click on a tab closes it, the same as its close button.
    connect(m_tabs, &QTabBar::tabBarDoubleClicked, this, &TFmain::closeTab);
    connect(m_tabs, &QTabBar::tabCloseRequested, this, &TFmain::closeTab);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, &TFmain::childActivated);

    // The actions must exist first, because the menus and the tool bar fetch them by name through
    // action().
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();
    // This runs after every action exists, so each one is greyed or not by what the registry
    // offers.
    refreshActions();

    m_clock = new QTimer(this);
    m_clock->setObjectName(QStringLiteral("tmrClock"));
    // The timer ticks once a second, but it is started only in prepareForOperator and stopped on
    // close and on logout.
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, &TFmain::updateClock);

    // The designed place: a comfortable size in the middle of the screen.
    QSize designed(1180, 760);
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // A margin of 40 by 60 pixels is kept on small screens. On an available area of 1280×720
        // the window becomes 1180×660, centred in that area.
        designed = designed.boundedTo(area.size() - QSize(40, 60));
        QRect r(QPoint(0, 0), designed);
        r.moveCenter(area.center());
        setGeometry(r);
    } else {
        resize(designed);
    }
    m_keeper = new WindowPlaceKeeper(this, session.login());
    m_notifier = new SessionNotifier(this);
    // ApplyActionRights runs again whenever the notifier reports changed rights, so the greyed
    // actions follow the operator's current rights.
    connect(m_notifier, &SessionNotifier::rightsChanged, this,
            [this] { ApplyActionRights(this, m_session); });
}

TFmain::~TFmain()
{
    // Children going away with the frame must not call back into it.
    m_childWatch.reset();
    // Disconnecting the MDI area stops subWindowActivated from reaching childActivated while the
    // sub-windows are torn down. The reset above drops the destroyed-signal handlers, whose
    // context object was m_childWatch.
    m_mdi->disconnect(this);
}

QString TFmain::mainCaption()
{
    return ProgramName();
}

QString TFmain::clockText(const QDateTime &time)
{
    // A leading space keeps the text off the panel's left edge. Hours run from 00 to 23.
    return u' ' + time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

QStringList TFmain::helpFileNames()
{
    // The names are tried in this order in each folder, so the html help is used instead of the
    // chm when both are present.
    return {QStringLiteral("help/index.html"), QStringLiteral("quorlin.chm")};
}

QStringList TFmain::calculatorPrograms()
{
    // runCalculator tries these in this order. The built-in calculator is used only when none of
    // them starts.
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("xcalc")};
}

void TFmain::createActions()
{
    for (const ActionDef &s : actionDefs()) {
        auto *a = new QAction(AppIcon(s.glyph), QString::fromUtf16(s.caption), this);
        a->setObjectName(QString::fromLatin1(s.name));
        a->setData(s.tag);
        // What opens a window or logs out asks a right first, so it greys without it.
        if (s.kind != Kind::Command || s.tag == windowtags::Logout)
            SetActionRight(a, s.tag);
        // The lambda captures the action, so runAction can find its table row again by the
        // action's object name.
        connect(a, &QAction::triggered, this, [this, a] { runAction(a); });
        m_actions << a;
        m_byName.insert(a->objectName(), a);
    }
    action(QStringLiteral("actMExit"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
    action(QStringLiteral("actMHelp"))->setShortcut(QKeySequence::HelpContents);
    action(QStringLiteral("actPrevious"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
    action(QStringLiteral("actNext"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+Tab")));
    // Menu roles let platforms that move these entries, such as macOS, put quit and about where
    // they expect them.
    action(QStringLiteral("actMExit"))->setMenuRole(QAction::QuitRole);
    action(QStringLiteral("actMAbout"))->setMenuRole(QAction::AboutRole);
}

void TFmain::createMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("mnuMain"));
    QHash<int, QMenu *> menus;
    for (const ActionDef &s : actionDefs()) {
        // This is a reference into the hash, so the menu created for the first row of a group is
        // stored and reused by later rows of the same menu.
        QMenu *&menu = menus[int(s.menu)];
        if (!menu) {
            menu = bar->addMenu(menuTitle(s.menu));
            menu->setObjectName(QString::fromLatin1(menuName(s.menu)));
        }
        // separatorBefore acts only in the menus. The tool bar draws its own separators between
        // the groups listed below.
        if (s.separatorBefore)
            menu->addSeparator();
        menu->addAction(action(QString::fromLatin1(s.name)));
    }
}

void TFmain::createToolBar()
{
    QToolBar *bar = addToolBar(QStringLiteral("工具栏"));
    bar->setObjectName(QStringLiteral("tbMain"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    bar->setIconSize(QSize(28, 28));
    bar->toggleViewAction()->setEnabled(false);
    // nullptr pads a shorter group to three entries, and such entries are skipped below.
    const char *const groups[][3] = {
        {"actPrevious", "actNext", "actMGuide"},
        {"actMStockBill", "actMSaleBill", "actMDepotProd"},
        {"actMExit", nullptr, nullptr},
    };
    bool first = true;
    for (const auto &group : groups) {
        if (!first)
            bar->addSeparator();
        first = false;
        for (const char *name : group) {
            if (name)
                bar->addAction(action(QString::fromLatin1(name)));
        }
    }
    // Buttons keep a common width so the captions under the pictures line up.
    const auto buttons = bar->findChildren<QWidget *>();
    for (QWidget *w : buttons) {
        if (w->inherits("QToolButton"))
            w->setMinimumWidth(64);
    }
}

void TFmain::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("bxSbarMain"));
    bar->setSizeGripEnabled(true);
    bar->setStyleSheet(QStringLiteral("QStatusBar::item { border: none; }"));
    const char *const names[] = {"lblMaker", "lblBook", "lblOperator", "lblClock"};
    // Each label is followed by a one-pixel line that serves as a divider. The style sheet above
    // turns off the item borders, so these lines are the only dividers.
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(bar);
        label->setObjectName(QString::fromLatin1(names[i]));
        label->setMinimumWidth(PanelWidths[i]);
        label->setAlignment(i == 0 ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
        label->setContentsMargins(6, 0, 6, 0);
        bar->addWidget(label);
        m_panels << label;
        auto *line = new QFrame(bar);
        line->setFrameShape(QFrame::NoFrame);
        line->setFixedSize(1, 16);
        line->setAutoFillBackground(true);
        QPalette linePalette = line->palette();
        linePalette.setColor(QPalette::Window, QColor(195, 202, 213));
        line->setPalette(linePalette);
        bar->addWidget(line);
    }
    m_panels[0]->setText(QStringLiteral(" 沃拓软件"));
    // Panel 4 fills the rest and stays empty.
    auto *rest = new QLabel(bar);
    rest->setObjectName(QStringLiteral("lblRest"));
    bar->addWidget(rest, 1);
}

QAction *TFmain::action(const QString &name) const
{
    return m_byName.value(name);
}

QLabel *TFmain::statusPanel(int index) const
{
    // An index out of range gives null instead of asserting.
    return index >= 0 && index < m_panels.size() ? m_panels.at(index) : nullptr;
}

// Enabling here reflects what the registry offers, not rights. OpenWindow rows need a registered
// child for their tag, Modal rows need a modal registered under the action's object name, and the
// Guide command needs a registered Guide child. All other commands stay enabled.
void TFmain::refreshActions()
{
    for (QAction *a : std::as_const(m_actions)) {
        const ActionDef *s = defOf(a);
        if (!s)
            continue;
        bool enabled = true;
        if (s->kind == Kind::OpenWindow)
            enabled = m_registry.hasChild(s->tag);
        else if (s->kind == Kind::Modal)
            enabled = m_registry.hasModal(a->objectName());
        else if (s->tag == windowtags::Guide)
            enabled = m_registry.hasChild(windowtags::Guide);
        a->setEnabled(enabled);
        // A disabled action explains itself through its status tip; an enabled one clears the tip.
        a->setStatusTip(enabled ? QString() : QStringLiteral("此功能尚未提供"));
    }
}

WindowContext TFmain::context()
{
    return WindowContext{m_session, m_ui, *this};
}

void TFmain::runAction(QAction *a)
{
    const ActionDef *s = defOf(a);
    // An action that is not in the table, or that is disabled, does nothing when triggered.
    if (!s || !a->isEnabled())
        return;
    switch (s->kind) {
    case Kind::OpenWindow:
        openGuardedWindow(s->tag);
        return;
    case Kind::Modal:
        // A Modal row without a registered runner does nothing. When the modal window returns, the
        // open lists are re-read whatever its result.
        if (const ModalRunner *run = m_registry.modal(a->objectName())) {
            if (GuardAction(m_session, m_ui, s->tag)) {
                (*run)(context());
                refreshOpenLists();
            }
        }
        return;
    case Kind::Command:
        break;
    }
    if (s->tag == windowtags::Guide) {
        openWindowByTag(windowtags::Guide); // the navigation page needs no right
        return;
    }
    if (s->tag == windowtags::Exit) {
        // Exit goes through close(), so closeEvent can refuse while a child window wants to stay
        // open.
        close();
        return;
    }
    // Commands that need a right, such as logout, ask for it inside their own member.
    if (s->command)
        (this->*(s->command))();
}

void TFmain::refreshOpenLists()
{
    // A modal window (a bill, a dictionary) may have changed what the open lists show, the stock on
    // hand above all: each list reads its statement again, keeping its row.
    for (QMdiSubWindow *sub : m_mdi->subWindowList()) {
        if (auto *list = qobject_cast<TFBrowseBase *>(sub->widget()))
            list->refreshList();
    }
}

// ---- on show ----------------------------------------------------------------------------------

void TFmain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Preparation runs only while m_needsPreparation is set; logout sets it before showing the
    // frame again.
    if (!m_needsPreparation)
        return;
    m_needsPreparation = false;
    prepareForOperator();
}

void TFmain::prepareForOperator()
{
    setWindowTitle(mainCaption());
    openWindowByTag(windowtags::Guide);
    ApplyLoginRights(m_session); // the operator's rights, and HideCost from them
    ApplyActionRights(this, m_session);
    fillStatusPanels();
    // The tabs are rebuilt from empty with signals off. openWindowByTag already added a Guide tab
    // above, so the Guide tab is added again after the clear.
    m_tabs->blockSignals(true);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->blockSignals(false);
    syncTab(windowtags::Guide);
    updateClock();
    // updateClock fills the panel at once, and the timer then refreshes it every second.
    m_clock->start();
}

void TFmain::fillStatusPanels()
{
    m_panels[0]->setText(QStringLiteral(" 沃拓软件"));
    m_panels[1]->setText(QStringLiteral("账套：%1").arg(m_session.values.bookName));
    m_panels[2]->setText(QStringLiteral("操作员：%1").arg(m_session.values.operatorName));
}

void TFmain::updateClock()
{
    m_panels[3]->setText(clockText(QDateTime::currentDateTime()));
}

void TFmain::closeEvent(QCloseEvent *event)
{
    // Child windows close first, so each stores its own place.
    m_mdi->closeAllSubWindows();
    // A closed sub-window may still be listed until it is freed, so only one that is still visible
    // counts as having refused to close.
    const auto subs = m_mdi->subWindowList();
    if (std::any_of(subs.cbegin(), subs.cend(), [](QMdiSubWindow *s) { return !s->isHidden(); })) {
        event->ignore(); // a child window wants to stay open
        return;
    }
    if (m_calculator)
        m_calculator->close();
    m_clock->stop();
    QMainWindow::closeEvent(event);
    // ended is emitted only when the base handler leaves the event accepted.
    if (event->isAccepted())
        emit ended();
}

// ---- child windows and tabs ----------------------------------------------------------------------

QMdiSubWindow *TFmain::findChildFrame(int tag) const
{
    // The frame is matched by the child's class and, where the tag has a fixed caption, by that
    // caption, in creation order, so the oldest match is reused. The stamped tag is not compared
    // here.
    const auto info = FindWindowTag(tag);
    const WindowRegistry::Child *kind = m_registry.child(tag);
    if (!info || !kind)
        return nullptr;
    const auto subs = m_mdi->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow *sub : subs) {
        QWidget *w = sub->widget();
        if (!w || sub->isHidden())
            continue; // closed, waiting to be freed
        if (!w->metaObject()->inherits(kind->windowClass))
            continue;
        if (!info->fixedCaption.isEmpty() && w->windowTitle() != info->fixedCaption)
            continue;
        return sub;
    }
    return nullptr;
}

QWidget *TFmain::childWindow(int tag) const
{
    return taggedChild(tag, nullptr);
}

// The match uses the tag stamped by SetWindowTag. leaving lets the destroyed handler leave out the
// window that is going away when it asks whether another window of its tag remains.
QWidget *TFmain::taggedChild(int tag, const QObject *leaving) const
{
    const auto subs = m_mdi->subWindowList();
    for (QMdiSubWindow *sub : subs) {
        QWidget *w = sub->widget();
        if (w && w != leaving && !sub->isHidden() && WindowTag(w) == tag)
            return w;
    }
    return nullptr;
}

QWidget *TFmain::activeChild() const
{
    QMdiSubWindow *sub = m_mdi->currentSubWindow();
    return sub && !sub->isHidden() ? sub->widget() : nullptr;
}

QWidget *TFmain::openWindowByTag(int tag)
{
    const auto info = FindWindowTag(tag);
    const WindowRegistry::Child *kind = m_registry.child(tag);
    if (!info || !kind)
        return nullptr;
    QMdiSubWindow *sub = findChildFrame(tag);
    if (!sub) {
        // make may return null, and then nothing opens and the caller gets null.
        QWidget *w = kind->make(context());
        if (!w)
            return nullptr;
        SetWindowTag(w, tag);
        // A fixed caption is always imposed, because findChildFrame matches on it. Otherwise the
        // window keeps its own title, or takes the tag's tab caption when it has none.
        if (!info->fixedCaption.isEmpty())
            w->setWindowTitle(info->fixedCaption);
        else if (w->windowTitle().isEmpty())
            w->setWindowTitle(info->tabCaption.trimmed());
        sub = m_mdi->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(w->windowIcon().isNull() ? windowIcon() : w->windowIcon());
        QPointer<QMdiSubWindow> frame(sub);
        // The handler's context is m_childWatch, so the destructor's reset disconnects it before
        // the frame tears down. The frame is held in a QPointer because it may already be gone by
        // the time the child's destroyed signal fires.
        connect(w, &QObject::destroyed, m_childWatch.get(), [this, tag, frame](QObject *gone) {
            // A window that closed itself takes its frame and, when it was the last of its tag, its tab.
            if (frame)
                frame->deleteLater();
            if (!taggedChild(tag, gone))
                removeTabOf(tag);
        });
        if (WindowPlaceKeeper *keeper = WindowPlaceKeeper::of(w))
            keeper->restore();
        // A new window opens maximised. An existing window that is minimised is shown normal
        // again.
        sub->showMaximized();
    } else if (sub->isMinimized()) {
        sub->showNormal();
    }
    sub->show();
    m_mdi->setActiveSubWindow(sub);
    // When it is the only window and neither maximised nor minimised, it is maximised so that it
    // fills the area.
    if (!sub->isMaximized() && !sub->isMinimized() && m_mdi->subWindowList().size() == 1)
        sub->showMaximized();
    syncTab(tag);
    // m_currentPageTag lets tabClicked tell a click on the current tab from one that has to switch
    // windows.
    m_currentPageTag = tag;
    return sub->widget();
}

QWidget *TFmain::openGuardedWindow(int tag)
{
    if (!m_registry.hasChild(tag))
        return nullptr;
    // The right is asked here, before anything is made. openWindowByTag itself asks for none.
    if (!GuardAction(m_session, m_ui, tag))
        return nullptr;
    return openWindowByTag(tag);
}

int TFmain::tabIndexOf(const QString &caption) const
{
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (m_tabs->tabText(i) == caption)
            return i;
    }
    return -1;
}

QString TFmain::tabCaptionAt(int index) const
{
    return m_tabs->tabText(index);
}

int TFmain::tabTagAt(int index) const
{
    // Each tab carries its window's tag as data. A tab without data gives 0.
    return m_tabs->tabData(index).toInt();
}

// Tabs are found by caption, not by tag, so two tags with the same TabCaption share one tab. The
// tab is added when it is missing and is then made current.
void TFmain::syncTab(int tag)
{
    const QString caption = TabCaption(tag);
    int index = tabIndexOf(caption);
    m_tabs->blockSignals(true);
    if (index < 0) {
        index = m_tabs->addTab(caption);
        m_tabs->setTabData(index, tag);
    }
    m_tabs->setCurrentIndex(index);
    m_tabs->blockSignals(false);
}

void TFmain::removeTabOf(int tag)
{
    const int index = tabIndexOf(TabCaption(tag));
    if (index < 0)
        return;
    m_tabs->blockSignals(true);
    m_tabs->removeTab(index);
    m_tabs->blockSignals(false);
}

void TFmain::childActivated(QMdiSubWindow *sub)
{
    // Null while the program is not the active one: the current window stays current.
    if (!sub || !sub->widget() || sub->isHidden())
        return;
    const int tag = WindowTag(sub->widget());
    // A window whose tag FindWindowTag does not know leaves the tabs and the current page as they
    // are.
    if (!FindWindowTag(tag))
        return;
    syncTab(tag);
    m_currentPageTag = tag;
}

void TFmain::tabClicked(int index)
{
    if (index < 0)
        return;
    const int tag = tabTagAt(index);
    // A click reopens the window when the tab is not the current page or its window is gone. A
    // click on the current tab of an open window does nothing.
    if (tag != m_currentPageTag || !childWindow(tag))
        openWindowByTag(tag); // the window was allowed when it was first opened
}

void TFmain::closeTab(int index)
{
    if (index < 0)
        return;
    // The tab goes first, so the clicks that follow a double click do not reopen its window.
    const int tag = tabTagAt(index);
    const QString caption = tabCaptionAt(index);
    m_tabs->blockSignals(true);
    m_tabs->removeTab(index);
    m_tabs->blockSignals(false);
    QWidget *w = childWindow(tag);
    if (!w)
        return;
    // Closing through the sub-window lets the frame's close handling run. A child that is not
    // inside a sub-window is closed directly.
    auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    if (sub ? sub->close() : w->close())
        return;
    // The window stayed open (it asked, and the user kept it): so does its tab.
    m_tabs->blockSignals(true);
    // insertTab returns the index actually used, and the tag is stored back on the tab at that
    // index.
    m_tabs->setTabData(m_tabs->insertTab(index, caption), tag);
    m_tabs->blockSignals(false);
}

void TFmain::previousWindow()
{
    if (m_mdi->subWindowList().isEmpty())
        return;
    m_mdi->activatePreviousSubWindow();
    // childActivated then brings the tab and m_currentPageTag in line with the window now active.
    childActivated(m_mdi->currentSubWindow());
}

void TFmain::nextWindow()
{
    if (m_mdi->subWindowList().isEmpty())
        return;
    m_mdi->activateNextSubWindow();
    childActivated(m_mdi->currentSubWindow());
}

void TFmain::tileWindows()
{
    m_mdi->tileSubWindows();
}

void TFmain::cascadeWindows()
{
    m_mdi->cascadeSubWindows();
}

void TFmain::closeAllChildren()
{
    // The children are asked to close, but the tabs are removed regardless. m_currentPageTag 0
    // leaves no page current.
    m_mdi->closeAllSubWindows();
    m_tabs->blockSignals(true);
    while (m_tabs->count() > 0)
        m_tabs->removeTab(0);
    m_tabs->blockSignals(false);
    m_currentPageTag = 0;
}

// ---- commands -------------------------------------------------------------------------------------

void TFmain::logout()
{
    if (!GuardAction(m_session, m_ui, windowtags::Logout))
        return;
    bool accepted = false;
    {
        // While the frame is hidden and the login dialog runs, the last window closing does not
        // end the program. The flag is put back when this block ends, before the show() or close()
        // below.
        KeepRunning keep;
        hide();
        closeAllChildren();
        if (m_calculator)
            m_calculator->close();
        m_clock->stop();
        // The book connection is closed before the login dialog runs. If afterwards no book is
        // open, or the dialog was not accepted, the program closes.
        m_session.book().close();
        TFSelectLogin login(m_session, m_ui);
        accepted = m_ui.runDialog(login) == QDialog::Accepted;
    }
    if (!accepted || !m_session.book().isOpen()) {
        close();
        return;
    }
    // The book checked at start-up is not upgraded again; another book chosen now is brought up to
    // date before anyone works on it.
    if (!SameFile(m_session.values.bookPath, m_preparedBookPath)) {
        if (!PrepareBook(m_session, m_ui)) {
            close();
            return;
        }
        // The path is remembered so that a later login to the same book skips PrepareBook.
        m_preparedBookPath = m_session.values.bookPath;
    } else if (!RunReported(m_ui, QStringLiteral("账套数据库打开失败，程序将退出。\r\n\r\n"),
                            [&] { OpenScratchTables(m_session.book()); })) {
        // The login reopened the book, and with it went this desk's scratch tables.
        close();
        return;
    }
    // The next show runs prepareForOperator for the new operator and book.
    m_needsPreparation = true;
    show();
}

void TFmain::backup()
{
    const QString bookPath = m_session.values.bookPath;
    // Server books are recognised by their path, and for them no file existence is checked.
    const bool onServer = IsServerBookPath(bookPath);
    // Without the book's file there is nothing to back up.
    if (bookPath.isEmpty() || (!onServer && !QFileInfo::exists(bookPath)) || !m_session.book().isOpen())
        return;
    // A server book's backup is a book file like any other, proposed in the data folder.
    const QString proposed = ProposedBackupFile(
        onServer ? m_session.dataDir() : QFileInfo(bookPath).absolutePath(), QDate::currentDate());
    // An existing file is refused below with a message of its own, so the dialog does not offer to
    // replace it.
    QString target = m_ui.saveFileName(QStringLiteral("备份数据库"), proposed,
                                       QStringLiteral("vds files (*.vds)"), ExistingFile::Refused);
    if (target.isEmpty())
        return;
    // Only a name with no suffix at all gets .vds; a name with another suffix is kept as typed.
    if (QFileInfo(target).suffix().isEmpty())
        target += QStringLiteral(".vds");
    ReportBackup(m_ui, BackupBook(m_session.book(), target), target);
}

void TFmain::resetWindowPlaces()
{
    // On failure RunReported reports it with this text in front, and the success message is
    // skipped.
    if (!RunReported(m_ui, QStringLiteral("窗口位置没有恢复。\r\n"),
                     [this] { ClearWindowPlaces(m_session.login()); }))
        return;
    m_ui.message(QStringLiteral("操作已完成，所有窗口大小及位置都已恢复至默认！"), QString(),
                 MsgIcon::Information);
}

void TFmain::changeOwnPassword()
{
    // Every operator may change his own password; the old one is asked, so no right is needed.
    TFModifyPword dialog(m_session, m_ui, m_session.values.operatorId, m_session.values.operatorName, this);
    m_ui.runDialog(dialog);
}

TFHelp *TFmain::helpWindow() const
{
    return m_help;
}

void TFmain::showHelp()
{
    // The session's application folder is searched before the executable's folder, and in each
    // folder every help file name is tried in turn.
    const QStringList folders = {m_session.appDir(), QCoreApplication::applicationDirPath() + u'/'};
    for (const QString &folder : folders) {
        for (const QString &name : helpFileNames()) {
            const QString file = QDir(folder).filePath(name);
            if (!QFileInfo::exists(file))
                continue;
            // The html help is shown by the program itself: a desk without a browser still gets it.
            if (file.endsWith(QLatin1String(".html"))) {
                // A help window is created only while m_help holds none. Otherwise the existing
                // window is raised and activated.
                if (!m_help) {
                    m_help = new TFHelp(file, this);
                    m_help->show();
                }
                m_help->raise();
                m_help->activateWindow();
                return;
            }
            // Any other help file, here the chm, goes to whatever program the desktop opens it
            // with. A failure is reported, and no other file is tried.
            if (!m_hooks.openUrl(QUrl::fromLocalFile(file)))
                m_ui.message(QStringLiteral("无法打开帮助文件“%1”：系统中没有能打开它的程序。")
                                 .arg(QDir::toNativeSeparators(file)),
                             QStringLiteral("提示"), MsgIcon::Warning);
            return;
        }
    }
    // Reached only when none of the help file names exists in either folder.
    m_ui.message(QStringLiteral("帮助文件不存在！"), QStringLiteral("提示"), MsgIcon::Warning);
}

void TFmain::runCalculator()
{
    // The first desktop calculator that is found and starts wins. A program that is found but
    // fails to start moves the search on to the next name.
    for (const QString &name : calculatorPrograms()) {
        const QString program = m_hooks.findProgram(name);
        if (!program.isEmpty() && m_hooks.startProgram(program))
            return;
    }
    // The built-in calculator is created once, parented to the frame, and reused on later calls.
    if (!m_calculator)
        m_calculator = new TFCalculator(this);
    m_calculator->show();
    m_calculator->raise();
    m_calculator->activateWindow();
}

void TFmain::sendMail()
{
    const QUrl url(QStringLiteral("mailto:") + VendorMailAddress(m_session.login()));
    // When no mail program opens, the address is shown instead, taken from the path of the mailto
    // URL.
    if (!m_hooks.openUrl(url))
        m_ui.warn(QStringLiteral("无法打开邮件程序，请直接发送邮件至：%1").arg(url.path()));
}

void TFmain::visitHomePage()
{
    const QString page = VendorHomePage(m_session.login());
    // fromUserInput also accepts an address without a scheme and adds one.
    if (!m_hooks.openUrl(QUrl::fromUserInput(page)))
        m_ui.warn(QStringLiteral("无法打开浏览器，请直接访问：%1").arg(page));
}

void TFmain::onlineUpdate()
{
    m_ui.info(QStringLiteral("尚未配置在线更新服务。"));
}

void TFmain::showAbout()
{
    TFAbout about(m_session, this);
    m_ui.runDialog(about);
}

void TFmain::showSettings()
{
    TFSysConfig dialog(m_session, m_ui, this);
    // Decimal changes made in the dialog are passed on through the notifier as soon as they
    // happen, while the dialog is still open.
    connect(&dialog, &TFSysConfig::decimalsChanged, m_notifier, &SessionNotifier::displaySettingsChanged);
    m_ui.runDialog(dialog);
}

} // namespace quorlin
