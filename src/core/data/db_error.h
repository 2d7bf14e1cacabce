#pragma once

#include <QString>
#include <stdexcept>

namespace quorlin {

// The one exception type of the data layer: a statement failed, or a connection could not be made.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString &message, const QString &statement = {}, const QString &driverText = {});

    QString message() const { return m_message; }
    QString statement() const { return m_statement; }
    QString driverText() const { return m_driverText; }

private:
    QString m_message;
    QString m_statement;
    QString m_driverText;
};

} // namespace quorlin
