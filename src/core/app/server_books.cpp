/*
 * Copies a file book onto a new server database. The book name and the file are checked before
 * anything is made on the server. Rows are then copied over two connections with unique names, and
 * the book is listed. Any failure after the server database exists drops it again.
 */
#include "server_books.h"

#include "login_service.h"

#include "data/book_copy.h"
#include "data/connection.h"
#include "data/progress.h"
#include "data/schema.h"
#include "data/session.h"
#include "data/upgrade.h"

#include <QUuid>

namespace quorlin {

namespace {

// Why a file cannot be copied as it is; empty when it can.
QString refusalOf(const QString &fileBook)
{
    // InspectAccountBook already refuses missing, foreign and newer files; the version read below
    // adds the refusal of an older book, since the copy expects the current schema.
    const BookOpenResult verdict = InspectAccountBook(fileBook);
    if (verdict != BookOpenResult::Opened)
        return BookOpenMessage(verdict);
    // A fresh UUID in the connection name keeps it apart from every other connection.
    Connection reader(QStringLiteral("copy-check-") + QUuid::createUuid().toString());
    reader.openReadOnly(fileBook);
    const QVariant version = reader.scalar(QStringLiteral("SELECT VerNumber FROM DBVER"));
    if (VersionNumber(version.toString()) < VersionNumber(QString::fromLatin1(CurrentDbVersion)))
        return QStringLiteral("此账套由较早版本的程序建立，请先登录此账套一次，完成升级后再复制到服务器。");
    return {};
}

} // namespace

QString CopyBookToServer(Session &session, const QString &fileBook, const ServerAddress &address,
                         const QString &serverPassword, const QString &bookName, Progress &progress)
{
    RefuseTakenBookName(session.login(), bookName);
    try {
        // A DbError from reading the file becomes a NewBookError, so the caller gets one kind of
        // refusal.
        if (const QString refusal = refusalOf(fileBook); !refusal.isEmpty())
            throw NewBookError(refusal);
    } catch (const DbError &e) {
        throw NewBookError(e.displayText());
    }
    MakeServerBook(address, serverPassword);
    // The inner scope destroys both connections before the book is listed or the server book is
    // dropped.
    try {
        {
            Connection from(QStringLiteral("copy-from-") + QUuid::createUuid().toString());
            from.openReadOnly(fileBook);
            Connection to(QStringLiteral("copy-to-") + QUuid::createUuid().toString());
            to.openServer(address, serverPassword);
            CopyBookRows(from, to, progress);
        }
        AddBookEntry(session.login(), bookName, address.toText());
    } catch (const DbError &e) {
        dropServerBook(address, serverPassword);
        throw NewBookError(
            QStringLiteral("复制账套没有完成，服务器上没有留下任何数据。\r\n\r\n%1").arg(e.displayText()));
    } catch (...) {
        dropServerBook(address, serverPassword);
        throw;
    }
    // The password is kept only after success, keyed by the same address text that the list holds.
    session.serverPasswords.insert(address.toText(), serverPassword);
    return address.toText();
}

} // namespace quorlin
