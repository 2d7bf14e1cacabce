#include "data/row_cursor.h"

#include "data/connection.h"

namespace quorlin {

namespace {
// Parts grow to this many rows, so reading a whole long list runs its statement a few times only.
constexpr int LargestPart = 16384;
} // namespace

bool RowCursor::ordersInParts(const Connection &connection)
{
    return connection.isServer();
}

RowCursor::RowCursor(Connection &connection, QString sql, QVariantList values, int start, int firstPart)
    : m_connection(connection), m_sql(std::move(sql)), m_values(std::move(values)),
      m_inParts(ordersInParts(connection) && connection.inSnapshot()), m_partStart(start),
      m_partSize(qMax(1, firstPart))
{
    if (m_inParts) {
        m_sql += QStringLiteral(" LIMIT ? OFFSET ?");
        runPart();
        return;
    }
    if (start > 0) {
        m_sql += QLatin1Char(' ') + connection.dialect().skipRows();
        m_values << start;
    }
    m_query = m_connection.exec(m_sql, m_values);
}

void RowCursor::runPart()
{
    QVariantList values = m_values;
    values << m_partSize << m_partStart;
    m_query = m_connection.exec(m_sql, values);
    m_readInPart = 0;
}

bool RowCursor::next()
{
    if (m_query.next()) {
        ++m_readInPart;
        return true;
    }
    // A part cut short is the end of the list.
    if (!m_inParts || m_readInPart < m_partSize || m_query.lastError().isValid())
        return false;
    m_query.finish();
    m_partStart += m_partSize;
    m_partSize = qMin(LargestPart, m_partSize * 2);
    runPart();
    return next();
}

} // namespace quorlin
