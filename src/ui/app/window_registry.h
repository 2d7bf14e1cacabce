#pragma once

#include "base/interaction.h"
#include "data/right_tags.h" // windowtags

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
struct QMetaObject;

namespace quorlin {

class Session;
class TFmain;

// One row of the tag table: the tab caption (with its blanks) and, for kinds whose class serves
// several windows, the fixed caption that tells them apart.
struct WindowTagInfo
{
    int tag = 0;
    QString tabCaption;
    QString fixedCaption;
};

// The tag table of the child windows (110 商品信息 ... 200 导航图).
const QList<WindowTagInfo> &WindowTagTable();
std::optional<WindowTagInfo> FindWindowTag(int tag);
// The tab caption of a tag, "未知" for a tag that is not in the table.
QString TabCaption(int tag);

// What a window factory or a modal runner gets to work with.
struct WindowContext
{
    Session &session;
    Interaction &ui;
    TFmain &main;

    // The main window as the owner of dialogs.
    QWidget *owner() const;
};

// Makes the window of a tag; the main window sets its tag, caption and MDI frame afterwards.
using ChildFactory = std::function<QWidget *(const WindowContext &)>;
// Runs a modal window of a main-menu action (bill entry, transfer, dictionary, print set-up).
using ModalRunner = std::function<void(const WindowContext &)>;

// Which windows exist: the child window of each tag and the modal window behind each main-menu action.
// A menu action whose window is not registered stays in the menu, disabled. Every window of the
// program is registered in one place, ProgramWindows() (program_windows.cpp), one line per window:
//
//     r.addChild<TFDepotProd>(windowtags::DepotProd);
//     r.addModal<TFStock>(QStringLiteral("actMStockBill"), 1);
class WindowRegistry
{
public:
    struct Child
    {
        const QMetaObject *windowClass = nullptr; // windows of this class or a derived one are reused
        ChildFactory make;
    };

    // The child window of a tag in the tag table; windows of `windowClass` (or derived) with the tag's
    // fixed caption are found again instead of made anew. A tag outside the table is ignored.
    void addChild(int tag, const QMetaObject &windowClass, ChildFactory make);
    // For windows constructed as W(Session &, Interaction &, QWidget *parent).
    template <typename W> void addChild(int tag)
    {
        addChild(tag, W::staticMetaObject,
                 [](const WindowContext &c) -> QWidget * { return new W(c.session, c.ui, nullptr); });
    }

    // The modal window behind the main-menu action of that object name.
    void addModal(const QString &actionName, ModalRunner run);
    // For dialogs constructed as W(Session &, Interaction &, QWidget *parent): made owned by the main
    // window, given the mode (when W has setMode(int)) before it is shown, run modally, freed after.
    template <typename W> void addModal(const QString &actionName, int mode = 0)
    {
        addModal(actionName, [mode](const WindowContext &c) {
            W window(c.session, c.ui, c.owner());
            if constexpr (requires { window.setMode(mode); })
                window.setMode(mode);
            c.ui.runDialog(window);
        });
    }

    const Child *child(int tag) const;
    const ModalRunner *modal(const QString &actionName) const;
    bool hasChild(int tag) const { return child(tag) != nullptr; }
    bool hasModal(const QString &actionName) const { return modal(actionName) != nullptr; }

private:
    QHash<int, Child> m_children;
    QHash<QString, ModalRunner> m_modals;
};

// The registry of every window the program has.
WindowRegistry ProgramWindows();

} // namespace quorlin
