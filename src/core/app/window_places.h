#pragma once

#include <QLatin1StringView>
#include <QString>
#include <optional>

namespace quorlin {

class Connection;

// Window states as stored in SAVEFORM.State.
namespace windowstates {
inline constexpr QLatin1StringView Normal{"wsNormal"};
inline constexpr QLatin1StringView Minimized{"wsMinimized"};
inline constexpr QLatin1StringView Maximized{"wsMaximized"};
} // namespace windowstates

// The remembered place of one kind of window (login database, table SAVEFORM).
struct WindowPlace
{
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    QString state = QString(windowstates::Normal);

    bool isMinimized() const { return state.trimmed() == windowstates::Minimized; }
    bool isMaximized() const { return state.trimmed() == windowstates::Maximized; }
    // Anything that is neither minimised nor maximised restores as normal.
    bool isNormal() const { return !isMinimized() && !isMaximized(); }
};

// The key a window's place is stored under: its caption cut before the first "-", where a dash at
// position p (from 1) keeps the first p - 2 characters, so "销售单据 - XS2412..." and every other bill
// of that kind share "销售单据". A caption without a dash is its own key.
QString WindowKey(const QString &caption);

// The stored place of the key; nothing when there is none or the login database cannot be read
// (the window then keeps its designed place).
std::optional<WindowPlace> LoadWindowPlace(Connection &login, const QString &key);

// Remembers a window's place. A new key stores everything; for a known key a minimised or maximised
// window stores only its state, so the normal place stored earlier survives; a normal window stores
// everything. Failures are ignored: remembering a place never stops a window from closing.
void StoreWindowPlace(Connection &login, const QString &key, const WindowPlace &place);

// Forgets every remembered place ("恢复默认窗口大小及位置"). Throws DbError.
void ClearWindowPlaces(Connection &login);

} // namespace quorlin
