#include "book_fixture.h"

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
    return QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/vexadb.sys");
}

QString generatedLoginDatabase()
{
    return QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/Logindb.db");
}

void BookFixture::writeDefaultReportConfig()
{
    SaveReportConfig(ReportConfig::defaults(), ReportConfigPath(appDir()));
}

void BookFixture::copyShippedTemplates()
{
    const QDir shipped(QStringLiteral(QUORLIN_GENERATED_SYS_DIR "/../report"));
    for (const QString &name : shipped.entryList({QStringLiteral("*.fr3")}, QDir::Files))
        QFile::copy(shipped.filePath(name), ReportTemplateDir(appDir()) + u'/' + name);
}

BookFixture::BookFixture(bool withBook)
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return;
    }
    const QString root = m_dir.path() + u'/';
    QDir().mkpath(root + QStringLiteral("sys"));
    QDir().mkpath(root + QStringLiteral("dat"));
    QDir().mkpath(root + QStringLiteral("report"));
    m_session = std::make_unique<Session>(root);
    if (!QFile::copy(generatedTemplateBook(), m_session->templateBookPath()) ||
        !QFile::copy(generatedLoginDatabase(), m_session->loginDatabasePath())) {
        m_error = QStringLiteral("generated databases missing under " QUORLIN_GENERATED_SYS_DIR);
        return;
    }
    QFile::setPermissions(m_session->templateBookPath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(m_session->loginDatabasePath(), QFile::ReadOwner | QFile::WriteOwner);
    try {
        login().open(m_session->loginDatabasePath());
        if (withBook) {
            m_bookPath = m_session->dataDir() + QStringLiteral("Vexadb0.vds");
            QFile::copy(m_session->templateBookPath(), m_bookPath);
            QFile::setPermissions(m_bookPath, QFile::ReadOwner | QFile::WriteOwner);
            login().exec(
                QStringLiteral("INSERT INTO DATAPATH(Name,Path,CreateDate) VALUES(?,?,?)"),
                {QStringLiteral("测试账套"), QStringLiteral("Vexadb0.vds"), QStringLiteral("2026-01-01")});
            book().open(m_bookPath);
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
        m_session->book().close();
        m_session->login().close();
    }
}

int BookFixture::addDepot(const QString &name, bool isDefault)
{
    return book()
        .exec(QStringLiteral("INSERT INTO DEPOT(Name,IsDefault) VALUES(?,?)"), {name, isDefault ? 1 : 0})
        .lastInsertId()
        .toInt();
}

int BookFixture::addEmployee(const QString &name, bool isDefault)
{
    return book()
        .exec(QStringLiteral("INSERT INTO EMPLOYEE(Name,IsDefault) VALUES(?,?)"), {name, isDefault ? 1 : 0})
        .lastInsertId()
        .toInt();
}

QString BookFixture::addProduct(const QString &name, const QString &number, double price)
{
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
    return book()
        .exec(QStringLiteral("INSERT INTO SYSUSER(Name,Pword,Grade,IsHide) VALUES(?,?,?,?)"),
              {name, EncodePassword(password), grade, hidden ? 1 : 0})
        .lastInsertId()
        .toInt();
}

void BookFixture::logIn(int operatorId)
{
    QSqlQuery q = book().exec(QStringLiteral("SELECT Name, Grade FROM SYSUSER WHERE ID = ?"), {operatorId});
    if (!q.next())
        qFatal("no operator %d", operatorId);
    session().values.operatorId = operatorId;
    session().values.operatorName = q.value(0).toString();
    session().values.operatorGrade = q.value(1).toInt();
    LoadOperatorRights(book(), operatorId);
}

int BookFixture::logInAs(const QString &name, int grade)
{
    const int id = addOperator(name, QString(), grade);
    logIn(id);
    return id;
}

} // namespace quorlin::test
