#pragma once

#include "data/connection.h"
#include "data/session.h"

#include <QTemporaryDir>
#include <memory>

namespace quorlin::test {

// The generated program folder's databases (built from resources/sql by the build).
QString generatedTemplateBook();
QString generatedLoginDatabase();

// A program folder in a temporary directory: sys/Logindb.db and sys/vexadb.sys copied from the build,
// an empty dat/ and report/, and a session on it. With a book (the default) dat/Vexadb0.vds is a fresh
// copy of the template, listed in DATAPATH as "测试账套", and both connections are open.
class BookFixture
{
public:
    explicit BookFixture(bool withBook = true);
    ~BookFixture();

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    Session &session() { return *m_session; }
    Connection &book() { return m_session->book(); }
    Connection &login() { return m_session->login(); }
    QString appDir() const { return m_session->appDir(); }
    QString bookPath() const { return m_bookPath; }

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
    QString m_error;
};

} // namespace quorlin::test
