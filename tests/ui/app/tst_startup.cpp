/*
 * Drives the start-up steps against a BookFixture, with a ScriptedInteraction that records every
 * message instead of showing it. The cases are a login database file that is missing or holds
 * non-database bytes, an older book with tables and a column dropped, and a book whose connection
 * is closed. Each test breaks one thing in its own fixture, calls OpenLoginDatabase or
 * PrepareBook, and then checks the recorded messages and the resulting database state.
 */
#include "app/startup.h"
#include "book_fixture.h"
#include "scripted_interaction.h"

#include <QFile>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void loginDatabaseProblemsAreReported_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: the file is missing
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QByteArray() << QStringLiteral("配置数据库文件没找到！");
        QTest::newRow("not a database") << QByteArray("garbage garbage garbage garbage")
                                        << QStringLiteral("配置数据库初始化错误,错误代码 200");
    }
    void loginDatabaseProblemsAreReported()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        BookFixture f(false);
        QVERIFY(f.ok());
        // The login connection is closed before its file is removed; the last check expects it to
        // still be closed after the failed open.
        f.login().close();
        QFile::remove(f.session().loginDatabasePath());
        // An empty row leaves the file absent; otherwise the bytes are written so a file exists
        // but is not a database.
        if (!content.isEmpty()) {
            QFile out(f.session().loginDatabasePath());
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        ScriptedInteraction ui;
        // Exactly one plain message with an empty caption is expected, and its text depends on
        // which of the two problems was set up.
        OpenLoginDatabase(f.session(), ui);
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(ui.shown.first().caption, QString()); // a plain message box
        QVERIFY(!f.login().isOpen());
    }

    void oldBookIsUpgradedAfterLogin()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // Dropping DBVER, the CheckOperator column and SysConfig makes the book look older;
        // PrepareBook must restore all three silently, leave dbVersion at "0" and write 1.6 into
        // DBVER.
        f.book().exec(QStringLiteral("DROP TABLE DBVER"));
        f.book().exec(QStringLiteral("ALTER TABLE STOCK DROP COLUMN CheckOperator"));
        f.login().exec(QStringLiteral("DROP TABLE SysConfig"));
        ScriptedInteraction ui;
        QVERIFY(PrepareBook(f.session(), ui));
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(f.session().values.dbVersion, QStringLiteral("0"));
        QVERIFY(f.book().columnNames(QStringLiteral("STOCK")).contains(QStringLiteral("CheckOperator")));
        QCOMPARE(f.book().scalar(QStringLiteral("SELECT VerNumber FROM DBVER")).toString(),
                 QStringLiteral("1.6"));
        QVERIFY(f.login().tableNames().contains(QStringLiteral("SysConfig")));
    }

    void unreadableBookEndsStartUpWithAMessage()
    {
        BookFixture f;
        QVERIFY(f.ok());
        // With the book connection closed the upgrade cannot run, so PrepareBook returns false
        // after exactly one message.
        f.book().close();
        ScriptedInteraction ui;
        QVERIFY(!PrepareBook(f.session(), ui));
        QCOMPARE(ui.shown.size(), 1);
        QVERIFY(ui.lastText().startsWith(QStringLiteral("账套数据库升级失败")));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
