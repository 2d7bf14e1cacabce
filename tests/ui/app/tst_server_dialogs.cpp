// The windows that make, list and copy books on a database server: 新建账套 with 账套位置 "数据库服务器",
// the same server book listed on a second desk, and 复制到服务器 of 账套管理. They need the test server, so
// they run in the server run (server/tst_server_dialogs).
#include "book_fixture.h"
#include "scripted_interaction.h"

#include "app/copy_to_server_dialog.h"
#include "app/login_service.h"
#include "app/new_data.h"
#include "data/schema.h"
#include "users/passwords.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QUuid>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// Finds a child by object name and stops the whole run with qFatal when it is missing, so a
// renamed widget fails loudly rather than crashing on a null pointer.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no child %s", name);
    return c;
}

// Takes the test server's address with a fresh database name, "d_" plus a UUID as 32 hex digits
// with no braces or dashes (Id128), so each test gets its own database; the leading letter
// satisfies the dialog's rule that a name must not start with a digit.
ServerAddress newDatabase()
{
    ServerAddress a = *testServer();
    a.database = QStringLiteral("d_") + QUuid::createUuid().toString(QUuid::Id128);
    return a;
}

// Fills only the host, port, database and user fields, which the new-book and copy dialogs share.
void fillServer(QWidget *dialog, const ServerAddress &a)
{
    child<QLineEdit>(dialog, "EdtHost")->setText(a.host);
    child<QSpinBox>(dialog, "EdtPort")->setValue(a.port);
    child<QLineEdit>(dialog, "EdtDatabase")->setText(a.database);
    child<QLineEdit>(dialog, "EdtDbUser")->setText(a.user);
}

// The Path stored for a book name in the DATAPATH table of the login database.
QString listedPath(Connection &login, const QString &name)
{
    return login.scalar(QStringLiteral("SELECT Path FROM DATAPATH WHERE Name = ?"), {name}).toString();
}

} // namespace

class TestServerDialogs : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function, so each one is skipped when testServer() gives no
    // address.
    void init()
    {
        if (!testServer())
            QSKIP("needs the test server: runs in the server run (server/tst_server_dialogs)");
    }

    // A new book on the server, then the same database named on a second desk, which only lists it.
    void newBookOnTheServerAndOnASecondDesk()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        const ServerAddress address = newDatabase();
        ScriptedInteraction ui;
        TFNewData dlg(f.session(), ui, 0);
        // The server group stays disabled until 数据库服务器 is chosen.
        QVERIFY(!child<QWidget>(&dlg, "GbServer")->isEnabled());
        child<QRadioButton>(&dlg, "RbServer")->setChecked(true);
        QVERIFY(child<QWidget>(&dlg, "GbServer")->isEnabled());
        child<QLineEdit>(&dlg, "EdtDataName")->setText(QStringLiteral("总店"));
        child<QLineEdit>(&dlg, "EdtUser")->setText(QStringLiteral("老板"));
        child<QLineEdit>(&dlg, "EdtPassword1")->setText(QStringLiteral("p@ss"));
        child<QLineEdit>(&dlg, "EdtPassword2")->setText(QStringLiteral("p@ss"));
        fillServer(&dlg, address);
        child<QPushButton>(&dlg, "BtnOk")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY2(ui.lastText().startsWith(QStringLiteral("当前操作成功产生一个新的数据库。")),
                 qPrintable(ui.lastText()));
        QVERIFY(ui.lastText().contains(address.caption()));
        // The stored path is the address's text form, the same string that OpenAccountBook takes
        // below.
        QCOMPARE(listedPath(f.login(), QStringLiteral("总店")), address.toText());
        QVERIFY(f.book().isServer());
        QVERIFY(MatchOperator(f.book(), QStringLiteral("老板"), QStringLiteral("p@ss"), false));

        BookFixture second(false);
        QVERIFY(second.ok());
        ScriptedInteraction ui2;
        // The queued yes answers the question the second dialog asks on finding a book already in
        // the database; texts().first() checks that this question was asked.
        ui2.answer(true); // list the book found on the server
        TFNewData again(second.session(), ui2, 0);
        child<QRadioButton>(&again, "RbServer")->setChecked(true);
        // No operator or password is filled in: the second desk only lists the existing book.
        child<QLineEdit>(&again, "EdtDataName")->setText(QStringLiteral("总店（收银台）"));
        fillServer(&again, address);
        child<QPushButton>(&again, "BtnOk")->click();
        QCOMPARE(again.result(), int(QDialog::Accepted));
        QVERIFY(ui2.texts().first().contains(QStringLiteral("数据库服务器上已有账套")));
        QCOMPARE(listedPath(second.login(), QStringLiteral("总店（收银台）")), address.toText());
        // The first desk's operator is there for the second desk too.
        Connection book(QStringLiteral("second-desk"));
        QCOMPARE(OpenAccountBook(book, address.toText()), BookOpenResult::Opened);
        QVERIFY(MatchOperator(book, QStringLiteral("老板"), QStringLiteral("p@ss"), false));
        book.close();
        f.book().close();
        // Both connections are closed before the server database is dropped.
        dropServerBook(address);
    }

    void serverFieldsAreChecked_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Each row leaves one field empty or bad; the dialog must show exactly that one message
        // and move the focus to that field.
        QTest::newRow("no server") << ""
                                   << "books"
                                   << "shop"
                                   << "服务器不能为空，请正确填写！"
                                   << "EdtHost";
        QTest::newRow("no database") << "h"
                                     << ""
                                     << "shop"
                                     << "数据库名不能为空，请正确填写！"
                                     << "EdtDatabase";
        QTest::newRow("no user") << "h"
                                 << "books"
                                 << ""
                                 << "用户名不能为空，请正确填写！"
                                 << "EdtDbUser";
        // A database name carrying a statement fails the rule that allows only letters, digits and
        // underscores.
        QTest::newRow("statement in the name")
            << "h"
            << "x;DROP DATABASE y"
            << "shop"
            << "数据库名只能由英文字母、数字和下划线组成，且不能以数字开头！"
            << "EdtDatabase";
    }
    void serverFieldsAreChecked()
    {
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        BookFixture f(false);
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        TFNewData dlg(f.session(), ui, 0);
        dlg.show();
        // Made active so that focusWidget reflects where the dialog moves the focus.
        QApplication::setActiveWindow(&dlg);
        child<QRadioButton>(&dlg, "RbServer")->setChecked(true);
        child<QLineEdit>(&dlg, "EdtDataName")->setText(QStringLiteral("总店"));
        child<QLineEdit>(&dlg, "EdtHost")->setText(host);
        child<QLineEdit>(&dlg, "EdtDatabase")->setText(database);
        child<QLineEdit>(&dlg, "EdtDbUser")->setText(user);
        child<QPushButton>(&dlg, "BtnOk")->click();
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(dlg.focusWidget()->objectName(), focus);
        // A refused dialog lists no book.
        QVERIFY(ListBooks(f.login()).entries.isEmpty());
    }

    // 复制到服务器: the book file stays listed, and the copy is listed beside it with the same rows.
    void copyABookFileToTheServer()
    {
        BookFixture f(true, BookFixture::Place::File);
        QVERIFY(f.ok());
        f.addDepot(QStringLiteral("总仓"));
        const ServerAddress address = newDatabase();
        ScriptedInteraction ui;
        TFCopyToServer dlg(f.session(), ui, f.bookPath(), QStringLiteral("测试账套"));
        // The proposed name is the book name with （服务器） added.
        QCOMPARE(child<QLineEdit>(&dlg, "EdtDataName")->text(), QStringLiteral("测试账套（服务器）"));
        fillServer(&dlg, address);
        child<QPushButton>(&dlg, "BtnOk")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY2(ui.lastText().startsWith(QStringLiteral("账套已复制到数据库服务器。")),
                 qPrintable(ui.lastText()));
        QCOMPARE(listedPath(f.login(), QStringLiteral("测试账套（服务器）")), address.toText());
        // The original entry still points at its file.
        QCOMPARE(listedPath(f.login(), QStringLiteral("测试账套")), QStringLiteral("Vexadb0.vds"));
        Connection copy(QStringLiteral("copy"));
        QCOMPARE(OpenAccountBook(copy, address.toText()), BookOpenResult::Opened);
        // The depot added before the copy is present in the server book.
        QCOMPARE(copy.scalar(QStringLiteral("SELECT Name FROM DEPOT")).toString(), QStringLiteral("总仓"));
        copy.close();
        dropServerBook(address);
    }
};

QTEST_MAIN(TestServerDialogs)
#include "tst_server_dialogs.moc"
