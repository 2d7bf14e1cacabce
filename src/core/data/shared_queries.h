#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace quorlin {

class Connection;

// Small stateless operations over one connection. Values are always bound; table and column names
// go through checkedName(). Those that report failure through their result also report a bad name
// that way; the others throw DbError.

// Runs a statement whose failure is harmless. A blank text runs nothing. False on an error.
bool ExecSQLQuiet(Connection &connection, const QString &sql, const QVariantList &values = {});

// Runs a statement and tells the user how it went: `message` (if given) becomes "执行成功！" or the
// error's own text.
bool ExecSQLWithMessage(Connection &connection, const QString &sql, const QVariantList &values,
                        QString *message);

// True when the select gives no row. Throws DbError.
bool IsQueryEmpty(Connection &connection, const QString &sql, const QVariantList &values = {});

// True when some row of `table` has `column` equal to `value`; with a valid, non-empty `excludedId`
// the row with that ID does not count (the row being edited). Throws DbError.
bool CountMatching(Connection &connection, const QString &table, const QString &column, const QVariant &value,
                   const QVariant &excludedId = {});

// True when some row matches both a text column and an integer column. Throws DbError.
bool CountMatchingPair(Connection &connection, const QString &table, const QString &textColumn,
                       const QString &textValue, const QString &intColumn, int intValue);

// True when a row with this text ID exists (bill numbering). Throws DbError.
bool IDExists(Connection &connection, const QString &table, const QString &id);

// The value of `column` in the row with this ID as text, when exactly one row has it; otherwise, and
// on any error, empty text.
QString LookupColumnByID(Connection &connection, const QString &table, const QString &column, int id);

// True when a row other than `id` is marked default: at most one row of a table may be. Throws DbError.
bool OtherDefaultExists(Connection &connection, const QString &table, int id);

// The number of rows whose `column` equals one of `values`, counted per value (a value listed twice
// counts twice). Throws DbError.
int SumMatchingCounts(Connection &connection, const QString &table, const QString &column,
                      const QStringList &values);

// Deletes the rows whose `column` equals `value`. False when the statement failed.
bool DeleteByKey(Connection &connection, const QString &table, const QString &column, const QVariant &value);

// Deletes every row of `table`. Throws DbError.
void DeleteAllRows(Connection &connection, const QString &table);

} // namespace quorlin
