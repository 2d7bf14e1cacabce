/*
 * Finds or creates the NEWPRODUCT row of a (product, spec, colour) triple, maps a variant back to
 * its product, and sums DEPOTPROD amounts for one depot or for all depots. Spec and colour go
 * through orEmpty and are matched against COALESCE(column,''), so a stored NULL and an empty text
 * find the same row. GetVariantID runs its lookup before any insert.
 */
#include "variants.h"

#include "data/connection.h"

namespace quorlin {

namespace {
// A null text would be bound as NULL, which equals nothing.
QString orEmpty(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}
} // namespace

QString GetVariantID(Connection &book, const QString &productId, const QString &spec, const QString &color)
{
    // Books filled by older versions or imports may hold NULL for an empty spec or colour,
    // and may hold the same triple twice: the oldest row is the variant, so no further copy is made.
    QSqlQuery &q = book.execCached(
        QStringLiteral("SELECT ID FROM NEWPRODUCT WHERE ((ProductID = ?) AND (COALESCE(DSpec,'') = ?) "
                       "AND (COALESCE(DColor,'') = ?)) ORDER BY rowid LIMIT 1"),
        {productId, orEmpty(spec), orEmpty(color)});
    // The ID is copied out of the cached query before finish() resets that query, and the query is
    // finished before the INSERT runs on the same connection.
    QString id;
    if (q.next())
        id = q.value(0).toString();
    q.finish();
    if (!id.isEmpty())
        return id;
    // No row matched: a new variant is stored with the same emptied spec and colour the lookup
    // compared against.
    id = NewGuidText();
    book.execCached(QStringLiteral("INSERT INTO NEWPRODUCT (ID,ProductID,DSpec,DColor) VALUES (?,?,?,?)"),
                    {id, productId, orEmpty(spec), orEmpty(color)});
    return id;
}

QString GetVariantProductID(Connection &book, const QString &variantId)
{
    QSqlQuery q = book.exec(QStringLiteral("SELECT ProductID FROM NEWPRODUCT WHERE ID = ?"), {variantId});
    return q.next() ? q.value(0).toString() : QString();
}

double GetVariantStock(Connection &book, const QString &productId, const QString &spec, const QString &color,
                       int depotId)
{
    // For depot 0 the filter keeps only depots still listed in DEPOT, so stock rows of a removed
    // depot are left out of the total. Depot 3 binds four values; depot 0 binds three.
    const QString sql =
        QStringLiteral(
            "SELECT SUM(COALESCE(DP.Amount,0)) FROM NEWPRODUCT AS NP, DEPOTPROD AS DP "
            "WHERE ((DP.NewProductID = NP.ID) AND (NP.ProductID = ?) AND (COALESCE(NP.DSpec,'') = ?) "
            "AND (COALESCE(NP.DColor,'') = ?) AND %1)")
            .arg(depotId != 0 ? QStringLiteral("(DP.DepotID = ?)")
                              : QStringLiteral("(DP.DepotID IN (SELECT ID FROM DEPOT))"));
    QVariantList values{productId, orEmpty(spec), orEmpty(color)};
    if (depotId != 0)
        values << depotId;
    // SUM over no rows yields NULL, and a null value converts to 0.0.
    return book.scalar(sql, values).toDouble();
}

double GetVariantStockByID(Connection &book, const QString &variantId, int depotId)
{
    const QString sql =
        QStringLiteral("SELECT SUM(COALESCE(Amount,0)) FROM DEPOTPROD WHERE ((NewProductID = ?) AND %1)")
            .arg(depotId != 0 ? QStringLiteral("(DepotID = ?)")
                              : QStringLiteral("(DepotID IN (SELECT ID FROM DEPOT))"));
    QVariantList values{variantId};
    if (depotId != 0)
        values << depotId;
    return book.scalar(sql, values).toDouble();
}

// With the default "\\", "a\\b\\" gives "a", "b" and ""; "" gives no items; an empty separator
// gives the whole text as one item.
QStringList SplitToItems(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

} // namespace quorlin
