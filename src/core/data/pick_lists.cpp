/*
 * Fills depot and employee pick lists from their tables, sorted by name then ID. Each item holds
 * the shown name and the row ID, and the box variants also note which row is the table's default.
 */
#include "pick_lists.h"

#include "connection.h"

#include <QSqlQuery>

namespace quorlin {

namespace {

// The rows of a table with ID, Name and IsDefault; the last default row wins.
PickList fillFrom(Connection &connection, const QString &table, PickList list)
{
    QSqlQuery q = connection.exec(
        QStringLiteral("SELECT ID, Name, IsDefault FROM %1 ORDER BY Name, ID").arg(checkedName(table)));
    int position = 0;
    while (q.next()) {
        // Column 1 is Name and column 0 is ID, in PickItem's order of text then id.
        list.items.append({q.value(1).toString(), q.value(0).toInt()});
        if (q.value(2).toBool())
            list.defaultIndex = position;
        ++position;
    }
    return list;
}

} // namespace

PickList FillDepotBox(Connection &connection, bool withAllEntry)
{
    PickList list;
    if (withAllEntry)
        list.items.append({QStringLiteral("全部仓库"), 0});
    return fillFrom(connection, QStringLiteral("DEPOT"), std::move(list));
}

PickList FillEmployeeBox(Connection &connection)
{
    return fillFrom(connection, QStringLiteral("EMPLOYEE"), {});
}

QList<PickItem> FillDepotList(Connection &connection)
{
    QSqlQuery q =
        connection.exec(QStringLiteral("SELECT P.ID, P.Name FROM DEPOT AS P ORDER BY P.Name, P.ID"));
    QList<PickItem> items;
    while (q.next())
        items.append({q.value(1).toString(), q.value(0).toInt()});
    return items;
}

} // namespace quorlin
