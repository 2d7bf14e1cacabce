/*
 * Test fixture setup: finds the generated template book and login database, chooses SQLite or a
 * PostgreSQL test server from an environment variable, creates and drops per-test server databases
 * from a shared template, and builds a temporary application folder with a session, login and
 * optional book. The constructor records the first failure in m_error instead of throwing and
 * stops there; the destructor closes the session's connections and drops any server database. The
 * add methods insert into the open book and return keys, and logIn reads an operator back and
 * loads rights, so a book must be open before any of them.
 */
#include "book_fixture.h"

#include "data/schema.h"
#include "data/scratch_tables.h"
#include "printing/report_config.h"

#include "users/passwords.h"
#include "users/rights.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QUuid>

namespace quorlin::test {

QString generatedTemplateBook()
{
    // The path is joined at compile time from the build's generated folder.
    return QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/vexadb.sys");
}

QString generatedLoginDatabase()
{
    return QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/Logindb.db");
}

std::optional<ServerAddress> testServer()
{
    // Read once per process; an unset or empty variable means the whole run uses local SQLite
    // files.
    static const std::optional<ServerAddress> server = []() -> std::optional<ServerAddress> {
        const QString file = qEnvironmentVariable("QUORLIN_TEST_SERVER");
        if (file.isEmpty())
            return std::nullopt;
        QFile f(file);
        // A named but unreadable or malformed file stops the run with qFatal rather than falling
        // back to SQLite.
        if (!f.open(QIODevice::ReadOnly))
            qFatal("QUORLIN_TEST_SERVER names %s, which cannot be read: is the test server running?",
                   qPrintable(file));
        const std::optional<ServerAddress> address =
            ServerAddress::fromText(QString::fromUtf8(f.readAll()).trimmed());
        if (!address)
            qFatal("%s holds no server address", qPrintable(file));
        return address;
    }();
    return server;
}

const Dialect &runDialect()
{
    return testServer() ? Dialect::postgres() : Dialect::sqlite();
}

namespace {

const QLatin1String TemplateDatabase("quorlin_template");

// Runs fn on a connection to the test server's maintenance database.
template <typename Fn> void onMaintenance(Fn fn)
{
    // A fresh UUID in the name gives each call its own connection; it closes when fn returns or
    // throws.
    Connection admin(QStringLiteral("test-admin-") + QUuid::createUuid().toString());
    admin.openServer(*testServer());
    fn(admin);
}

} // namespace

ServerAddress makeTestServerBook()
{
    ServerAddress book = *testServer();
    // t_ plus 32 hex digits is a plain unquoted identifier, unique per test.
    book.database = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128);
    onMaintenance([&](Connection &admin) {
        // The first test on a new server builds the template; tests running beside it wait for it.
        admin.exec(QStringLiteral("SELECT pg_advisory_lock(1)"));
        try {
            if (admin.isEmpty(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                              {TemplateDatabase})) {
                ServerAddress templ = *testServer();
                templ.database = TemplateDatabase;
                createServerBook(templ);
            }
            // Copying from the template needs no other session on it, which the lock also helps
            // ensure.
            admin.exec(QStringLiteral("CREATE DATABASE %1 TEMPLATE %2").arg(book.database, TemplateDatabase));
        } catch (...) {
            // On any failure the lock is released quietly and the error rethrown, so waiting tests
            // are not blocked forever.
            admin.execQuiet(QStringLiteral("SELECT pg_advisory_unlock(1)"));
            throw;
        }
        admin.exec(QStringLiteral("SELECT pg_advisory_unlock(1)"));
    });
    return book;
}

void dropTestServerBook(const ServerAddress &book) noexcept
{
    // noexcept and every error swallowed, so the destructor can call it safely.
    try {
        onMaintenance([&](Connection &admin) {
            // FORCE ends any connections still open on the database so the drop is not refused.
            admin.execQuiet(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(checkedName(book.database)));
        });
    } catch (...) {
    }
}

void BookFixture::writeDefaultReportConfig()
{
    SaveReportConfig(ReportConfig::defaults(), ReportConfigPath(appDir()));
}

void BookFixture::copyShippedTemplates()
{
    // QFile::copy does not overwrite, so a template already in the report folder is kept; failures
    // are ignored.
    const QDir shipped(QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../report"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(shipped.filePath(name), ReportTemplateDir(appDir()) + u'/' + name);
}

BookFixture::BookFixture(bool withBook, Place place)
{
    // With no folder the session is never made, so the destructor skips closing it.
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return;
    }
    const QString root = m_dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("sys"));
    QDir().mkpath(root + QStringLiteral("dat"));
    QDir().mkpath(root + QStringLiteral("report"));
    m_session = std::make_unique<Session>(root);
    // Both generated databases must copy; either missing stops setup with m_error.
    if (!QFile::copy(generatedTemplateBook(), m_session->templateBookPath()) ||
        !QFile::copy(generatedLoginDatabase(), m_session->loginDatabasePath())) {
        m_error = QStringLiteral("generated databases missing under " QUORLIN_GENERATED_SYS_DIR);
        return;
    }
    // Copies keep their source permissions, so the owner is given write access explicitly.
    QFile::setPermissions(m_session->templateBookPath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_session->loginDatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    try {
        login().open(m_session->loginDatabasePath());
        if (withBook) {
            QString listed = QStringLiteral("Vexadb0.vds");
            // A server book is used only when this place allows it and a server is configured;
            // otherwise the template book is copied into dat.
            if (place == Place::AsTheRunSays && testServer()) {
                m_server = makeTestServerBook();
                // For a server, the address text is both the book path and the path listed in
                // DATAPATH.
                m_bookPath = listed = m_server->toText();
                book().openServer(*m_server);
            } else {
                m_bookPath = m_session->dataDir() + listed;
                QFile::copy(m_session->templateBookPath(), m_bookPath);
                QFile::setPermissions(m_bookPath, QFile::ReadOwner | QFile::WriteOwner);
                book().open(m_bookPath);
            }
            // Registers the book in the login database under the same name the session values get
            // below.
            login().exec(QStringLiteral("INSERT INTO DATAPATH(Name,Path,CreateDate) VALUES(?,?,?)"),
                         {QStringLiteral("测试账套"), listed, QStringLiteral("2026-01-01")});
            OpenScratchTables(book());
            m_session->values.bookName = QStringLiteral("测试账套");
            m_session->values.bookPath = m_bookPath;
            m_session->values.operatorName = QStringLiteral("tester");
        }
    } catch (const DbError &e) {
        m_error = QString::fromUtf8(e.what());
    }
}

BookFixture::~BookFixture()
{
    if (m_session) {
        // The book is closed before the server database is dropped.
        m_session->book().close();
        m_session->login().close();
    }
    if (m_server)
        dropTestServerBook(*m_server);
}

void BookFixture::openBookOn(Connection &connection) const
{
    // Opens a second connection on the same book, server or file.
    if (m_server)
        connection.openServer(*m_server);
    else
        connection.open(m_bookPath);
}

int BookFixture::addDepot(const QString &name, bool isDefault)
{
    return book()
        .insertReturningKey(QStringLiteral("INSERT INTO DEPOT(Name,IsDefault) VALUES(?,?)"),
                            {name, isDefault ? 1 : 0})
        .toInt();
}

int BookFixture::addEmployee(const QString &name, bool isDefault)
{
    return book()
        .insertReturningKey(QStringLiteral("INSERT INTO EMPLOYEE(Name,IsDefault) VALUES(?,?)"),
                            {name, isDefault ? 1 : 0})
        .toInt();
}

QString BookFixture::addProduct(const QString &name, const QString &number, double price)
{
    // Keys are upper-cased braced UUIDs, unique per call.
    const QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    book().exec(QStringLiteral("INSERT INTO PRODUCT(ID,NewID,Name,Price,MPrice) VALUES(?,?,?,?,?)"),
                {id, number, name, price, price});
    return id;
}

QString BookFixture::addVariant(const QString &productId, const QString &spec, const QString &color)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
    book().exec(QStringLiteral("INSERT INTO NEWPRODUCT(ID,ProductID,DSpec,DColor) VALUES(?,?,?,?)"),
                {id, productId, spec, color});
    return id;
}

int BookFixture::addOperator(const QString &name, const QString &password, int grade, bool hidden)
{
    // The password is stored through EncodePassword; flags are written as 1 or 0.
    return book()
        .insertReturningKey(QStringLiteral("INSERT INTO SYSUSER(Name,Pword,Grade,IsHide) VALUES(?,?,?,?)"),
                            {name, EncodePassword(password), grade, hidden ? 1 : 0})
        .toInt();
}

void BookFixture::logIn(int operatorId)
{
    QSqlQuery q = book().exec(QStringLiteral("SELECT Name, Grade FROM SYSUSER WHERE ID = ?"), {operatorId});
    // An unknown operator ends the test run.
    if (!q.next())
        qFatal("no operator %d", operatorId);
    session().values.operatorId = operatorId;
    session().values.operatorName = q.value(0).toString();
    session().values.operatorGrade = q.value(1).toInt();
    // Rights are loaded for the operator whose values were just put into the session.
    LoadOperatorRights(book(), operatorId);
}

int BookFixture::logInAs(const QString &name, int grade)
{
    // The new operator has an empty password.
    const int id = addOperator(name, QString(), grade);
    logIn(id);
    return id;
}

} // namespace quorlin::test
