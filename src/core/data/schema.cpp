#include "schema.h"

#include "connection.h"
#include "transaction.h"

#include <QFile>
#include <QUuid>

namespace quorlin {

void runSqlScript(Connection &connection, const QString &resourcePath)
{
    QFile file(resourcePath);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("找不到数据库脚本"), {}, resourcePath);
    const QString text = QString::fromUtf8(file.readAll());
    QString statement;
    for (const QString &line : text.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--")))
            continue;
        statement += line + u'\n';
        if (trimmed.endsWith(u';')) {
            connection.exec(statement.trimmed().chopped(1));
            statement.clear();
        }
    }
    if (!statement.trimmed().isEmpty())
        connection.exec(statement.trimmed());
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
            t.commit();
        }
        // A self-contained file without a WAL beside it: it is copied, never opened in place.
        c.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
        c.exec(QStringLiteral("VACUUM"));
        c.close();
    }
    QFile::remove(file);
    if (!QFile::rename(scratch, file))
        throw DbError(QStringLiteral("不能写入数据库文件"), {}, file);
}

} // namespace

void createTemplateBook(const QString &file)
{
    buildDatabase(file, [](Connection &c) {
        runSqlScript(c, QStringLiteral(":/sql/book.sql"));
        runSqlScript(c, QStringLiteral(":/sql/book_seed.sql"));
        runSqlScript(c, QStringLiteral(":/sql/book_views.sql"));
    });
}

void createLoginDatabase(const QString &file)
{
    buildDatabase(file, [](Connection &c) { runSqlScript(c, QStringLiteral(":/sql/login.sql")); });
}

} // namespace quorlin
