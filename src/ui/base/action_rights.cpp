#include "action_rights.h"

#include "base/session_notifier.h"
#include "data/session.h"
#include "users/rights.h"

#include <QAction>
#include <QActionGroup>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace quorlin {

namespace {

const char RightTagProperty[] = "quorlinRightTag";

// Rides on one action as its action group: a disabled group greys the action while Qt keeps what the
// window last asked of setEnabled, and gives it back when the group is enabled again. Guarded actions are
// plain commands, so no action has a group of its own to lose.
class RightGate : public QActionGroup
{
public:
    explicit RightGate(QAction *action) : QActionGroup(action)
    {
        setObjectName(QStringLiteral("rightGate"));
        setExclusionPolicy(ExclusionPolicy::None);
        action->setActionGroup(this);
    }

    static RightGate *of(const QAction *action)
    {
        return action->findChild<RightGate *>(QStringLiteral("rightGate"), Qt::FindDirectChildrenOnly);
    }

    bool refused() const { return !isEnabled(); }
    void setRefused(bool refused) { setEnabled(!refused); }
};

// Re-applies on every show of its window and on every reload of the rights.
class RightsKeeper : public QObject
{
public:
    RightsKeeper(QWidget *window, Session &session) : QObject(window), m_window(window), m_session(session)
    {
        setObjectName(QStringLiteral("rightsKeeper"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // The notifier is found through the top-level window, which the window has once shown.
            if (SessionNotifier *notifier = SessionNotifier::of(m_window))
                connect(notifier, &SessionNotifier::rightsChanged, this, &RightsKeeper::apply,
                        Qt::UniqueConnection);
            apply();
        }
        return false;
    }

private:
    void apply() { ApplyActionRights(m_window, m_session); }

    QWidget *m_window;
    Session &m_session;
};

} // namespace

void SetActionRight(QAction *action, int tag)
{
    action->setProperty(RightTagProperty, tag == 0 ? QVariant() : QVariant(tag));
    if (tag == 0) {
        if (RightGate *gate = RightGate::of(action))
            gate->setRefused(false);
    } else if (!RightGate::of(action)) {
        Q_ASSERT(!action->actionGroup());
        new RightGate(action);
    }
}

int ActionRight(const QAction *action)
{
    return action->property(RightTagProperty).toInt();
}

bool IsGreyedByRight(const QAction *action)
{
    const RightGate *gate = RightGate::of(action);
    return gate && gate->refused();
}

void TriggerForGesture(QAction *action)
{
    RightGate *gate = RightGate::of(action);
    if (!gate || !gate->refused()) {
        action->trigger(); // does nothing while the window keeps it disabled
        return;
    }
    const QPointer<RightGate> alive(gate);
    gate->setRefused(false);
    action->trigger();
    if (alive)
        alive->setRefused(true);
}

void ApplyActionRights(QObject *root, Session &session)
{
    if (!root || !session.book().isOpen())
        return;
    QList<QAction *> actions = root->findChildren<QAction *>();
    if (auto *self = qobject_cast<QAction *>(root))
        actions.prepend(self);
    const std::optional<QSet<int>> refused = RefusedActionTags(session.book());
    for (QAction *a : std::as_const(actions)) {
        RightGate *gate = RightGate::of(a);
        if (!gate)
            continue;
        const int tag = ActionRight(a);
        gate->setRefused(refused && tag != 0 && refused->contains(tag));
    }
}

void KeepActionRights(QWidget *window, Session &session)
{
    if (!window->findChild<RightsKeeper *>(QStringLiteral("rightsKeeper"), Qt::FindDirectChildrenOnly))
        new RightsKeeper(window, session);
}

void NotifyRightsChanged(const QWidget *from)
{
    if (SessionNotifier *notifier = SessionNotifier::of(from))
        emit notifier->rightsChanged();
}

} // namespace quorlin
