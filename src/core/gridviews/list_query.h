#pragma once

#include <QString>
#include <QVariantList>

namespace quorlin {

// The statement a list window binds to its grid, with its bound values in placeholder order. The order
// is kept apart: a grid sorts by it until the user sorts by a column, and then by the column instead.
struct ListQuery
{
    QString sql;         // the rows, unsorted
    QVariantList values; // the values of sql's placeholders
    QString order;       // " ORDER BY ..." of the list (the key's sort fields); empty: none

    // The statement with its order, for reading the list outside a grid.
    QString sortedSql() const { return sql + order; }
};

} // namespace quorlin
