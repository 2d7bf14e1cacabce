#pragma once

class QAction;
class QObject;
class QWidget;

namespace quorlin {

class Session;

// Actions guarded by a right look unavailable (greyed) while the logged-in operator lacks that right.
// Greying is a courtesy: the guard still runs when such an action is triggered, so a shortcut or a stale
// menu can never get past it. A window's own enabling rules keep working: an action refused by its right
// stays grey whatever the window asks, and gets back the state the window last asked for when the right
// is granted again.

// Marks the action as guarded by the right with this tag (0 removes the mark).
void SetActionRight(QAction *action, int tag);
// The tag the action is marked with; 0 when it is not marked.
int ActionRight(const QAction *action);
// True while the action is greyed because its right is refused.
bool IsGreyedByRight(const QAction *action);

// Runs the action for a gesture that stands for it (a double click on a row). One greyed by its right
// still runs, so its guard tells the user why nothing happens; one the window disabled does not.
void TriggerForGesture(QAction *action);

// Greys the marked actions owned by `root` or its descendants whose right the operator lacks, and gives
// the others back their window's state. When the rights cannot be read nothing is greyed (the guards
// still refuse).
void ApplyActionRights(QObject *root, Session &session);

// Applies the rights to the window's actions whenever it is shown and whenever the session's rights are
// reloaded (the SessionNotifier of its top-level window).
void KeepActionRights(QWidget *window, Session &session);

// Tells every window under the top-level window of `from` that the rights were reloaded.
void NotifyRightsChanged(const QWidget *from);

} // namespace quorlin
