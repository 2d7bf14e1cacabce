#pragma once

#include <QString>
#include <optional>

namespace quorlin {

class Connection;

// SQLite cannot change a column's type or nullability in place. This rebuilds the table the way SQLite
// documents it: a new table from the old CREATE TABLE text with only that column's definition changed,
// the rows copied, the old table dropped, the new one renamed, and the table's indexes and triggers
// (and the views and triggers elsewhere that mention it) made again. The AUTOINCREMENT counter is kept
// so deleted keys are never handed out again.
// The column gets `type` as its declared type, loses any NULL/NOT NULL clause and gets NOT NULL back when
// `notNull` is set; every other column and table constraint stays as written. All in one savepoint:
// returns false and leaves the table as it was on any failure (missing table or column included).
bool RebuildTableColumn(Connection &connection, const QString &table, const QString &column,
                        const QString &type, bool notNull);

// The CREATE TABLE text `createSql` with the table named `newName` and `column` redefined as above,
// or nothing when the text is not a plain CREATE TABLE or names the column not exactly once.
// Comments, quoting and the table's tail (WITHOUT ROWID, STRICT) are kept.
std::optional<QString> RewriteColumnDefinition(const QString &createSql, const QString &newName,
                                               const QString &column, const QString &type, bool notNull);

// A name quoted for SQLite ("Top" -> "\"Top\""), after checkedName().
QString quotedName(const QString &identifier);

} // namespace quorlin
