#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace quorlin {
class Connection;
}

namespace quorlin::test {

// What the engine's catalogue says of a book's schema, read in the engine's own terms, so a test can check
// the schema a book file and a server book were given alike.

// An index of a table: its columns in order, and whether it keeps them unique.
struct TableIndex
{
    QString name;
    QStringList columns;
    bool unique = false;
};
// The indexes of one of the book's own tables (not a temporary table of the connection).
QList<TableIndex> IndexesOf(Connection &book, const QString &table);
// The triggers of the book's own tables.
QStringList TriggerNames(Connection &book);

} // namespace quorlin::test
