#pragma once

#include "data/connection.h"
#include "data/dialect.h"
#include "data/server_address.h"
#include "data/session.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace quorlin::test {

// The generated program folder's databases (built from resources/sql by the build).
QString generatedTemplateBook();
QString generatedLoginDatabase();

// The test server when the suite runs against a database server: QUORLIN_TEST_SERVER names the file in
// which scripts/pg-test-server wrote its address. Nothing when the books are files.
std::optional<ServerAddress> testServer();
// The dialect of the run's books (the server's when testServer gives one), for the expected text of a
// statement where no book is open yet (a data table).
const Dialect &runDialect();
// Makes a new book on the test server, a copy of a template book made once per server, and gives its
// address. Throws DbError.
ServerAddress makeTestServerBook();
// Drops a book makeTestServerBook made; nothing when it cannot.
void dropTestServerBook(const ServerAddress &book) noexcept;
// Skips the running test function when the books are on a server, saying why: for what only a book file
// has (its file on disk, SQLite's own behaviour).
#define QUORLIN_FILE_BOOK_ONLY(why)                                                                          \
    do {                                                                                                     \
        if (quorlin::test::testServer())                                                                     \
            QSKIP("only for a book file: " why);                                                             \
    } while (false)

// A program folder in a temporary directory: sys/Logindb.db and sys/vexadb.sys copied from the build,
// an empty dat/ and report/, and a session on it. With a book (the default) dat/Vexadb0.vds is a fresh
// copy of the template, listed in DATAPATH as "测试账套", and both connections are open. When the suite
// runs against a server (testServer), the book is a new database on it instead, listed by its address.
class BookFixture
{
public:
    // Where the book lives: as the run says (a file, or the test server in the server run), or always a
    // file (for a test that compares a server book with a file book).
    enum class Place { AsTheRunSays, File };
    explicit BookFixture(bool withBook = true, Place place = Place::AsTheRunSays);
    ~BookFixture();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    Session &session() { return *m_session; }
    Connection &book() { return m_session->book(); }
    Connection &login() { return m_session->login(); }
    QString appDir() const { return m_session->appDir(); }
    // The book file, or the server book's address text.
    QString bookPath() const { return m_bookPath; }
    bool onServer() const { return m_server.has_value(); }
    // Opens the fixture's book on another connection (another desk), a file or a server book alike.
    void openBookOn(Connection &connection) const;

    // Writes the default print-kind file sys/report.json, as the installed program has it (a fresh
    // fixture has none, which the template menus treat as a broken installation).
    void writeDefaultReportConfig();
    // Copies the print templates the build ships into the fixture's report/.
    void copyShippedTemplates();

    // Small rows for tests; each returns the new key.
    int addDepot(const QString &name, bool isDefault = false);
    int addEmployee(const QString &name, bool isDefault = false);
    QString addProduct(const QString &name, const QString &number = {}, double price = 0);
    QString addVariant(const QString &productId, const QString &spec = {}, const QString &color = {});
    int addOperator(const QString &name, const QString &password = {}, int grade = 0, bool hidden = false);

    // Logs the operator in as the login dialog does: the session's login values from the row, then the
    // operator's rights. logInAs adds the operator first and returns its ID.
    void logIn(int operatorId);
    int logInAs(const QString &name, int grade = 0);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Session> m_session;
    QString m_bookPath;
    std::optional<ServerAddress> m_server;
    QString m_error;
};

} // namespace quorlin::test
