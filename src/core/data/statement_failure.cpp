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

// A server's causes, by the class or the whole of their SQLSTATE code.
const char *serverCauseText(const QString &state)
{
    if (state == QLatin1String("55P03") || state == QLatin1String("40P01") || state == QLatin1String("40001"))
        return dbtexts::Busy;
    if (state == QLatin1String("53100"))
        return dbtexts::DiskFull;
    if (state == QLatin1String("25006"))
        return dbtexts::ReadOnly;
    if (state.startsWith(QLatin1String("08")) || state.startsWith(QLatin1String("57P")))
        return dbtexts::ServerLost;
    if (state == QLatin1String("XX001") || state == QLatin1String("XX002"))
        return dbtexts::Damaged;
    if (state.startsWith(QLatin1String("53")) || state.startsWith(QLatin1String("58")))
        return dbtexts::ServerError;
    return nullptr;
}

// The user's message for a cause the engine names; empty for a failure of the statement itself.
const char *causeText(const QSqlError &error, bool server)
{
    if (server) {
        const QString state = error.nativeErrorCode();
        // A lost connection reports no code: the driver found the connection gone.
        if (state.isEmpty() && error.type() != QSqlError::NoError)
            return dbtexts::ServerLost;
        return serverCauseText(state);
    }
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

DbError StatementFailure(const QString &sql, const QSqlError &error, bool server)
{
    if (const char *cause = causeText(error, server))
        return DbError::explained(QString::fromUtf8(cause), sql, error.text());
    return DbError(QStringLiteral("数据库操作错误"), sql, error.text());
}

} // namespace quorlin
