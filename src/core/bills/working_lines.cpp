/*
 * Copies bill lines between the picker table PRODTEMP, the working table PRODVIEW and a bill's
 * stored line table, and works out line totals. Each copy reads all its source rows first,
 * finishes that query and then writes inside one Transaction. Values pass through writtenMoney and
 * writtenQuantity when copied from PRODTEMP, added by AddWorkingLines or saved, while
 * LoadWorkingLines copies stored values unchanged. The four total helpers each round in their own
 * way and are not interchangeable.
 */
#include "working_lines.h"

#include "basic/variants.h"
#include "data/connection.h"
#include "data/refusal.h"
#include "data/session.h"
#include "data/statement_batch.h"
#include "data/transaction.h"

namespace quorlin {

namespace {

Money moneyOf(const QVariant &value)
{
    return Money::fromDouble(value.toDouble());
}

} // namespace

QList<BillLine> ReadBillLines(Connection &book, const QString &lineTable, const QString &keyColumn,
                              const QString &billNumber)
{
    // Amount is COALESCEd in SQL; NULL Price and TotalPrice become 0 through moneyOf.
    QSqlQuery q = book.exec(QStringLiteral("SELECT NewProductID,COALESCE(Amount,0),Price,TotalPrice,Operator "
                                           "FROM %1 WHERE (%2 = ?) ORDER BY ID")
                                .arg(checkedName(lineTable), checkedName(keyColumn)),
                            {billNumber});
    QList<BillLine> lines;
    while (q.next()) {
        lines.append({q.value(0).toString(), q.value(1).toDouble(), moneyOf(q.value(2)), moneyOf(q.value(3)),
                      q.value(4).toString()});
    }
    return lines;
}

QList<BillLine> ReadWorkingLines(Connection &book, const QString &billNumber)
{
    return ReadBillLines(book, QStringLiteral("PRODVIEW"), QStringLiteral("SID"), billNumber);
}

// Reads PRODTEMP with no filter, resolves each row's variant with GetVariantID from product, spec
// and colour, and inserts one PRODVIEW line under billNumber; price and total come from the picked
// row, only rounded to the book's decimals.
int CopyPickedProducts(Session &session, const QString &billNumber)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    const int pnum = session.settings.pnum;
    Transaction transaction(book);
    struct Picked
    {
        QString productId, spec, color;
        QVariant price, amount, total;
    };
    // The rows are collected and the query finished before GetVariantID and the inserts run on the
    // same connection.
    QList<Picked> picked;
    QSqlQuery q = book.exec(QStringLiteral(
        "SELECT ProductID,Spec,Color,Price,COALESCE(Amount,0),TotalPrice FROM PRODTEMP ORDER BY ID"));
    while (q.next()) {
        picked.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3),
                       q.value(4), q.value(5)});
    }
    q.finish();
    for (const Picked &row : picked) {
        const QString variantId = GetVariantID(book, row.productId, row.spec, row.color);
        book.execCached(
            QStringLiteral(
                "INSERT INTO PRODVIEW(SID,NewProductID,Price,Amount,TotalPrice) VALUES(?,?,?,?,?)"),
            {billNumber, variantId, writtenMoney(moneyOf(row.price), hnum),
             writtenQuantity(row.amount.toDouble(), pnum), writtenMoney(moneyOf(row.total), hnum)});
    }
    transaction.commit();
    // The count of picked rows, one inserted line for each.
    return int(picked.size());
}

// PRODTEMP already names the variant, so rows go straight into the target; withTotals decides
// whether TotalPrice is among both the columns and the bound values, five values with totals and
// four without, and the two must agree.
int CopyPickedVariants(Session &session, const QString &targetTable, const QString &keyColumn,
                       const QString &billNumber, bool withTotals)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    const int pnum = session.settings.pnum;
    const QString insert =
        withTotals
            ? QStringLiteral("INSERT INTO %1 (%2,NewProductID,Price,Amount,TotalPrice) VALUES(?,?,?,?,?)")
                  .arg(checkedName(targetTable), checkedName(keyColumn))
            : QStringLiteral("INSERT INTO %1 (%2,NewProductID,Price,Amount) VALUES(?,?,?,?)")
                  .arg(checkedName(targetTable), checkedName(keyColumn));
    Transaction transaction(book);
    QList<QVariantList> rows;
    QSqlQuery q = book.exec(
        QStringLiteral("SELECT NewProductID,Price,COALESCE(Amount,0),TotalPrice FROM PRODTEMP ORDER BY ID"));
    while (q.next()) {
        QVariantList values{billNumber, q.value(0).toString(), writtenMoney(moneyOf(q.value(1)), hnum),
                            writtenQuantity(q.value(2).toDouble(), pnum)};
        if (withTotals)
            values << writtenMoney(moneyOf(q.value(3)), hnum);
        rows.append(values);
    }
    q.finish();
    // ExecEach runs the one insert once per collected row.
    ExecEach(book, insert, rows);
    transaction.commit();
    return int(rows.size());
}

// The SID read back is the bill number itself and lands in keyColumn; Amount is rounded with pnum,
// Price and TotalPrice with hnum, and Operator is copied as is, NULL included.
int SaveWorkingLines(Session &session, const QString &lineTable, const QString &keyColumn,
                     const QString &billNumber)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    const int pnum = session.settings.pnum;
    const QString insert =
        QStringLiteral("INSERT INTO %1(%2,NewProductID,Amount,Price,TotalPrice,Operator) VALUES(?,?,?,?,?,?)")
            .arg(checkedName(lineTable), checkedName(keyColumn));
    Transaction transaction(book);
    QList<QVariantList> rows;
    QSqlQuery &q = book.execCached(
        QStringLiteral("SELECT SID,NewProductID,COALESCE(Amount,0),Price,TotalPrice,Operator FROM PRODVIEW "
                       "WHERE SID = ? ORDER BY ID"),
        {billNumber});
    while (q.next()) {
        // Values follow the INSERT's column order: key, variant, Amount, Price, TotalPrice,
        // Operator.
        rows.append({q.value(0), q.value(1), writtenQuantity(q.value(2).toDouble(), pnum),
                     writtenMoney(moneyOf(q.value(3)), hnum), writtenMoney(moneyOf(q.value(4)), hnum),
                     q.value(5)});
    }
    q.finish();
    ExecEach(book, insert, rows);
    transaction.commit();
    return int(rows.size());
}

// Stored values are copied exactly, without rounding or COALESCE. With billNumber B1 and asNumber
// B2, B1's stored lines become PRODVIEW lines under SID B2; with asNumber empty they stay under
// B1.
int LoadWorkingLines(Session &session, const QString &lineTable, const QString &keyColumn,
                     const QString &billNumber, const QString &asNumber)
{
    Connection &book = session.book();
    const QString target = asNumber.isEmpty() ? billNumber : asNumber;
    Transaction transaction(book);
    QList<QVariantList> rows;
    QSqlQuery &q =
        book.execCached(QStringLiteral("SELECT NewProductID,Amount,Price,TotalPrice,Operator FROM %1 "
                                       "WHERE %2 = ? ORDER BY ID")
                            .arg(checkedName(lineTable), checkedName(keyColumn)),
                        {billNumber});
    while (q.next())
        rows.append({target, q.value(0), q.value(1), q.value(2), q.value(3), q.value(4)});
    q.finish();
    for (const QVariantList &values : rows) {
        book.execCached(
            QStringLiteral("INSERT INTO PRODVIEW(SID,NewProductID,Amount,Price,TotalPrice,Operator) "
                           "VALUES(?,?,?,?,?,?)"),
            values);
    }
    transaction.commit();
    return int(rows.size());
}

// One UPDATE with no transaction; lines already filed under newNumber stay and are joined by the
// moved ones.
void RekeyWorkingLines(Connection &book, const QString &oldNumber, const QString &newNumber)
{
    book.exec(QStringLiteral("UPDATE PRODVIEW SET SID = ? WHERE SID = ?"), {newNumber, oldNumber});
}

// Totals are written as given, only rounded to the book's decimals; an empty operatorName is
// stored as NULL.
void AddWorkingLines(Session &session, const QString &billNumber, const QList<BillLine> &lines)
{
    Connection &book = session.book();
    const int hnum = session.settings.hnum;
    const int pnum = session.settings.pnum;
    QList<QVariantList> rows;
    for (const BillLine &line : lines) {
        rows.append({billNumber, line.variantId, writtenQuantity(line.amount, pnum),
                     writtenMoney(line.price, hnum), writtenMoney(line.totalPrice, hnum),
                     line.operatorName.isEmpty() ? QVariant() : QVariant(line.operatorName)});
    }
    // The values are built before the transaction opens, so only the inserts run inside it.
    Transaction transaction(book);
    ExecEach(book,
             QStringLiteral("INSERT INTO PRODVIEW(SID,NewProductID,Amount,Price,TotalPrice,Operator) "
                            "VALUES(?,?,?,?,?,?)"),
             rows);
    transaction.commit();
}

// Deletes the working lines of every bill, not only those under one SID.
void ClearWorkingLines(Connection &book)
{
    book.exec(QStringLiteral("DELETE FROM PRODVIEW"));
}

int CountWorkingLines(Connection &book, const QString &billNumber)
{
    return book.scalar(QStringLiteral("SELECT count(*) AS xcount FROM PRODVIEW WHERE SID = ?"), {billNumber})
        .toInt();
}

// Summed in Money rather than with SQL SUM; a NULL total adds 0 and a bill with no lines gives a
// default Money.
Money SumWorkingLines(Connection &book, const QString &billNumber)
{
    // Sum the stored figures exactly: each one is a four-decimal amount.
    QSqlQuery q = book.exec(QStringLiteral("SELECT TotalPrice FROM PRODVIEW WHERE (SID = ?)"), {billNumber});
    Money sum;
    while (q.next())
        sum += moneyOf(q.value(0));
    return sum;
}

// Inner joins leave out lines whose variant or product row is missing; the bill number is bound to
// the single placeholder, and the order clause is kept in list.order, apart from the SQL.
ListQuery WorkingLinesQuery(const QString &billNumber)
{
    ListQuery list;
    list.sql = QStringLiteral(
        "SELECT SP.ID,SP.SID,SP.NewProductID,SP.Amount,SP.Price,SP.TotalPrice,SP.Operator,NP.DColor,"
        "NP.DSpec,P.Name,P.Unit,P.NewID,P.Image,P.Trademark,P.Factory,P.Remark FROM PRODVIEW AS SP "
        "JOIN NEWPRODUCT AS NP ON SP.NewProductID = NP.ID JOIN PRODUCT AS P ON NP.ProductID = P.ID "
        "WHERE (SP.SID = ?)");
    list.values = {billNumber};
    list.order = QStringLiteral(" ORDER BY SP.ID");
    return list;
}

// The 16 names match the columns WorkingLinesQuery selects, in the same order; a column added
// there needs its name here at the same position.
QStringList WorkingLinesFields()
{
    return {QStringLiteral("ID"),       QStringLiteral("SID"),       QStringLiteral("NewProductID"),
            QStringLiteral("Amount"),   QStringLiteral("Price"),     QStringLiteral("TotalPrice"),
            QStringLiteral("Operator"), QStringLiteral("DColor"),    QStringLiteral("DSpec"),
            QStringLiteral("Name"),     QStringLiteral("Unit"),      QStringLiteral("NewID"),
            QStringLiteral("Image"),    QStringLiteral("Trademark"), QStringLiteral("Factory"),
            QStringLiteral("Remark")};
}

// Each ID is deleted in its own statement and adds its affected row count, so an ID that is stale
// or repeated adds 0.
int DeleteWorkingLines(Connection &book, const QList<int> &lineIds)
{
    Transaction transaction(book);
    int deleted = 0;
    for (int id : lineIds) {
        deleted +=
            book.execCached(QStringLiteral("DELETE FROM PRODVIEW WHERE ID = ?"), {id}).numRowsAffected();
    }
    transaction.commit();
    return deleted;
}

// Price and amount are stored as the QVariants given, NULLs included, while the total counts a
// NULL as 0; an update that touches no row raises Refusal with reason Missing.
Money WriteWorkingLineEdit(Connection &book, int lineId, const QVariant &price, const QVariant &amount)
{
    const Money total = RecalcLineTotal(price, amount);
    // The total keeps its four decimals: the amount due is their exact sum.
    QSqlQuery q =
        book.exec(QStringLiteral("UPDATE PRODVIEW SET Price = ?, Amount = ?, TotalPrice = ? WHERE ID = ?"),
                  {price, amount, total.toDouble(), lineId});
    if (q.numRowsAffected() == 0)
        throw Refusal(RefusalReason::Missing, QStringLiteral("这条商品已不存在，修改没有保存。"));
    return total;
}

Money RecalcLineTotal(const QVariant &price, const QVariant &amount)
{
    // The price goes through float before it is multiplied, so the product carries
    // single-precision error that round4 then fixes to four decimals; a NULL price or amount makes
    // the total 0.
    const float narrowedPrice = price.isNull() ? 0.0f : static_cast<float>(price.toDouble());
    const Money roundedAmount = amount.isNull() ? Money() : Money::fromDouble(amount.toDouble());
    return round4(static_cast<long double>(narrowedPrice) * roundedAmount.toLongDouble());
}

// The price is rounded first: amount 3 at 1.23456 uses 1.2346, and 3 × 1.2346 gives 3.7038 after
// the outer round4.
Money NewLineTotal(double amount, long double price)
{
    return round4(static_cast<long double>(amount) * round4(price).toLongDouble());
}

// No round4 here: the double product goes straight to Money::fromDouble.
Money EditedLineTotal(double amount, Money price)
{
    return Money::fromDouble(amount * price.toDouble());
}

// Sale 10 and cost 12 give 12; on a tie the sale price is returned.
Money OutgoingLinePrice(Money salePrice, Money stockCost)
{
    return stockCost > salePrice ? stockCost : salePrice;
}

} // namespace quorlin
