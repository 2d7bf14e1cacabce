#pragma once

#include "data/user_error.h"

#include <QString>

namespace quorlin {

// Why a service refused to do its work. Nothing has been written when it is thrown.
enum class RefusalReason {
    Audited, // the bill is audited (or no longer exists where that counts as audited)
    Missing, // the bill to change no longer exists
    Invalid, // the input is incomplete: no partner, depot, employee or lines, or no depot chosen
};

// A refusal with the message the user is shown (caption "提示").
class Refusal : public UserError
{
public:
    Refusal(RefusalReason reason, const QString &message)
        : UserError(message), m_reason(reason), m_message(message)
    {}

    RefusalReason reason() const { return m_reason; }
    QString message() const { return m_message; }
    QString displayText() const override { return m_message; }

private:
    RefusalReason m_reason;
    QString m_message;
};

} // namespace quorlin
