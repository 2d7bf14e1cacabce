#pragma once

#include <QList>
#include <QString>

namespace quorlin {

class Connection;

// One row of the login database's list of account books, as the account-book manager shows it.
struct BookRow
{
    int id = 0;
    QString name;
    QString coName;
    QString path;       // bare file name for books in dat/, else the full path
    QString createDate; // yyyy-MM-dd
    bool isDefault = false;
};

QList<BookRow> ListBookRows(Connection &login);

// A stored path as the user reads it: the path of a file, "数据库服务器 user@host:port/database" for a book
// on a server.
QString BookPathCaption(const QString &storedPath);

// Whether a book other than `id` is marked default.
bool OtherDefaultBook(Connection &login, int id);

// Stores the company name and the default mark of one book.
void SaveBookRow(Connection &login, int id, const QString &coName, bool isDefault);

// Takes books off the list, as one operation; their files stay where they are.
void DeleteBookRows(Connection &login, const QList<int> &ids);

} // namespace quorlin
