#pragma once

#include <QString>

namespace quorlin {

class Interaction;
class Session;

// What the user is told when a guarded action is refused, and when the rights could not be checked.
QString RefusedActionMessage();
QString RightsCheckFailedMessage();

// The check every guarded action runs first. True when the logged-in operator may perform the action
// with this tag; otherwise the user is told why (caption "提示", warning icon) and the action must not
// run. Tag 0 (an action without a tag) is always allowed. When the rights cannot be read the action is
// refused too.
bool GuardAction(Session &session, Interaction &ui, int tag);

} // namespace quorlin
