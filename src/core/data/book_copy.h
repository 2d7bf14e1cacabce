#pragma once

class QString;

namespace quorlin {

class Connection;
class Progress;

// Copies every row of one account book into another of the same schema, whatever engine each is on: a
// book file to a new server book, a server book to a backup file. The target's tables are emptied first
// (a new book's starter rows), every column both books have is copied, and the target's autonumber
// counters are moved past the copied keys. The source is read in one snapshot, the target written in one
// transaction: the copy is whole or not there. Reports rows to `progress`, which may cancel it (Cancelled).
// Throws DbError.
void CopyBookRows(Connection &from, Connection &to, Progress &progress);

// Writes the account book open on `book` into the new book file `target`, from one consistent snapshot,
// while the book stays open and usable: a book file through SQLite's VACUUM INTO (which also takes the
// rows still in the write-ahead log), a server book by copying its rows into a new file of the same
// schema. An existing target is never replaced, and a failure leaves no partial file. Throws DbError.
void WriteBookFile(Connection &book, const QString &target, Progress &progress);

} // namespace quorlin
