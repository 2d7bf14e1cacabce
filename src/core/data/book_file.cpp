#include "book_file.h"

#include "text_helpers.h"

#include "db_error.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quorlin {

namespace {

constexpr int SqliteBusy = 5;

QString uniqueName(const char *kind)
{
    return QLatin1String(kind) + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QSqlQuery run(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(QStringLiteral("数据库操作错误"), sql, q.lastError().text());
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, BindableValue(values.at(i)));
    if (!q.exec())
        throw DbError(QStringLiteral("数据库操作错误"), sql, q.lastError().text());
    return q;
}

QSqlDatabase openFile(const QString &name, const QString &file, const QString &options)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(file);
    db.setConnectOptions(options);
    if (!db.open())
        throw DbError(QStringLiteral("数据库初始化错误"), {}, db.lastError().text());
    return db;
}

void closeAndRemove(const QString &name)
{
    if (!QSqlDatabase::contains(name))
        return;
    QSqlDatabase::database(name, false).close();
    QSqlDatabase::removeDatabase(name);
}

// Every table of the database with its number of rows.
QList<QPair<QString, qint64>> rowCounts(const QSqlDatabase &db)
{
    QStringList tables;
    QSqlQuery names =
        run(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name"));
    while (names.next())
        tables << names.value(0).toString();
    QList<QPair<QString, qint64>> counts;
    for (const QString &t : tables) {
        QString quoted = t;
        quoted.replace(u'"', QStringLiteral("\"\""));
        QSqlQuery q = run(db, QStringLiteral("SELECT count(*) FROM \"%1\"").arg(quoted));
        counts.append({t, q.next() ? q.value(0).toLongLong() : -1});
    }
    return counts;
}

} // namespace

ExclusiveBookHold::ExclusiveBookHold(const QString &file) : m_name(uniqueName("hold-"))
{
    try {
        // No busy wait: someone else's open book must be reported, not waited for.
        QSqlDatabase db = openFile(m_name, file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
        // In exclusive locking mode the first read of a book in log mode takes the file's exclusive lock
        // and keeps it until the connection closes; every other connection holds a shared lock while it
        // is open, so the read fails with "busy" exactly when someone else has the book open.
        run(db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
        run(db, QStringLiteral("SELECT count(*) FROM sqlite_master"));
        // A book outside log mode (an old copy) takes its exclusive lock only when it is written to.
        run(db, QStringLiteral("BEGIN EXCLUSIVE"));
        run(db, QStringLiteral("COMMIT"));
        m_state = State::Held;
    } catch (const DbError &e) {
        const QSqlError error = QSqlDatabase::database(m_name, false).lastError();
        const bool busy =
            e.driverText().contains(QLatin1String("locked")) || error.nativeErrorCode().toInt() == SqliteBusy;
        m_state = busy ? State::InUse : State::Failed;
        m_detail = e.detailText();
        closeAndRemove(m_name);
    }
}

ExclusiveBookHold::~ExclusiveBookHold()
{
    closeAndRemove(m_name);
}

void ExclusiveBookHold::copyInto(const QString &target)
{
    run(QSqlDatabase::database(m_name, false), QStringLiteral("VACUUM INTO ?"),
        {QDir::toNativeSeparators(target)});
    // The engine does not flush what VACUUM INTO wrote; a copy that is to replace the book must be on
    // the disk before it does.
    if (!SyncToDisk(target))
        throw DbError(QStringLiteral("数据库操作错误"), {},
                      QStringLiteral("不能把文件写入磁盘：%1").arg(target));
}

bool ExclusiveBookHold::sameRowsAs(const QString &copy)
{
    const QString name = uniqueName("rows-");
    bool same = false;
    try {
        QSqlDatabase other = openFile(name, copy, QStringLiteral("QSQLITE_OPEN_READONLY"));
        same = rowCounts(QSqlDatabase::database(m_name, false)) == rowCounts(other);
    } catch (...) {
        closeAndRemove(name);
        throw;
    }
    closeAndRemove(name);
    return same;
}

void ExclusiveBookHold::dropLog()
{
    // MEMORY rather than DELETE: the rollback journal then never exists as a file either.
    QSqlQuery q = run(QSqlDatabase::database(m_name, false), QStringLiteral("PRAGMA journal_mode = MEMORY"));
    if (!q.next() || q.value(0).toString().compare(QLatin1String("memory"), Qt::CaseInsensitive) != 0)
        throw DbError(QStringLiteral("数据库操作错误"), QStringLiteral("PRAGMA journal_mode = MEMORY"),
                      QStringLiteral("不能退出预写日志模式"));
}

void ExclusiveBookHold::restoreLog() noexcept
{
    try {
        run(QSqlDatabase::database(m_name, false), QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (...) {
        // The next ordinary open switches it back anyway.
    }
}

QString IntegrityProblems(const QString &file)
{
    const QString name = uniqueName("check-");
    QStringList problems;
    try {
        QSqlDatabase db = openFile(name, file, QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q = run(db, QStringLiteral("PRAGMA integrity_check"));
        while (q.next())
            problems << q.value(0).toString();
    } catch (const DbError &e) {
        problems = {e.detailText()};
    }
    closeAndRemove(name);
    if (problems == QStringList{QStringLiteral("ok")})
        return {};
    return problems.isEmpty() ? QStringLiteral("检查没有结果") : problems.join(u'\n');
}

bool SyncToDisk(const QString &path)
{
#ifdef Q_OS_UNIX
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
#else
    return true;
#endif
}

} // namespace quorlin
