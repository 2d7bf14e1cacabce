/*
 * Reads LIMITVIEW's rights once, in AllTaxis then ID order, and answers counts and per-row flag
 * strings from that copy, so later changes to the book are not seen.
 */
#include "rights_catalogue.h"

#include "data/connection.h"

#include <QSqlQuery>

#include <algorithm>

namespace quorlin::test {

RightsCatalogue::RightsCatalogue(Connection &book)
{
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID, LimitIndex FROM LIMITVIEW ORDER BY AllTaxis, ID"));
    while (q.next())
        m_rows.append({q.value(0).toInt(), q.value(1).toInt()});
}

int RightsCatalogue::groupSize(int group) const
{
    // Counts over every row each time, and a group with no rows gives 0.
    return int(
        std::count_if(m_rows.begin(), m_rows.end(), [group](const Row &r) { return r.group == group; }));
}

int RightsCatalogue::lastRowId() const
{
    // Gives 0 when the catalogue is empty.
    return m_rows.isEmpty() ? 0 : m_rows.last().id;
}

QString RightsCatalogue::groupFlags(int group, QChar inGroup, QChar others) const
{
    QString flags;
    // Builds one character per row, so the result is size() long and lines up with m_rows.
    flags.reserve(size());
    for (const Row &r : m_rows)
        flags += r.group == group ? inGroup : others;
    return flags;
}

} // namespace quorlin::test
