/*
 * Gives a book connection its own temporary PRODVIEW and PRODTEMP tables, checks for them and
 * drops them again. OpenScratchTables creates both with the dialect's key, float and money types
 * and registers itself as the connection's reopen hook. CloseScratchTables clears that hook before
 * dropping, so a reopened connection does not get the tables back.
 */
#include "scratch_tables.h"

#include "connection.h"

namespace quorlin {

void OpenScratchTables(Connection &book)
{
    const Dialect &d = book.dialect();
    // Scratch rows never need to outlive the program: keep them off the disk.
    if (d.name == QLatin1String("sqlite"))
        book.execQuiet(QStringLiteral("PRAGMA temp_store = MEMORY"));
    // Money columns default to 0, so a line inserted without a price or total reads 0.
    const QString money = QStringLiteral("%1 DEFAULT 0").arg(d.moneyType);
    book.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PRODVIEW (ID %1, SID TEXT, NewProductID TEXT, "
                             "Amount %2, Price %3, TotalPrice %3, Operator TEXT)")
                  .arg(d.autoIncrementKey, d.floatType, money));
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TEMP_PRODVIEW_SID ON PRODVIEW (SID)"));
    // A server connection opened again after a loss has lost its temporary tables with it.
    book.setReopenHook([](Connection &c) { OpenScratchTables(c); });
    book.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PRODTEMP (ID %1, NewID TEXT, ProductID TEXT, "
                             "NewProductID TEXT, Spec TEXT, Color TEXT, Price %3, Amount %2, TotalPrice %3)")
                  .arg(d.autoIncrementKey, d.floatType, money));
}

bool HasScratchTables(Connection &book)
{
    const QStringList tables = book.temporaryTableNames();
    // Either table counts, so a connection holding only one still reports true, and
    // CloseScratchTables drops both.
    return tables.contains(QStringLiteral("PRODVIEW")) || tables.contains(QStringLiteral("PRODTEMP"));
}

bool CloseScratchTables(Connection &book)
{
    const bool had = HasScratchTables(book);
    book.setReopenHook(nullptr);
    const Dialect &d = book.dialect();
    book.exec(QStringLiteral("DROP TABLE IF EXISTS ") + d.temporary(QStringLiteral("PRODVIEW")));
    book.exec(QStringLiteral("DROP TABLE IF EXISTS ") + d.temporary(QStringLiteral("PRODTEMP")));
    return had;
}

} // namespace quorlin
