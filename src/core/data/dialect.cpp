#include "dialect.h"

namespace quorlin {

const Dialect &Dialect::sqlite()
{
    static const Dialect d{
        QStringLiteral("sqlite"),
        QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"),
        QStringLiteral("BEGIN IMMEDIATE"),
        QStringLiteral("substr(%1,1,10)"),
        // SQLite's LIKE ignores ASCII case already.
        QStringLiteral("%1 LIKE %2 ESCAPE '\\'"),
        QStringLiteral("REAL"),
        // Registered on every connection (text_collation.h).
        QStringLiteral("%1 COLLATE PINYIN"),
        // Deferred: the snapshot is taken by the first read, and no lock is held against writers.
        QStringLiteral("BEGIN"),
        QStringLiteral("LIMIT -1 OFFSET %1"),
        // A unary plus keeps SQLite from using an index for the term.
        QStringLiteral("+%1"),
    };
    return d;
}

QString escapeLike(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (c == u'\\' || c == u'%' || c == u'_')
            out += u'\\';
        out += c;
    }
    return out;
}

} // namespace quorlin
