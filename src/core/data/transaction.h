#pragma once

#include <QString>

namespace quorlin {

class Connection;

// One user operation, whole or not at all: rolls back in its destructor unless committed.
// The outermost guard takes the write lock at once (BEGIN IMMEDIATE); inner guards are savepoints,
// so an operation may call another that guards itself.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;

    void commit();

private:
    Connection &m_connection;
    int m_level;
    bool m_done = false;
};

} // namespace quorlin
