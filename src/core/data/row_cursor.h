#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>

namespace quorlin {

class Connection;

// The rows of an ordered list statement, read in order as a long list needs them, from row `start` on.
// A book file steps the statement itself, so a list of any length costs what is read of it. A server
// hands over a statement's whole result at once; in a read snapshot the cursor asks it for the rows in
// parts instead (LIMIT and OFFSET, each part larger than the last), so the first screen of a long list
// does not carry the whole list over. Each part goes on where the last ended only when the statement's
// order is total: see ordersInParts. Outside a snapshot the rows could change between parts, so there
// the result is taken whole.
class RowCursor
{
public:
    // `firstPart`: the rows the caller will read first (a screen and one row more).
    RowCursor(Connection &connection, QString sql, QVariantList values, int start, int firstPart);

    bool next();
    QVariant value(int column) const { return m_query.value(column); }
    QSqlRecord record() const { return m_query.record(); }
    QSqlError lastError() const { return m_query.lastError(); }
    void finish() { m_query.finish(); }

    // Whether lists on this connection are read in parts, so that their statements must order their rows
    // totally (a unique key as the last sort term): rows that tie would otherwise come in another order
    // in each part.
    static bool ordersInParts(const Connection &connection);

private:
    void runPart();

    Connection &m_connection;
    QString m_sql;
    QVariantList m_values;
    bool m_inParts = false;
    qint64 m_partStart = 0; // the first row of the current part
    int m_partSize = 0;
    int m_readInPart = 0;
    QSqlQuery m_query;
};

} // namespace quorlin
