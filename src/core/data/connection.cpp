#include "connection.h"

#include "schema.h"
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

DbError errorOf(const QSqlQuery &q, const QString &sql, bool server)
{
    return StatementFailure(sql, q.lastError(), server);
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

// Rows stepped from the engine as they are read, where the engine allows it. A server connection streams
// the rows of one statement at a time only: the next statement on it throws away what the last one has
// not delivered yet, and the program reads one list while it looks up another. There a statement's rows
// are taken whole.
bool streams(const QSqlDatabase &db)
{
    return db.driverName() != QLatin1String("QPSQL");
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
    connect(QStringLiteral("QSQLITE"), file, QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(m_busyTimeout));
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
    connect(QStringLiteral("QSQLITE"), file,
            QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1;QSQLITE_OPEN_READONLY").arg(m_busyTimeout));
    try {
        scalar(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        close();
        throw;
    }
}

void Connection::openServer(const ServerAddress &address, const QString &password)
{
    if (!address.isValid())
        throw DbError(QStringLiteral("数据库服务器地址无效"), {}, address.toText());
    close();
    if (QSqlDatabase::contains(m_name) && database().driverName() != QLatin1String("QPSQL"))
        QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase db = QSqlDatabase::contains(m_name)
                          ? QSqlDatabase::database(m_name, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    if (!db.isValid())
        throw DbError(QString::fromUtf8(dbtexts::NoServerDriver), {}, QStringLiteral("QPSQL"));
    db.setHostName(address.host);
    db.setPort(address.port);
    db.setDatabaseName(address.database);
    db.setUserName(address.user);
    db.setPassword(password);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=quorlin"));
    if (!db.open())
        throw DbError::explained(QString::fromUtf8(dbtexts::ServerRefused), {}, db.lastError().text());
    m_dialect = &Dialect::postgres();
    m_server = address;
    m_password = password;
    m_file = address.toText();
    try {
        applyServerSettings();
    } catch (...) {
        close();
        throw;
    }
}

void Connection::applyServerSettings()
{
    // Dates and texts are compared as the program writes them; a lock another desk holds is waited for
    // as long as a file book waits for its write lock.
    exec(QStringLiteral("SET lock_timeout = %1").arg(m_busyTimeout));
    exec(QStringLiteral("SET client_min_messages = warning"));
    exec(QStringLiteral("SET standard_conforming_strings = on"));
}

void Connection::connect(const QString &driver, const QString &file, const QString &options)
{
    close();
    if (QSqlDatabase::contains(m_name) && database().driverName() != driver)
        QSqlDatabase::removeDatabase(m_name);
    QSqlDatabase db = QSqlDatabase::contains(m_name) ? QSqlDatabase::database(m_name, false)
                                                     : QSqlDatabase::addDatabase(driver, m_name);
    m_dialect = &Dialect::sqlite();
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
        exec(isServer() ? QStringLiteral("SET lock_timeout = %1").arg(milliseconds)
                        : QStringLiteral("PRAGMA busy_timeout = %1").arg(milliseconds));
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
    m_server.reset();
    m_password.clear();
    m_lost = false;
    m_reopenHook = nullptr;
}

DbError Connection::failure(const QSqlQuery &q, const QString &sql)
{
    DbError error = errorOf(q, sql, isServer());
    if (isServer() && error.message() == QString::fromUtf8(dbtexts::ServerLost))
        m_lost = true;
    return error;
}

void Connection::reopenIfLost()
{
    if (!m_lost || m_depth > 0 || !m_server)
        return;
    m_cache->clear();
    m_snapshot = false;
    QSqlDatabase db = database();
    db.close();
    if (!db.open())
        throw DbError::explained(QString::fromUtf8(dbtexts::ServerLost), {}, db.lastError().text());
    m_lost = false;
    try {
        applyServerSettings();
        // A copy: the hook may set itself again while it runs.
        if (const auto hook = m_reopenHook)
            hook(*this);
    } catch (...) {
        m_lost = true;
        throw;
    }
}

QSqlQuery Connection::exec(const QString &sql, const QVariantList &values)
{
    reopenIfLost();
    // A write on its own (outside a transaction, whose start checks this) must not land in a file that
    // is no longer the book at its path.
    if (m_depth == 0 && mayWrite(sql))
        refuseIfFileMoved();
    QSqlQuery q(database());
    q.setForwardOnly(streams(database()));
    // A server prepares only queries, not the statements that set, begin or create: a statement without
    // values is sent as it is.
    if (isServer() && values.isEmpty()) {
        if (!q.exec(sql))
            throw failure(q, sql);
        return q;
    }
    if (!q.prepare(sql))
        throw failure(q, sql);
    bindAll(q, values);
    if (!q.exec())
        throw failure(q, sql);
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
        q.setForwardOnly(streams(database()));
        if (!q.prepare(sql))
            throw failure(q, sql);
        it = m_cache->insert(sql, q);
    }
    return it.value();
}

QSqlQuery &Connection::execCached(const QString &sql, const QVariantList &values)
{
    reopenIfLost();
    if (m_depth == 0 && mayWrite(sql))
        refuseIfFileMoved();
    QSqlQuery &q = cached(sql);
    q.finish();
    bindAll(q, values);
    if (!q.exec())
        throw failure(q, sql);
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

QVariant Connection::insertReturningKey(const QString &sql, const QVariantList &values,
                                        const QString &keyColumn)
{
    QSqlQuery q = exec(sql + QStringLiteral(" RETURNING ") + checkedName(keyColumn), values);
    return q.next() ? q.value(0) : QVariant();
}

void Connection::syncAutoNumbers()
{
    if (!isServer())
        return; // SQLite takes the next key from the rows
    QSqlQuery q = exec(QStringLiteral("SELECT table_name, column_name FROM information_schema.columns WHERE "
                                      "table_schema = 'public' AND is_identity = 'YES'"));
    QList<QPair<QString, QString>> columns;
    while (q.next())
        columns.append({q.value(0).toString(), q.value(1).toString()});
    for (const auto &[table, column] : columns) {
        const QString t = checkedName(table);
        const QString c = checkedName(column);
        exec(QStringLiteral(
                 "SELECT setval(pg_get_serial_sequence(?, ?), COALESCE((SELECT MAX(%1) FROM %2), 0) + 1, "
                 "false)")
                 .arg(c, t),
             {t, c});
    }
}

QStringList Connection::temporaryTableNames()
{
    QSqlQuery q =
        exec(isServer() ? QStringLiteral("SELECT c.relname FROM pg_catalog.pg_class c WHERE "
                                         "c.relpersistence = 't' AND c.relkind = 'r' AND "
                                         "c.relnamespace = pg_catalog.pg_my_temp_schema()")
                        : QStringLiteral("SELECT name FROM sqlite_temp_master WHERE type = 'table'"));
    QStringList names;
    while (q.next())
        names << q.value(0).toString().toUpper();
    return names;
}

QStringList Connection::tableNames() const
{
    QStringList names = database().tables(QSql::Tables);
    // SQLite's own tables (sqlite_sequence) are not the book's.
    names.removeIf(
        [](const QString &name) { return name.startsWith(QLatin1String("sqlite_"), Qt::CaseInsensitive); });
    // A server also lists the tables of other schemas ("pg_temp_3.prodview", another desk's scratch
    // table) by their qualified names: the book's own are the unqualified ones.
    if (isServer())
        names.removeIf([](const QString &name) { return name.contains(QLatin1Char('.')); });
    return names;
}

QStringList Connection::columnNames(const QString &table)
{
    QSqlQuery q = exec(QStringLiteral("SELECT * FROM %1 WHERE 0 = 1").arg(checkedName(table)));
    // A server gives the names back in lower case.
    return SpelledFieldNames(q.record());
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
