// The operator list and its dialogs end to end, offscreen: the list with grade names and without the
// stored passwords, adding an operator (checks, trimming, hashed password), editing name, grade and
// hidden flag, the two tick items, the delete rules, the password change, the rights dialog, what a
// viewer who is no administrator may do, and opening the list from the main menu.
#include "book_fixture.h"
#include "greyed_action.h"
#include "grid_helpers.h"
#include "scripted_interaction.h"

#include "app/main_window.h"
#include "base/notice.h"
#include "data/connection.h"
#include "gridviews/data_grid.h"
#include "gridviews/grid_model.h"
#include "users/limit_dialog.h"
#include "users/modify_password_dialog.h"
#include "users/operators.h"
#include "users/passwords.h"
#include "users/rights.h"
#include "users/sys_user_info_dialog.h"
#include "users/sys_user_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>

using namespace quorlin;
using namespace quorlin::test;

namespace {

// A book with operators: the administrator "Admin" (password "admin"), a second administrator "老板",
// "张三" (超级用户, password "zs") and "李四" (操作员, no password). The viewer logs in as one of them.
struct UserFixture
{
    BookFixture f;
    ScriptedInteraction ui;
    // Holds the list window so that open() can replace it.
    std::unique_ptr<TFSysUser> list;
    // Keys of the four fixture operators, filled in by the constructor.
    int admin = 0, boss = 0, zhang = 0, li = 0;

    // Adds two administrators (boss hidden), a grade-1 and a grade-2 operator in that order, so
    // IDs ascend admin, boss, zhang, li. It then logs in as admin with every right.
    UserFixture()
    {
        if (!f.ok())
            return;
        admin = addRow(QStringLiteral("Admin"), QStringLiteral("admin"), 0, false);
        boss = addRow(QStringLiteral("老板"), QStringLiteral("boss"), 0, true);
        zhang = addRow(QStringLiteral("张三"), QStringLiteral("zs"), 1, false);
        li = addRow(QStringLiteral("李四"), QString(), 2, false);
        logIn(admin);
    }
    // An operator as AddOperator stores him; each password is hashed once per run, as hashing is slow
    // on purpose.
    int addRow(const QString &name, const QString &password, int grade, bool hidden)
    {
        // Static, so each password is hashed once for the whole run and reused by later fixtures;
        // the same stored hash still verifies in every book.
        static QHash<QString, QString> hashes;
        if (!hashes.contains(password))
            hashes.insert(password, EncodePassword(password));
        // insertReturningKey gives the new ID. GradeName comes from OperatorGradeName(grade), and
        // Freq and RememberPassword start at 0.
        return f.book()
            .insertReturningKey(
                QStringLiteral("INSERT INTO SYSUSER(Name,Pword,GradeName,IsHide,Freq,RememberPassword,Grade) "
                               "VALUES(?,?,?,?,0,0,?)"),
                {name, hashes.value(password), OperatorGradeName(grade), hidden ? 1 : 0, grade})
            .toInt();
    }
    // Logs in as the operator; a non-administrator gets every right unless `withRights` is false.
    void logIn(int id, bool withRights = true)
    {
        // Any earlier rights string of the operator is removed first, so withRights false leaves
        // him with none.
        f.book().exec(QStringLiteral("DELETE FROM SYSLIMIT WHERE OperatorID = ?"), {id});
        if (withRights) {
            // Before login the catalogue is renumbered, every right is set allowed and the result
            // is saved under his ID, so the login load finds an all-allowed string.
            RenumberRights(f.book());
            SetAllRights(f.book(), true);
            SaveOperatorRights(f.book(), id);
        }
        f.logIn(id);
    }
    TFSysUser &open()
    {
        // Each call builds a new window on the current session, so a login made before open() is
        // what the list sees.
        list = std::make_unique<TFSysUser>(f.session(), ui);
        list->resize(900, 500);
        list->show();
        return *list;
    }
    GridModel *model() const { return list->grid()->model(); }
    // QVERIFY in this void helper returns only from the helper; the test is marked failed but the
    // caller carries on.
    void select(int id) { QVERIFY(list->grid()->setCurrentKey(id)); }
    void trigger(const char *name) { list->action(QLatin1String(name))->trigger(); }
    bool enabled(const char *name) const { return list->action(QLatin1String(name))->isEnabled(); }
    QVariant column(int id, const char *field)
    {
        // The field name is spliced into the SQL text, so only the fixed column names these tests
        // pass may go through it.
        return f.book().scalar(
            QStringLiteral("SELECT %1 FROM SYSUSER WHERE ID = ?").arg(QLatin1String(field)), {id});
    }
    int operators() { return f.book().scalar(QStringLiteral("SELECT COUNT(*) FROM SYSUSER")).toInt(); }
    // Names in the order LoadOperators returns them, which is what the delete rules compare
    // against.
    QStringList names()
    {
        QStringList out;
        for (const OperatorRow &row : LoadOperators(f.book()))
            out << row.name;
        return out;
    }
};

// Fills the add dialog and presses 确认.
int fillAndConfirm(QDialog &dialog, const QString &name, const QString &password1, const QString &password2,
                   int grade = -1, bool hidden = false)
{
    // Any other dialog is rejected untouched.
    auto *info = qobject_cast<TFSysUserInfo *>(&dialog);
    if (!info)
        return QDialog::Rejected;
    info->userEdit()->setText(name);
    info->password1Edit()->setText(password1);
    info->password2Edit()->setText(password2);
    // A grade of -1 keeps the dialog's default choice.
    if (grade >= 0)
        info->gradeBox()->setCurrentIndex(grade);
    // The hide box is always set, false by default, so no earlier state carries over.
    info->hideBox()->setChecked(hidden);
    QTest::mouseClick(info->okButton(), Qt::LeftButton);
    // Rejected while validation keeps the dialog open, Accepted once it closes.
    return info->result();
}

// The six actions that work on the current row; the permission tests check each one is enabled or
// disabled for each selected operator.
const char *const kRowActions[] = {"actEdit",  "actDelete",           "actModifyPword",
                                   "actLimit", "actRememberPassword", "actHideShow"};

} // namespace

class TestSysUser : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { TFMsg::freeAll(); }

    void listsEveryOperatorWithHisGradeButNoPassword()
    {
        UserFixture u;
        QVERIFY2(u.f.ok(), qPrintable(u.f.error()));
        TFSysUser &list = u.open();
        QCOMPARE(list.windowTitle(), QStringLiteral("操作员"));
        // boss is hidden but still listed, so the list is not filtered by IsHide.
        QCOMPARE(u.model()->rowCount(), 4); // the hidden one too
        QCOMPARE(visibleCaptions(*list.grid()),
                 QStringList({"用户名", "用户组", "隐藏否", "记住密码", "登录次数"}));
        // The grade column shows the stored GradeName for grade 1 and for grade 2.
        u.select(u.zhang);
        QCOMPARE(list.grid()->currentValue(QStringLiteral("GradeName")).toString(),
                 QStringLiteral("超级用户"));
        u.select(u.li);
        QCOMPARE(list.grid()->currentValue(QStringLiteral("GradeName")).toString(), QStringLiteral("操作员"));
        // The stored passwords never reach the grid.
        QCOMPARE(u.model()->columnOfField(QStringLiteral("Pword")), -1);
        // The select statement names its columns, with no * that would fetch Pword.
        QVERIFY(!list.currentSelect().contains(QStringLiteral("*")));
        // No keyword search on this list.
        QVERIFY(!list.searchBox()->isVisible());
        QVERIFY(!list.searchButton()->isVisible());
        QStringList bar;
        // Only named actions that are visible count, so separators and hidden actions are left
        // out.
        for (QAction *a : list.toolBar()->actions())
            if (!a->text().isEmpty() && a->isVisible())
                bar << a->text();
        QCOMPARE(bar, QStringList(
                          {"增加", "编辑", "删除", "刷新", "导出", "修改密码", "修改权限", "设置", "退出"}));
        QVERIFY(u.ui.texts().isEmpty());
    }

    void addDialogStartsEmptyWithSuperUser()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        // Built directly, without the list, the dialog is the add form.
        TFSysUserInfo info(u.f.session(), u.ui);
        QCOMPARE(info.windowTitle(), QStringLiteral("操作员信息"));
        QCOMPARE(info.header(), QStringLiteral("添加操作员"));
        QCOMPARE(info.hint(),
                 QStringLiteral("操作员的权限在操作员管理窗口修改。\n用户组可以在操作员一个默认的权限。\n"
                                "隐藏否标志：可以在登陆的时候下拉单中不显示。"));
        QStringList grades;
        for (int i = 0; i < info.gradeBox()->count(); ++i)
            grades << info.gradeBox()->itemText(i);
        QCOMPARE(grades, QStringList({"管理员", "超级用户", "操作员", "浏览用户"}));
        // Index 1 of the four grades is the default.
        QCOMPARE(info.gradeBox()->currentText(), QStringLiteral("超级用户"));
        QVERIFY(info.userEdit()->text().isEmpty());
        QVERIFY(info.password1Edit()->text().isEmpty());
        QCOMPARE(info.password1Edit()->echoMode(), QLineEdit::Password);
        QCOMPARE(info.password2Edit()->echoMode(), QLineEdit::Password);
        QVERIFY(!info.hideBox()->isChecked());
        QCOMPARE(info.hideBox()->text(), QStringLiteral("隐藏否"));
    }

    void addChecksTheInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus"); // object name of the box that gets the focus
        // An empty and a blank name fail alike, so the name is trimmed before it is checked.
        QTest::newRow("empty name") << ""
                                    << "a"
                                    << "a"
                                    << "请正确填写内容!"
                                    << "EdtUser";
        QTest::newRow("blank name") << "   "
                                    << "a"
                                    << "a"
                                    << "请正确填写内容!"
                                    << "EdtUser";
        QTest::newRow("passwords differ") << "王五"
                                          << "abc"
                                          << "abd"
                                          << "两次输入的密码不相同,请重新输入!"
                                          << "EdtPassword1";
        // A missing confirmation counts as a difference, not as an empty password.
        QTest::newRow("one password missing") << "王五"
                                              << "abc"
                                              << ""
                                              << "两次输入的密码不相同,请重新输入!"
                                              << "EdtPassword1";
    }
    void addChecksTheInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUserInfo info(u.f.session(), u.ui);
        info.show();
        info.activateWindow();
        // The dialog must be active so that focusWidget reports the box given the focus.
        QVERIFY(QTest::qWaitForWindowActive(&info));
        // fillAndConfirm returns Rejected while the dialog stays up after the warning.
        QCOMPARE(fillAndConfirm(info, name, password1, password2), int(QDialog::Rejected));
        QVERIFY(info.isVisible()); // stays open for a correction
        QCOMPARE(u.ui.texts(), QStringList({message}));
        QCOMPARE(u.ui.shown.last().caption, QStringLiteral("提示"));
        QCOMPARE(u.ui.shown.last().icon, MsgIcon::Warning);
        QCOMPARE(QApplication::focusWidget()->objectName(), focus);
        // On a password error both password boxes are cleared, but the name is kept.
        if (focus == QStringLiteral("EdtPassword1")) {
            QVERIFY(info.password1Edit()->text().isEmpty());
            QVERIFY(info.password2Edit()->text().isEmpty());
            QCOMPARE(info.userEdit()->text(), name);
        }
        // No row is added on any failed check.
        QCOMPARE(u.operators(), 4);
    }

    void addStoresTheOperatorWithAHashedPassword_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password1");
        QTest::addColumn<QString>("password2");
        QTest::addColumn<int>("grade");
        QTest::addColumn<bool>("hidden");
        QTest::addColumn<QString>("storedName");
        QTest::addColumn<QString>("password"); // what logs in afterwards
        QTest::newRow("super user") << "王五"
                                    << "pass"
                                    << "pass" << 1 << false << "王五"
                                    << "pass";
        // The name and the first password are trimmed, so ' pass ' matches 'pass' and '  王五 ' is
        // stored as '王五'.
        QTest::newRow("trimmed") << "  王五 "
                                 << " pass "
                                 << "pass" << 2 << false << "王五"
                                 << "pass";
        // A quote, percent and underscore in the name and password are stored and verified exactly
        // as typed; grade 3 with the hide box ticked is also stored.
        QTest::newRow("hidden browser") << "O'Neil"
                                        << "p'w%_"
                                        << "p'w%_" << 3 << true << "O'Neil"
                                        << "p'w%_";
        QTest::newRow("administrator") << "赵六"
                                       << "xadmin9"
                                       << "xadmin9" << 0 << false << "赵六"
                                       << "xadmin9";
        // An empty password is allowed and is stored empty.
        QTest::newRow("no password") << "钱七"
                                     << ""
                                     << "" << 1 << false << "钱七"
                                     << "";
        // A name that already exists is accepted as a further operator.
        QTest::newRow("an existing name") << "张三"
                                          << "yy-pass"
                                          << "yy-pass" << 2 << false << "张三"
                                          << "yy-pass";
    }
    void addStoresTheOperatorWithAHashedPassword()
    {
        QFETCH(QString, name);
        QFETCH(QString, password1);
        QFETCH(QString, password2);
        QFETCH(int, grade);
        QFETCH(bool, hidden);
        QFETCH(QString, storedName);
        QFETCH(QString, password);
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        // The answer fills the add dialog when actInsert opens it modally.
        u.ui.answerDialog(
            [&](QDialog &d) { return fillAndConfirm(d, name, password1, password2, grade, hidden); });
        u.trigger("actInsert");
        QCOMPARE(u.ui.dialogTitles(), QStringList({"操作员信息"}));
        QVERIFY(u.ui.texts().isEmpty());
        QCOMPARE(u.operators(), 5);
        // The list makes the new operator current, so his ID comes from the grid; it must exceed
        // li's, the last fixture ID.
        const int id = list.currentOperatorId();
        QVERIFY(id > u.li);
        QCOMPARE(u.model()->rowCount(), 5); // shown at once, and current
        QCOMPARE(u.column(id, "Name").toString(), storedName);
        QCOMPARE(u.column(id, "Grade").toInt(), grade);
        QCOMPARE(u.column(id, "GradeName").toString(), OperatorGradeNames().at(grade));
        QCOMPARE(u.column(id, "IsHide").toInt(), hidden ? 1 : 0);
        QCOMPARE(u.column(id, "Freq").toInt(), 0);
        QCOMPARE(u.column(id, "RememberPassword").toInt(), 0);
        const QString stored = u.column(id, "Pword").toString();
        // The stored hash verifies the expected password and rejects it with one character added.
        QVERIFY(VerifyPassword(stored, password));
        QVERIFY(!VerifyPassword(stored, password + QStringLiteral("x")));
        // A non-empty password is stored as an argon2id string without the plain text; an empty
        // one stays empty.
        if (password.isEmpty()) {
            QVERIFY(stored.isEmpty());
        } else {
            QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
            QVERIFY(!stored.contains(password));
        }
    }

    void cancelAddsNothing()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        u.open();
        // Cancelling after typing a name leaves four operators and shows no message.
        u.ui.answerDialog([](QDialog &d) {
            auto *info = qobject_cast<TFSysUserInfo *>(&d);
            info->userEdit()->setText(QStringLiteral("王五"));
            QTest::mouseClick(info->cancelButton(), Qt::LeftButton);
            return info->result();
        });
        u.trigger("actInsert");
        QCOMPARE(u.operators(), 4);
        QVERIFY(u.ui.texts().isEmpty());
    }

    void editChangesNameGradeAndHiddenFlag()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        u.select(u.zhang);
        const QString password = u.column(u.zhang, "Pword").toString();
        u.ui.answerDialog([](QDialog &d) {
            auto *info = qobject_cast<TFSysUserInfo *>(&d);
            // The callback rejects unless the dialog opened in edit mode with zhang's name, grade
            // 1 and no first password box visible, so a wrong prefill shows up as an unchanged
            // row.
            if (!info || info->header() != QStringLiteral("修改操作员") ||
                info->password1Edit()->isVisibleTo(info) ||
                info->userEdit()->text() != QStringLiteral("张三") || info->gradeBox()->currentIndex() != 1)
                return int(QDialog::Rejected);
            // The padded name is trimmed; grade 2 also rewrites GradeName.
            info->userEdit()->setText(QStringLiteral(" 张三丰 "));
            info->gradeBox()->setCurrentIndex(2);
            info->hideBox()->setChecked(true);
            QTest::mouseClick(info->okButton(), Qt::LeftButton);
            return info->result();
        });
        u.trigger("actEdit");
        QCOMPARE(u.ui.dialogTitles(), QStringList({"操作员信息"}));
        QCOMPARE(u.column(u.zhang, "Name").toString(), QStringLiteral("张三丰"));
        QCOMPARE(u.column(u.zhang, "Grade").toInt(), 2);
        QCOMPARE(u.column(u.zhang, "GradeName").toString(), QStringLiteral("操作员"));
        QCOMPARE(u.column(u.zhang, "IsHide").toInt(), 1);
        QCOMPARE(u.column(u.zhang, "Pword").toString(), password); // untouched
        // The edited row stays current, and the grid shows the new grade name straight away.
        QCOMPARE(list.currentOperatorId(), u.zhang);
        QCOMPARE(list.grid()->currentValue(QStringLiteral("GradeName")).toString(), QStringLiteral("操作员"));
        QVERIFY(u.ui.texts().isEmpty());

        // A double-click edits too.
        u.ui.answerDialog([](QDialog &d) {
            auto *info = qobject_cast<TFSysUserInfo *>(&d);
            info->gradeBox()->setCurrentIndex(3);
            QTest::mouseClick(info->okButton(), Qt::LeftButton);
            return info->result();
        });
        // Emitting rowActivated for the current row runs the same edit as a double-click; grade 3
        // is stored as 浏览用户.
        emit list.grid()->rowActivated(list.grid()->currentRow());
        QCOMPARE(u.column(u.zhang, "GradeName").toString(), QStringLiteral("浏览用户"));
    }

    void editRefusesABlankNameAndTheLastAdministratorsDemotion()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        // Removing boss leaves admin the only administrator.
        u.f.book().exec(QStringLiteral("DELETE FROM SYSUSER WHERE ID = ?"), {u.boss});
        u.open();
        u.select(u.admin);
        QStringList messages;
        // Both checks run inside one dialog. A blank name is refused first; then, with the name
        // restored, grade 1 is refused as the last administrator's demotion. The dialog stays open
        // after each refusal, and its final result is returned.
        u.ui.answerDialog([&](QDialog &d) {
            auto *info = qobject_cast<TFSysUserInfo *>(&d);
            info->userEdit()->setText(QStringLiteral("  "));
            QTest::mouseClick(info->okButton(), Qt::LeftButton);
            messages << u.ui.lastText();
            info->userEdit()->setText(QStringLiteral("Admin"));
            info->gradeBox()->setCurrentIndex(1);
            QTest::mouseClick(info->okButton(), Qt::LeftButton);
            messages << u.ui.lastText();
            return info->result();
        });
        u.trigger("actEdit");
        QCOMPARE(messages, QStringList({"请正确填写内容!", "至少要保留一个管理员，此操作不能执行！"}));
        // Neither attempt changed the row.
        QCOMPARE(u.column(u.admin, "Grade").toInt(), 0);
        QCOMPARE(u.column(u.admin, "Name").toString(), QStringLiteral("Admin"));
    }

    void demotingOneselfTakesEffectAtOnce()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        u.select(u.admin);
        u.ui.answerDialog([](QDialog &d) {
            auto *info = qobject_cast<TFSysUserInfo *>(&d);
            info->gradeBox()->setCurrentIndex(1);
            QTest::mouseClick(info->okButton(), Qt::LeftButton);
            return info->result();
        });
        u.trigger("actEdit"); // 老板 stays an administrator
        QVERIFY(u.ui.texts().isEmpty());
        QCOMPARE(u.column(u.admin, "Grade").toInt(), 1);
        // Demoting himself updates the session grade at once. The list stops treating him as an
        // administrator and disables delete on another administrator's row.
        QCOMPARE(u.f.session().values.operatorGrade, 1);
        QVERIFY(!list.viewerIsAdministrator());
        u.select(u.boss);
        QVERIFY(!u.enabled("actDelete"));
        // His rights are now those of his rights string (all allowed in this fixture).
        QVERIFY(!IsActionRefused(u.f.book(), 5001));
    }

    void tickItemsFollowAndWriteTheRow()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        u.select(u.boss);
        // rowMenu brings the two tick actions into line with the current row before returning the
        // menu; the later calls are made for that effect alone.
        QMenu *menu = list.rowMenu();
        QStringList items;
        for (QAction *a : menu->actions())
            items << a->text();
        QCOMPARE(items, QStringList({"记住密码", "隐藏显示"}));
        QAction *remember = list.action(QStringLiteral("actRememberPassword"));
        QAction *hide = list.action(QStringLiteral("actHideShow"));
        QVERIFY(hide->isChecked()); // 老板 is hidden
        QVERIFY(!remember->isChecked());

        // Each trigger flips the flag in SYSUSER for the current row, keeps that row current and
        // updates the grid value.
        remember->trigger();
        QCOMPARE(u.column(u.boss, "RememberPassword").toInt(), 1);
        hide->trigger();
        QCOMPARE(u.column(u.boss, "IsHide").toInt(), 0);
        QCOMPARE(list.currentOperatorId(), u.boss);
        QCOMPARE(list.grid()->currentValue(QStringLiteral("IsHide")).toInt(), 0);

        // Another row: the ticks are that row's.
        u.select(u.li);
        // After switching rows, the ticks show li's values once rowMenu has been asked.
        list.rowMenu();
        QVERIFY(!remember->isChecked());
        QVERIFY(!hide->isChecked());
        hide->trigger();
        QCOMPARE(u.column(u.li, "IsHide").toInt(), 1);
        u.select(u.boss);
        list.rowMenu();
        // Back on boss, his RememberPassword of 1 shows as ticked, and triggering it again clears
        // it.
        QVERIFY(remember->isChecked());
        remember->trigger();
        QCOMPARE(u.column(u.boss, "RememberPassword").toInt(), 0);
        QVERIFY(u.ui.texts().isEmpty());
    }

    void deleteFollowsTheRules_data()
    {
        QTest::addColumn<QString>("who");     // the rows selected
        QTest::addColumn<QVariant>("answer"); // the answer to the question, invalid when none is asked
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QStringList>("left");
        const QString question = QStringLiteral("真的要执行删除操作吗?此操作不可恢复!");
        // Deleting oneself, alone or among others, is refused before any question, and nothing is
        // removed.
        QTest::newRow("oneself") << "admin" << QVariant() << QStringList{"不能删除当前登录的操作员！"}
                                 << QStringList{"Admin", "老板", "张三", "李四"};
        QTest::newRow("oneself among others")
            << "admin,zhang" << QVariant() << QStringList{"不能删除当前登录的操作员！"}
            << QStringList{"Admin", "老板", "张三", "李四"};
        // A no to the question keeps every operator.
        QTest::newRow("cancelled") << "zhang" << QVariant(false) << QStringList{question}
                                   << QStringList{"Admin", "老板", "张三", "李四"};
        QTest::newRow("one") << "zhang" << QVariant(true) << QStringList{question}
                             << QStringList{"Admin", "老板", "李四"};
        // Another administrator may be deleted while one remains. Deleting li also removes his
        // SYSLIMIT row.
        QTest::newRow("another administrator and a clerk")
            << "boss,li" << QVariant(true) << QStringList{question} << QStringList{"Admin", "张三"};
    }
    void deleteFollowsTheRules()
    {
        QFETCH(QString, who);
        QFETCH(QVariant, answer);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, left);
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        const QHash<QString, int> ids = {
            {"admin", u.admin}, {"boss", u.boss}, {"zhang", u.zhang}, {"li", u.li}};
        QItemSelectionModel *selection = list.grid()->tableView()->selectionModel();
        // The first named operator becomes current, and the selection is then rebuilt to hold
        // exactly the named rows.
        const QStringList chosen = who.split(QLatin1Char(','));
        u.select(ids.value(chosen.first()));
        selection->clearSelection();
        for (const QString &name : chosen) {
            for (int row = 0; row < u.model()->rowCount(); ++row)
                if (u.model()->value(row, QStringLiteral("ID")).toInt() == ids.value(name))
                    selection->select(u.model()->index(row, 0),
                                      QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        QCOMPARE(list.grid()->selectedKeys().size(), chosen.size());
        // li gets a rights row here so that the case deleting him can check the row goes with him.
        u.f.book().exec(QStringLiteral("INSERT INTO SYSLIMIT(OperatorID, LimitDoc) VALUES(?, '1')"), {u.li});
        if (answer.isValid())
            u.ui.answer(answer);
        u.trigger("actDelete");
        QCOMPARE(u.ui.texts(), texts);
        QCOMPARE(u.ui.shown.last().caption, QStringLiteral("提示"));
        // The question is an OK/Cancel box.
        if (answer.isValid())
            QCOMPARE(u.ui.shown.last().kind, QStringLiteral("okcancel"));
        // names() reads SYSUSER through LoadOperators, and the grid row count must match it.
        QCOMPARE(u.names(), left);
        QCOMPARE(u.model()->rowCount(), left.size());
        if (!left.contains(QStringLiteral("李四")))
            QVERIFY(
                u.f.book().isEmpty(QStringLiteral("SELECT * FROM SYSLIMIT WHERE OperatorID = ?"), {u.li}));
        QVERIFY(u.ui.failures.isEmpty());
    }

    void anAdministratorManagesEveryRow()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        // Admin may run each row action on every operator, himself included.
        QVERIFY(list.viewerIsAdministrator());
        for (int id : {u.admin, u.boss, u.zhang, u.li}) {
            u.select(id);
            for (const char *name : kRowActions)
                QVERIFY2(u.enabled(name), name);
        }
        TFSysUserInfo info(u.f.session(), u.ui);
        // With an administrator as viewer, the administrator grade at item 0 stays selectable.
        info.setViewerIsAdministrator(true);
        auto *grades = qobject_cast<QStandardItemModel *>(info.gradeBox()->model());
        QVERIFY(grades->item(0)->isEnabled());
    }

    void aNonAdministratorCannotManageAnAdministrator()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        // zhang, grade 1, is now the viewer.
        u.logIn(u.zhang);
        TFSysUser &list = u.open();
        QVERIFY(!list.viewerIsAdministrator());
        // On an administrator's row all six actions are off; on his own row and on li's they are
        // all on.
        for (int id : {u.admin, u.boss}) {
            u.select(id);
            for (const char *name : kRowActions)
                QVERIFY2(!u.enabled(name), name);
        }
        for (int id : {u.zhang, u.li}) {
            u.select(id);
            for (const char *name : kRowActions)
                QVERIFY2(u.enabled(name), name);
        }
        // Adding and editing are there, though nobody can be made an administrator.
        QVERIFY(u.enabled("actInsert"));
        u.select(u.li);
        // The callback rejects if item 0 is selectable, then forces index 0 anyway. OK is refused
        // with the rights message, and li keeps grade 2.
        u.ui.answerDialog([&](QDialog &d) {
            auto *info = qobject_cast<TFSysUserInfo *>(&d);
            auto *grades = qobject_cast<QStandardItemModel *>(info->gradeBox()->model());
            if (grades->item(0)->isEnabled())
                return int(QDialog::Rejected);
            info->gradeBox()->setCurrentIndex(0); // as if it could be chosen
            QTest::mouseClick(info->okButton(), Qt::LeftButton);
            return info->result();
        });
        u.trigger("actEdit");
        QCOMPARE(u.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(u.column(u.li, "Grade").toInt(), 2);
        // Adding with grade 0 is refused too, so the count stays at four.
        u.ui.answerDialog(
            [&](QDialog &d) { return fillAndConfirm(d, QStringLiteral("王五"), QString(), QString(), 0); });
        u.trigger("actInsert");
        QCOMPARE(u.operators(), 4);

        // An administrator among the selected rows stops the delete before the question.
        u.ui.shown.clear();
        u.select(u.li);
        QItemSelectionModel *selection = list.grid()->tableView()->selectionModel();
        for (int row = 0; row < u.model()->rowCount(); ++row)
            if (u.model()->value(row, QStringLiteral("ID")).toInt() == u.boss)
                selection->select(u.model()->index(row, 0),
                                  QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // With li and boss selected, the administrator among them stops the delete with no
        // question asked.
        QCOMPARE(list.grid()->selectedKeys().size(), 2);
        u.trigger("actDelete");
        QCOMPARE(u.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(u.operators(), 4);

        // His own row, and a clerk's, he may change.
        u.select(u.li);
        list.action(QStringLiteral("actHideShow"))->trigger();
        QCOMPARE(u.column(u.li, "IsHide").toInt(), 1);
    }

    void refusedActionsOnlyTellWhy_data()
    {
        QTest::addColumn<QString>("action");
        // One row for each guarded action of the list, actExit included.
        for (const char *name : {"actInsert", "actEdit", "actDelete", "actRefresh", "actModifyPword",
                                 "actLimit", "actSetGrid", "actExit", "actRememberPassword", "actHideShow"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void refusedActionsOnlyTellWhy()
    {
        QFETCH(QString, action);
        UserFixture u;
        QVERIFY(u.f.ok());
        u.logIn(u.zhang, false); // no rights string: every guarded action refused
        TFSysUser &list = u.open();
        u.select(u.li);
        // A snapshot of every operator's name and both flags, which must be unchanged after the
        // refused action.
        const QString before =
            u.f.book()
                .scalar(
                    QStringLiteral("SELECT group_concat(Name || IsHide || RememberPassword) FROM SYSUSER"))
                .toString();
        // It looks unavailable; run anyway (a shortcut), it is still refused.
        QVERIFY2(TriggerPastGrey(list.action(action)), qPrintable(action));
        QCOMPARE(u.ui.texts(), QStringList({"您没有权限执行此操作!"}));
        QCOMPARE(u.ui.shown.last().caption, QStringLiteral("提示"));
        QVERIFY(u.ui.dialogTitles().isEmpty());
        // A refused actExit leaves the window open.
        QVERIFY(list.isVisible());
        QCOMPARE(u.f.book()
                     .scalar(QStringLiteral(
                         "SELECT group_concat(Name || IsHide || RememberPassword) FROM SYSUSER"))
                     .toString(),
                 before);
        // A refused actHideShow must not leave its tick flipped.
        if (action == QStringLiteral("actHideShow"))
            QVERIFY(!list.action(action)->isChecked());
    }

    void passwordChangeChecksAndStoresAHash_data()
    {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message"); // empty: changed
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QStringList>("emptied"); // boxes cleared by the check
        // A missing old password, or a new one that is blank after trimming, gives the fill-in
        // warning with focus on EdtOld and clears nothing.
        QTest::newRow("old missing") << ""
                                     << "n"
                                     << "n"
                                     << "请把数据填写完整！"
                                     << "EdtOld" << QStringList{};
        QTest::newRow("new missing") << "zs"
                                     << " "
                                     << "n"
                                     << "请把数据填写完整！"
                                     << "EdtOld" << QStringList{};
        // Differing new passwords clear both new boxes and focus EdtNew.
        QTest::newRow("new ones differ") << "zs"
                                         << "new1"
                                         << "new2"
                                         << "两次输入的密码不相同,请重新输入!"
                                         << "EdtNew" << QStringList{"EdtNew", "EdtNewD"};
        // A wrong old password clears only the old box.
        QTest::newRow("old one wrong") << "zz"
                                       << "new"
                                       << "new"
                                       << "输入的旧密码不正确！请重新输入！"
                                       << "EdtOld" << QStringList{"EdtOld"};
        // An empty message marks the rows that succeed.
        QTest::newRow("changed") << "zs"
                                 << "new"
                                 << "new"
                                 << ""
                                 << "" << QStringList{};
        // Old and new are trimmed before checking: ' zs ' is accepted, and ' n'ew% ' equals the
        // confirmation 'n'ew%'.
        QTest::newRow("changed, trimmed") << " zs "
                                          << " n'ew% "
                                          << "n'ew%"
                                          << ""
                                          << "" << QStringList{};
    }
    void passwordChangeChecksAndStoresAHash()
    {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QStringList, emptied);
        UserFixture u;
        QVERIFY(u.f.ok());
        u.logIn(u.zhang); // his own password: the old one is asked
        TFSysUser &list = u.open();
        u.select(u.zhang);
        const QString before = u.column(u.zhang, "Pword").toString();
        bool checked = false;
        u.ui.answerDialog([&](QDialog &d) {
            auto *dialog = qobject_cast<TFModifyPword *>(&d);
            if (!dialog)
                return int(QDialog::Rejected);
            // The dialog is shown and activated so that focusWidget reports the focused box; if it
            // never becomes active, the callback rejects.
            dialog->show();
            dialog->activateWindow();
            if (!QTest::qWaitForWindowActive(dialog))
                return int(QDialog::Rejected);
            // checked first needs the title, name, operator and three masked boxes. On a failure
            // it also needs the dialog still open, the right box focused and the exact box
            // contents.
            checked = dialog->windowTitle() == QStringLiteral("修改密码") &&
                      dialog->nameLabel()->text() == QStringLiteral("张三") &&
                      dialog->operatorId() == u.zhang &&
                      dialog->oldEdit()->echoMode() == QLineEdit::Password &&
                      dialog->newEdit()->echoMode() == QLineEdit::Password &&
                      dialog->confirmEdit()->echoMode() == QLineEdit::Password;
            dialog->oldEdit()->setText(oldPassword);
            dialog->newEdit()->setText(newPassword);
            dialog->confirmEdit()->setText(confirmation);
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            if (!message.isEmpty()) {
                checked = checked && dialog->isVisible() && QApplication::focusWidget() &&
                          QApplication::focusWidget()->objectName() == focus;
                const QList<std::pair<QLineEdit *, QString>> boxes = {{dialog->oldEdit(), oldPassword},
                                                                      {dialog->newEdit(), newPassword},
                                                                      {dialog->confirmEdit(), confirmation}};
                // A box named in emptied must be blank, and each other box must keep what was
                // typed.
                for (const auto &[box, typed] : boxes)
                    checked =
                        checked && box->text() == (emptied.contains(box->objectName()) ? QString() : typed);
            }
            return dialog->result();
        });
        list.action(QStringLiteral("actModifyPword"))->trigger();
        QCOMPARE(u.ui.dialogTitles(), QStringList({"修改密码"}));
        QVERIFY(checked);
        const QString stored = u.column(u.zhang, "Pword").toString();
        // On failure one warning is shown, the hash is unchanged and no success notice is opened.
        if (!message.isEmpty()) {
            QCOMPARE(u.ui.texts(), QStringList({message}));
            QCOMPARE(u.ui.shown.last().caption, QStringLiteral("提示"));
            QCOMPARE(u.ui.shown.last().icon, MsgIcon::Warning);
            QCOMPARE(stored, before);
            QVERIFY(TFMsg::openNotices().isEmpty());
            return;
        }
        QVERIFY(u.ui.texts().isEmpty());
        // The new hash verifies the trimmed password, refuses the old 'zs', is argon2id and holds
        // no plain text.
        const QString expected = newPassword.trimmed();
        QVERIFY(VerifyPassword(stored, expected));
        QVERIFY(!VerifyPassword(stored, QStringLiteral("zs")));
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
        QVERIFY(!stored.contains(expected));
        // Success opens one success notice.
        QCOMPARE(TFMsg::openNotices().size(), 1);
        QCOMPARE(TFMsg::openNotices().first()->text(), QStringLiteral("成功修改并保存!"));
        QCOMPARE(TFMsg::openNotices().first()->kind(), notice::Success);
    }

    void anAdministratorSetsAnotherOperatorsPasswordWithoutTheOld()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open(); // Admin
        u.select(u.zhang);
        bool oldHidden = false;
        u.ui.answerDialog([&](QDialog &d) {
            auto *dialog = qobject_cast<TFModifyPword *>(&d);
            dialog->show();
            // On another operator's row an administrator gets the Reset kind, with the old box
            // hidden and the new box shown.
            oldHidden = dialog->kind() == PasswordChange::Reset && !dialog->oldEdit()->isVisible() &&
                        dialog->newEdit()->isVisible();
            dialog->newEdit()->setText(QStringLiteral("neu1"));
            dialog->confirmEdit()->setText(QStringLiteral("neu1"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            return dialog->result();
        });
        list.action(QStringLiteral("actModifyPword"))->trigger();
        QVERIFY(oldHidden);
        QVERIFY(u.ui.texts().isEmpty());
        QVERIFY(VerifyPassword(u.column(u.zhang, "Pword").toString(), QStringLiteral("neu1")));
        // The reset is journalled: the newest XLOG remark names the operator whose password was
        // reset.
        QCOMPARE(u.f.book().scalar(QStringLiteral("SELECT Remark FROM XLOG ORDER BY ID DESC")).toString(),
                 QStringLiteral("重设操作员 张三 的密码"));

        // His own row: the old password is asked, administrator or not.
        u.select(u.admin);
        bool own = false;
        // Rejecting at once is enough, as only the kind is checked.
        u.ui.answerDialog([&](QDialog &d) {
            own = qobject_cast<TFModifyPword *>(&d)->kind() == PasswordChange::Own;
            return int(QDialog::Rejected);
        });
        list.action(QStringLiteral("actModifyPword"))->trigger();
        QVERIFY(own);
    }

    void anOperatorWithoutPasswordCanGetOne()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        // li has no password, and the administrator gives him one, which then verifies.
        u.select(u.li);
        u.ui.answerDialog([](QDialog &d) {
            auto *dialog = qobject_cast<TFModifyPword *>(&d);
            dialog->newEdit()->setText(QStringLiteral("li"));
            dialog->confirmEdit()->setText(QStringLiteral("li"));
            QTest::mouseClick(dialog->okButton(), Qt::LeftButton);
            return dialog->result();
        });
        list.action(QStringLiteral("actModifyPword"))->trigger();
        QVERIFY(u.ui.texts().isEmpty());
        QVERIFY(VerifyPassword(u.column(u.li, "Pword").toString(), QStringLiteral("li")));
    }

    void rightsDialogIsForTheRowThenTheViewerAgain()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        u.open();
        u.select(u.li);
        bool sawClerk = false;
        // While the dialog is open the catalogue holds li's rights; as he has no rights string,
        // 5001 is refused.
        u.ui.answerDialog([&](QDialog &d) {
            auto *limit = qobject_cast<TFLimit *>(&d);
            if (!limit)
                return int(QDialog::Rejected);
            // While it is open, the catalogue is the clerk's: he has no rights string yet.
            sawClerk = limit->title() == QStringLiteral("当前修改的用户是：李四") &&
                       IsActionRefused(u.f.book(), 5001);
            // grantAll and save are called directly, which stores all ones for li and ends the
            // dialog.
            limit->grantAll();
            limit->save();
            return limit->result();
        });
        u.trigger("actLimit");
        QCOMPARE(u.ui.dialogTitles(), QStringList({"权限管理"}));
        QVERIFY(sawClerk);
        // li now has a SYSLIMIT row, and the administrator's own rights are back.
        QVERIFY(!u.f.book().isEmpty(QStringLiteral("SELECT * FROM SYSLIMIT WHERE OperatorID = ?"), {u.li}));
        // Afterwards the catalogue describes the logged-in administrator again.
        QVERIFY(!IsActionRefused(u.f.book(), 5001));
        QVERIFY(!IsActionRefused(u.f.book(), 5003));
    }

    void opensFromTheMainMenu()
    {
        UserFixture u;
        QVERIFY(u.f.ok());
        // The program's registry with TFSysUser added under 117, so the menu action opens it as a
        // child window.
        WindowRegistry registry = ProgramWindows();
        registry.addChild<TFSysUser>(117);
        TFmain main(u.f.session(), u.ui, std::move(registry));
        main.show();
        QAction *menu = main.action(QStringLiteral("actMSysUser"));
        QVERIFY(menu);
        QVERIFY(menu->isEnabled());
        menu->trigger();
        auto *list = qobject_cast<TFSysUser *>(main.childWindow(117));
        QVERIFY(list);
        // All four operators are listed, the hidden one included.
        QCOMPARE(list->grid()->model()->rowCount(), 4);
        QVERIFY(u.ui.failures.isEmpty());
    }

    void grabForALook()
    {
        const QString folder = qEnvironmentVariable("QUORLIN_SCREENSHOT_DIR");
        if (folder.isEmpty())
            QSKIP("QUORLIN_SCREENSHOT_DIR not set");
        UserFixture u;
        QVERIFY(u.f.ok());
        TFSysUser &list = u.open();
        list.resize(900, 420);
        u.select(u.zhang);
        QTest::qWait(50);
        QDir().mkpath(folder);
        const QDir dir(folder);
        QVERIFY(list.grab().save(dir.filePath(QStringLiteral("sys_user_window.png"))));

        // The add form filled in, the edit form loaded through setOperator, and the password
        // dialog are grabbed next.
        TFSysUserInfo add(u.f.session(), u.ui);
        add.userEdit()->setText(QStringLiteral("王五"));
        add.password1Edit()->setText(QStringLiteral("secret"));
        add.show();
        QTest::qWait(50);
        QVERIFY(add.grab().save(dir.filePath(QStringLiteral("sys_user_info_add.png"))));

        TFSysUserInfo edit(u.f.session(), u.ui);
        QVERIFY(edit.setOperator(u.zhang));
        edit.show();
        QTest::qWait(50);
        QVERIFY(edit.grab().save(dir.filePath(QStringLiteral("sys_user_info_edit.png"))));

        TFModifyPword pword(u.f.session(), u.ui, u.zhang, QStringLiteral("张三"));
        pword.show();
        QTest::qWait(50);
        QVERIFY(pword.grab().save(dir.filePath(QStringLiteral("modify_password.png"))));

        // The row menu is popped up over the list and hidden again after the grab.
        QMenu *menu = list.rowMenu();
        menu->popup(list.mapToGlobal(QPoint(200, 120)));
        QTest::qWait(50);
        QVERIFY(menu->grab().save(dir.filePath(QStringLiteral("sys_user_menu.png"))));
        menu->hide();
    }
};

// Expands to a main that creates the QApplication and runs every private slot in turn, calling
// cleanup after each.
QTEST_MAIN(TestSysUser)
#include "tst_sys_user.moc"
