#pragma once

#include <QString>
#include <QVariantList>

namespace quorlin {

// The statement a list window binds to its grid, with its bound values in placeholder order.
struct ListQuery
{
    QString sql;
    QVariantList values;
};

} // namespace quorlin
