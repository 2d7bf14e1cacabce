#pragma once

class QAction;

namespace quorlin::test {

// Triggers an action that is greyed because its right is refused, as a stale menu or a shortcut could:
// false (and nothing triggered) when the action is not greyed by its right.
bool TriggerPastGrey(QAction *action);

} // namespace quorlin::test
