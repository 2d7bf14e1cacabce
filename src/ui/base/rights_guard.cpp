/*
 * Supplies the refusal texts and the guard that asks CheckActionRight about the session's book
 * before an action runs.
 */
#include "rights_guard.h"

#include "base/interaction.h"
#include "data/session.h"
#include "users/rights.h"

namespace quorlin {

QString RefusedActionMessage()
{
    return QStringLiteral("您没有权限执行此操作!");
}

QString RightsCheckFailedMessage()
{
    return QStringLiteral("无法检查权限，操作已取消。");
}

bool GuardAction(Session &session, Interaction &ui, int tag)
{
    if (tag == 0)
        return true;
    switch (CheckActionRight(session.book(), tag)) {
    case RightCheck::Allowed:
        return true;
    case RightCheck::Refused:
        ui.message(RefusedActionMessage(), QStringLiteral("提示"), MsgIcon::Warning);
        return false;
    // A failed check falls through to the message below, so rights that cannot be read refuse the
    // action as well.
    case RightCheck::Failed:
        break;
    }
    ui.message(RightsCheckFailedMessage(), QStringLiteral("提示"), MsgIcon::Warning);
    return false;
}

} // namespace quorlin
