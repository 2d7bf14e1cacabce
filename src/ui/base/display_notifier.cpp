/*
 * Attaches the notifier as a direct child of a top-level window, and finds it again from any
 * widget through that widget's window().
 */
#include "display_notifier.h"

#include <QWidget>

namespace quorlin {

DisplayNotifier::DisplayNotifier(QWidget *topLevel) : QObject(topLevel)
{
    setObjectName(QStringLiteral("displayNotifier"));
}

DisplayNotifier *DisplayNotifier::of(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->window()->findChild<DisplayNotifier *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace quorlin
