#include "scratch_tables.h"

#include "connection.h"

namespace quorlin {

void OpenScratchTables(Connection &book)
{
    const Dialect &d = book.dialect();
    // Scratch rows never need to outlive the program: keep them off the disk.
    if (d.name == QLatin1String("sqlite"))
        book.execQuiet(QStringLiteral("PRAGMA temp_store = MEMORY"));
    const QString money = QStringLiteral("%1 DEFAULT 0").arg(d.floatType);
    book.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PRODVIEW (ID %1, SID TEXT, NewProductID TEXT, "
                             "Amount %2, Price %3, TotalPrice %3, Operator TEXT)")
                  .arg(d.autoIncrementKey, d.floatType, money));
    book.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IX_TEMP_PRODVIEW_SID ON PRODVIEW (SID)"));
    book.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS PRODTEMP (ID %1, NewID TEXT, ProductID TEXT, "
                             "NewProductID TEXT, Spec TEXT, Color TEXT, Price %3, Amount %2, TotalPrice %3)")
                  .arg(d.autoIncrementKey, d.floatType, money));
}

bool HasScratchTables(Connection &book)
{
    return !book.isEmpty(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND "
                                        "name IN ('PRODVIEW', 'PRODTEMP')"));
}

bool CloseScratchTables(Connection &book)
{
    const bool had = HasScratchTables(book);
    book.exec(QStringLiteral("DROP TABLE IF EXISTS temp.PRODVIEW"));
    book.exec(QStringLiteral("DROP TABLE IF EXISTS temp.PRODTEMP"));
    return had;
}

} // namespace quorlin
