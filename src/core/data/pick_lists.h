#pragma once

#include <QList>
#include <QString>

namespace quorlin {

class Connection;

// One entry of a depot or employee pick list: the shown name and the row's ID.
struct PickItem
{
    QString text;
    int id = 0;
};

struct PickList
{
    QList<PickItem> items;
    // The position of the last default row among the table's rows, counted from 0; 0 when no row is
    // default. The "全部仓库" entry is not counted, so with it the default item is items[defaultIndex + 1].
    int defaultIndex = 0;
};

// The depots by name, with "全部仓库" (ID 0) first when asked. Throws DbError.
PickList FillDepotBox(Connection &connection, bool withAllEntry);

// The employees by name. Throws DbError.
PickList FillEmployeeBox(Connection &connection);

// The depots by name, for lists without a default. Throws DbError.
QList<PickItem> FillDepotList(Connection &connection);

} // namespace quorlin
