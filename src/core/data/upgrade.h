#pragma once

#include <QString>

namespace quorlin {

class Connection;

// The schema version of an account book as a number: "1.6" gives 1.6. The text uses a point as decimal
// separator; anything that is not a plain number gives 0, so such a book is upgraded.
double VersionNumber(const QString &text);

// Reads the schema version of the open account book, once per start-up, right after the login.
// A book without DBVER (any letter case) gets the table and the result is "0"; an empty DBVER reads "0".
// The login database gets SysConfig when it lacks it, whatever the book's version.
// Throws DbError when either database cannot be read or written: start-up ends with the message.
QString ReadDbVersion(Connection &book, Connection &login);

// Brings a book older than CurrentDbVersion to the current schema: the bill audit columns and
// VIEWCFG.IsHide where missing, quantity columns relaxed to nullable REAL, quantity grid columns shown
// and searched as numbers, and the version written. Operators without a grade, hidden flag, remembered
// password flag or login count get 0 in every book, whatever its version; otherwise a current or newer
// book is left alone.
// All in one transaction, so an interrupted upgrade leaves the old book as it was. A single step that
// fails is skipped silently and the version is still written; only a bill header or VIEWCFG table that
// cannot be listed throws DbError (nothing is changed then).
void UpgradeBook(Connection &book, const QString &version);

// Adds `column` to `table` unless a column of exactly that name (letter case included) exists, and with
// `fillNulls` sets the new column to `fillValue` in every row. Type texts: "varchar(n)", "DateTime"
// (ISO text dates), "bit" (a flag, 0 in existing rows), "integer", "float", "text".
// True only when the column was added. Listing a table that does not exist throws DbError; a failure
// to add or fill returns false and changes nothing.
bool AddColumnIfMissing(Connection &connection, const QString &table, const QString &column,
                        const QString &type, bool fillNulls, int fillValue);

// Gives `column` of `table` the type ("float", "varchar" with `size`, ...) and null clause ("NULL" or
// "NOT NULL"). A column that already has them is left alone; otherwise the table is rebuilt with
// everything else kept (see RebuildTableColumn). True when the column has the definition afterwards;
// false, silently and with the table unchanged, on a missing table or column or any failure.
bool AlterColumn(Connection &connection, const QString &table, const QString &column, const QString &type,
                 const QString &nullClause, int size);

} // namespace quorlin
