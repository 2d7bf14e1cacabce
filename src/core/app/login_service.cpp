/*
 * Manages the login database's list of account books and the books themselves. It lists and edits
 * rows of the DATAPATH table, turns stored paths into full ones, checks a file or server address
 * before opening it as a book, and reads and updates the SYSUSER operators of an open book.
 * OpenAccountBook opens a file on the book connection only after a read-only probe connection has
 * passed its header and table checks. New books are copied from a template file or created on a
 * database server. Each is then opened on the session's book connection, given the creator as
 * administrator and listed. If any of those steps fails, the file or server book is removed before
 * NewBookError is thrown.
 */
#include "login_service.h"

#include "data/connection.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/text_helpers.h"
#include "data/transaction.h"
#include "data/write_log.h"
#include "users/operators.h"
#include "users/passwords.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QUuid>

namespace quorlin {

// The count on DATAPATH is only a probe for the table. Any DbError closes the connection, so a
// broken file never stays open as the login database.
LoginDatabaseResult OpenAndCheckLoginDatabase(Connection &login, const QString &file)
{
    if (!QFileInfo::exists(file))
        return LoginDatabaseResult::Missing;
    try {
        login.open(file);
        login.scalar(QStringLiteral("SELECT count(*) FROM DATAPATH"));
    } catch (const DbError &) {
        login.close();
        return LoginDatabaseResult::Broken;
    }
    return LoginDatabaseResult::Opened;
}

BookList ListBooks(Connection &login)
{
    BookList list;
    // Rows come in ID order. If several are flagged IsDefault, the last one sets defaultIndex.
    QSqlQuery q = login.exec(QStringLiteral("SELECT Name, Path, IsDefault FROM DATAPATH ORDER BY ID"));
    while (q.next()) {
        BookEntry e{q.value(0).toString(), q.value(1).toString(), q.value(2).toInt() != 0};
        if (e.isDefault)
            list.defaultIndex = int(list.entries.size());
        list.entries << e;
    }
    return list;
}

QString FullBookPath(const Session &session, const QString &storedPath)
{
    // Absolute paths, paths with a colon and server paths are returned as stored. Any other path
    // is joined to dataDir by plain concatenation, so dataDir must end with a separator.
    if (QDir::isAbsolutePath(storedPath) || storedPath.contains(u':') || IsServerBookPath(storedPath))
        return storedPath;
    return session.dataDir() + storedPath;
}

namespace {

bool looksLikeSqlite(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // QByteArray with an explicit length keeps the terminating NUL, so the 16 bytes compared are
    // the SQLite header text and its zero byte. Files shorter than that, or unreadable ones, fail.
    return f.read(16) == QByteArray("SQLite format 3", 16);
}

} // namespace

namespace {

// Whether this program can use the database open on the connection as an account book.
BookOpenResult inspectOpenBook(Connection &probe)
{
    try {
        bool hasUsers = false;
        bool hasVersion = false;
        // Table names are compared without regard to case. SYSUSER must exist and be readable,
        // while DBVER is optional. A version that does not parse is ignored.
        for (const QString &t : probe.tableNames()) {
            hasUsers = hasUsers || t.compare(QLatin1String("SYSUSER"), Qt::CaseInsensitive) == 0;
            hasVersion = hasVersion || t.compare(QLatin1String("DBVER"), Qt::CaseInsensitive) == 0;
        }
        if (!hasUsers)
            return BookOpenResult::NotABook;
        probe.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER"));
        if (hasVersion) {
            bool ok = false;
            const double v =
                probe.scalar(QStringLiteral("SELECT VerNumber FROM DBVER")).toString().toDouble(&ok);
            // The 1e-9 margin lets equal versions pass despite rounding. If the program's version
            // parsed to 3.0, a book at 3.1 would be TooNew and one at 3.0 would open.
            if (ok && v > QString::fromLatin1(CurrentDbVersion).toDouble() + 1e-9)
                return BookOpenResult::TooNew;
        }
    } catch (const DbError &) {
        return BookOpenResult::NotABook;
    }
    return BookOpenResult::Opened;
}

// Looks at a file read-only and tells whether this program can use it as an account book.
BookOpenResult inspectBook(const QString &fullPath)
{
    // A fresh UUID keeps the probe's connection name distinct from any other. Opening read-only
    // keeps the inspection from writing to the file.
    Connection probe(QStringLiteral("probe-") + QUuid::createUuid().toString());
    try {
        probe.openReadOnly(fullPath);
    } catch (const DbError &) {
        return BookOpenResult::NotABook;
    }
    return inspectOpenBook(probe);
}

BookOpenResult openServerBook(Connection &book, const ServerAddress &address, const QString &password)
{
    // Closed first so a failed attempt never leaves the previous database open. A reachable server
    // that holds no usable book is closed again.
    book.close();
    try {
        book.openServer(address, password);
    } catch (const DbError &) {
        return BookOpenResult::ServerUnreachable;
    }
    const BookOpenResult verdict = inspectOpenBook(book);
    if (verdict != BookOpenResult::Opened)
        book.close();
    return verdict;
}

} // namespace

BookOpenResult InspectAccountBook(const QString &fullPath, const QString &serverPassword)
{
    if (const auto server = ServerAddress::fromText(fullPath)) {
        Connection probe(QStringLiteral("probe-") + QUuid::createUuid().toString());
        return openServerBook(probe, *server, serverPassword);
    }
    // isFile is false for directories as well as for missing paths.
    if (!QFileInfo(fullPath).isFile())
        return BookOpenResult::Missing;
    // An empty or foreign file would be turned into a database by opening it: check the header first.
    if (!looksLikeSqlite(fullPath))
        return BookOpenResult::NotABook;
    return inspectBook(fullPath);
}

BookOpenResult OpenAccountBook(Connection &book, const QString &fullPath, const QString &serverPassword)
{
    if (const auto server = ServerAddress::fromText(fullPath))
        return openServerBook(book, *server, serverPassword);
    // This check comes before book.close(), so a missing file leaves the current book open. Any
    // later refusal returns with the book connection closed.
    if (!QFileInfo(fullPath).isFile())
        return BookOpenResult::Missing;
    book.close();
    const BookOpenResult verdict = InspectAccountBook(fullPath);
    if (verdict != BookOpenResult::Opened)
        return verdict;
    try {
        book.open(fullPath);
    } catch (const DbError &) {
        book.close();
        return BookOpenResult::NotABook;
    }
    return BookOpenResult::Opened;
}

QString BookOpenMessage(BookOpenResult result)
{
    switch (result) {
    case BookOpenResult::Missing:
        return QStringLiteral("数据库文件没找到！");
    case BookOpenResult::NotABook:
        return QStringLiteral("数据库初始化错误\r\n\r\n此文件不是有效的账套文件。");
    case BookOpenResult::TooNew:
        return QStringLiteral("数据库初始化错误\r\n\r\n此账套由更新版本的程序建立，请先升级本程序。");
    case BookOpenResult::ServerUnreachable:
        return QString::fromUtf8(dbtexts::ServerRefused);
    case BookOpenResult::Opened:
        break;
    }
    // Opened has no message and gives an empty string.
    return {};
}

void RemoveBookEntry(Connection &login, const QString &fullPath)
{
    // Deletes rows stored under the full path and under the bare file name, the form
    // CreateAccountBook lists, in one transaction.
    Transaction t(login);
    login.exec(QStringLiteral("DELETE FROM DATAPATH WHERE Path = ?"), {fullPath});
    login.exec(QStringLiteral("DELETE FROM DATAPATH WHERE Path = ?"), {QFileInfo(fullPath).fileName()});
    t.commit();
}

OperatorList FillOperators(Connection &book)
{
    OperatorList list;
    QSqlQuery q =
        book.exec(QStringLiteral("SELECT Name FROM SYSUSER WHERE IsHide = 0 OR IsHide IS NULL ORDER BY ID"));
    while (q.next())
        list.names << q.value(0).toString();
    // Hidden operators are left off the list. An Admin with an empty password is added only when
    // SYSUSER is wholly empty, so a book holding only hidden operators gets an empty list.
    if (list.names.isEmpty() && book.isEmpty(QStringLiteral("SELECT 1 FROM SYSUSER"))) {
        AddAdministrator(book, QStringLiteral("Admin"), QString());
        list.names << QStringLiteral("Admin");
        list.adminCreated = true;
    }
    return list;
}

bool HasRememberedPassword(Connection &book, const QString &name)
{
    // Exactly one row must match, so two same-named operators who are both remembered give false.
    return book.scalar(QStringLiteral("SELECT count(*) FROM SYSUSER WHERE Name = ? AND RememberPassword = 1"),
                       {name})
               .toInt() == 1;
}

std::optional<MatchedOperator> MatchOperator(Connection &book, const QString &name, const QString &password,
                                             bool useRemembered)
{
    QSqlQuery q = book.exec(
        QStringLiteral("SELECT ID, Grade, Pword, RememberPassword FROM SYSUSER WHERE Name = ? ORDER BY ID"),
        {name.trimmed()});
    // Rows are tried in ID order and the first match wins. With useRemembered the password is
    // ignored and only the flag counts.
    while (q.next()) {
        const bool matches =
            useRemembered ? q.value(3).toInt() == 1 : VerifyPassword(q.value(2).toString(), password);
        if (matches)
            return MatchedOperator{q.value(0).toInt(), q.value(1).toInt()};
    }
    return std::nullopt;
}

void RecordLogin(Connection &book, int operatorId, bool remember, const QString &operatorName)
{
    Transaction t(book);
    // A Freq of NULL or 0 becomes 1, and any other value goes up by one. The remember flag is
    // overwritten on every login. The log entry shares the transaction, so both are written or
    // neither is.
    book.exec(QStringLiteral(
                  "UPDATE SYSUSER SET Freq = CASE WHEN Freq IS NULL OR Freq = 0 THEN 1 ELSE Freq + 1 END, "
                  "RememberPassword = ? WHERE ID = ?"),
              {remember ? 1 : 0, operatorId});
    WriteLog(book, operatorName, QStringLiteral("登录系统"));
    t.commit();
}

std::optional<QString> FindBookByPath(Connection &login, const QString &storedPath)
{
    QSqlQuery q = login.exec(QStringLiteral("SELECT Name FROM DATAPATH WHERE Path = ?"), {storedPath});
    if (q.next())
        return q.value(0).toString();
    return std::nullopt;
}

void AddBookEntry(Connection &login, const QString &name, const QString &storedPath)
{
    // CreateDate is today's date as yyyy-MM-dd. No transaction is opened here, so the caller's
    // transaction, if any, governs.
    login.exec(QStringLiteral("INSERT INTO DATAPATH(Name,Path,CreateDate) VALUES(?,?,?)"),
               {name, storedPath, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))});
}

bool BookNameTaken(Connection &login, const QString &name)
{
    // Both sides are trimmed, so " Shop " clashes with "Shop".
    return login.exec(QStringLiteral("SELECT 1 FROM DATAPATH WHERE TRIM(Name) = ?"), {name.trimmed()}).next();
}

QString BookNameTakenText(const QString &name)
{
    return QStringLiteral("账套名称“%1”已经在账套列表中，请换一个名称。").arg(name.trimmed());
}

QString NextBookFile(const QString &dataDir, int nextNumber)
{
    // Negative numbers start at 0. The counter climbs past taken names: with Vexadb3.vds present,
    // nextNumber 3 gives Vexadb4.vds.
    int n = qMax(0, nextNumber);
    QString candidate;
    do {
        candidate = dataDir + QStringLiteral("Vexadb%1.vds").arg(n++);
    } while (QFileInfo::exists(candidate));
    return candidate;
}

void RefuseTakenBookName(Connection &login, const QString &name)
{
    bool taken = false;
    try {
        taken = BookNameTaken(login, name);
    } catch (const DbError &) {
        // A failed lookup is reported as NewBookError, so callers catch only one exception type.
        throw NewBookError(QStringLiteral("不能对数据库进行有效操作。"));
    }
    if (taken)
        throw NewBookError(BookNameTakenText(name));
}

void MakeServerBook(const ServerAddress &address, const QString &password)
{
    try {
        createServerBook(address, password);
    } catch (const DbError &e) {
        // An explained server error keeps its own message. Any other error is wrapped with its
        // display text.
        throw NewBookError(
            e.isExplained()
                ? e.message()
                : QStringLiteral("不能在数据库服务器上建立账套。\r\n\r\n%1").arg(e.displayText()));
    }
}

QString CreateAccountBook(Session &session, int nextNumber, const QString &bookName, const QString &creator,
                          const QString &password)
{
    // The steps run in this order: template check, name check, copy, permissions, open, then
    // administrator and list entry. The name is refused before any file is made.
    if (!QFileInfo::exists(session.templateBookPath()))
        throw NewBookError(QStringLiteral("当前系统目录下没有原始数据库文件，不能生成新的数据库，\r\n\r\n"
                                          "   请到网站中重新下载程序文件。或者重新安装程序。"));
    RefuseTakenBookName(session.login(), bookName);
    QDir().mkpath(session.dataDir());
    const QString file = NextBookFile(session.dataDir(), nextNumber);
    // QFile::copy never overwrites an existing file.
    if (!QFile::copy(session.templateBookPath(), file))
        throw NewBookError(QStringLiteral("不能产生新的数据库，请检查你的目录是否可以进行写操作。"));
    // The owner may read and write, while group and others may only read.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    Connection &book = session.book();
    if (OpenAccountBook(book, file) != BookOpenResult::Opened) {
        QFile::remove(file);
        throw NewBookError(QStringLiteral("数据库初始化错误"));
    }
    try {
        AddAdministrator(book, creator, password);
        AddBookEntry(session.login(), bookName, QFileInfo(file).fileName());
    } catch (const DbError &) {
        // The operator row dies with the file; the list entry was the last statement.
        book.close();
        // The -wal and -shm side files are removed as well, so no trace of the book remains.
        QFile::remove(file);
        QFile::remove(file + QStringLiteral("-wal"));
        QFile::remove(file + QStringLiteral("-shm"));
        throw NewBookError(QStringLiteral("不能对数据库进行有效操作。"));
    }
    return file;
}

QString CreateServerAccountBook(Session &session, const ServerAddress &address, const QString &serverPassword,
                                const QString &bookName, const QString &creator, const QString &password)
{
    // The name is checked before anything is created on the server. A failure to open or fill the
    // new book drops it again.
    RefuseTakenBookName(session.login(), bookName);
    MakeServerBook(address, serverPassword);
    const QString path = address.toText();
    Connection &book = session.book();
    if (OpenAccountBook(book, path, serverPassword) != BookOpenResult::Opened) {
        dropServerBook(address, serverPassword);
        throw NewBookError(QStringLiteral("数据库初始化错误"));
    }
    try {
        AddAdministrator(book, creator, password);
        AddBookEntry(session.login(), bookName, path);
    } catch (const DbError &) {
        book.close();
        dropServerBook(address, serverPassword);
        throw NewBookError(QStringLiteral("不能对数据库进行有效操作。"));
    }
    // The server password is remembered under the book's path only after the book is listed.
    session.serverPasswords.insert(path, serverPassword);
    return path;
}

} // namespace quorlin
