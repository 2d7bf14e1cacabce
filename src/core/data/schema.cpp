/*
 * Builds account books and the login database from the compiled-in SQL scripts. runSqlScript
 * splits a script into statements, and SchemaStatement respells each CREATE TABLE for the
 * connection's dialect. File databases are filled in one transaction inside a scratch file that is
 * renamed into place. A server book is created from the maintenance database, filled in a
 * transaction and dropped again when filling fails.
 */
#include "schema.h"

#include "connection.h"
#include "transaction.h"

#include <QFile>
#include <QRegularExpression>
#include <QUuid>

namespace quorlin {

QString SchemaStatement(const QString &statement, const Dialect &dialect)
{
    // Only table definitions are rewritten; indexes, inserts and views pass through unchanged.
    if (!statement.trimmed().startsWith(QLatin1String("CREATE TABLE"), Qt::CaseInsensitive))
        return statement;
    static const QRegularExpression autoKey(QStringLiteral("\\bINTEGER PRIMARY KEY AUTOINCREMENT\\b"));
    static const QRegularExpression money(QStringLiteral("\\bMONEY\\b"));
    static const QRegularExpression real(QStringLiteral("\\bREAL\\b"));
    static const QRegularExpression blob(QStringLiteral("\\bBLOB\\b"));
    QString out = statement;
    // The whole key phrase goes first as one unit. The \b bounds keep a longer word such as
    // MONEYSUM from matching MONEY.
    out.replace(autoKey, dialect.autoIncrementKey);
    out.replace(real, dialect.floatType);
    out.replace(money, dialect.moneyType);
    out.replace(blob, dialect.blobType);
    return out;
}

void runSqlScript(Connection &connection, const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("找不到数据库脚本"), {}, resourcePath);
    const QString text = QString::fromUtf8(file.readAll());
    QString statement;
    // A statement ends at a line whose trimmed text ends in ';', and that semicolon is chopped
    // before running. For example, the lines "CREATE TABLE T (" and "ID INTEGER);" run as "CREATE
    // TABLE T (\nID INTEGER)".
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (trimmed.endsWith(u';')) {
            connection.exec(SchemaStatement(statement.trimmed().chopped(1), connection.dialect()));
            statement.clear();
        }
    }
    // Text after the last ';' still runs, so a final statement without its semicolon is not lost.
    if (!statement.trimmed().isEmpty())
        connection.exec(SchemaStatement(statement.trimmed(), connection.dialect()));
}

static void fillBook(Connection &c)
{
    runSqlScript(c, QStringLiteral(":/sql/book.sql"));
    runSqlScript(c, QStringLiteral(":/sql/book_seed.sql"));
    runSqlScript(c, QStringLiteral(":/sql/book_views.sql"));
    c.syncAutoNumbers();
}

namespace {

// Builds into a scratch file beside the target and renames it, so a failed build leaves no half file.
template <typename Fill> void buildDatabase(const QString &file, Fill fill)
{
    const QString scratch = file + QStringLiteral(".new");
    QFile::remove(scratch);
    {
        Connection c(QStringLiteral("build-") + QUuid::createUuid().toString());
        c.create(scratch);
        {
            Transaction t(c);
            fill(c);
            // SQLite cannot VACUUM inside a transaction, so the fill is committed and its
            // Transaction closed first.
            t.commit();
        }
        // A self-contained file without a WAL beside it: it is copied, never opened in place.
        c.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        c.exec(QStringLiteral("VACUUM"));
        c.close();
    }
    // QFile::rename does not replace an existing file, so the old target is removed first. A
    // failed rename leaves the built scratch file beside it.
    QFile::remove(file);
    if (!QFile::rename(scratch, file))
        throw DbError(QStringLiteral("不能写入数据库文件"), {}, file);
}

} // namespace

void createTemplateBook(const QString &file)
{
    buildDatabase(file, [](Connection &c) { fillBook(c); });
}

void dropServerBook(const ServerAddress &address, const QString &password) noexcept
{
    try {
        ServerAddress maintenance = address;
        // A database cannot be dropped while connected to it, so the drop runs from the
        // maintenance database. FORCE ends sessions still on the book.
        maintenance.database = QStringLiteral("postgres");
        Connection admin(QStringLiteral("server-admin-") + QUuid::createUuid().toString());
        admin.openServer(maintenance, password);
        admin.execQuiet(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(checkedName(address.database)));
    } catch (...) {
    }
}

void createServerBook(const ServerAddress &address, const QString &password)
{
    if (!address.isValid())
        throw DbError(QStringLiteral("数据库服务器地址无效"), {}, address.toText());
    const QString database = checkedName(address.database);
    ServerAddress maintenance = address;
    maintenance.database = QStringLiteral("postgres");
    Connection admin(QStringLiteral("server-admin-") + QUuid::createUuid().toString());
    admin.openServer(maintenance, password);
    // The server folds unquoted names to lower case, so "MyBook" is looked up as "mybook".
    if (!admin.isEmpty(QStringLiteral("SELECT 1 FROM pg_catalog.pg_database WHERE datname = ?"),
                       {database.toLower()}))
        throw DbError(QStringLiteral("数据库服务器上已有名为“%1”的数据库，请换一个数据库名。").arg(database));
    // Texts compare and sort by code point, as in a book file; the pinyin order is asked for by name.
    admin.exec(QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' LC_COLLATE 'C' LC_CTYPE 'C' "
                              "TEMPLATE template0")
                   .arg(database));
    try {
        // The book connection is destroyed on leaving the try block, before the catch's DROP runs.
        // The DROP has no FORCE, so this keeps that connection from blocking it.
        Connection book(QStringLiteral("server-build-") + QUuid::createUuid().toString());
        book.openServer(address, password);
        Transaction t(book);
        fillBook(book);
        t.commit();
    } catch (...) {
        admin.execQuiet(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(database));
        throw;
    }
}

void createLoginDatabase(const QString &file)
{
    buildDatabase(file, [](Connection &c) { runSqlScript(c, QStringLiteral(":/sql/login.sql")); });
}

} // namespace quorlin
