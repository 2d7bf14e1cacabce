#pragma once

#include "data/user_error.h"

#include <QString>

namespace quorlin {

// The one exception type of the data layer: a statement failed, or a connection could not be made.
class DbError : public UserError
{
public:
    explicit DbError(const QString &message, const QString &statement = {}, const QString &driverText = {});

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    QString driverText() const { return m_driverText; }

    // The message, and the driver's text on a line of its own when it said something.
    QString displayText() const override;
    // The driver's text, which says what went wrong; the message when the driver said nothing.
    QString detailText() const override;

private:
    QString m_message;
    QString m_statement;
    QString m_driverText;
};

} // namespace quorlin
