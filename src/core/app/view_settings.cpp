/*
 * Reads and edits the grid configuration of an account book. LoadFieldSettings joins VIEWCFG with
 * VIEWNAME so that each field carries its page name, and LoadPageNames lists VIEWNAME. Each setter
 * updates one row by ID. Only RestoreDefaultDisplayNames groups its updates in a transaction.
 */
#include "view_settings.h"

#include "data/connection.h"
#include "data/transaction.h"

#include <QSqlQuery>

namespace quorlin {

namespace {

// Captions and Hidden share one statement; only Search adds a filter.
QString fieldStatement(FieldSettingsPage page)
{
    // Only fields that have a column at all are offered; the search page leaves out the fields that
    // are never searched (numbers, flags, pictures). ID breaks ties so the order is stable.
    QString sql = QStringLiteral(
        "SELECT TB.ID, TB.TableName, TC.NewName, TB.ViewTaxis, TB.DisplayName, TB.DefaultDisplayName, "
        "TB.IsHide, TB.IsSeach "
        "FROM VIEWCFG AS TB, VIEWNAME AS TC "
        "WHERE TB.IsHideDisplay = 0 AND TB.TableName = TC.Name");
    if (page == FieldSettingsPage::Search)
        sql += QStringLiteral(" AND TB.IsSeachView = 0");
    sql += QStringLiteral(" ORDER BY TB.TableName, TB.ViewTaxis, TB.ID");
    return sql;
}

} // namespace

QList<ViewFieldSetting> LoadFieldSettings(Connection &book, FieldSettingsPage page)
{
    QList<ViewFieldSetting> rows;
    // The column indexes below follow the SELECT list of fieldStatement, so a change to one needs
    // the same change to the other.
    QSqlQuery q = book.exec(fieldStatement(page));
    while (q.next()) {
        ViewFieldSetting r;
        r.id = q.value(0).toInt();
        r.tableName = q.value(1).toString();
        r.pageName = q.value(2).toString();
        r.viewTaxis = q.value(3).toInt();
        r.displayName = q.value(4).toString();
        r.defaultDisplayName = q.value(5).toString();
        // The flags are integers, and any non-zero value counts as set; a NULL reads as 0, so as
        // not set.
        r.hidden = q.value(6).toInt() != 0;
        r.searched = q.value(7).toInt() != 0;
        rows << r;
    }
    return rows;
}

QList<ViewPageName> LoadPageNames(Connection &book)
{
    QList<ViewPageName> rows;
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID, Name, NewName, DefaultName FROM VIEWNAME ORDER BY ID"));
    while (q.next()) {
        ViewPageName r;
        r.id = q.value(0).toInt();
        r.name = q.value(1).toString();
        r.newName = q.value(2).toString();
        r.defaultName = q.value(3).toString();
        rows << r;
    }
    return rows;
}

bool SetFieldDisplayName(Connection &book, int id, const QString &displayName)
{
    const QString name = displayName.trimmed();
    // A blank name returns false before the book is touched. True only means a non-empty name was
    // written for that ID; an ID that matches no row still gives true.
    if (name.isEmpty())
        return false;
    book.exec(QStringLiteral("UPDATE VIEWCFG SET DisplayName = ? WHERE ID = ?"), {name, id});
    return true;
}

void SetFieldHidden(Connection &book, int id, bool hidden)
{
    // Stored as 1 or 0, matching the != 0 reading in LoadFieldSettings.
    book.exec(QStringLiteral("UPDATE VIEWCFG SET IsHide = ? WHERE ID = ?"), {hidden ? 1 : 0, id});
}

void SetFieldSearched(Connection &book, int id, bool searched)
{
    book.exec(QStringLiteral("UPDATE VIEWCFG SET IsSeach = ? WHERE ID = ?"), {searched ? 1 : 0, id});
}

bool SetPageName(Connection &book, int id, const QString &newName)
{
    const QString name = newName.trimmed();
    if (name.isEmpty())
        return false;
    book.exec(QStringLiteral("UPDATE VIEWNAME SET NewName = ? WHERE ID = ?"), {name, id});
    return true;
}

int RestoreDefaultDisplayNames(Connection &book, const QList<int> &ids)
{
    int changed = 0;
    Transaction transaction(book);
    for (const int id : ids) {
        // Rows that already show their default, or that have no delivered caption, are not updated
        // and so are not counted: for IDs {3, 5} where 5 already shows its default, the result is
        // 1.
        QSqlQuery &q = book.execCached(
            QStringLiteral("UPDATE VIEWCFG SET DisplayName = DefaultDisplayName "
                           "WHERE ID = ? AND DefaultDisplayName IS NOT NULL AND DefaultDisplayName <> '' "
                           "AND (DisplayName IS NULL OR DisplayName <> DefaultDisplayName)"),
            {id});
        // qMax keeps an unknown count (-1) from lowering the total.
        changed += qMax(0, q.numRowsAffected());
    }
    transaction.commit();
    return changed;
}

} // namespace quorlin
