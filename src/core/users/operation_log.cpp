/*
 * Deletes operation log rows from XLOG, either a list of IDs in one transaction or all rows at
 * once, reporting failure only as false.
 */
#include "operation_log.h"

#include "data/connection.h"
#include "data/transaction.h"

namespace quorlin {

void DeleteLogEntries(Connection &book, const QVariantList &ids)
{
    Transaction t(book);
    for (const QVariant &id : ids)
        book.execCached(QStringLiteral("DELETE FROM XLOG WHERE ID = ?"), {id});
    t.commit();
}

bool DeleteAllLogEntries(Connection &book) noexcept
{
    return book.execQuiet(QStringLiteral("DELETE FROM XLOG"));
}

} // namespace quorlin
