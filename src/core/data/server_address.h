#pragma once

#include <QString>
#include <optional>

namespace quorlin {

// Where an account book on a database server lives. The book list keeps it as the text
// "postgresql://user@host:port/database", which never holds a password: the server's own password file
// gives it, or the user types it for the session.
struct ServerAddress
{
    // A host name or address, or the folder of the server's Unix socket (it starts with "/").
    QString host;
    int port = 5432;
    QString database;
    QString user;

    QString toText() const;
    // What the user reads in the book list: "user@host:port/database".
    QString caption() const;
    bool isValid() const;
    bool operator==(const ServerAddress &) const = default;

    // The address a book list path names; nothing for a file path or a damaged address.
    static std::optional<ServerAddress> fromText(const QString &text);
};

// Whether a book list path names a server book rather than a file.
bool IsServerBookPath(const QString &path);

} // namespace quorlin
