#pragma once

#include "gridviews/list_query.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {

class Connection;

// The operators of an account book (SYSUSER). Passwords are stored as EncodePassword gives them; the
// texts typed into the dialogs are trimmed first. A row without a grade counts as an administrator,
// as the login and the rights do.

namespace operatortexts {
inline constexpr auto FillIn = "请正确填写内容!";
inline constexpr auto PasswordsDiffer = "两次输入的密码不相同,请重新输入!";
inline constexpr auto Incomplete = "请把数据填写完整！";
inline constexpr auto WrongOldPassword = "输入的旧密码不正确！请重新输入！";
inline constexpr auto PasswordChanged = "成功修改并保存!";
inline constexpr auto DeleteQuestion = "真的要执行删除操作吗?此操作不可恢复!";
inline constexpr auto CannotDeleteSelf = "不能删除当前登录的操作员！";
inline constexpr auto LastAdministrator = "至少要保留一个管理员，此操作不能执行！";
inline constexpr auto NotAllowed = "您没有权限执行此操作!";
inline constexpr auto OperatorGone = "该操作员已不存在！";
inline constexpr auto AddHeader = "添加操作员";
inline constexpr auto AddHint = "操作员的权限在操作员管理窗口修改。\r\n用户组可以在操作员一个默认的权限。"
                                "\r\n隐藏否标志：可以在登陆的时候下拉单中不显示。";
} // namespace operatortexts

// Grades in the order of the grade list; GradeName stores the caption.
enum class OperatorGrade { Administrator = 0, SuperUser = 1, Operator = 2, Browser = 3 };

// "管理员", "超级用户", "操作员", "浏览用户".
QStringList OperatorGradeNames();
// The caption of a grade; empty text for a number outside 0 to 3.
QString OperatorGradeName(int grade);
// The grade the add dialog starts with ("超级用户").
inline constexpr int DefaultNewOperatorGrade = 1;

struct OperatorRow
{
    int id = 0;
    QString name;
    int grade = 0;
    QString gradeName;
    bool hidden = false;
    bool rememberPassword = false;
    int freq = 0;
};

// Every operator, hidden ones included, in ID order. Throws DbError.
QList<OperatorRow> LoadOperators(Connection &book);
// The columns the operator list shows. Never the stored passwords: they have no business in a grid,
// a print or an export.
QStringList OperatorListFields();
// The operator list of the window: every row of SYSUSER with those columns, sorted by the key's sort
// field. Throws DbError.
ListQuery OperatorListQuery(Connection &book);

// True when the operator is an administrator (grade 0 or none). False for an unknown ID. Throws DbError.
bool IsAdministrator(Connection &book, int operatorId);

// Whether a viewer may delete, hide, set the remembered password, change the password or the rights
// of a row: an administrator may for every row, anyone else only for rows that are not administrators.
bool CanManageOperator(bool viewerIsAdministrator, int rowGrade);

// What is wrong with the input of an operator dialog; the window shows the text and focuses the box.
enum class OperatorProblem {
    None,
    NameEmpty,        // operatortexts::FillIn: focus the name
    PasswordsDiffer,  // clear both new password boxes and focus the first
    Incomplete,       // password change: a box is empty; focus the old password
    WrongOldPassword, // clear the old password and focus it
    CannotDeleteSelf,
    LastAdministrator,
    NotAllowed,
};
QString OperatorProblemText(OperatorProblem problem);

// The checks of the add dialog's "确认", in its order.
OperatorProblem CheckNewOperator(const QString &name, const QString &password, const QString &confirmation);

// Inserts the first operator of a book (or the automatic "Admin" of a book without operators): an
// administrator. The password is stored as typed (an empty one stays empty). Returns the new ID.
int AddAdministrator(Connection &book, const QString &name, const QString &password);

// Adds an operator: trimmed name, EncodePassword of the trimmed password, the grade and its caption,
// hidden flag, Freq 0, RememberPassword 0. Refused (Refusal with the problem's text) as
// CheckNewOperator says or for a grade outside 0 to 3. Returns the new ID. Throws DbError.
int AddOperator(Connection &book, const QString &name, const QString &password, const QString &confirmation,
                int grade, bool hidden);

// Changes the name and grade of an operator (in-place edits of the list). A blank name is refused, and
// so is taking the grade of administrator from the last administrator. False when the row is gone.
// Throws DbError.
bool UpdateOperator(Connection &book, int id, const QString &name, int grade);

// The edit of the operator dialog: name, grade and hidden flag, all or nothing. Refused (Refusal) as
// UpdateOperator refuses, and with operatortexts::OperatorGone (RefusalReason::Missing) when the row is
// gone. Throws DbError.
void EditOperator(Connection &book, int id, const QString &name, int grade, bool hidden);

// The two tick items of the list. Errors are swallowed: false when the flag was not written.
bool SetOperatorHidden(Connection &book, int id, bool hidden);
bool SetOperatorRememberPassword(Connection &book, int id, bool remember);

// The checks of "删除": the logged-in operator may not delete his own row, nobody may delete the last
// administrator, and a viewer who is no administrator may not delete administrators. Throws DbError.
OperatorProblem CheckOperatorDelete(Connection &book, const QList<int> &ids, int currentOperatorId);
// Deletes the operators with their stored rights, all or none. Refused (Refusal) as
// CheckOperatorDelete says. Throws DbError.
void DeleteOperators(Connection &book, const QList<int> &ids, int currentOperatorId);

// The checks of the password change dialog, in its order: all three boxes filled (the old one may stay
// empty when no password is stored, so an operator without a password can get one), new and
// confirmation equal, the old password right. Throws DbError.
OperatorProblem CheckPasswordChange(Connection &book, int id, const QString &oldPassword,
                                    const QString &newPassword, const QString &confirmation);
// Stores EncodePassword of the trimmed new password after those checks (Refusal when one fails).
// Throws DbError.
void ChangeOperatorPassword(Connection &book, int id, const QString &oldPassword, const QString &newPassword,
                            const QString &confirmation);

// The checks of an administrator's new password for another operator: both boxes filled, the same twice.
OperatorProblem CheckPasswordReset(const QString &newPassword, const QString &confirmation);
// An administrator sets a new password for another operator without knowing the old one: stores it
// hashed and logs "重设操作员 <name> 的密码" for `byOperatorName`, in one transaction. Refused (Refusal)
// when the checks fail or `byOperatorId` is no administrator. Throws DbError.
void ResetOperatorPassword(Connection &book, int id, const QString &newPassword, const QString &confirmation,
                           int byOperatorId, const QString &byOperatorName);

} // namespace quorlin
