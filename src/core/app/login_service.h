#pragma once

#include "data/server_address.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace quorlin {

class Connection;
class Session;

// What opening the login database found: a usable one, no file, or a file that is no login database.
enum class LoginDatabaseResult { Opened, Missing, Broken };
// Opens the login database on the connection and reads its list of account books once. A missing file
// is not created; on anything but Opened the connection is left closed.
LoginDatabaseResult OpenAndCheckLoginDatabase(Connection &login, const QString &file);

// One row of the login database's list of account books.
struct BookEntry
{
    QString name;
    QString path; // bare file name for books in dat/, else the full path
    bool isDefault = false;
};

struct BookList
{
    QList<BookEntry> entries;
    int defaultIndex = 0; // the last row marked default, else 0
};

BookList ListBooks(Connection &login);

// The full path of a stored book path: absolute paths stay, bare names live in the data folder.
QString FullBookPath(const Session &session, const QString &storedPath);

// ServerUnreachable: a server book whose server refused the connection (down, wrong address, wrong or
// missing password).
enum class BookOpenResult { Opened, Missing, NotABook, TooNew, ServerUnreachable };

// Looks at a file read-only, changing nothing in it, and tells whether this program can use it as an
// account book: an SQLite file with the operators table and a schema version no newer than ours
// (Opened means "usable").
// A server book (a path ServerAddress reads) is looked at on a connection of its own, with the password
// given, or the server's own ways when it is empty.
BookOpenResult InspectAccountBook(const QString &fullPath, const QString &serverPassword = {});
// Opens an account book on the connection after checking that the file is one this program can use:
// an SQLite file with the operators table and a schema version no newer than ours. A refused file is
// not touched, and the connection is left closed.
BookOpenResult OpenAccountBook(Connection &book, const QString &fullPath, const QString &serverPassword = {});
// The message shown for a refused book.
QString BookOpenMessage(BookOpenResult result);

// Removes a vanished book from the list, by its full path and by its bare file name.
void RemoveBookEntry(Connection &login, const QString &fullPath);

struct OperatorList
{
    QStringList names;         // visible operators, in table order
    bool adminCreated = false; // "Admin" with an empty password was made because the book had no operator
};

// The visible operators of a book. A book without any operator gets "Admin" with an empty password;
// a book whose operators are all hidden gets none (that would open an empty-password administrator).
OperatorList FillOperators(Connection &book);

// True when exactly one operator of that name has asked to remember the password.
bool HasRememberedPassword(Connection &book, const QString &name);

struct MatchedOperator
{
    int id = 0;
    int grade = 0;
};

// The first operator of that (trimmed) name whose password matches exactly. With `useRemembered`
// the untouched placeholder of a remembered password stands for the password: the first operator of
// that name with the remember flag matches.
std::optional<MatchedOperator> MatchOperator(Connection &book, const QString &name, const QString &password,
                                             bool useRemembered);

// Counts the login, stores the remember flag and writes "登录系统" to the log, as one operation.
void RecordLogin(Connection &book, int operatorId, bool remember, const QString &operatorName);

// The name under which a stored path is listed, if it is.
std::optional<QString> FindBookByPath(Connection &login, const QString &storedPath);
void AddBookEntry(Connection &login, const QString &name, const QString &storedPath);
// Two books of one name cannot be told apart at login: a name the list holds (blanks around it ignored)
// is refused for a new or added book with BookNameTakenText.
bool BookNameTaken(Connection &login, const QString &name);
QString BookNameTakenText(const QString &name);

// The first free "Vexadb<N>.vds" in the data folder, starting at `nextNumber`.
QString NextBookFile(const QString &dataDir, int nextNumber);

// Makes a new account book from the template and lists it. Throws NewBookError with the message to
// show; on failure nothing is left behind (no file, no list entry).
class NewBookError
{
public:
    explicit NewBookError(QString message) : m_message(std::move(message)) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// Throws NewBookError when the list cannot be read or already holds the name.
void RefuseTakenBookName(Connection &login, const QString &name);
// Makes a new server book (createServerBook), a failure thrown as the NewBookError to show.
void MakeServerBook(const ServerAddress &address, const QString &password);

// Returns the full path of the new book, which is left open on the session's book connection.
QString CreateAccountBook(Session &session, int nextNumber, const QString &bookName, const QString &creator,
                          const QString &password);
// Makes a new account book on a database server (a database of that name must not exist yet) and lists
// it by its address. The server password is kept for the session only. Returns the address text; the book
// is left open on the session's book connection. Nothing is left behind on failure.
QString CreateServerAccountBook(Session &session, const ServerAddress &address, const QString &serverPassword,
                                const QString &bookName, const QString &creator, const QString &password);

} // namespace quorlin
