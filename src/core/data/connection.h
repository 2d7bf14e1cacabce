#pragma once

#include "db_error.h"
#include "dialect.h"
#include "server_address.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

namespace quorlin {

// One named database connection (the login database "ADOCLogin", the account book "ADOCM").
// Every statement of the program goes through here, with values bound as parameters.
class Connection
{
public:
    explicit Connection(const QString &name);
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    // Opens an existing SQLite file (WAL, full sync, busy timeout). Throws DbError.
    void open(const QString &file);
    // How long a statement waits for another desk's write to end before it fails with dbtexts::Busy.
    // Applies at once when open and to every later open.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeout; }
    // Opens a file that may not exist yet; used only to build new databases.
    void create(const QString &file);
    // Opens an existing file for reading only, changing nothing in it (no journal switch): for
    // looking at a file before deciding to use it.
    void openReadOnly(const QString &file);
    // Opens an account book on a database server. An empty password leaves it to the server's own ways
    // (its password file, or a server that trusts this user). The password is kept only in memory, for
    // opening the connection again. Throws DbError.
    void openServer(const ServerAddress &address, const QString &password = {});
    void close();
    bool isOpen() const;
    // The book file, or the server book's address text (ServerAddress::toText).
    QString fileName() const { return m_file; }
    bool isServer() const { return m_server.has_value(); }
    std::optional<ServerAddress> server() const { return m_server; }
    QString serverPassword() const { return m_password; }
    QString name() const { return m_name; }
    const Dialect &dialect() const { return *m_dialect; }
    QSqlDatabase database() const;

    // Runs one statement with bound values and returns the query positioned before its first row. On a
    // book file it is forward only: rows come from the database as they are stepped and nothing is
    // cached, so a long list can be read a screen at a time. A server delivers the rows of one statement
    // at a time only, so there a statement's rows are taken whole and another statement may run while
    // they are read. Throws DbError.
    QSqlQuery exec(const QString &sql, const QVariantList &values = {});
    // As exec, with the statement prepared once per connection and reused: for statements run per line.
    QSqlQuery &execCached(const QString &sql, const QVariantList &values = {});
    // First column of the first row, or an invalid QVariant when there is no row. Throws DbError.
    QVariant scalar(const QString &sql, const QVariantList &values = {});
    // Runs a statement whose failure is harmless: false on an error or an empty text, never throws.
    bool execQuiet(const QString &sql, const QVariantList &values = {}) noexcept;
    // True when the select gives no row.
    bool isEmpty(const QString &sql, const QVariantList &values = {});

    // Runs an insert and gives the key column's value of the new row (an autonumber key). Throws DbError.
    QVariant insertReturningKey(const QString &sql, const QVariantList &values = {},
                                const QString &keyColumn = QStringLiteral("ID"));

    // After rows were written with their own autonumber keys: the next key given is past every key
    // stored (a server keeps its counters apart from the rows). Throws DbError.
    void syncAutoNumbers();

    QStringList tableNames() const;
    // The connection's own temporary tables, in upper case.
    QStringList temporaryTableNames();
    QStringList columnNames(const QString &table);

    // A read snapshot, for a connection that only reads: every statement until endSnapshot sees the book
    // as it was at the first of them, whatever other connections write meanwhile. Throws DbError.
    void beginSnapshot();
    // Ends the snapshot (nothing when there is none), so the book's log can be folded in again.
    void endSnapshot() noexcept;
    bool inSnapshot() const { return m_snapshot; }

    // A server connection that was lost (the server restarted, the network failed) is opened again by
    // the next statement outside a transaction; the statement that met the loss failed whole. What the
    // connection held of its own (temporary tables) is gone with it: the hook, when set, makes it again.
    void setReopenHook(std::function<void(Connection &)> hook) { m_reopenHook = std::move(hook); }
    bool isLost() const { return m_lost; }

    // Transaction nesting is tracked here so an operation can call another that has its own guard.
    int transactionDepth() const { return m_depth; }

private:
    friend class Transaction;
    void applyPragmas();
    void connect(const QString &driver, const QString &file, const QString &options);
    void applyServerSettings();
    // Opens a lost server connection again, outside a transaction; throws DbError while the server is away.
    void reopenIfLost();
    // The error of a failed statement; notes a lost server connection.
    DbError failure(const QSqlQuery &q, const QString &sql);
    // Lets go of every reused statement, so a commit or rollback never meets a pending read.
    void finishCached();
    QSqlQuery &cached(const QString &sql);
    // Throws a DbError when the file this connection writes to is no longer the one at its path (moved,
    // deleted or replaced): what it wrote would be lost with the old file.
    void refuseIfFileMoved() const;

    QString m_name;
    QString m_file;
    const Dialect *m_dialect;
    int m_depth = 0;
    bool m_snapshot = false;
    int m_busyTimeout = 5000;
    // The file's identity (device and inode) when it was opened; 0 when not known.
    quint64 m_fileDevice = 0;
    quint64 m_fileInode = 0;
    std::optional<ServerAddress> m_server;
    QString m_password;
    bool m_lost = false;
    std::function<void(Connection &)> m_reopenHook;
    std::unique_ptr<QHash<QString, QSqlQuery>> m_cache;
};

// Checks a table or column name before it is put into a statement: [A-Za-z_][A-Za-z0-9_]*,
// optionally preceded by "Alias.". Returns the name; throws DbError for anything else.
QString checkedName(const QString &identifier);

} // namespace quorlin
