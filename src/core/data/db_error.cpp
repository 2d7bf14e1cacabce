/*
 * Builds the data layer's error. The base text joins message and driver text with ": ", and an
 * explained failure shows its message alone in both texts.
 */
#include "db_error.h"

namespace quorlin {

DbError::DbError(const QString &message, const QString &statement, const QString &driverText)
    : UserError(message + (driverText.isEmpty() ? QString() : QStringLiteral(": ") + driverText)),
      m_message(message), m_statement(statement), m_driverText(driverText)
{}

DbError DbError::explained(const QString &message, const QString &statement, const QString &driverText)
{
    DbError error(message, statement, driverText);
    // Set after construction, since the constructor takes no flag; the base text still carries the
    // driver's text.
    error.m_explained = true;
    return error;
}

QString DbError::displayText() const
{
    return m_driverText.isEmpty() || m_explained ? m_message : m_message + QLatin1Char('\n') + m_driverText;
}

QString DbError::detailText() const
{
    return m_driverText.isEmpty() || m_explained ? m_message : m_driverText;
}

} // namespace quorlin
