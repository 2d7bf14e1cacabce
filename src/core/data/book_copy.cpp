#include "book_copy.h"

#include "connection.h"
#include "progress.h"
#include "schema.h"
#include "transaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <QSqlQuery>
#include <QSqlRecord>

namespace quorlin {

namespace {

// The scratch tables hold one desk's unsaved lines, which belong to no book.
bool isScratch(const QString &table)
{
    return table.compare(QLatin1String("PRODVIEW"), Qt::CaseInsensitive) == 0 ||
           table.compare(QLatin1String("PRODTEMP"), Qt::CaseInsensitive) == 0;
}

// The columns both books have, as the target spells them; a server's own row number is its own.
QStringList sharedColumns(const QStringList &source, const QStringList &target)
{
    QStringList shared;
    for (const QString &column : target)
        if (source.contains(column, Qt::CaseInsensitive) &&
            column.compare(QLatin1String("rowid"), Qt::CaseInsensitive))
            shared << checkedName(column);
    return shared;
}

// A reader of the source that sees one state of it from the first table to the last. The program's own
// connection is used as it is when it is already inside a snapshot.
class SourceSnapshot
{
public:
    explicit SourceSnapshot(Connection &c) : m_c(c), m_own(!c.inSnapshot()) { m_c.beginSnapshot(); }
    ~SourceSnapshot()
    {
        if (m_own)
            m_c.endSnapshot();
    }
    SourceSnapshot(const SourceSnapshot &) = delete;
    SourceSnapshot &operator=(const SourceSnapshot &) = delete;

private:
    Connection &m_c;
    bool m_own;
};

} // namespace

void CopyBookRows(Connection &from, Connection &to, Progress &progress)
{
    const QStringList sourceTables = from.tableNames();
    QStringList tables;
    for (const QString &table : to.tableNames()) {
        if (isScratch(table) || !sourceTables.contains(table, Qt::CaseInsensitive))
            continue;
        tables << checkedName(table);
    }
    SourceSnapshot snapshot(from);
    qint64 total = 0;
    for (const QString &table : tables)
        total += from.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toLongLong();
    qint64 done = 0;
    progress.advance(0, total, QStringLiteral("正在复制账套数据……"));
    Transaction t(to);
    for (const QString &table : tables) {
        to.exec(QStringLiteral("DELETE FROM %1").arg(table));
        const QStringList sourceColumns = from.columnNames(table);
        const QStringList columns = sharedColumns(sourceColumns, to.columnNames(table));
        if (columns.isEmpty())
            continue;
        const QString list = columns.join(QLatin1Char(','));
        QStringList marks;
        for (qsizetype i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString insert =
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, list, marks.join(QLatin1Char(',')));
        // Rows go in the order they were written, which a server keeps in its "rowid" column; the target
        // numbers them again in that order.
        const bool numbered = sourceColumns.contains(QLatin1String("rowid"), Qt::CaseInsensitive);
        QSqlQuery rows =
            from.exec(QStringLiteral("SELECT %1 FROM %2%3")
                          .arg(list, table, numbered ? QStringLiteral(" ORDER BY rowid") : QString()));
        QVariantList values;
        while (rows.next()) {
            values.clear();
            for (qsizetype i = 0; i < columns.size(); ++i)
                values << rows.value(int(i));
            to.execCached(insert, values);
            if (++done % 500 == 0)
                progress.advance(done, total);
        }
    }
    to.syncAutoNumbers();
    t.commit();
    // The copy's lists are planned from its own statistics from the first statement on; a server would
    // otherwise plan on empty tables until its background analysis comes round.
    to.exec(QStringLiteral("ANALYZE"));
    progress.advance(total, total);
}

void WriteBookFile(Connection &book, const QString &target, Progress &progress)
{
    if (QFileInfo::exists(target))
        throw DbError(QStringLiteral("文件已经存在"), {}, target);
    if (!book.isServer()) {
        try {
            book.exec(QStringLiteral("VACUUM INTO ?"), {QDir::toNativeSeparators(target)});
        } catch (const DbError &e) {
            // VACUUM INTO refuses a file that appeared meanwhile, so whatever is there now is its own
            // half-written copy, or a file someone else made: only a copy of ours is removed.
            if (!e.driverText().contains(QLatin1String("exists")))
                QFile::remove(target);
            throw;
        }
        return;
    }
    const QString partial = target + QStringLiteral(".") + QUuid::createUuid().toString(QUuid::Id128);
    try {
        createTemplateBook(partial);
        {
            Connection file(QStringLiteral("copy-") + QUuid::createUuid().toString());
            file.open(partial);
            CopyBookRows(book, file, progress);
            // One self-contained file, as a book file's backup is.
            file.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        }
    } catch (...) {
        for (const char *suffix : {"", "-wal", "-shm", "-journal"})
            QFile::remove(partial + QLatin1String(suffix));
        throw;
    }
    // rename never replaces a file: a target that appeared meanwhile stays as it is.
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        throw DbError(QStringLiteral("不能写入备份文件"), {}, target);
    }
}

} // namespace quorlin
