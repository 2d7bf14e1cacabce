#pragma once

#include <QString>
#include <QStringList>

namespace quorlin {

// What differs between database engines, kept as data in one place so the statements stay portable.
struct Dialect
{
    QString name;
    // Column definition of an autonumber key.
    QString autoIncrementKey;
    // Starts a write transaction that takes the book's write lock at once, so two writers never interleave:
    // the statements run in order.
    QStringList beginWrite;
    // The calendar day (yyyy-MM-dd text) of a stored date-time column: "%1" stands for the column.
    QString dayOf;
    // Case-insensitive pattern match with '\\' escaping: "%1" column, "%2" the bound pattern.
    QString likeInsensitive;
    // The text of a number, for a pattern match on a numeric column ("12" finds 12.5 and 120): "%1"
    // stands for the column.
    QString numberTextOf;
    // Column type for a quantity that may be fractional or null.
    QString floatType;
    // A sort term for text in the order Chinese readers expect (pinyin): "%1" stands for the term.
    QString textOrderOf;
    // Starts a read-only transaction: every statement in it sees the book as it was at its first read.
    QString beginRead;
    // Appended to an ordered SELECT to skip its first rows: "%1" stands for the (bound) count.
    QString skipRowsOf;
    // A sort term the engine must not walk an index for ("%1" stands for the term): where a filter keeps
    // few rows, scanning the table and sorting those beats walking every index entry in order.
    QString scanOrderOf;
    // Schema column types: exact money, binary data (quantities use floatType).
    QString moneyType;
    QString blobType;
    // The schema that holds a connection's temporary tables ("temp.PRODVIEW").
    QString tempSchema;
    // Sort directions that put blanks (NULL) first in ascending and last in descending order, where a book
    // file puts them, so a list shows its rows in the same order on either engine.
    QString ascendingOrder;
    QString descendingOrder;
    // A column of a schema index ("%1"), its entries kept in that order so a sort can walk the index.
    QString indexColumnOf;

    QString day(const QString &column) const { return dayOf.arg(column); }
    QString like(const QString &column, const QString &placeholder = QStringLiteral("?")) const
    {
        return likeInsensitive.arg(column, placeholder);
    }

    // A pattern match on the text of a numeric column.
    QString likeNumber(const QString &column, const QString &placeholder = QStringLiteral("?")) const
    {
        return like(numberTextOf.arg(column), placeholder);
    }

    QString textOrder(const QString &term) const { return textOrderOf.arg(term); }
    QString skipRows(const QString &placeholder = QStringLiteral("?")) const
    {
        return skipRowsOf.arg(placeholder);
    }
    QString scanOrder(const QString &term) const { return scanOrderOf.arg(term); }
    // " ASC" or " DESC" for a sort term, blanks placed as in a book file.
    QString sortDirection(bool descending) const { return descending ? descendingOrder : ascendingOrder; }

    // A table of the connection's temporary schema, named past the book's table of the same name.
    QString temporary(const QString &table) const { return tempSchema + QLatin1Char('.') + table; }

    static const Dialect &sqlite();
    static const Dialect &postgres();
};

// Escapes the wildcards of a LIKE pattern so a search text matches exactly what it says.
QString escapeLike(const QString &text);

} // namespace quorlin
