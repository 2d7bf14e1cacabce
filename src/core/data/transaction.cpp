#include "transaction.h"

#include "connection.h"

namespace quorlin {

namespace {
QString savepointName(int level)
{
    return QStringLiteral("sp%1").arg(level);
}
} // namespace

Transaction::Transaction(Connection &connection) : m_connection(connection), m_level(connection.m_depth)
{
    if (m_level == 0) {
        const QStringList &begin = m_connection.dialect().beginWrite;
        m_connection.exec(begin.first());
        try {
            for (int i = 1; i < begin.size(); ++i)
                m_connection.exec(begin.at(i));
        } catch (...) {
            m_connection.execQuiet(QStringLiteral("ROLLBACK"));
            throw;
        }
    } else
        m_connection.exec(QStringLiteral("SAVEPOINT ") + savepointName(m_level));
    ++m_connection.m_depth;
}

Transaction::~Transaction()
{
    if (m_done)
        return;
    m_connection.m_depth = m_level;
    m_connection.finishCached();
    // A failed rollback leaves nothing more to do: the connection reports it on its next statement.
    if (m_level == 0) {
        m_connection.execQuiet(QStringLiteral("ROLLBACK"));
    } else {
        m_connection.execQuiet(QStringLiteral("ROLLBACK TO ") + savepointName(m_level));
        m_connection.execQuiet(QStringLiteral("RELEASE ") + savepointName(m_level));
    }
}

void Transaction::commit()
{
    m_connection.finishCached();
    // A server ends a transaction in which a statement failed with a rollback, even when asked to commit,
    // and says so only in the command's tag: a failure caught on the way and not rolled back to a
    // savepoint must not come out as a save. A statement run in such a transaction fails.
    if (m_level == 0 && m_connection.isServer())
        m_connection.exec(QStringLiteral("SELECT 1"));
    if (m_level == 0)
        m_connection.exec(QStringLiteral("COMMIT"));
    else
        m_connection.exec(QStringLiteral("RELEASE ") + savepointName(m_level));
    m_connection.m_depth = m_level;
    m_done = true;
}

} // namespace quorlin
