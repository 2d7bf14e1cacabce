// Operators: grades, adding with its checks, the two tick flags, editing all or nothing, deleting (never
// oneself, never the last administrator) and changing a password against the stored one.
#include "book_fixture.h"
#include "refusals.h"

#include "data/connection.h"
#include "data/db_error.h"
#include "data/refusal.h"
#include "users/operators.h"
#include "users/passwords.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <functional>

using namespace quorlin;
using quorlin::test::BookFixture;

// Both enums become metatypes so they can be data-table columns read back with QFETCH.
Q_DECLARE_METATYPE(quorlin::OperatorProblem)
Q_DECLARE_METATYPE(quorlin::RefusalReason)

namespace {

// Runs the action and returns the message of the Refusal it throws, or an empty string when it
// completes; any other exception passes through. The tests compare this with
// OperatorProblemText(problem), so for OperatorProblem::None they expect that text to be empty.
QString refusalOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const Refusal &r) {
        return r.message();
    }
    return {};
}

// Counts every SYSUSER row, used to show that a refused add or delete left the operator table as
// it was.
int operatorCount(Connection &book)
{
    return book.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER")).toInt();
}

} // namespace

class TestOperators : public QObject
{
    Q_OBJECT

private slots:
    void grades();
    void addOperator_data();
    void addOperator();
    void listAndFlags();
    void manageRule_data();
    void manageRule();
    void deleteRules_data();
    void deleteRules();
    void updateKeepsAnAdministrator();
    void editOperator_data();
    void editOperator();
    void failedEditChangesNothing();
    void changePassword_data();
    void changePassword();
    void resetPassword_data();
    void resetPassword();
};

void TestOperators::grades()
{
    // The four names are listed in grade order, so a grade number indexes this list.
    QCOMPARE(OperatorGradeNames(), (QStringList{QStringLiteral("管理员"), QStringLiteral("超级用户"),
                                                QStringLiteral("操作员"), QStringLiteral("浏览用户")}));
    QCOMPARE(OperatorGradeName(DefaultNewOperatorGrade), QStringLiteral("超级用户"));
    // Grade 4, one past the last name, gives an empty name rather than failing.
    QCOMPARE(OperatorGradeName(4), QString());
}

void TestOperators::addOperator_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<OperatorProblem>("problem");

    // Name and password carry blanks while the confirmation does not; the case passes only if both
    // are trimmed before they are compared and stored.
    QTest::newRow("complete") << QStringLiteral(" 小王 ") << QStringLiteral(" pw1 ") << QStringLiteral("pw1")
                              << OperatorProblem::None;
    // An empty password with an empty confirmation is accepted; an operator may have no password.
    QTest::newRow("no password") << QStringLiteral("小王") << QString() << QString() << OperatorProblem::None;
    QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("a") << QStringLiteral("a")
                                << OperatorProblem::NameEmpty;
    QTest::newRow("passwords differ") << QStringLiteral("小王") << QStringLiteral("a") << QStringLiteral("b")
                                      << OperatorProblem::PasswordsDiffer;
}

void TestOperators::addOperator()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(OperatorProblem, problem);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The check alone and the throwing AddOperator below must name the same problem, so a dialog
    // that checks first and a direct add agree.
    QCOMPARE(CheckNewOperator(name, password, confirmation), problem);
    int id = 0;
    // Grade 2 with a trailing true; the checks below show that true sets the hidden flag while the
    // remember-password flag stays off.
    QCOMPARE(refusalOf([&] { id = AddOperator(f.book(), name, password, confirmation, 2, true); }),
             OperatorProblemText(problem));
    // A refused add must leave no row behind.
    if (problem != OperatorProblem::None) {
        QCOMPARE(operatorCount(f.book()), 0);
        return;
    }
    const QList<OperatorRow> rows = LoadOperators(f.book());
    QCOMPARE(rows.size(), 1);
    const OperatorRow &row = rows.first();
    QCOMPARE(row.id, id);
    QCOMPARE(row.name, name.trimmed());
    QCOMPARE(row.grade, 2);
    QCOMPARE(row.gradeName, QStringLiteral("操作员"));
    QVERIFY(row.hidden);
    QVERIFY(!row.rememberPassword);
    // A new operator starts with a freq of 0.
    QCOMPARE(row.freq, 0);
    const QString stored =
        f.book().scalar(QStringLiteral("SELECT Pword FROM SYSUSER WHERE ID = ?"), {id}).toString();
    // Unless the password is empty, the stored Pword differs from the typed text, so it is not
    // stored as typed.
    QVERIFY(stored != password.trimmed() || password.isEmpty());
    QVERIFY(VerifyPassword(stored, password.trimmed())); // stored trimmed
}

void TestOperators::listAndFlags()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // addOperator returns the new ID; these two rows get IDs 1 and 2, and the raw insert below
    // gets 3.
    const int admin = f.addOperator(QStringLiteral("管理员"), {}, 0);
    const int clerk = f.addOperator(QStringLiteral("小王"), {}, 2, true);
    // A row without a grade, as older books and new books hold it, is an administrator.
    f.book().exec(QStringLiteral("INSERT INTO SYSUSER(Name) VALUES('老板')"));
    QVERIFY(IsAdministrator(f.book(), admin));
    QVERIFY(!IsAdministrator(f.book(), clerk));
    // ID 3 is the row inserted without a grade.
    QVERIFY(IsAdministrator(f.book(), 3));
    // An ID with no row is not an administrator.
    QVERIFY(!IsAdministrator(f.book(), 99));

    // Each setter returns true when it changed the row.
    QVERIFY(SetOperatorHidden(f.book(), clerk, false));
    QVERIFY(SetOperatorRememberPassword(f.book(), clerk, true));
    const QList<OperatorRow> rows = LoadOperators(f.book());
    QCOMPARE(rows.size(), 3);
    // Index 1 is the clerk, so the test relies on LoadOperators returning the rows in the order
    // they were added.
    QVERIFY(!rows.at(1).hidden);
    QVERIFY(rows.at(1).rememberPassword);

    // The statement is run without its ordering, as only its columns and row count are checked.
    const ListQuery q = OperatorListQuery(f.book());
    QSqlQuery all = f.book().exec(q.sql, q.values);
    // The stored passwords are never read into the list.
    QCOMPARE(all.record().indexOf(QStringLiteral("Pword")), -1);
    // The grade is given to the list as a name in a GradeName column.
    QVERIFY(all.record().indexOf(QStringLiteral("GradeName")) >= 0);
    int n = 0;
    while (all.next())
        ++n;
    QCOMPARE(n, 3);
}

void TestOperators::manageRule_data()
{
    QTest::addColumn<bool>("viewerIsAdministrator");
    QTest::addColumn<int>("rowGrade");
    QTest::addColumn<bool>("allowed");
    // An administrator may manage any row, another administrator's included.
    QTest::newRow("administrator, administrator row") << true << 0 << true;
    QTest::newRow("administrator, clerk row") << true << 2 << true;
    // A viewer who is not an administrator is refused administrator rows but may manage lower
    // grades.
    QTest::newRow("super user, administrator row") << false << 0 << false;
    QTest::newRow("super user, browser row") << false << 3 << true;
}

void TestOperators::manageRule()
{
    QFETCH(bool, viewerIsAdministrator);
    QFETCH(int, rowGrade);
    QFETCH(bool, allowed);
    QCOMPARE(CanManageOperator(viewerIsAdministrator, rowGrade), allowed);
}

void TestOperators::deleteRules_data()
{
    // Operators: 1 管理员 (grade 0), 2 副管理员 (grade 0), 3 超级 (grade 1), 4 小王 (grade 2).
    QTest::addColumn<int>("viewer");
    QTest::addColumn<QList<int>>("ids");
    QTest::addColumn<OperatorProblem>("problem");

    QTest::newRow("administrator deletes a clerk") << 1 << QList<int>{4} << OperatorProblem::None;
    QTest::newRow("administrator deletes the other administrator")
        << 1 << QList<int>{2} << OperatorProblem::None;
    // Deleting oneself is refused even when the other ID in the list could be deleted; the whole
    // delete stops.
    QTest::newRow("nobody deletes himself") << 1 << QList<int>{4, 1} << OperatorProblem::CannotDeleteSelf;
    QTest::newRow("super user deletes a clerk") << 3 << QList<int>{4} << OperatorProblem::None;
    QTest::newRow("super user may not delete an administrator")
        << 3 << QList<int>{2} << OperatorProblem::NotAllowed;
    QTest::newRow("super user deletes himself") << 3 << QList<int>{3, 4} << OperatorProblem::CannotDeleteSelf;
}

void TestOperators::deleteRules()
{
    QFETCH(int, viewer);
    QFETCH(QList<int>, ids);
    QFETCH(OperatorProblem, problem);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    f.addOperator(QStringLiteral("管理员"), {}, 0);
    f.addOperator(QStringLiteral("副管理员"), {}, 0);
    f.addOperator(QStringLiteral("超级"), {}, 1);
    f.addOperator(QStringLiteral("小王"), {}, 2);
    // Each ID to be deleted gets a SYSLIMIT row, so the count below shows that the rights rows go
    // with the operators on success and stay on refusal.
    for (int id : ids)
        f.book().exec(QStringLiteral("INSERT INTO SYSLIMIT(OperatorID,LimitDoc) VALUES(?,'1')"), {id});

    QCOMPARE(CheckOperatorDelete(f.book(), ids, viewer), problem);
    QCOMPARE(refusalOf([&] { DeleteOperators(f.book(), ids, viewer); }), OperatorProblemText(problem));
    // On success every listed ID is gone; on any problem none is, so a delete is all or nothing.
    const int gone = problem == OperatorProblem::None ? int(ids.size()) : 0;
    QCOMPARE(operatorCount(f.book()), 4 - gone);
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM SYSLIMIT")).toInt(),
             int(ids.size()) - gone);
}

void TestOperators::updateKeepsAnAdministrator()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const int admin = f.addOperator(QStringLiteral("管理员"), {}, 0);
    const int clerk = f.addOperator(QStringLiteral("小王"), {}, 2);
    // Demoting the only administrator is refused with the LastAdministrator text.
    QCOMPARE(refusalOf([&] { UpdateOperator(f.book(), admin, QStringLiteral("管理员"), 2); }),
             QString::fromUtf8(operatortexts::LastAdministrator));
    // Promoting the clerk first makes a second administrator; only then may the first be demoted
    // to grade 3. The name is stored trimmed.
    QVERIFY(UpdateOperator(f.book(), clerk, QStringLiteral(" 王五 "), 0));
    QVERIFY(UpdateOperator(f.book(), admin, QStringLiteral("管理员"), 3));
    const QList<OperatorRow> rows = LoadOperators(f.book());
    QCOMPARE(rows.at(0).gradeName, QStringLiteral("浏览用户"));
    QCOMPARE(rows.at(1).name, QStringLiteral("王五"));
    QCOMPARE(rows.at(1).gradeName, QStringLiteral("管理员"));
    // An ID with no row makes UpdateOperator return false rather than refuse.
    QVERIFY(!UpdateOperator(f.book(), 99, QStringLiteral("x"), 2));
    // The former administrator may no longer delete the new one.
    QCOMPARE(CheckOperatorDelete(f.book(), {clerk}, admin), OperatorProblem::NotAllowed);
}

void TestOperators::editOperator_data()
{
    // Operators: 1 管理员 (grade 0, shown), 2 小王 (grade 2, hidden).
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("grade");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QString>("refusal"); // empty: the edit is stored
    QTest::addColumn<RefusalReason>("reason");

    // Rows that are stored never reach the catch block, so their reason column is not checked.
    const auto none = RefusalReason::Invalid;
    QTest::newRow("every field") << 2 << " 王五 " << 1 << false << "" << none;
    // An administrator may hide himself as long as his grade stays 0.
    QTest::newRow("an administrator hides himself") << 1 << "管理员" << 0 << true << "" << none;
    QTest::newRow("blank name") << 2 << "  " << 2 << false << QString::fromUtf8(operatortexts::FillIn)
                                << RefusalReason::Invalid;
    // A grade outside the list gets the same FillIn text as a blank name.
    QTest::newRow("grade outside the list")
        << 2 << "小王" << 4 << false << QString::fromUtf8(operatortexts::FillIn) << RefusalReason::Invalid;
    QTest::newRow("the last administrator")
        << 1 << "管理员" << 2 << true << QString::fromUtf8(operatortexts::LastAdministrator)
        << RefusalReason::Invalid;
    // A missing ID is the only case here whose refusal carries the Missing reason; the others
    // carry Invalid.
    QTest::newRow("a row that is gone")
        << 99 << "x" << 2 << true << QString::fromUtf8(operatortexts::OperatorGone) << RefusalReason::Missing;
}

void TestOperators::editOperator()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    QFETCH(int, grade);
    QFETCH(bool, hidden);
    QFETCH(QString, refusal);
    QFETCH(RefusalReason, reason);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    f.addOperator(QStringLiteral("管理员"), {}, 0);
    f.addOperator(QStringLiteral("小王"), {}, 2, true);
    const QList<OperatorRow> before = LoadOperators(f.book());

    // Either the edit completes and the row expects no refusal, or the Refusal must carry the
    // expected message and reason.
    try {
        EditOperator(f.book(), id, name, grade, hidden);
        QVERIFY2(refusal.isEmpty(), "not refused");
    } catch (const Refusal &r) {
        QCOMPARE(r.message(), refusal);
        QCOMPARE(r.reason(), reason);
    }
    // No transaction may stay open, whether the edit was stored or refused.
    QCOMPARE(f.book().transactionDepth(), 0);
    const QList<OperatorRow> rows = LoadOperators(f.book());
    QCOMPARE(rows.size(), 2);
    for (int i = 0; i < rows.size(); ++i) {
        const OperatorRow &row = rows.at(i);
        // Every row other than the edited one, and every row after a refusal, must equal the
        // snapshot taken before the edit.
        if (row.id != id || !refusal.isEmpty()) {
            QCOMPARE(row.name, before.at(i).name);
            QCOMPARE(row.grade, before.at(i).grade);
            QCOMPARE(row.hidden, before.at(i).hidden);
            continue;
        }
        QCOMPARE(row.name, name.trimmed());
        QCOMPARE(row.grade, grade);
        // The grade name follows the new grade rather than the old one.
        QCOMPARE(row.gradeName, OperatorGradeName(grade));
        QCOMPARE(row.hidden, hidden);
    }
}

void TestOperators::failedEditChangesNothing()
{
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    f.addOperator(QStringLiteral("管理员"), {}, 0);
    const int clerk = f.addOperator(QStringLiteral("小王"), {}, 2);
    // The hidden flag cannot be written: the name and grade written before it are taken back.
    test::RefuseWrites(f.book(), QStringLiteral("NoHiding"), QStringLiteral("BEFORE UPDATE OF IsHide"),
                       QStringLiteral("SYSUSER"));
    const OperatorRow before = LoadOperators(f.book()).at(1);
    // The trigger's failure comes out of EditOperator as a DbError, not as a Refusal.
    QVERIFY_THROWS_EXCEPTION(DbError, EditOperator(f.book(), clerk, QStringLiteral("王五"), 1, true));
    QCOMPARE(f.book().transactionDepth(), 0);
    const OperatorRow row = LoadOperators(f.book()).at(1);
    QCOMPARE(row.id, clerk);
    QCOMPARE(row.name, QStringLiteral("小王"));
    QCOMPARE(row.grade, 2);
    QCOMPARE(row.gradeName, before.gradeName);
    // The clerk was added without the hidden flag, so an unhidden row shows the refused write did
    // not land.
    QVERIFY(!row.hidden);
}

void TestOperators::changePassword_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<OperatorProblem>("problem");

    // The typed passwords carry blanks; " old " must match the stored "old" and " neu " the
    // confirmation "neu", so all three are trimmed before they are compared.
    QTest::newRow("right") << "old"
                           << " old "
                           << " neu "
                           << "neu" << OperatorProblem::None;
    QTest::newRow("old password empty") << "old"
                                        << ""
                                        << "neu"
                                        << "neu" << OperatorProblem::Incomplete;
    // A new password of blanks counts as empty once trimmed.
    QTest::newRow("new password empty") << "old"
                                        << "old"
                                        << " "
                                        << " " << OperatorProblem::Incomplete;
    QTest::newRow("confirmation empty") << "old"
                                        << "old"
                                        << "neu"
                                        << "" << OperatorProblem::Incomplete;
    QTest::newRow("new and confirmation differ") << "old"
                                                 << "old"
                                                 << "neu"
                                                 << "nue" << OperatorProblem::PasswordsDiffer;
    QTest::newRow("wrong old password") << "old"
                                        << "olt"
                                        << "neu"
                                        << "neu" << OperatorProblem::WrongOldPassword;
    // With no password stored, an empty old password is the right one.
    QTest::newRow("no password stored yet") << ""
                                            << ""
                                            << "neu"
                                            << "neu" << OperatorProblem::None;
    // Typing anything as the old password when none is stored is a wrong old password.
    QTest::newRow("no password stored, something typed") << ""
                                                         << "x"
                                                         << "neu"
                                                         << "neu" << OperatorProblem::WrongOldPassword;
}

void TestOperators::changePassword()
{
    QFETCH(QString, stored);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(OperatorProblem, problem);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    // The password given here is stored for the operator, so the change below is checked against
    // it.
    const int id = f.addOperator(QStringLiteral("小王"), stored, 2);
    QCOMPARE(CheckPasswordChange(f.book(), id, oldPassword, newPassword, confirmation), problem);
    QCOMPARE(refusalOf([&] { ChangeOperatorPassword(f.book(), id, oldPassword, newPassword, confirmation); }),
             OperatorProblemText(problem));
    const QString now =
        f.book().scalar(QStringLiteral("SELECT Pword FROM SYSUSER WHERE ID = ?"), {id}).toString();
    // After a change the stored value verifies the trimmed new password; after a refusal it still
    // verifies the old one.
    QCOMPARE(VerifyPassword(now, problem == OperatorProblem::None ? newPassword.trimmed() : stored), true);
}

void TestOperators::resetPassword_data()
{
    QTest::addColumn<bool>("byAdministrator");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<OperatorProblem>("problem");
    QTest::newRow("administrator") << true << " neu "
                                   << "neu" << OperatorProblem::None;
    // A grade 1 operator may not reset another's password; only an administrator may, and no old
    // password is asked for.
    QTest::newRow("no administrator") << false << "neu"
                                      << "neu" << OperatorProblem::NotAllowed;
    QTest::newRow("new password empty") << true << " "
                                        << " " << OperatorProblem::Incomplete;
    QTest::newRow("new and confirmation differ") << true << "neu"
                                                 << "nue" << OperatorProblem::PasswordsDiffer;
}

void TestOperators::resetPassword()
{
    QFETCH(bool, byAdministrator);
    QFETCH(QString, newPassword);
    QFETCH(QString, confirmation);
    QFETCH(OperatorProblem, problem);
    BookFixture f;
    QVERIFY2(f.ok(), qPrintable(f.error()));
    const int clerk = f.addOperator(QStringLiteral("小王"), QStringLiteral("old"), 2);
    const int by = f.addOperator(QStringLiteral("老板"), QStringLiteral("boss"), byAdministrator ? 0 : 1);
    // The count before the reset, so the check below counts only the line the reset itself adds.
    const int logLines = f.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG")).toInt();
    QCOMPARE(refusalOf([&] {
                 // The ID of who resets decides the permission; the name passed after it is what
                 // the log records as the operator.
                 ResetOperatorPassword(f.book(), clerk, newPassword, confirmation, by,
                                       QStringLiteral("老板"));
             }),
             OperatorProblemText(problem));
    const QString now =
        f.book().scalar(QStringLiteral("SELECT Pword FROM SYSUSER WHERE ID = ?"), {clerk}).toString();
    const bool done = problem == OperatorProblem::None;
    QVERIFY(VerifyPassword(now, done ? newPassword.trimmed() : QStringLiteral("old")));
    // The change is logged with who made it; a refused one leaves no trace.
    QCOMPARE(f.book().scalar(QStringLiteral("SELECT count(*) FROM XLOG")).toInt(), logLines + (done ? 1 : 0));
    if (done)
        QCOMPARE(f.book()
                     .scalar(QStringLiteral("SELECT Operator || ':' || Remark FROM XLOG ORDER BY ID DESC"))
                     .toString(),
                 QStringLiteral("老板:重设操作员 小王 的密码"));
}

QTEST_GUILESS_MAIN(TestOperators)
#include "tst_operators.moc"
