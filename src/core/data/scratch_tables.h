#pragma once

namespace quorlin {

class Connection;

// The scratch tables of bill entry (PRODVIEW: the working lines of the open bill; PRODTEMP: what a picker
// picked) belong to one running program. Several desks may work on one book, and each empties its scratch
// rows when a bill window or picker opens, so each connection gets tables of its own: temporary tables of
// the same names and columns, which hide the book's tables from this connection and vanish with it.
// Call after the book is upgraded (the upgrade reworks the book's own tables by name); idempotent.
// Throws DbError.
void OpenScratchTables(Connection &book);
// Whether this connection has its scratch tables.
bool HasScratchTables(Connection &book);
// Drops this connection's scratch tables (and their rows); true when there were any.
bool CloseScratchTables(Connection &book);

} // namespace quorlin
