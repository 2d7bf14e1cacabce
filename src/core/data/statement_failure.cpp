#include "statement_failure.h"

namespace quorlin {

namespace {

// SQLite's primary result codes for causes outside the statement.
enum SqliteCode {
    Busy = 5,
    Locked = 6,
    ReadOnly = 8,
    IoError = 10,
    Corrupt = 11,
    Full = 13,
    CantOpen = 14,
    NotADatabase = 26
};

// The user's message for a cause the engine names; empty for a failure of the statement itself.
const char *causeText(const QSqlError &error)
{
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    if (!ok)
        return nullptr;
    switch (code & 0xff) { // extended codes keep the primary one in their low byte
    case Busy:
    case Locked:
        return dbtexts::Busy;
    case ReadOnly:
        return dbtexts::ReadOnly;
    case Full:
        return dbtexts::DiskFull;
    case IoError:
    case CantOpen:
        return dbtexts::FileError;
    case Corrupt:
    case NotADatabase:
        return dbtexts::Damaged;
    default:
        return nullptr;
    }
}

} // namespace

DbError StatementFailure(const QString &sql, const QSqlError &error)
{
    if (const char *cause = causeText(error))
        return DbError::explained(QString::fromUtf8(cause), sql, error.text());
    return DbError(QStringLiteral("数据库操作错误"), sql, error.text());
}

} // namespace quorlin
