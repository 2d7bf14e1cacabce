#pragma once

#include <QList>
#include <QString>

namespace quorlin {
class Connection;
}

namespace quorlin::test {

// The rights catalogue (LIMITVIEW) of a book as read when made, so tests say "every right" or "the
// rights of the product window" instead of the template's counts, and a new right breaks no assert.
class RightsCatalogue
{
public:
    explicit RightsCatalogue(Connection &book);

    // Every row.
    int size() const { return int(m_rows.size()); }
    // The rows of one group (LimitIndex).
    int groupSize(int group) const;
    // The ID of the last row in AllTaxis order.
    int lastRowId() const;

    // A flag string as BuildRightsString gives it, one character per row in AllTaxis order: the same
    // flag for every row, or one for the rows of a group and another for the rest.
    QString flags(QChar flag) const { return QString(size(), flag); }
    QString groupFlags(int group, QChar inGroup, QChar others) const;

private:
    struct Row
    {
        int id = 0;
        int group = 0;
    };
    QList<Row> m_rows;
};

} // namespace quorlin::test
