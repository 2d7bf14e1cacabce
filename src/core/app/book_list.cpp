/*
 * Reads and changes DATAPATH, the login database's list of account books. Each function runs its
 * statements directly on the login connection it is given; DeleteBookRows puts all of its deletes
 * in one Transaction.
 */
#include "book_list.h"

#include "data/connection.h"
#include "data/shared_queries.h"
#include "data/transaction.h"

#include <QSqlQuery>

namespace quorlin {

QList<BookRow> ListBookRows(Connection &login)
{
    QList<BookRow> rows;
    QSqlQuery q = login.exec(
        QStringLiteral("SELECT ID, Name, CoName, Path, CreateDate, IsDefault FROM DATAPATH ORDER BY ID"));
    while (q.next()) {
        // CreateDate is cut to its first ten characters, so "2025-01-02 09:30:00" becomes
        // "2025-01-02"; any non-zero IsDefault reads as true.
        rows << BookRow{q.value(0).toInt(),    q.value(1).toString(),          q.value(2).toString(),
                        q.value(3).toString(), q.value(4).toString().left(10), q.value(5).toInt() != 0};
    }
    return rows;
}

bool OtherDefaultBook(Connection &login, int id)
{
    return OtherDefaultExists(login, QStringLiteral("DATAPATH"), id);
}

void SaveBookRow(Connection &login, int id, const QString &coName, bool isDefault)
{
    login.exec(QStringLiteral("UPDATE DATAPATH SET CoName = ?, IsDefault = ? WHERE ID = ?"),
               {coName, isDefault ? 1 : 0, id});
}

void DeleteBookRows(Connection &login, const QList<int> &ids)
{
    // Commit is reached only after every delete has run; a throwing delete leaves the loop before
    // it.
    Transaction t(login);
    for (int id : ids)
        login.exec(QStringLiteral("DELETE FROM DATAPATH WHERE ID = ?"), {id});
    t.commit();
}

QString BookPathCaption(const QString &storedPath)
{
    // Text that does not read as a server address is shown as it is stored.
    if (const auto server = ServerAddress::fromText(storedPath))
        return QStringLiteral("数据库服务器 ") + server->caption();
    return storedPath;
}

} // namespace quorlin
