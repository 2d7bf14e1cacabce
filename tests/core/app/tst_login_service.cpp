// Opening the login database at start-up: a usable one stays open, a missing or broken one is named
// and leaves the connection closed.
#include "book_fixture.h"

#include "app/login_service.h"
#include "data/connection.h"

#include <QFile>
#include <QTest>

using namespace quorlin;
using quorlin::test::BookFixture;

Q_DECLARE_METATYPE(quorlin::LoginDatabaseResult)

class TestLoginService : public QObject
{
    Q_OBJECT

private slots:
    void loginDatabaseIsOpenedAndChecked_data();
    void loginDatabaseIsOpenedAndChecked();
};

void TestLoginService::loginDatabaseIsOpenedAndChecked_data()
{
    QTest::addColumn<QString>(
        "file"); // "login", "book" (a database without DATAPATH), "none", or the content
    QTest::addColumn<LoginDatabaseResult>("result");
    QTest::newRow("the login database") << "login" << LoginDatabaseResult::Opened;
    QTest::newRow("no file") << "none" << LoginDatabaseResult::Missing;
    QTest::newRow("not a database") << "garbage garbage garbage garbage" << LoginDatabaseResult::Broken;
    QTest::newRow("an empty file") << "" << LoginDatabaseResult::Broken;
    QTest::newRow("a database without the book list") << "book" << LoginDatabaseResult::Broken;
}

void TestLoginService::loginDatabaseIsOpenedAndChecked()
{
    QFETCH(QString, file);
    QFETCH(LoginDatabaseResult, result);
    BookFixture f(false);
    QVERIFY2(f.ok(), qPrintable(f.error()));
    f.login().close();
    const QString path = f.session().loginDatabasePath();
    if (file != QLatin1String("login")) {
        QVERIFY(QFile::remove(path));
        if (file == QLatin1String("book")) {
            QVERIFY(QFile::copy(f.session().templateBookPath(), path));
        } else if (file != QLatin1String("none")) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(file.toUtf8());
        }
    }

    QCOMPARE(OpenAndCheckLoginDatabase(f.login(), path), result);
    QCOMPARE(f.login().isOpen(), result == LoginDatabaseResult::Opened);
    if (result == LoginDatabaseResult::Opened)
        QCOMPARE(f.login().fileName(), path);
    // A missing login database is not made by looking for it.
    if (result == LoginDatabaseResult::Missing)
        QVERIFY(!QFile::exists(path));
}

QTEST_GUILESS_MAIN(TestLoginService)
#include "tst_login_service.moc"
