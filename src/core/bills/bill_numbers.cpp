#include "bill_numbers.h"

#include "data/connection.h"

#include <QSet>

namespace quorlin {

QString NewBillNumber(Connection &book, const QString &table, const QString &prefix, const QDateTime &now)
{
    const QString checkedTable = checkedName(table);
    const QString stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
    // The seconds are the counter; everything before them stays.
    const QString base = prefix + stamp.left(10);
    const qint64 seconds = stamp.right(2).toLongLong();
    const auto numberWith = [&base](qint64 counter) {
        return base + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
    };

    const QString first = numberWith(seconds);
    QSqlQuery &exists = book.execCached(
        QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE ID = ?").arg(checkedTable), {first});
    const bool firstIsFree = exists.next() && exists.value(0).toLongLong() == 0;
    exists.finish();
    if (firstIsFree)
        return first;

    // Taken: read every number of this minute at once instead of asking for one candidate after another,
    // which would cost a statement per bill already made in the same second.
    QSet<qint64> taken;
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT ID FROM %1 WHERE ((ID >= ?) AND (ID < ?))").arg(checkedTable),
                  {base + QLatin1Char('0'), base + QLatin1Char(':')});
    while (q.next()) {
        const QString id = q.value(0).toString();
        bool ok = false;
        const qint64 counter = id.mid(base.size()).toLongLong(&ok);
        if (ok)
            taken.insert(counter);
    }
    qint64 counter = seconds + 1;
    while (taken.contains(counter))
        ++counter;
    return numberWith(counter);
}

QString NewBillNumber(Connection &book, BillKind kind, const QDateTime &now)
{
    const BillKindInfo &info = billKindInfo(kind);
    return NewBillNumber(book, info.headerTable, info.prefix, now);
}

QString NewTransferNumber(Connection &book, const QDateTime &now)
{
    return NewBillNumber(book, QString::fromLatin1(TransferHeaderTable), QString::fromLatin1(TransferPrefix),
                         now);
}

} // namespace quorlin
