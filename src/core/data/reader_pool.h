#pragma once

#include <memory>

namespace quorlin {

class Connection;

// Connections that only read, for the lists of a book. A reader of a book file opens in no time; a
// reader of a server book starts a process on the server, which costs more than a list's first screen,
// so a few idle ones are kept for the next list.
//
// A reader of the book `book` is on, or nothing when none can be opened (the caller then reads on the
// book's own connection). A kept one is checked first: it may have lost its server meanwhile.
std::unique_ptr<Connection> TakeReader(const Connection &book);
// Gives a reader back when its list is done with it (any snapshot of it ended).
void ReturnReader(std::unique_ptr<Connection> reader);

} // namespace quorlin
