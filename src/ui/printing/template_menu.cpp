/*
 * Fills a menu with a kind's print templates as planned by PlanTemplateMenu: one print item per
 * template, a "修改打印模板" sub-menu with the same templates for designing, and a configure item. Each
 * template item first asks the caller's permission callback, then checks that the template file
 * exists, then hands its path to the caller's print or design work. When the configuration file is
 * missing, the user is warned and the configuration step runs at once.
 */
#include "template_menu.h"

#include "base/action_rights.h"
#include "base/interaction.h"
#include "data/session.h"
#include "printing/report_config.h"
#include "report_config_window.h"

#include <QFileInfo>
#include <QMenu>
#include <QPointer>

namespace quorlin {

QString DesignSubMenuCaption()
{
    return QStringLiteral("修改打印模板");
}

QString ConfigureItemCaption()
{
    return QStringLiteral("配置打印模板");
}

QString TemplateMissingMessage()
{
    return QStringLiteral("打印模板文件不存在。");
}

QString ConfigFileMissingMessage()
{
    return QStringLiteral("没有找到配置文件。即将打开打印配置窗口。");
}

namespace {

// The design sub-menu carries this object name so a later rebuild can find and remove it.
const QString DesignMenuName = QStringLiteral("mnuDesignTemplate");

// A menu shows "&" as the mark of a shortcut letter; a file name means the character.
QString menuText(const QString &caption)
{
    QString text = caption;
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

// A template item: the right first, then the file, then the work.
void runTemplateItem(Interaction &ui, const std::function<bool()> &allowed,
                     const std::function<void(const QString &)> &work, const QString &path)
{
    // An empty permission callback means no check; a path that is not a regular file only warns.
    if (allowed && !allowed())
        return;
    if (!QFileInfo(path).isFile()) {
        ui.message(TemplateMissingMessage(), QString(), MsgIcon::Warning);
        return;
    }
    if (work)
        work(path);
}

} // namespace

// Returns true only when the menu was filled. The lambdas copy the pointers, the kind and each
// path, so they outlive this call; the QPointer lets the default configure step pass null once the
// parent is gone.
bool BuildTemplateMenu(Session &session, Interaction &ui, const QString &kind, QMenu *menu,
                       const TemplateMenuActions &actions, QWidget *parent)
{
    Session *s = &session;
    Interaction *u = &ui;
    const QPointer<QWidget> owner(parent);
    const std::function<void()> configure =
        actions.configure ? actions.configure
                          : std::function<void()>([s, u, owner, kind, preselect = actions.preselectKind] {
                                OpenReportConfig(*s, *u, owner.data(), preselect ? kind : QString());
                            });

    const TemplateMenuPlan plan = PlanTemplateMenu(session.appDir(), kind);
    if (plan.outcome == TemplateMenuPlan::Outcome::ConfigMissing) {
        ui.message(ConfigFileMissingMessage(), QString(), MsgIcon::Warning);
        configure();
        return false;
    }
    // Any other outcome, or a null menu, returns false and leaves the menu untouched.
    if (plan.outcome != TemplateMenuPlan::Outcome::Items || !menu)
        return false;

    if (actions.clearMenu) {
        // clear() leaves sub-menus made by an earlier build behind as children.
        for (QMenu *old : menu->findChildren<QMenu *>(DesignMenuName, Qt::FindDirectChildrenOnly))
            old->deleteLater();
        menu->clear();
    }
    for (const TemplateMenuItem &item : plan.items) {
        QAction *a = menu->addAction(menuText(item.caption));
        SetActionRight(a, actions.printRight);
        // The menu is the context object, so these connections end when the menu is destroyed.
        QObject::connect(a, &QAction::triggered, menu,
                         [u, allowed = actions.mayPrint, work = actions.print, path = item.templatePath] {
                             runTemplateItem(*u, allowed, work, path);
                         });
    }
    menu->addSeparator();
    QMenu *design = menu->addMenu(DesignSubMenuCaption());
    design->setObjectName(DesignMenuName);
    for (const TemplateMenuItem &item : plan.items) {
        QAction *a = design->addAction(menuText(item.caption));
        SetActionRight(a, actions.designRight);
        QObject::connect(a, &QAction::triggered, menu,
                         [u, allowed = actions.mayDesign, work = actions.design, path = item.templatePath] {
                             runTemplateItem(*u, allowed, work, path);
                         });
    }
    menu->addSeparator();
    QAction *config = menu->addAction(ConfigureItemCaption());
    // A caller's own configure step asks the design right (the default one asks none).
    if (actions.configure)
        SetActionRight(config, actions.designRight);
    QObject::connect(config, &QAction::triggered, menu, configure);
    // Applies the session's rights to the menu's actions, including the rights set on the items
    // above.
    ApplyActionRights(menu, session);
    return true;
}

} // namespace quorlin
