/*
 * Reads and changes the operator rows of SYSUSER: loading and listing them, checking dialog input
 * as OperatorProblem values, and writing adds, edits, deletions and password changes. The grade is
 * read as COALESCE(Grade, 0) in the checks, so a row without a grade counts as an administrator
 * there. Writers that run several statements or must keep at least one administrator do their
 * checks and writes inside one Transaction and throw a Refusal with the problem's text when a
 * check fails; the flag setters report failure only as false.
 */
#include "operators.h"

#include "data/connection.h"
#include "data/refusal.h"
#include "data/transaction.h"
#include "data/write_log.h"
#include "gridviews/grid_queries.h"
#include "users/passwords.h"

#include <QSet>
#include <QSqlQuery>

namespace quorlin {

namespace {

// Used as the grid key whose sort field orders the operator list.
constexpr auto UserTable = "SYSUSER";

[[noreturn]] void refuse(OperatorProblem problem)
{
    // Every refusal raised through here carries RefusalReason::Invalid and the text
    // OperatorProblemText gives.
    throw Refusal(RefusalReason::Invalid, OperatorProblemText(problem));
}

// Rows without a grade are administrators, as at login.
constexpr auto GradeOf = "COALESCE(Grade, 0)";

int administratorCount(Connection &book)
{
    // Counts rows whose grade is 0 or missing.
    return book
        .scalar(QStringLiteral("SELECT count(*) FROM SYSUSER WHERE %1 = 0").arg(QLatin1String(GradeOf)))
        .toInt();
}

} // namespace

QStringList OperatorGradeNames()
{
    return {QStringLiteral("管理员"), QStringLiteral("超级用户"), QStringLiteral("操作员"),
            QStringLiteral("浏览用户")};
}

QString OperatorGradeName(int grade)
{
    const QStringList names = OperatorGradeNames();
    // The empty text for an out-of-range grade is what the writers below test to reject a grade.
    return grade >= 0 && grade < names.size() ? names.at(grade) : QString();
}

QList<OperatorRow> LoadOperators(Connection &book)
{
    // Missing flags and Freq read as 0; the seven columns are read by position in the order of
    // OperatorRow's fields.
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, Name, %1, GradeName, COALESCE(IsHide, 0), "
                                 "COALESCE(RememberPassword, 0), COALESCE(Freq, 0) FROM SYSUSER ORDER BY ID")
                      .arg(QLatin1String(GradeOf)));
    QList<OperatorRow> rows;
    while (q.next())
        rows << OperatorRow{q.value(0).toInt(),    q.value(1).toString(),   q.value(2).toInt(),
                            q.value(3).toString(), q.value(4).toInt() != 0, q.value(5).toInt() != 0,
                            q.value(6).toInt()};
    return rows;
}

QStringList OperatorListFields()
{
    return {QStringLiteral("ID"),        QStringLiteral("Name"),   QStringLiteral("Grade"),
            QStringLiteral("GradeName"), QStringLiteral("IsHide"), QStringLiteral("RememberPassword"),
            QStringLiteral("Freq")};
}

ListQuery OperatorListQuery(Connection &book)
{
    // Unlike LoadOperators this selects the raw Grade, so a row without a grade shows an empty
    // grade in the grid.
    return {QStringLiteral("SELECT ") + OperatorListFields().join(QStringLiteral(", ")) +
                QStringLiteral(" FROM SYSUSER"),
            {},
            GetOrderBySQL(book, QString::fromLatin1(UserTable))};
}

bool IsAdministrator(Connection &book, int operatorId)
{
    QSqlQuery q = book.exec(
        QStringLiteral("SELECT %1 FROM SYSUSER WHERE (ID = ?)").arg(QLatin1String(GradeOf)), {operatorId});
    // An unknown ID gives no row, so q.next() is false and the result is false.
    return q.next() && q.value(0).toInt() == 0;
}

bool CanManageOperator(bool viewerIsAdministrator, int rowGrade)
{
    // Only grade 0 counts as an administrator row, so a viewer who is not an administrator may
    // manage rows of grades 1 to 3.
    return viewerIsAdministrator || rowGrade != 0;
}

QString OperatorProblemText(OperatorProblem problem)
{
    switch (problem) {
    case OperatorProblem::None:
        return {};
    case OperatorProblem::NameEmpty:
        return QString::fromUtf8(operatortexts::FillIn);
    case OperatorProblem::PasswordsDiffer:
        return QString::fromUtf8(operatortexts::PasswordsDiffer);
    case OperatorProblem::Incomplete:
        return QString::fromUtf8(operatortexts::Incomplete);
    case OperatorProblem::WrongOldPassword:
        return QString::fromUtf8(operatortexts::WrongOldPassword);
    case OperatorProblem::CannotDeleteSelf:
        return QString::fromUtf8(operatortexts::CannotDeleteSelf);
    case OperatorProblem::LastAdministrator:
        return QString::fromUtf8(operatortexts::LastAdministrator);
    case OperatorProblem::NotAllowed:
        // Falls through to the final return, which also catches any value the switch does not
        // list.
        break;
    }
    return QString::fromUtf8(operatortexts::NotAllowed);
}

OperatorProblem CheckNewOperator(const QString &name, const QString &password, const QString &confirmation)
{
    if (name.trimmed().isEmpty())
        return OperatorProblem::NameEmpty;
    // Both sides are trimmed before comparing, so a password differing from its confirmation only
    // in outer blanks passes, and two empty boxes pass too.
    if (password.trimmed() != confirmation.trimmed())
        return OperatorProblem::PasswordsDiffer;
    return OperatorProblem::None;
}

int AddAdministrator(Connection &book, const QString &name, const QString &password)
{
    // Grade 0 with its caption and all flags zero. Neither the name nor the password is trimmed
    // here, unlike AddOperator.
    return book
        .insertReturningKey(
            QStringLiteral("INSERT INTO SYSUSER(Name,Pword,GradeName,IsHide,Freq,RememberPassword,Grade) "
                           "VALUES(?,?,?,0,0,0,0)"),
            {name, EncodePassword(password), OperatorGradeName(0)})
        .toInt();
}

int AddOperator(Connection &book, const QString &name, const QString &password, const QString &confirmation,
                int grade, bool hidden)
{
    const OperatorProblem problem = CheckNewOperator(name, password, confirmation);
    if (problem != OperatorProblem::None)
        refuse(problem);
    // An out-of-range grade reuses the NameEmpty problem, so the window shows the fill-in text.
    if (OperatorGradeName(grade).isEmpty())
        refuse(OperatorProblem::NameEmpty);
    // Values follow the insert's column order; hidden is stored as 1 or 0.
    return book
        .insertReturningKey(
            QStringLiteral("INSERT INTO SYSUSER(Name,Pword,GradeName,IsHide,Freq,RememberPassword,Grade) "
                           "VALUES(?,?,?,?,0,0,?)"),
            {name.trimmed(), EncodePassword(password.trimmed()), OperatorGradeName(grade), hidden ? 1 : 0,
             grade})
        .toInt();
}

bool UpdateOperator(Connection &book, int id, const QString &name, int grade)
{
    if (name.trimmed().isEmpty() || OperatorGradeName(grade).isEmpty())
        refuse(OperatorProblem::NameEmpty);
    // Opened before the administrator check, so the count and the update run in the same
    // transaction; a refusal or the false return leaves it uncommitted.
    Transaction t(book);
    // Only demoting a current administrator while at most one exists is refused. With two
    // administrators, demoting one sees a count of 2 and goes ahead; keeping grade 0 is never
    // refused.
    if (grade != 0 && IsAdministrator(book, id) && administratorCount(book) <= 1)
        refuse(OperatorProblem::LastAdministrator);
    QSqlQuery q =
        book.exec(QStringLiteral("UPDATE SYSUSER SET Name = ?, Grade = ?, GradeName = ? WHERE ID = ?"),
                  {name.trimmed(), grade, OperatorGradeName(grade), id});
    // No affected row means the ID is gone; false is returned without committing.
    if (q.numRowsAffected() <= 0)
        return false;
    t.commit();
    return true;
}

void EditOperator(Connection &book, int id, const QString &name, int grade, bool hidden)
{
    // UpdateOperator opens its own Transaction within this one; the hidden flag is written only
    // once it reports that the row exists.
    Transaction t(book);
    if (!UpdateOperator(book, id, name, grade))
        throw Refusal(RefusalReason::Missing, QString::fromUtf8(operatortexts::OperatorGone));
    book.exec(QStringLiteral("UPDATE SYSUSER SET IsHide = ? WHERE ID = ?"), {hidden ? 1 : 0, id});
    t.commit();
}

bool SetOperatorHidden(Connection &book, int id, bool hidden)
{
    // A single statement with no grade or rights check of its own, reported only through
    // execQuiet's result.
    return book.execQuiet(QStringLiteral("UPDATE SYSUSER SET IsHide = ? WHERE ID = ?"), {hidden ? 1 : 0, id});
}

bool SetOperatorRememberPassword(Connection &book, int id, bool remember)
{
    return book.execQuiet(QStringLiteral("UPDATE SYSUSER SET RememberPassword = ? WHERE ID = ?"),
                          {remember ? 1 : 0, id});
}

OperatorProblem CheckOperatorDelete(Connection &book, const QList<int> &ids, int currentOperatorId)
{
    // The set collapses duplicate IDs for the membership tests.
    const QSet<int> doomed(ids.begin(), ids.end());
    // Checked before any query, so deleting oneself is refused even when other checks would also
    // fail.
    if (doomed.contains(currentOperatorId))
        return OperatorProblem::CannotDeleteSelf;
    const bool viewerIsAdministrator = IsAdministrator(book, currentOperatorId);
    int administratorsLeft = 0;
    // Every row is scanned: a doomed row the viewer may not manage stops at once with NotAllowed,
    // and each surviving grade-0 row is counted. IDs with no row are ignored. Deleting
    // administrators 1 and 2 of a book with only those two leaves 0, so the result is
    // LastAdministrator.
    for (const OperatorRow &row : LoadOperators(book)) {
        const bool goes = doomed.contains(row.id);
        if (goes && !CanManageOperator(viewerIsAdministrator, row.grade))
            return OperatorProblem::NotAllowed;
        if (!goes && row.grade == 0)
            ++administratorsLeft;
    }
    // This also refuses when the book has no administrator at all, even if none is among the
    // doomed rows.
    return administratorsLeft == 0 ? OperatorProblem::LastAdministrator : OperatorProblem::None;
}

void DeleteOperators(Connection &book, const QList<int> &ids, int currentOperatorId)
{
    // The check runs inside the transaction, so it and the deletions form one unit.
    Transaction t(book);
    const OperatorProblem problem = CheckOperatorDelete(book, ids, currentOperatorId);
    if (problem != OperatorProblem::None)
        refuse(problem);
    for (int id : ids) {
        // IDs are deleted as given; a repeated ID only repeats a delete.
        book.exec(QStringLiteral("DELETE FROM SYSUSER WHERE ID = ?"), {id});
        // Stored rights of a deleted operator would only wait for a row that never comes back.
        book.exec(QStringLiteral("DELETE FROM SYSLIMIT WHERE OperatorID = ?"), {id});
    }
    t.commit();
}

OperatorProblem CheckPasswordChange(Connection &book, int id, const QString &oldPassword,
                                    const QString &newPassword, const QString &confirmation)
{
    // The stored text decides whether the old password box may stay blank.
    const QString stored =
        book.scalar(QStringLiteral("SELECT Pword FROM SYSUSER WHERE ID = ?"), {id}).toString();
    const QString oldText = oldPassword.trimmed();
    const QString newText = newPassword.trimmed();
    // The old box may be empty only when nothing is stored; the new and confirmation boxes must
    // always be filled.
    if ((oldText.isEmpty() && !stored.isEmpty()) || newText.isEmpty() || confirmation.trimmed().isEmpty())
        return OperatorProblem::Incomplete;
    if (newText != confirmation.trimmed())
        return OperatorProblem::PasswordsDiffer;
    // VerifyPassword matches an empty stored text only with an empty typed text.
    if (!VerifyPassword(stored, oldText))
        return OperatorProblem::WrongOldPassword;
    return OperatorProblem::None;
}

void ChangeOperatorPassword(Connection &book, int id, const QString &oldPassword, const QString &newPassword,
                            const QString &confirmation)
{
    Transaction t(book);
    // Checked inside the transaction, so the stored text read for the check is the one replaced.
    const OperatorProblem problem = CheckPasswordChange(book, id, oldPassword, newPassword, confirmation);
    if (problem != OperatorProblem::None)
        refuse(problem);
    book.exec(QStringLiteral("UPDATE SYSUSER SET Pword = ? WHERE ID = ?"),
              {EncodePassword(newPassword.trimmed()), id});
    t.commit();
}

OperatorProblem CheckPasswordReset(const QString &newPassword, const QString &confirmation)
{
    if (newPassword.trimmed().isEmpty() || confirmation.trimmed().isEmpty())
        return OperatorProblem::Incomplete;
    if (newPassword.trimmed() != confirmation.trimmed())
        return OperatorProblem::PasswordsDiffer;
    return OperatorProblem::None;
}

void ResetOperatorPassword(Connection &book, int id, const QString &newPassword, const QString &confirmation,
                           int byOperatorId, const QString &byOperatorName)
{
    Transaction t(book);
    // The viewer's grade is checked before the input, so a viewer who is no administrator gets
    // NotAllowed whatever was typed.
    if (!IsAdministrator(book, byOperatorId))
        refuse(OperatorProblem::NotAllowed);
    const OperatorProblem problem = CheckPasswordReset(newPassword, confirmation);
    if (problem != OperatorProblem::None)
        refuse(problem);
    // The name is read before the update for the log text.
    const QString name =
        book.scalar(QStringLiteral("SELECT Name FROM SYSUSER WHERE ID = ?"), {id}).toString();
    book.exec(QStringLiteral("UPDATE SYSUSER SET Pword = ? WHERE ID = ?"),
              {EncodePassword(newPassword.trimmed()), id});
    // The log entry is written in the same transaction as the new password, so both are committed
    // together.
    WriteLog(book, byOperatorName, QStringLiteral("重设操作员 %1 的密码").arg(name));
    t.commit();
}

} // namespace quorlin
