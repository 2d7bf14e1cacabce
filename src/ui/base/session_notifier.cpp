/*
 * Creates a window's notifier as its child and finds it again from any widget inside.
 */
#include "session_notifier.h"

#include <QWidget>

namespace quorlin {

SessionNotifier::SessionNotifier(QWidget *topLevel) : QObject(topLevel)
{
    setObjectName(QStringLiteral("sessionNotifier"));
}

SessionNotifier *SessionNotifier::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    // Searches only direct children of the top-level window.
    return widget->window()->findChild<SessionNotifier *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace quorlin
