#include "bill_numbers.h"

#include "data/connection.h"

#include <QSet>

namespace quorlin {

namespace {

// Where a number counts as taken: a column of a table.
struct NumberColumn
{
    QString table;
    QString column;
};

QString newNumber(Connection &book, const QList<NumberColumn> &columns, const QString &prefix,
                  const QDateTime &now)
{
    const QString stamp = now.toString(QStringLiteral("yyMMddHHmmss"));
    // The seconds are the counter; everything before them stays.
    const QString base = prefix + stamp.left(10);
    const qint64 seconds = stamp.right(2).toLongLong();
    const auto numberWith = [&base](qint64 counter) {
        return base + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
    };

    const QString first = numberWith(seconds);
    bool firstIsFree = true;
    for (const NumberColumn &c : columns) {
        QSqlQuery &exists = book.execCached(QStringLiteral("SELECT count(*) AS xcount FROM %1 WHERE %2 = ?")
                                                .arg(checkedName(c.table), checkedName(c.column)),
                                            {first});
        firstIsFree = firstIsFree && exists.next() && exists.value(0).toLongLong() == 0;
        exists.finish();
    }
    if (firstIsFree)
        return first;

    // Taken: read every number of this minute at once instead of asking for one candidate after another,
    // which would cost a statement per bill already made in the same second.
    QSet<qint64> taken;
    for (const NumberColumn &c : columns) {
        QSqlQuery q = book.exec(QStringLiteral("SELECT %2 FROM %1 WHERE ((%2 >= ?) AND (%2 < ?))")
                                    .arg(checkedName(c.table), checkedName(c.column)),
                                {base + QLatin1Char('0'), base + QLatin1Char(':')});
        while (q.next()) {
            const QString id = q.value(0).toString();
            bool ok = false;
            const qint64 counter = id.mid(base.size()).toLongLong(&ok);
            if (ok)
                taken.insert(counter);
        }
    }
    qint64 counter = seconds + 1;
    while (taken.contains(counter))
        ++counter;
    return numberWith(counter);
}

} // namespace

QString NewBillNumber(Connection &book, const QString &table, const QString &prefix, const QDateTime &now)
{
    return newNumber(book, {{table, QStringLiteral("ID")}}, prefix, now);
}

QString NewBillNumber(Connection &book, BillKind kind, const QDateTime &now)
{
    const BillKindInfo &info = billKindInfo(kind);
    return NewBillNumber(book, info.headerTable, info.prefix, now);
}

QString NewTransferNumber(Connection &book, const QDateTime &now)
{
    // A transfer's lines are stored as they are picked, before its header: a number whose lines another
    // desk is picking, or a program that stopped left behind, is taken too, or the lines would join.
    return newNumber(book,
                     {{QString::fromLatin1(TransferHeaderTable), QStringLiteral("ID")},
                      {QString::fromLatin1(TransferLineTable), QString::fromLatin1(TransferKeyColumn)}},
                     QString::fromLatin1(TransferPrefix), now);
}

} // namespace quorlin
