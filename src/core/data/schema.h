#pragma once

#include <QString>
#include <QStringList>

class QSqlRecord;

namespace quorlin {

class Connection;
struct Dialect;
struct ServerAddress;

// The schema version this program writes and understands.
inline constexpr auto CurrentDbVersion = "1.6";

// Runs a schema script (statements ending with ";" at a line end, "--" comment lines) from the
// compiled-in resources, e.g. ":/sql/book.sql".
void runSqlScript(Connection &connection, const QString &resourcePath);

// A statement of a schema script as the engine spells it: the scripts' column types (INTEGER PRIMARY KEY
// AUTOINCREMENT, MONEY, REAL, BLOB) become the dialect's, on a server a table without an integer key
// gets the column "rowid" that SQLite gives every such table (the order its rows were written in), and an
// index keeps blanks where the sorts put them (Dialect::indexColumnOf).
QString SchemaStatement(const QString &statement, const Dialect &dialect);

// A column name as the schema scripts spell it ("NewProductID", also the list fields of the view settings,
// "SumAmount"), for a name a server gives back folded to lower case; other names as they are.
QString SchemaSpelling(const QString &name);
// The column names of a result, spelled as the schema spells them.
QStringList SpelledFieldNames(const QSqlRecord &record);

// Builds the template account book (schema and starter rows) in a new file, replacing any old one.
void createTemplateBook(const QString &file);
// Makes a new account book on a database server: the database (which must not exist yet) with the same
// schema, starter rows and view settings as a book file. Nothing is left behind when it fails. Throws
// DbError.
void createServerBook(const ServerAddress &address, const QString &password = {});
// Drops a server book that was just made and failed to be set up; nothing when it cannot.
void dropServerBook(const ServerAddress &address, const QString &password = {}) noexcept;
// Builds an empty login database in a new file, replacing any old one.
void createLoginDatabase(const QString &file);

} // namespace quorlin
