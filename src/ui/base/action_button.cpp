/*
 * Binds a button to an action. The text and name are copied once, while visibility and enabled
 * state follow every change of the action.
 */
#include "action_button.h"

#include <QAbstractButton>
#include <QAction>

namespace quorlin {

void BindActionButton(QAbstractButton *button, QAction *action)
{
    button->setText(action->text());
    // mid(3) drops the first three characters, so "actSave" becomes "btnSave".
    button->setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
    const auto sync = [button, action] {
        button->setVisible(action->isVisible());
        button->setEnabled(action->isEnabled());
    };
    QObject::connect(action, &QAction::changed, button, sync);
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    sync();
}

} // namespace quorlin
