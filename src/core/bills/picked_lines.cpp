/*
 * Manages PRODTEMP, the rows a picker gathers before they become a bill's lines. It lists them
 * joined to products, adds rows from an editor or from product or variant ids, and edits, deletes,
 * clears and counts them. Adding by ids reads each source row and inserts it at amount 1 with the
 * source price, all inside one transaction. Prices and amounts are written through writtenMoney
 * and writtenQuantity with the session's hnum and pnum settings, and spec and colour never go in
 * as NULL.
 */
#include "picked_lines.h"

#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/session.h"
#include "data/transaction.h"
#include "gridviews/grid_queries.h"

namespace quorlin {

namespace {

// Money from a column read as a double; a NULL or non-numeric value gives 0.
Money moneyOf(const QVariant &value)
{
    return Money::fromDouble(value.toDouble());
}

// A text column written as the editors hold it: a NULL never stands for an empty spec or colour.
QString textOf(const QVariant &value)
{
    return value.isNull() ? QStringLiteral("") : value.toString();
}

} // namespace

// The inner join on PRODUCT hides a picked row whose product is gone. The ordering comes from the
// grid settings kept under PickedLinesGridKey.
ListQuery PickedLinesQuery(Connection &book)
{
    ListQuery list;
    list.sql = QStringLiteral("SELECT PRODTEMP.*, PRODUCT.Name, PRODUCT.Unit FROM PRODTEMP, PRODUCT "
                              "WHERE PRODTEMP.ProductID = PRODUCT.ID");
    list.order = GetOrderBySQL(book, QString::fromLatin1(PickedLinesGridKey));
    return list;
}

// The price is rounded with round4 before writing, but NewLineTotal computes the total from the
// unrounded price. An empty variant id is stored as NULL. Returns the key the insert produced.
int AddPickedLine(Session &session, const NewPickedLine &line)
{
    const int hnum = session.settings.hnum;
    const Money price = round4(line.price);
    const Money total = NewLineTotal(line.amount, line.price);
    return session.book()
        .insertReturningKey(
            QStringLiteral("INSERT INTO PRODTEMP(NewID,ProductID,NewProductID,Price,Amount,TotalPrice,Spec,"
                           "Color) VALUES(?,?,?,?,?,?,?,?)"),
            {line.productNumber.trimmed(), line.productId,
             line.variantId.isEmpty() ? QVariant() : QVariant(line.variantId), writtenMoney(price, hnum),
             writtenQuantity(line.amount, session.settings.pnum), writtenMoney(total, hnum),
             textOf(line.spec), textOf(line.color)})
        .toInt();
}

// Unlike AddPickedLine, the variant id is written as given, with no NULL substitution, and no
// TotalPrice is stored.
int AddPickedTransferLine(Session &session, const NewPickedLine &line)
{
    return session.book()
        .insertReturningKey(
            QStringLiteral("INSERT INTO PRODTEMP(NewID,ProductID,NewProductID,Amount,Spec,Color,Price) "
                           "VALUES(?,?,?,?,?,?,?)"),
            {line.productNumber.trimmed(), line.productId, line.variantId,
             writtenQuantity(line.amount, session.settings.pnum), textOf(line.spec), textOf(line.color),
             writtenMoney(round4(line.price), session.settings.hnum)})
        .toInt();
}

int AddPickedProducts(Session &session, const QStringList &productIds)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    Transaction transaction(book);
    int added = 0;
    for (const QString &id : productIds) {
        // execCached reuses the prepared statement on every pass. finish() below ends the SELECT
        // before the cached INSERT runs on the same connection.
        QSqlQuery &product = book.execCached(
            QStringLiteral("SELECT ID,Price,Spec,Color,NewID FROM PRODUCT WHERE ID = ?"), {id});
        // An id with no product is skipped and not counted, so the return can be smaller than the
        // list. A repeated id adds one row each time.
        if (!product.next())
            continue;
        const QVariant price = writtenMoney(moneyOf(product.value(1)), hnum);
        // Price and TotalPrice get the same value because the amount is 1. The product's NewID is
        // copied into the row.
        const QVariantList values{product.value(0),
                                  price,
                                  writtenQuantity(1, session.settings.pnum),
                                  price,
                                  textOf(product.value(2)),
                                  textOf(product.value(3)),
                                  product.value(4)};
        product.finish();
        book.execCached(
            QStringLiteral("INSERT INTO PRODTEMP(ProductID,Price,Amount,TotalPrice,Spec,Color,NewID) "
                           "VALUES(?,?,?,?,?,?,?)"),
            values);
        ++added;
    }
    transaction.commit();
    return added;
}

int AddPickedVariants(Session &session, const QStringList &variantIds)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    Transaction transaction(book);
    int added = 0;
    for (const QString &id : variantIds) {
        // Joins the variant to its product: price and NewID come from the product, while spec and
        // colour come from the variant's DSpec and DColor.
        QSqlQuery &found =
            book.execCached(QStringLiteral("SELECT NP.ID,P.ID,P.Price,NP.DSpec,NP.DColor,P.NewID "
                                           "FROM NEWPRODUCT AS NP, PRODUCT AS P "
                                           "WHERE NP.ID = ? AND NP.ProductID = P.ID"),
                            {id});
        // A variant id with no match, or one whose product is gone, is skipped and not counted.
        if (!found.next())
            continue;
        const QVariant price = writtenMoney(moneyOf(found.value(2)), hnum);
        const QVariantList values{found.value(1),
                                  found.value(0),
                                  price,
                                  writtenQuantity(1, session.settings.pnum),
                                  price,
                                  textOf(found.value(3)),
                                  textOf(found.value(4)),
                                  found.value(5)};
        found.finish();
        book.execCached(QStringLiteral("INSERT INTO PRODTEMP(ProductID,NewProductID,Price,Amount,TotalPrice,"
                                       "Spec,Color,NewID) VALUES(?,?,?,?,?,?,?,?)"),
                        values);
        ++added;
    }
    transaction.commit();
    return added;
}

// Uses the same rounding and total as UpdateWorkingLine, and also writes spec and colour. Returns
// false when no row has the id.
bool UpdatePickedLine(Session &session, int id, double amount, Money price, const QString &spec,
                      const QString &color)
{
    const int hnum = session.settings.hnum;
    return session.book()
               .exec(QStringLiteral("UPDATE PRODTEMP SET Amount = ?, Price = ?, TotalPrice = ?, Spec = ?, "
                                    "Color = ? WHERE ID = ?"),
                     {writtenQuantity(amount, session.settings.pnum), writtenMoney(price, hnum),
                      writtenMoney(EditedLineTotal(amount, price), hnum), textOf(spec), textOf(color), id})
               .numRowsAffected() > 0;
}

// All deletes run in one transaction, so a failing statement removes none of them. Ids with no row
// are passed over without error.
void DeletePickedLines(Connection &book, const QList<int> &ids)
{
    Transaction transaction(book);
    for (int id : ids)
        book.execCached(QStringLiteral("DELETE FROM PRODTEMP WHERE ID = ?"), {id});
    transaction.commit();
}

void ClearPickedLines(Connection &book)
{
    // Deletes every row of PRODTEMP with no condition.
    book.exec(QStringLiteral("DELETE FROM PRODTEMP"));
}

int CountPickedLines(Connection &book)
{
    // The count(*) scalar converted to int; 0 for an empty table.
    return book.scalar(QStringLiteral("SELECT count(*) FROM PRODTEMP")).toInt();
}

} // namespace quorlin
