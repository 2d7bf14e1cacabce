#pragma once

class QAbstractButton;
class QAction;

namespace quorlin {

// A button that stands for an action: it takes the action's text, follows its visibility and enabled
// state, and a click triggers it. Its object name is "btn" + the action's name after "act".
void BindActionButton(QAbstractButton *button, QAction *action);

} // namespace quorlin
