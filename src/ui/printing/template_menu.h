#pragma once

#include <QString>
#include <functional>

class QMenu;
class QWidget;

namespace quorlin {

class Interaction;
class Session;

// What the items of a template menu do. The rights are the calling window's; its checks run first
// and tell the user themselves when they refuse.
struct TemplateMenuActions
{
    std::function<bool()> mayPrint;  // null: allowed
    std::function<bool()> mayDesign; // null: allowed
    // The rights the two checks ask, so the items look unavailable without them (0: none).
    int printRight = 0;
    int designRight = 0;
    // Prints through the template (preview) / opens it in the designer, with the window's data.
    std::function<void(const QString &templatePath)> print;
    std::function<void(const QString &templatePath)> design;
    // 配置打印模板, also run when the print-kind file is missing; null: the print configuration window.
    std::function<void()> configure;
    // The configuration window opens on the menu's kind (the bill lists do so).
    bool preselectKind = false;
    // Empty the menu first; the stock-on-hand window builds its menu once and adds to it.
    bool clearMenu = true;
};

// The caption of the sub-menu of design items, of the configuration item, and the message when a
// template file is missing / when the print-kind file is missing.
QString DesignSubMenuCaption();     // "修改打印模板"
QString ConfigureItemCaption();     // "配置打印模板"
QString TemplateMissingMessage();   // "打印模板文件不存在。"
QString ConfigFileMissingMessage(); // "没有找到配置文件。即将打开打印配置窗口。"

// Fills a menu with the templates of a print kind from sys/report.json: one item per template (its
// file name without folder and extension; report/<caption>.fr3 is printed), a separator, the sub-menu
// "修改打印模板" with the same captions (opening them in the designer), a separator and
// "配置打印模板". Each template item checks the right, then that the file exists ("打印模板文件不存在。"),
// then prints or designs.
// When the print-kind file is missing the user is told and the configuration window opens; the menu
// keeps what it had. When the kind's list cannot be read the menu stays as it is, silently.
// Returns whether the menu was filled.
bool BuildTemplateMenu(Session &session, Interaction &ui, const QString &kind, QMenu *menu,
                       const TemplateMenuActions &actions, QWidget *parent = nullptr);

} // namespace quorlin
