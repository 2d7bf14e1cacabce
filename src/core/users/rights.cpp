/*
 * Keeps the LIMITVIEW catalogue's IsLimit flags in step with one operator's rights and answers
 * rights checks from those flags. LoadOperatorRights rewrites the flags from the operator's grade
 * and his SYSLIMIT string. CheckActionRight, RefusedActionTags and ComputeHideCost then only read
 * the flags, so their answers describe whoever was loaded last. The rights dialog changes flags
 * with SetAllRights, SetGroupRights and SetRight and stores them with SaveOperatorRights, which
 * packs them through BuildRightsString in AllTaxis order. RenumberRights numbers the rows 1, 2, 3
 * by ID, and that numbering is what ties a string position back to a row on the next load.
 */
#include "rights.h"

#include "data/connection.h"
#include "data/session.h"
#include "data/transaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace quorlin {

namespace {

// Writes the same flag into every catalogue row, stored as 1 or 0.
void setEveryFlag(Connection &book, bool allowed)
{
    book.exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = ?"), {allowed ? 1 : 0});
}

} // namespace

bool LoadOperatorRights(Connection &book, int operatorId)
{
    try {
        QSqlQuery doc =
            book.exec(QStringLiteral("SELECT LimitDoc FROM SYSLIMIT WHERE OperatorID = ?"), {operatorId});
        // Kept apart from the text because a missing SYSLIMIT row (refuse everything) differs from
        // a saved string, even an empty one, which changes no row at all.
        const bool hasString = doc.next();
        const QString limitDoc = hasString ? doc.value(0).toString() : QString();
        // Releases this result before the next statement runs on the same connection.
        doc.finish();

        QSqlQuery user = book.exec(QStringLiteral("SELECT Grade FROM SYSUSER WHERE ID = ?"), {operatorId});
        if (!user.next()) {
            // No such operator (deleted meanwhile): he may do nothing.
            setEveryFlag(book, false);
            return true;
        }
        const QVariant grade = user.value(0);
        user.finish();
        // A NULL grade is not an administrator, although toInt() of NULL would give 0; only a
        // stored 0 counts.
        const bool administrator = !grade.isNull() && grade.toInt() == 0;

        // Example of the last branch: the string "101" allows the rows with AllTaxis 1 and 3,
        // refuses 2, and leaves a row with AllTaxis 4 as it was, because the update is bounded by
        // the string length 3.
        if (administrator) {
            setEveryFlag(book, true);
        } else if (!hasString) {
            setEveryFlag(book, false);
        } else {
            // Position n of the string is the flag of the rows whose AllTaxis is n; rows past the end of
            // the string keep what they had.
            book.exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = CASE WHEN substr(?, AllTaxis, 1) = '1' "
                                     "THEN 1 ELSE 0 END WHERE AllTaxis BETWEEN 1 AND ?"),
                      {limitDoc, int(limitDoc.size())});
        }
        return true;
    } catch (const DbError &) {
        // Never leave the flags of whoever was loaded before.
        book.execQuiet(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = 0"));
        // False lets the caller tell a failed load; by then the flags have been cleared unless
        // that statement failed too.
        return false;
    }
}

RightCheck CheckActionRight(Connection &book, int tag)
{
    // Untagged actions never touch the database.
    if (tag == 0)
        return RightCheck::Allowed;
    try {
        QSqlQuery q =
            book.exec(QStringLiteral("SELECT IsLimit FROM LIMITVIEW WHERE LimitTag = ? ORDER BY ID"), {tag});
        // No row means one of two things: stepping failed, which is Failed, or the tag has no
        // catalogue row, which is allowed.
        if (!q.next())
            return q.lastError().isValid() ? RightCheck::Failed : RightCheck::Allowed;
        // When several rows share a tag, ORDER BY ID makes the lowest ID decide.
        return q.value(0).toInt() != 0 ? RightCheck::Allowed : RightCheck::Refused;
    } catch (const DbError &) {
        return RightCheck::Failed;
    }
}

bool IsActionRefused(Connection &book, int tag)
{
    // Failed counts as refused, so an unreadable catalogue blocks the action.
    return CheckActionRight(book, tag) != RightCheck::Allowed;
}

std::optional<QSet<int>> RefusedActionTags(Connection &book)
{
    try {
        QSqlQuery q = book.exec(QStringLiteral("SELECT LimitTag, IsLimit FROM LIMITVIEW ORDER BY ID"));
        QSet<int> seen;
        QSet<int> refused;
        while (q.next()) {
            const int tag = q.value(0).toInt();
            // Only the first row of each tag in ID order decides, as in CheckActionRight, and tag
            // 0 is never refused. Example: rows (5, flag 0) then (5, flag 1) put 5 in the set.
            if (tag == 0 || seen.contains(tag))
                continue;
            seen.insert(tag);
            if (q.value(1).toInt() == 0)
                refused.insert(tag);
        }
        // An error while stepping ends the loop like a last row would, so it is checked here; a
        // partly read set is never returned.
        if (q.lastError().isValid())
            return std::nullopt;
        return refused;
    } catch (const DbError &) {
        return std::nullopt;
    }
}

bool ComputeHideCost(Connection &book)
{
    // A failed check also hides cost prices.
    return IsActionRefused(book, CostVisibilityTag);
}

void ApplyLoginRights(Session &session)
{
    // Must run before ComputeHideCost, which reads the flags written here; a failed load is not
    // reported.
    LoadOperatorRights(session.book(), session.values.operatorId);
    session.hideCost = ComputeHideCost(session.book());
}

void RenumberRights(Connection &book)
{
    // Each row gets the count of rows whose ID is at most its own, that is its 1-based rank by ID:
    // IDs 4, 9, 12 become 1, 2, 3.
    book.exec(QStringLiteral(
        "UPDATE LIMITVIEW SET AllTaxis = (SELECT count(*) FROM LIMITVIEW AS L WHERE L.ID <= LIMITVIEW.ID)"));
}

QString BuildRightsString(Connection &book)
{
    // ID breaks ties between equal AllTaxis values so the order stays fixed; the string has one
    // character per catalogue row.
    QSqlQuery q = book.exec(QStringLiteral("SELECT IsLimit FROM LIMITVIEW ORDER BY AllTaxis, ID"));
    QString rights;
    while (q.next())
        rights += q.value(0).toInt() != 0 ? u'1' : u'0';
    return rights;
}

void SaveOperatorRights(Connection &book, int operatorId)
{
    // The lookup and the write share one transaction; an exception on the way skips commit().
    Transaction transaction(book);
    const QString rights = BuildRightsString(book);
    // A row is inserted only when the operator has none, otherwise his existing text is replaced.
    const bool known =
        book.scalar(QStringLiteral("SELECT count(*) FROM SYSLIMIT WHERE OperatorID = ?"), {operatorId})
            .toInt() > 0;
    if (known)
        book.exec(QStringLiteral("UPDATE SYSLIMIT SET LimitDoc = ? WHERE OperatorID = ?"),
                  {rights, operatorId});
    else
        book.exec(QStringLiteral("INSERT INTO SYSLIMIT (LimitDoc, OperatorID) VALUES (?, ?)"),
                  {rights, operatorId});
    transaction.commit();
}

void SetAllRights(Connection &book, bool allowed)
{
    setEveryFlag(book, allowed);
}

void SetGroupRights(Connection &book, int limitIndex, bool allowed)
{
    // Sets every row of one group, matched by LimitIndex.
    book.exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = ? WHERE LimitIndex = ?"),
              {allowed ? 1 : 0, limitIndex});
}

void SetRight(Connection &book, int rowId, bool allowed)
{
    book.exec(QStringLiteral("UPDATE LIMITVIEW SET IsLimit = ? WHERE ID = ?"), {allowed ? 1 : 0, rowId});
}

QList<RightGroup> LoadRightGroups(Connection &book)
{
    // Grouping by both columns gives one entry per distinct pair, so an index stored with two
    // names appears twice.
    QSqlQuery q = book.exec(QStringLiteral("SELECT LimitIndex, LimitName FROM LIMITVIEW GROUP BY LimitIndex, "
                                           "LimitName ORDER BY LimitIndex, LimitName"));
    QList<RightGroup> groups;
    while (q.next())
        groups.append({q.value(0).toInt(), q.value(1).toString()});
    return groups;
}

QList<RightRow> LoadGroupRights(Connection &book, int limitIndex)
{
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, LimitTag, LimitSmName, LimitSSmName, AllTaxis, IsLimit "
                                 "FROM LIMITVIEW WHERE LimitIndex = ? ORDER BY AllTaxis, ID"),
                  {limitIndex});
    QList<RightRow> rows;
    while (q.next()) {
        // Columns are read by position, so this order must match the SELECT above.
        RightRow row;
        row.id = q.value(0).toInt();
        row.tag = q.value(1).toInt();
        row.heading = q.value(2).toString();
        row.caption = q.value(3).toString();
        row.position = q.value(4).toInt();
        row.allowed = q.value(5).toInt() != 0;
        rows.append(row);
    }
    return rows;
}

} // namespace quorlin
