#pragma once

#include <QString>
#include <functional>

namespace quorlin {

class Connection;
class Progress;

enum class CompactResult {
    Done,
    Missing,       // no such file
    Saving,        // the program's own connection is inside a transaction on that book
    InUse,         // another connection (another program) has the book open
    NotWritable,   // the book's folder takes no new file
    CopyFailed,    // the compact copy could not be written
    CheckFailed,   // the copy failed the integrity check or lost rows
    ReplaceFailed, // the copy could not take the book's place
    Cancelled,     // the user cancelled before the copy took the book's place
};

struct CompactOutcome
{
    CompactResult result = CompactResult::CopyFailed;
    qint64 sizeBefore = 0; // bytes
    qint64 sizeAfter = 0;
    QString detail;        // the engine's or the system's words on a failure
    bool reopened = false; // the program's book was closed for the compaction and is open again
    QString reopenError;   // why opening it again failed
};

struct CompactOptions
{
    // Where the copy is written; empty: a new name beside the book (the replacement is a rename, which
    // stays in one folder).
    QString tempFile;
    // Runs after the copy is written and before it is checked.
    std::function<void(const QString &copy)> afterCopy;
    // Hears of the phases (copy, check, replace: 0 to 3 of 3); a cancel up to the replacement leaves
    // the book as it was (CompactResult::Cancelled).
    Progress *progress = nullptr;
};

// Compacts an account book safely: a compact copy is written beside it while no other connection can
// read or write the book, the copy is checked (integrity check, same tables with the same numbers of
// rows) and only then renamed over the book, with the write-ahead log of the old file folded in and
// removed first. On any failure the book's file stays as it was and the copy is removed. A book another
// program has open is not compacted. When `book` (the program's connection) is open on that file it is
// closed for the compaction and opened again afterwards, scratch tables and all, whatever the result.
CompactOutcome CompactBook(Connection &book, const QString &file, const CompactOptions &options = {});

// What the user is told.
QString CompactMessage(const CompactOutcome &outcome);

// A new file name beside the book for its compact copy.
QString CompactTempFile(const QString &file);

// Bytes as megabytes with thousands separators and two decimals: "1,234.57".
QString MegabytesText(qint64 bytes);

} // namespace quorlin
