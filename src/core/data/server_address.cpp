#include "server_address.h"

#include <QRegularExpression>
#include <QUrl>

namespace quorlin {

namespace {
const QLatin1String Scheme("postgresql://");

QString encoded(const QString &part)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(part));
}

QString decoded(const QString &part)
{
    return QUrl::fromPercentEncoding(part.toLatin1());
}
} // namespace

QString ServerAddress::toText() const
{
    return Scheme + encoded(user) + QLatin1Char('@') + encoded(host) + QLatin1Char(':') +
           QString::number(port) + QLatin1Char('/') + encoded(database);
}

QString ServerAddress::caption() const
{
    return QStringLiteral("%1@%2:%3/%4").arg(user, host).arg(port).arg(database);
}

bool ServerAddress::isValid() const
{
    // The database name goes into statements that create and drop it: the same rule as a table name.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    // Host and user made only of spaces count as empty. The port must lie in 1..65535, so the
    // default 5432 passes and 0 does not.
    return !host.trimmed().isEmpty() && port > 0 && port < 65536 && name.match(database).hasMatch() &&
           !user.trimmed().isEmpty();
}

std::optional<ServerAddress> ServerAddress::fromText(const QString &text)
{
    if (!text.startsWith(Scheme, Qt::CaseInsensitive))
        return std::nullopt;
    // The port takes one to five digits, so "99999" matches here and isValid refuses it. The
    // captures come in text order (user, host, port, database), not in the struct's field order.
    static const QRegularExpression re(QStringLiteral("^([^@/:]*)@([^@/:]*):(\\d{1,5})/([^@/:]*)$"));
    const QRegularExpressionMatch m = re.match(text.mid(Scheme.size()));
    if (!m.hasMatch())
        return std::nullopt;
    ServerAddress a{decoded(m.captured(2)), m.captured(3).toInt(), decoded(m.captured(4)),
                    decoded(m.captured(1))};
    if (!a.isValid())
        return std::nullopt;
    return a;
}

bool IsServerBookPath(const QString &path)
{
    return path.startsWith(Scheme, Qt::CaseInsensitive);
}

} // namespace quorlin
