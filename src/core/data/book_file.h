#pragma once

#include <QString>

namespace quorlin {

// An account book's file held by this connection alone: no other connection, of this program or of
// another one, can read or write the book while the hold lasts. Opening it fails at once, without
// waiting, when anyone else has the book open. The hold never writes to the book unless asked to
// (dropLog), so a hold that ends without a replacement leaves the file as it was.
class ExclusiveBookHold
{
public:
    enum class State {
        Held,
        InUse,  // another connection has the book open
        Failed, // the file could not be opened at all; see detail()
    };

    explicit ExclusiveBookHold(const QString &file);
    ~ExclusiveBookHold();
    ExclusiveBookHold(const ExclusiveBookHold &) = delete;
    ExclusiveBookHold &operator=(const ExclusiveBookHold &) = delete;

    State state() const { return m_state; }
    QString detail() const { return m_detail; }

    // Writes a compact copy of the held book into the new file `target` and flushes it to the disk.
    // An existing file is refused. Throws DbError.
    void copyInto(const QString &target);
    // Whether `copy` holds the same tables with the same numbers of rows as the held book. Throws DbError.
    bool sameRowsAs(const QString &copy);
    // Folds the write-ahead log into the book and leaves log mode, so no log of this file remains to be
    // replayed onto, or deleted beside, a file that takes its place. The rows stay. Throws DbError.
    void dropLog();
    // Back to log mode, after a replacement that did not happen. Never throws.
    void restoreLog() noexcept;

private:
    QString m_name;
    State m_state = State::Failed;
    QString m_detail;
};

// Empty when the database file passes the engine's integrity check, else the engine's report. Opens
// the file read-only.
QString IntegrityProblems(const QString &file);

// Flushes a file, or a folder's entries, to the disk; false when that failed.
bool SyncToDisk(const QString &path);

} // namespace quorlin
