#include "connection.h"

#include "statement_failure.h"
#include "text_collation.h"
#include "text_helpers.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace quorlin {

namespace {

DbError errorOf(const QSqlQuery &q, const QString &sql)
{
    return StatementFailure(sql, q.lastError());
}

// Device and inode of a file; false when it cannot be read (it is gone).
bool fileIdentity(const QString &file, quint64 &device, quint64 &inode)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(file).constData(), &info) != 0)
        return false;
    device = static_cast<quint64>(info.st_dev);
    inode = static_cast<quint64>(info.st_ino);
    return true;
#else
    Q_UNUSED(file);
    device = inode = 0;
    return true;
#endif
}

// Whether a statement may write: everything but a plain read. Reads run on whatever file is open.
bool mayWrite(const QString &sql)
{
    return !sql.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive);
}

void bindAll(QSqlQuery &q, const QVariantList &values)
{
    for (int i = 0; i < values.size(); ++i)
        q.bindValue(i, BindableValue(values.at(i)));
}

} // namespace

Connection::Connection(const QString &name)
    : m_name(name), m_dialect(&Dialect::sqlite()), m_cache(std::make_unique<QHash<QString, QSqlQuery>>())
{}

Connection::~Connection()
{
    close();
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Connection::database() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && database().isOpen();
}

void Connection::open(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("数据库文件没找到！"), {}, file);
    create(file);
}

void Connection::create(const QString &file)
{
    connect(file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeout));
    try {
        applyPragmas();
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openReadOnly(const QString &file)
{
    if (!QFileInfo(file).isFile())
        throw DbError(QStringLiteral("数据库文件没找到！"), {}, file);
    connect(file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(m_busyTimeout));
    try {
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::connect(const QString &file, const QString &options)
{
    close();
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(file);
    db.setConnectOptions(options);
    if (!db.open())
        throw DbError(QStringLiteral("数据库初始化错误"), {}, db.lastError().text());
    if (!RegisterTextCollation(db)) {
        db.close();
        throw DbError(QStringLiteral("数据库初始化错误"), {}, QStringLiteral("text collation"));
    }
    m_file = file;
    if (!fileIdentity(file, m_fileDevice, m_fileInode))
        m_fileDevice = m_fileInode = 0;
}

void Connection::setBusyTimeout(int milliseconds)
{
    m_busyTimeout = milliseconds;
    if (isOpen())
        exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
}

void Connection::refuseIfFileMoved() const
{
    if (m_fileInode == 0)
        return;
    quint64 device = 0;
    quint64 inode = 0;
    if (!fileIdentity(m_file, device, inode) || device != m_fileDevice || inode != m_fileInode)
        throw DbError::explained(QString::fromUtf8(dbtexts::FileMoved), {}, m_file);
}

void Connection::applyPragmas()
{
    // A file that is not a database fails here, on its first read.
    exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(m_busyTimeout));
    exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    exec(QStringLiteral("PRAGMA synchronous = FULL"));
    scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
}

void Connection::close()
{
    m_cache->clear();
    m_depth = 0;
    m_snapshot = false;
    if (QSqlDatabase::contains(m_name)) {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isOpen())
            db.close();
    }
    m_file.clear();
    m_fileDevice = m_fileInode = 0;
}

QSqlQuery Connection::exec(const QString &sql, const QVariantList &values)
{
    // A write on its own (outside a transaction, whose start checks this) must not land in a file that
    // is no longer the book at its path.
    if (m_depth == 0 && mayWrite(sql))
        refuseIfFileMoved();
    QSqlQuery q(database());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw errorOf(q, sql);
    bindAll(q, values);
    if (!q.exec())
        throw errorOf(q, sql);
    return q;
}

void Connection::beginSnapshot()
{
    if (m_snapshot)
        return;
    exec(m_dialect->beginRead);
    m_snapshot = true;
}

void Connection::endSnapshot() noexcept
{
    if (!m_snapshot)
        return;
    m_snapshot = false;
    finishCached();
    execQuiet(QStringLiteral("COMMIT"));
}

void Connection::finishCached()
{
    for (QSqlQuery &q : *m_cache)
        q.finish();
}

QSqlQuery &Connection::cached(const QString &sql)
{
    auto it = m_cache->find(sql);
    if (it == m_cache->end()) {
        QSqlQuery q(database());
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw errorOf(q, sql);
        it = m_cache->insert(sql, q);
    }
    return it.value();
}

QSqlQuery &Connection::execCached(const QString &sql, const QVariantList &values)
{
    if (m_depth == 0 && mayWrite(sql))
        refuseIfFileMoved();
    QSqlQuery &q = cached(sql);
    q.finish();
    bindAll(q, values);
    if (!q.exec())
        throw errorOf(q, sql);
    return q;
}

QVariant Connection::scalar(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = exec(sql, values);
    return q.next() ? q.value(0) : QVariant();
}

bool Connection::isEmpty(const QString &sql, const QVariantList &values)
{
    QSqlQuery q = exec(sql, values);
    return !q.next();
}

bool Connection::execQuiet(const QString &sql, const QVariantList &values) noexcept
{
    const QString text = sql.trimmed();
    if (text.isEmpty() || !isOpen())
        return false;
    try {
        exec(text, values);
        return true;
    } catch (...) {
        return false;
    }
}

QStringList Connection::tableNames() const
{
    return database().tables(QSql::Tables);
}

QStringList Connection::columnNames(const QString &table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(checkedName(table)));
    QStringList names;
    const QSqlRecord rec = q.record();
    for (int i = 0; i < rec.count(); ++i)
        names << rec.fieldName(i);
    return names;
}

QString checkedName(const QString &identifier)
{
    static const QRegularExpression re(
        QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)?[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(identifier).hasMatch())
        throw DbError(QStringLiteral("无效的表名或字段名"), {}, identifier);
    return identifier;
}

} // namespace quorlin
