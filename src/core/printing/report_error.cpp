/*
 * Keeps the message so that message() and displayText() both return it unchanged.
 */
#include "report_error.h"

namespace quorlin {

ReportError::ReportError(const QString &message) : UserError(message), m_message(message) {}

} // namespace quorlin
