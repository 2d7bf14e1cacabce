#pragma once

#include "data/user_error.h"

#include <QString>
#include <utility>

namespace quorlin {

class Interaction;

// The one way a window shows a failure: a refusal as a warning with the caption "提示", any other
// failure as an error ("错误"). `prefix`, when given, is the caller's own sentence in front of the
// failure's detail ("商品保存失败：" + the driver's words); without it the failure's whole display text
// shows.
void ShowFailure(Interaction &ui, const UserError &failure, const QString &prefix = {});

// Runs `operation`; a failure it throws is shown with ShowFailure and gives false.
template <typename F> bool RunReported(Interaction &ui, const QString &prefix, F &&operation)
{
    try {
        std::forward<F>(operation)();
        return true;
    } catch (const UserError &failure) {
        ShowFailure(ui, failure, prefix);
        return false;
    }
}

template <typename F> bool RunReported(Interaction &ui, F &&operation)
{
    return RunReported(ui, QString(), std::forward<F>(operation));
}

} // namespace quorlin
