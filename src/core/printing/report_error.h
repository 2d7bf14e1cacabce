#pragma once

#include "data/user_error.h"

#include <QString>

namespace quorlin {

// A template that cannot be read, written or printed. The message is a complete Chinese sentence for
// the user (file, line and what is wrong); nothing more needs to be added by the caller.
class ReportError : public UserError
{
public:
    explicit ReportError(const QString &message);

    QString message() const { return m_message; }
    QString displayText() const override { return m_message; }

private:
    QString m_message;
};

} // namespace quorlin
