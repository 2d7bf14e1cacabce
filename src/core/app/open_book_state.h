#pragma once

#include "data/server_address.h"

#include <QString>
#include <optional>

namespace quorlin {

class Connection;

// The program's book connection as it is now: the file it is open on and whether it has this desk's
// scratch tables. An operation that must close the connection (compacting the open book) or that opens
// another file on it (making a new book) puts it back afterwards with restore(), so the windows go on
// working on the book the user chose.
class OpenBookState
{
public:
    explicit OpenBookState(Connection &book);

    QString file() const { return m_file; }
    // Whether the connection was open on that file.
    bool isOn(const QString &file) const;
    // Opens the noted book again, with its scratch tables, unless the connection is still open on it;
    // true when it did. Nothing to do when the connection was closed to begin with. Throws DbError.
    bool restore();

private:
    Connection &m_book;
    QString m_file;
    std::optional<ServerAddress> m_server;
    QString m_serverPassword;
    bool m_scratch = false;
};

// Whether two paths name the same file (also through links or relative parts), or the same server book.
bool SameFile(const QString &a, const QString &b);

} // namespace quorlin
