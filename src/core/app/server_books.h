#pragma once

#include "data/server_address.h"

#include <QString>

namespace quorlin {

class Progress;
class Session;

// Moves a shop's book from a file to a database server: makes a new book on the server (the database
// must not exist yet), copies every row of the book file into it (the file is only read) and lists the
// server book under `bookName`. The file must be a book at this program's schema version (an older book
// is upgraded by logging in to it once). Returns the server book's address text. On failure, or when the
// user cancels, nothing is left on the server or in the list: throws NewBookError with the message to
// show, or Cancelled.
QString CopyBookToServer(Session &session, const QString &fileBook, const ServerAddress &address,
                         const QString &serverPassword, const QString &bookName, Progress &progress);

} // namespace quorlin
