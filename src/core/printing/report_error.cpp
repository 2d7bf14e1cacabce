#include "report_error.h"

namespace quorlin {

ReportError::ReportError(const QString &message)
    : std::runtime_error(message.toStdString()), m_message(message)
{}

} // namespace quorlin
