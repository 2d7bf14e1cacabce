/*
 * Drives the account-book login dialog and the new-book dialog with a ScriptedInteraction that
 * records every message shown and hands out queued answers, then checks both what the dialogs show
 * and what they write to the login database and the open book. Each test builds its own
 * BookFixture: BookFixture(false) starts with no book listed, while the default lists one book
 * named 测试账套 and opens it. The tests cover the empty list, first and repeated logins, hidden
 * operators, wrong passwords, remembered passwords, missing or refused book files, creating a
 * book, the header band and adding an existing book file.
 */
#include "app/login_service.h"
#include "app/new_data.h"
#include "app/select_login.h"
#include "book_fixture.h"
#include "scripted_interaction.h"
#include "users/passwords.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

using namespace quorlin;
using namespace quorlin::test;

class TestLogin : public QObject
{
    Q_OBJECT

private:
    // Looks a child up by object name and type; qFatal aborts the whole test run instead of
    // failing one check, so a renamed widget stops everything at the first lookup.
    template <typename T> static T *child(QWidget *w, const char *name)
    {
        T *c = w->findChild<T *>(QString::fromLatin1(name));
        if (!c)
            qFatal("missing child %s", name);
        return c;
    }
    // Reads the single value a query yields as an int; used both for count(*) and for one-column
    // reads such as Freq or RememberPassword.
    static int count(Connection &c, const QString &sql, const QVariantList &values = {})
    {
        return c.scalar(sql, values).toInt();
    }

private slots:
    // With no book listed, the user and password boxes are disabled and Open only shows a
    // reminder, leaving the dialog visible and its result Rejected.
    void emptyListDisablesBoxesAndOpenOnlyReminds()
    {
        BookFixture f(false);
        QVERIFY2(f.ok(), qPrintable(f.error()));
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        QVERIFY(!child<QComboBox>(&dlg, "CBoxUser")->isEnabled());
        QVERIFY(!child<QLineEdit>(&dlg, "EdtPassword")->isEnabled());
        // The subtitle uses a full-width comma and the reminder an ASCII one; both are compared
        // exactly, so they are two distinct strings.
        QCOMPARE(dlg.subtitle(), QStringLiteral("当前没有任何账套文件，请点击新建账套或添加账套。"));
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(ui.lastText(), QStringLiteral("当前没有任何账套文件,请点击新建账套来增加一个新的账套。"));
        QCOMPARE(ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.isVisible());
    }

    // A listed book with no visible operator gets an Admin operator, preselected, with focus on
    // the password box; Open with the empty password is accepted and fills the session.
    void firstLoginCreatesAdminAndLogs()
    {
        BookFixture f;
        QVERIFY2(f.ok(), qPrintable(f.error()));
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        auto *users = child<QComboBox>(&dlg, "CBoxUser");
        QCOMPARE(users->count(), 1);
        QCOMPARE(users->currentText(), QStringLiteral("Admin"));
        QCOMPARE(dlg.focusWidget(), child<QLineEdit>(&dlg, "EdtPassword"));
        QVERIFY(child<QLabel>(&dlg, "lblView")->isVisibleTo(&dlg));
        QCOMPARE(dlg.subtitle(), QStringLiteral("请选择相应的账套。"));
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(ui.shown.isEmpty());
        QCOMPARE(f.session().values.operatorName, QStringLiteral("Admin"));
        QCOMPARE(f.session().values.bookName, QStringLiteral("测试账套"));
        QCOMPARE(f.session().values.operatorGrade, 0);
        // Freq counts logins: 1 after this first login and 2 after the second one below, while
        // SYSUSER keeps a single row.
        QCOMPARE(count(f.book(), QStringLiteral("SELECT Freq FROM SYSUSER WHERE Name = 'Admin'")), 1);
        // The login itself is logged, with the remark 登录系统 and the operator's name.
        QCOMPARE(
            f.book().scalar(QStringLiteral("SELECT Operator FROM XLOG WHERE Remark = '登录系统'")).toString(),
            QStringLiteral("Admin"));
        // A second login fills the list without making another Admin and counts on.
        TFSelectLogin again(f.session(), ui);
        again.show();
        // lblView was visible in the first dialog and is hidden here, so its visibility depends on
        // state the first login changed.
        QVERIFY(!child<QLabel>(&again, "lblView")->isVisibleTo(&again));
        child<QPushButton>(&again, "BtnOpen")->click();
        QCOMPARE(count(f.book(), QStringLiteral("SELECT count(*) FROM SYSUSER")), 1);
        QCOMPARE(count(f.book(), QStringLiteral("SELECT Freq FROM SYSUSER")), 2);
    }

    // The last argument of addOperator marks the operator hidden: the list shows none, and SYSUSER
    // stays at one row, so no Admin is added when every operator is hidden.
    void allHiddenOperatorsGetNoAdmin()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addOperator(QStringLiteral("老板"), QStringLiteral("x"), 0, true);
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        QCOMPARE(child<QComboBox>(&dlg, "CBoxUser")->count(), 0);
        QCOMPARE(count(f.book(), QStringLiteral("SELECT count(*) FROM SYSUSER")), 1);
        // The hidden operator can still log in by typing the name.
        child<QComboBox>(&dlg, "CBoxUser")->setEditText(QStringLiteral("老板"));
        child<QLineEdit>(&dlg, "EdtPassword")->setText(QStringLiteral("x"));
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // The stored password holds a quote and a percent sign, and the typed one differs only in
    // case, so every attempt fails.
    void threeFailuresEndTheDialog()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addOperator(QStringLiteral("张三"), QStringLiteral("pw'1%"), 2);
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        auto *users = child<QComboBox>(&dlg, "CBoxUser");
        auto *password = child<QLineEdit>(&dlg, "EdtPassword");
        for (int i = 1; i <= 3; ++i) {
            users->setEditText(QStringLiteral("张三"));
            password->setText(QStringLiteral("PW'1%")); // passwords compare case-sensitively
            child<QPushButton>(&dlg, "BtnOpen")->click();
            // Each failure raises the counter by one and clears both boxes, so the next loop pass
            // types everything again.
            QCOMPARE(dlg.failedLogins(), i);
            QVERIFY(users->currentText().isEmpty());
            QVERIFY(password->text().isEmpty());
        }
        // Three clicks give four messages: one error per failure, then the exit notice after the
        // third.
        QCOMPARE(ui.texts(),
                 QStringList({QStringLiteral("你输入的用户名跟密码有误   \r\n     请核对后再输入！"),
                              QStringLiteral("你输入的用户名跟密码有误   \r\n     请核对后再输入！"),
                              QStringLiteral("你输入的用户名跟密码有误   \r\n     请核对后再输入！"),
                              QStringLiteral("输入三次用户或密码错误   \r\n     系统将自动退出！")}));
        QCOMPARE(ui.shown.at(0).caption, QStringLiteral("错误"));
        QCOMPARE(ui.shown.at(3).caption, QStringLiteral("提醒"));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        // A failed login writes nothing to XLOG.
        QCOMPARE(count(f.book(), QStringLiteral("SELECT count(*) FROM XLOG")), 0);
    }

    // MatchOperator trims the typed name but compares the password exactly; of two operators
    // sharing a name, the password decides which one matches.
    void nameTrimmedPasswordExactFirstMatchWins()
    {
        BookFixture f;
        QVERIFY(f.ok());
        f.addOperator(QStringLiteral("李四"), QStringLiteral("aaa"), 2);
        const int second = f.addOperator(QStringLiteral("李四"), QStringLiteral("bbb"), 1);
        auto m = MatchOperator(f.book(), QStringLiteral("  李四 "), QStringLiteral("bbb"), false);
        QVERIFY(m);
        QCOMPARE(m->id, second);
        QCOMPARE(m->grade, 1);
        // A trailing space in the password is not trimmed, so "bbb " fails.
        QVERIFY(!MatchOperator(f.book(), QStringLiteral("李四"), QStringLiteral("bbb "), false));
        // A name carrying quote-and-OR text matches no operator.
        QVERIFY(!MatchOperator(f.book(), QStringLiteral("李四' OR '1'='1"), QString(), false));
    }

    // The operator flagged RememberPassword = 1 is preselected, its password box shows a
    // placeholder and the keep box is ticked.
    void rememberedPasswordPlaceholder()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int id = f.addOperator(QStringLiteral("王五"), QStringLiteral("secret"), 2);
        f.addOperator(QStringLiteral("赵六"), QStringLiteral("other"), 2);
        f.book().exec(QStringLiteral("UPDATE SYSUSER SET RememberPassword = 1 WHERE ID = ?"), {id});
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        auto *users = child<QComboBox>(&dlg, "CBoxUser");
        auto *password = child<QLineEdit>(&dlg, "EdtPassword");
        auto *keep = child<QCheckBox>(&dlg, "ChBoxKeep");
        QCOMPARE(users->currentText(), QStringLiteral("王五"));
        QCOMPARE(password->text(), TFSelectLogin::rememberedPlaceholder());
        QVERIFY(keep->isChecked());
        // Nothing recoverable is stored: the box holds a placeholder, not the password.
        QVERIFY(!f.book()
                     .scalar(QStringLiteral("SELECT Pword FROM SYSUSER WHERE ID = ?"), {id})
                     .toString()
                     .contains(QStringLiteral("secret")));
        // Switching to an operator without the flag empties the password box and unticks keep.
        users->setEditText(QStringLiteral("赵六"));
        QVERIFY(password->text().isEmpty());
        QVERIFY(!keep->isChecked());
        users->setEditText(QStringLiteral("王五"));
        // Login is still accepted without typing after switching back, and the unticked box clears
        // the stored flag to 0.
        keep->setChecked(false); // unticking before logging in clears the flag
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(count(f.book(), QStringLiteral("SELECT RememberPassword FROM SYSUSER WHERE ID = ?"), {id}),
                 0);
    }

    // Typing over the selected placeholder replaces it, and the typed text is checked against the
    // real password, so "wrong" counts as one failure.
    void typedOverPlaceholderIsCheckedForReal()
    {
        BookFixture f;
        QVERIFY(f.ok());
        const int id = f.addOperator(QStringLiteral("王五"), QStringLiteral("secret"), 2);
        f.book().exec(QStringLiteral("UPDATE SYSUSER SET RememberPassword = 1 WHERE ID = ?"), {id});
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        auto *password = child<QLineEdit>(&dlg, "EdtPassword");
        password->setFocus();
        password->selectAll();
        QTest::keyClicks(password, QStringLiteral("wrong"));
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(dlg.failedLogins(), 1);
    }

    // The answer given to the yes/no question about the missing file: true removes the DATAPATH
    // row, false keeps it.
    void missingBookOffersRemoval_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::newRow("yes removes the entry") << true;
        QTest::newRow("no keeps it") << false;
    }
    void missingBookOffersRemoval()
    {
        QFETCH(bool, remove);
        BookFixture f(false);
        QVERIFY(f.ok());
        AddBookEntry(f.login(), QStringLiteral("丢失的账套"), QStringLiteral("Gone.vds"));
        ScriptedInteraction ui;
        // The answer is queued before the dialog is built because the question is asked while it
        // shows.
        ui.answer(remove);
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        QCOMPARE(ui.shown.first().kind, QStringLiteral("yesno"));
        QCOMPARE(ui.shown.first().text,
                 QStringLiteral(
                     "          当前数据库文件不存在。\r\n\r\n是否要删除此列表。选是则删除此列表记录。"));
        QCOMPARE(count(f.login(), QStringLiteral("SELECT count(*) FROM DATAPATH")), remove ? 0 : 1);
        // Either way no operators are listed and no book is open.
        QCOMPARE(child<QComboBox>(&dlg, "CBoxUser")->count(), 0);
        QVERIFY(!f.book().isOpen());
        QVERIFY(ui.failures.isEmpty());
    }

    // The markers "trunc", "login" and "newer" are replaced in the test body by real file
    // contents; every other row is written as given.
    void refusedFilesAreLeftUntouched_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("expected");
        QTest::newRow("text file") << QByteArray("这不是账套\n") << int(BookOpenResult::NotABook);
        QTest::newRow("empty file") << QByteArray() << int(BookOpenResult::NotABook);
        QTest::newRow("truncated book") << QByteArray("trunc") << int(BookOpenResult::NotABook);
        QTest::newRow("other sqlite database") << QByteArray("login") << int(BookOpenResult::NotABook);
        QTest::newRow("newer book") << QByteArray("newer") << int(BookOpenResult::TooNew);
    }
    void refusedFilesAreLeftUntouched()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, expected);
        BookFixture f(false);
        QVERIFY(f.ok());
        const QString path = f.session().dataDir() + QStringLiteral("Bad.vds");
        // A truncated book is the first third of the template book's bytes.
        if (content == "trunc") {
            QFile tpl(generatedTemplateBook());
            QVERIFY(tpl.open(QIODevice::ReadOnly));
            content = tpl.read(tpl.size() / 3);
        } else if (content == "login") {
            // The whole login database: a valid SQLite file that is not a book.
            QFile login(generatedLoginDatabase());
            QVERIFY(login.open(QIODevice::ReadOnly));
            content = login.readAll();
        } else if (content == "newer") {
            QVERIFY(QFile::copy(generatedTemplateBook(), path));
            // Gives the copy owner read and write rights so the version update below can be
            // written to it.
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
            Connection c(QStringLiteral("newer"));
            c.open(path);
            c.exec(QStringLiteral("UPDATE DBVER SET VerNumber = '2.0'"));
            // Leaving WAL journaling folds pending changes into the main file, so reading it back
            // captures the raised version; the copy is then removed and rewritten below.
            c.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
            c.close();
            QFile in(path);
            QVERIFY(in.open(QIODevice::ReadOnly));
            content = in.readAll();
            in.close();
            QFile::remove(path);
        }
        {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(content);
        }
        AddBookEntry(f.login(), QStringLiteral("坏账套"), QStringLiteral("Bad.vds"));
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        // Exactly one message, the one BookOpenMessage gives for the expected result, and the book
        // stays closed.
        QCOMPARE(ui.shown.size(), 1);
        QCOMPARE(ui.lastText(), BookOpenMessage(BookOpenResult(expected)));
        QVERIFY(!f.book().isOpen());
        QCOMPARE(child<QComboBox>(&dlg, "CBoxUser")->count(), 0);
        QFile check(path);
        QVERIFY(check.open(QIODevice::ReadOnly));
        // The refused file keeps its bytes and gets no -wal file beside it, so opening it changed
        // nothing on disk.
        QCOMPARE(check.readAll(), content);
        QVERIFY(!QFile::exists(path + QStringLiteral("-wal")));
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // Each row gives the four typed values, the one expected message and the object name of the
    // box that should get focus.
    void newBookValidation_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("creator");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("empty name") << "  "
                                    << "Admin"
                                    << ""
                                    << ""
                                    << "账套名称不能为空，请正确填写！"
                                    << "EdtDataName";
        QTest::newRow("empty creator") << "公司"
                                       << ""
                                       << ""
                                       << ""
                                       << "建账者不能为空，请正确填写！"
                                       << "EdtUser";
        QTest::newRow("passwords differ") << "公司"
                                          << "Admin"
                                          << "a"
                                          << "b"
                                          << "密码不相同，请重新填写！"
                                          << "EdtPassword1";
        // Two books of one name could not be told apart at login.
        QTest::newRow("name already listed") << " 已有账套 "
                                             << "Admin"
                                             << ""
                                             << ""
                                             << "账套名称“已有账套”已经在账套列表中，请换一个名称。"
                                             << "EdtDataName";
    }
    // Each invalid entry gives exactly one error message captioned 提示 with the Error icon, moves
    // focus to the offending box and creates no file in the data folder.
    void newBookValidation()
    {
        QFETCH(QString, name);
        QFETCH(QString, creator);
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        BookFixture f(false);
        QVERIFY(f.ok());
        // Lists a book named 已有账套 for the duplicate-name row; its file never has to exist.
        f.login().exec(QStringLiteral("INSERT INTO DATAPATH(Name,Path) VALUES('已有账套','Vexadb9.vds')"));
        ScriptedInteraction ui;
        TFNewData dlg(f.session(), ui, 0);
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        child<QLineEdit>(&dlg, "EdtDataName")->setText(name);
        child<QLineEdit>(&dlg, "EdtUser")->setText(creator);
        child<QLineEdit>(&dlg, "EdtPassword1")->setText(password1);
        child<QLineEdit>(&dlg, "EdtPassword2")->setText(password2);
        child<QPushButton>(&dlg, "BtnOk")->click();
        QCOMPARE(ui.texts(), QStringList{message});
        QCOMPARE(ui.shown.first().caption, QStringLiteral("提示"));
        QCOMPARE(ui.shown.first().icon, MsgIcon::Error);
        QCOMPARE(dlg.focusWidget()->objectName(), focus);
        QVERIFY(QDir(f.session().dataDir()).entryList(QDir::Files).isEmpty());
    }

    // Numbering: with one book listed the next name would be Vexadb1.vds, but that file exists, so
    // the new book goes to Vexadb2.vds.
    void newBookNumberingAndRows()
    {
        BookFixture f; // Vexadb0.vds is listed
        QVERIFY(f.ok());
        QFile::copy(generatedTemplateBook(), f.session().dataDir() + QStringLiteral("Vexadb1.vds"));
        ScriptedInteraction ui;
        TFNewData dlg(f.session(), ui, 1); // one book listed, but Vexadb1.vds exists
        // The name and password carry quotes and other punctuation, which must reach the message,
        // DATAPATH and SYSUSER unchanged.
        child<QLineEdit>(&dlg, "EdtDataName")->setText(QStringLiteral("新公司 O'Brien"));
        child<QLineEdit>(&dlg, "EdtUser")->setText(QStringLiteral("老板"));
        child<QLineEdit>(&dlg, "EdtPassword1")->setText(QStringLiteral("p@ss'"));
        child<QLineEdit>(&dlg, "EdtPassword2")->setText(QStringLiteral("p@ss'"));
        child<QPushButton>(&dlg, "BtnOk")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        const QString file = f.session().dataDir() + QStringLiteral("Vexadb2.vds");
        QCOMPARE(dlg.createdFile(), file);
        QCOMPARE(ui.texts(),
                 QStringList{
                     QStringLiteral("当前操作成功产生一个新的数据库。\r\n\r\n数据库名称：新公司 O'Brien\r\n"
                                    "数据库路径：%1\r\n登陆用户名：老板\r\n\r\n请牢记你的登陆密码。")
                         .arg(file)});
        // DATAPATH stores the bare file name, not the full path shown in the message.
        QCOMPARE(f.login()
                     .scalar(QStringLiteral("SELECT Path FROM DATAPATH WHERE Name = ?"),
                             {QStringLiteral("新公司 O'Brien")})
                     .toString(),
                 QStringLiteral("Vexadb2.vds"));
        // The new book becomes the open book.
        QCOMPARE(f.book().fileName(), file);
        const QString stored =
            f.book().scalar(QStringLiteral("SELECT Pword FROM SYSUSER WHERE Name = '老板'")).toString();
        // The password is stored as an argon2id hash that both VerifyPassword and MatchOperator
        // accept.
        QVERIFY(stored.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(VerifyPassword(stored, QStringLiteral("p@ss'")));
        QVERIFY(MatchOperator(f.book(), QStringLiteral("老板"), QStringLiteral("p@ss'"), false));
    }

    // Without the template book, creating one fails with an error captioned 错误 and the dialog is
    // not accepted.
    void newBookWithoutTemplateStaysOpen()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        QFile::remove(f.session().templateBookPath());
        ScriptedInteraction ui;
        TFNewData dlg(f.session(), ui, 0);
        child<QLineEdit>(&dlg, "EdtDataName")->setText(QStringLiteral("公司"));
        child<QPushButton>(&dlg, "BtnOk")->click();
        QVERIFY(ui.lastText().startsWith(QStringLiteral("当前系统目录下没有原始数据库文件")));
        QCOMPARE(ui.shown.last().caption, QStringLiteral("错误"));
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // With the login database closed the new entry cannot be stored; the one message is shown and
    // no book file is left in the data folder.
    void newBookFailureLeavesNothing()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        f.login().close(); // the login database cannot take the entry
        ScriptedInteraction ui;
        TFNewData dlg(f.session(), ui, 0);
        child<QLineEdit>(&dlg, "EdtDataName")->setText(QStringLiteral("公司"));
        child<QPushButton>(&dlg, "BtnOk")->click();
        QCOMPARE(ui.texts(), QStringList{QStringLiteral("不能对数据库进行有效操作。")});
        QVERIFY(QDir(f.session().dataDir()).entryList(QDir::Files).isEmpty());
    }

    // CreateAccountBook with index 0 returns the path of Vexadb0.vds; the login dialog then lists
    // and preselects that book with Admin, and Open with no password is accepted.
    void newBookFromLoginDialogIsListed()
    {
        BookFixture f(false);
        QVERIFY(f.ok());
        const QString file = f.session().dataDir() + QStringLiteral("Vexadb0.vds");
        QCOMPARE(
            CreateAccountBook(f.session(), 0, QStringLiteral("第一个"), QStringLiteral("Admin"), QString()),
            file);
        ScriptedInteraction ui;
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        QCOMPARE(child<QComboBox>(&dlg, "CBoxDataName")->currentText(), QStringLiteral("第一个"));
        QCOMPARE(child<QComboBox>(&dlg, "CBoxUser")->currentText(), QStringLiteral("Admin"));
        QVERIFY(!child<QLabel>(&dlg, "lblView")->isVisibleTo(&dlg));
        child<QPushButton>(&dlg, "BtnOpen")->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // Both dialogs are grabbed and sampled three pixels in from the right edge: the header band
    // runs from (240,240,240) on its top row to (199,205,220) on its last row, with a red value
    // strictly between in the middle.
    void dialogsPaintTheHeaderBand()
    {
        BookFixture f;
        QVERIFY(f.ok());
        ScriptedInteraction ui;
        TFSelectLogin login(f.session(), ui);
        login.show();
        TFNewData newData(f.session(), ui, 1);
        newData.show();
        QCoreApplication::processEvents(); // let the layouts take in the note shown after filling
        for (QWidget *w : {static_cast<QWidget *>(&login), static_cast<QWidget *>(&newData)}) {
            const QImage image = w->grab().toImage();
            const int x = image.width() - 3; // right edge: no label there
            QCOMPARE(image.pixelColor(x, 0), QColor(240, 240, 240));
            QCOMPARE(image.pixelColor(x, TFBasicGuide::HeaderHeight - 1), QColor(199, 205, 220));
            const QColor middle = image.pixelColor(x, TFBasicGuide::HeaderHeight / 2);
            QVERIFY(middle.red() < 240 && middle.red() > 199);
            // Screenshots are saved only when QUORLIN_SCREENSHOT_DIR is set.
            const QString dir = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
            if (!dir.isEmpty())
                image.save(dir + u'/' + w->objectName() + QStringLiteral(".png"));
        }
    }

    // A file inside the data folder is stored by bare name, any other by its full path.
    void addExistingBook_data()
    {
        QTest::addColumn<bool>("inDataFolder");
        QTest::newRow("from dat/ is stored by bare name") << true;
        QTest::newRow("from elsewhere by full path") << false;
    }
    void addExistingBook()
    {
        QFETCH(bool, inDataFolder);
        BookFixture f;
        QVERIFY(f.ok());
        // The temporary folder and the copy in it are removed when the test ends.
        QTemporaryDir elsewhere;
        const QString file =
            (inDataFolder ? f.session().dataDir() : elsewhere.path() + u'/') + QStringLiteral("Other.vds");
        QVERIFY(QFile::copy(generatedTemplateBook(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        ScriptedInteraction ui;
        // Queued answers for addBook: the file to pick, yes to the following question, then the
        // name, whose spaces are trimmed to 分公司.
        ui.answer(file);
        ui.answer(true);
        ui.answer(QStringLiteral("  分公司  "));
        TFSelectLogin dlg(f.session(), ui);
        dlg.show();
        dlg.addBook();
        QVERIFY2(ui.failures.isEmpty(), qPrintable(ui.failures.join(u'\n')));
        const QString stored = inDataFolder ? QStringLiteral("Other.vds") : file;
        QCOMPARE(
            f.login().scalar(QStringLiteral("SELECT Path FROM DATAPATH WHERE Name = '分公司'")).toString(),
            stored);
        auto *books = child<QComboBox>(&dlg, "CBoxDataName");
        // The added book is listed beside the fixture's, while the selection and the open book
        // stay as they were.
        QCOMPARE(books->count(), 2);
        QCOMPARE(books->currentText(), QStringLiteral("测试账套")); // the selection stays
        QCOMPARE(f.book().fileName(), f.bookPath());                // and so does the book logged into

        // Adding it again only names it.
        ScriptedInteraction again;
        again.answer(file);
        TFSelectLogin dlg2(f.session(), again);
        dlg2.show();
        dlg2.addBook();
        QCOMPARE(again.lastText(), QStringLiteral("当前数据库已经存在列表中。"));
        QCOMPARE(child<QComboBox>(&dlg2, "CBoxDataName")->currentText(), QStringLiteral("分公司"));
        QCOMPARE(f.book().fileName(), file);
        QCOMPARE(count(f.login(), QStringLiteral("SELECT count(*) FROM DATAPATH")), 2);
    }
};

// Generates main() that runs each private slot, feeding the _data rows; the moc include that
// follows is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
