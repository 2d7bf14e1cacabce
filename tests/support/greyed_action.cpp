/*
 * Fires an action through TriggerForGesture only when IsGreyedByRight says its right greys it;
 * otherwise it returns false.
 */
#include "greyed_action.h"

#include "base/action_rights.h"

#include <QAction>

namespace quorlin::test {

bool TriggerPastGrey(QAction *action)
{
    if (!action || !IsGreyedByRight(action))
        return false;
    TriggerForGesture(action);
    return true;
}

} // namespace quorlin::test
