#include "db_error.h"

namespace quorlin {

DbError::DbError(const QString &message, const QString &statement, const QString &driverText)
    : std::runtime_error(
          (message + (driverText.isEmpty() ? QString() : QStringLiteral(": ") + driverText)).toStdString()),
      m_message(message), m_statement(statement), m_driverText(driverText)
{}

} // namespace quorlin
