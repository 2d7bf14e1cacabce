/*
 * Notes where the book connection is open (file, server address and password, scratch tables) so
 * that restore() can reopen that same book later. SameFile decides what counts as the same book
 * for both isOn and restore: server books match by exact address text, files by canonical path
 * when both exist, otherwise by absolute path.
 */
#include "open_book_state.h"

#include "data/connection.h"
#include "data/scratch_tables.h"

#include <QFileInfo>

namespace quorlin {

bool SameFile(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    // A server book is named by its address.
    if (IsServerBookPath(a) || IsServerBookPath(b))
        return a == b;
    const QFileInfo fa(a);
    const QFileInfo fb(b);
    // canonicalFilePath resolves links but is empty for a file that does not exist, so it is
    // compared only when both exist; otherwise any two missing files would match.
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return fa.absoluteFilePath() == fb.absoluteFilePath();
}

OpenBookState::OpenBookState(Connection &book) : m_book(book)
{
    // A closed connection leaves m_file empty, which makes restore() return false without opening
    // anything.
    if (!book.isOpen())
        return;
    m_file = book.fileName();
    m_server = book.server();
    m_serverPassword = book.serverPassword();
    m_scratch = HasScratchTables(book);
}

bool OpenBookState::isOn(const QString &file) const
{
    return SameFile(m_file, file);
}

bool OpenBookState::restore()
{
    // Reopening is skipped while the connection is still on the noted book, so its scratch tables
    // are not opened a second time.
    if (m_file.isEmpty() || (m_book.isOpen() && SameFile(m_book.fileName(), m_file)))
        return false;
    if (m_server)
        m_book.openServer(*m_server, m_serverPassword);
    else
        m_book.open(m_file);
    if (m_scratch)
        OpenScratchTables(m_book);
    return true;
}

} // namespace quorlin
