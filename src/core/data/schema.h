#pragma once

#include <QString>

namespace quorlin {

class Connection;

// The schema version this program writes and understands.
inline constexpr auto CurrentDbVersion = "1.6";

// Runs a schema script (statements ending with ";" at a line end, "--" comment lines) from the
// compiled-in resources, e.g. ":/sql/book.sql".
void runSqlScript(Connection &connection, const QString &resourcePath);

// Builds the template account book (schema and starter rows) in a new file, replacing any old one.
void createTemplateBook(const QString &file);
// Builds an empty login database in a new file, replacing any old one.
void createLoginDatabase(const QString &file);

} // namespace quorlin
