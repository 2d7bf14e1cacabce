/*
 * Reads and writes the single line a line editor opens, across the picked, working, stored,
 * transfer and count tables. LineTableOf maps each editor mode to the table its row comes from.
 * ReadEditedLine reads that row in the shape the editor shows, and the update functions write the
 * edited figures back using the session's rounding settings. Picked rows hold their own product,
 * spec and colour; the other tables name a variant, and those fields come from NEWPRODUCT.
 */
#include "line_edits.h"

#include "bills/working_lines.h"
#include "data/connection.h"
#include "data/session.h"

namespace quorlin {

namespace {

// The lines that name their variant: the table, and the column of the line's price (none for a count
// line, whose amount is CheckAmount).
struct VariantLineTable
{
    // Table name pasted straight into the SQL; every value is a fixed literal from
    // variantLineTable.
    const char *table;
    // A column of the line alias L, or the literal 0, placed as the selected price expression.
    const char *price;
    const char *amount;
};

// Every variant table reads L.Price and L.Amount. CountLine, and any value the switch does not
// return for, gets DEPOTCHECK with price 0 and CheckAmount. Picked would also land there, but
// ReadEditedLine handles PRODTEMP before calling this.
VariantLineTable variantLineTable(LineTable table)
{
    switch (table) {
    case LineTable::Working:
        return {"PRODVIEW", "L.Price", "L.Amount"};
    case LineTable::StockLine:
        return {"STOCKPROD", "L.Price", "L.Amount"};
    case LineTable::StockBackLine:
        return {"STOCKPRODBACK", "L.Price", "L.Amount"};
    case LineTable::SaleLine:
        return {"SALEPROD", "L.Price", "L.Amount"};
    case LineTable::SaleBackLine:
        return {"SALEPRODBACK", "L.Price", "L.Amount"};
    case LineTable::TransferLine:
        return {"SWITCHPROD", "L.Price", "L.Amount"};
    case LineTable::CountLine:
    case LineTable::Picked:
        break;
    }
    return {"DEPOTCHECK", "0", "L.CheckAmount"};
}

Money moneyOf(const QVariant &value)
{
    return Money::fromDouble(value.toDouble());
}

} // namespace

// Modes that create a new row return nothing, since there is no row to read yet. ViewLocked reads
// the same working line as EditWorking.
std::optional<LineTable> LineTableOf(StockProdMode mode)
{
    switch (mode) {
    case StockProdMode::NewPicked:
        return std::nullopt;
    case StockProdMode::EditPicked:
        return LineTable::Picked;
    case StockProdMode::EditWorking:
    case StockProdMode::ViewLocked:
        return LineTable::Working;
    case StockProdMode::ViewStockLine:
        return LineTable::StockLine;
    case StockProdMode::ViewStockBackLine:
        return LineTable::StockBackLine;
    }
    // Reached only for a value outside the listed enumerators.
    return std::nullopt;
}

std::optional<LineTable> LineTableOf(SaleProdMode mode)
{
    switch (mode) {
    // Picker, stock-information and new-line modes start from a stock row or variant, not from a
    // line table row.
    case SaleProdMode::NewPicked:
    case SaleProdMode::StockInfo:
    case SaleProdMode::NewTransferPick:
    case SaleProdMode::NewCountLine:
        return std::nullopt;
    case SaleProdMode::EditPicked:
        return LineTable::Picked;
    case SaleProdMode::EditWorking:
    case SaleProdMode::ViewLocked:
        return LineTable::Working;
    case SaleProdMode::EditTransferLine:
        return LineTable::TransferLine;
    case SaleProdMode::EditCountLine:
        return LineTable::CountLine;
    case SaleProdMode::ViewSaleLine:
        return LineTable::SaleLine;
    case SaleProdMode::ViewSaleBackLine:
        return LineTable::SaleBackLine;
    }
    return std::nullopt;
}

std::optional<EditedLine> ReadEditedLine(Connection &book, LineTable table, int id)
{
    EditedLine line;
    line.id = id;
    // PRODTEMP holds its own product, spec and colour, so it is read without the NEWPRODUCT join.
    // A NULL amount reads as 0.
    if (table == LineTable::Picked) {
        QSqlQuery q =
            book.exec(QStringLiteral("SELECT ProductID,NewProductID,Spec,Color,Price,COALESCE(Amount,0) FROM "
                                     "PRODTEMP WHERE ID = ?"),
                      {id});
        if (!q.next())
            return std::nullopt;
        line.productId = q.value(0).toString();
        line.variantId = q.value(1).toString();
        line.spec = q.value(2).toString();
        line.color = q.value(3).toString();
        line.price = moneyOf(q.value(4));
        line.amount = q.value(5).toDouble();
        return line;
    }
    const VariantLineTable t = variantLineTable(table);
    // The LEFT JOIN keeps a line whose variant row is gone: its price and amount still load, while
    // product, spec and colour come back null and read as empty text.
    QSqlQuery q = book.exec(QStringLiteral("SELECT L.NewProductID,NP.ProductID,NP.DSpec,NP.DColor,%1,"
                                           "COALESCE(%2,0) FROM %3 AS L LEFT JOIN NEWPRODUCT AS NP "
                                           "ON NP.ID = L.NewProductID WHERE L.ID = ?")
                                .arg(QLatin1String(t.price), QLatin1String(t.amount), QLatin1String(t.table)),
                            {id});
    if (!q.next())
        return std::nullopt;
    line.variantId = q.value(0).toString();
    line.productId = q.value(1).toString();
    line.spec = q.value(2).toString();
    line.color = q.value(3).toString();
    line.price = moneyOf(q.value(4));
    line.amount = q.value(5).toDouble();
    return line;
}

std::optional<LineVariant> ReadLineVariant(Connection &book, const QString &variantId)
{
    QSqlQuery q = book.exec(QStringLiteral("SELECT ID,ProductID,DSpec,DColor FROM NEWPRODUCT WHERE (ID = ?)"),
                            {variantId});
    if (!q.next())
        return std::nullopt;
    LineVariant variant{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                        q.value(3).toString()};
    // A second row with the same ID yields nothing rather than picking one of the matches.
    if (q.next())
        return std::nullopt;
    return variant;
}

// The amount is written with the pnum setting, and the price and total with hnum. TotalPrice comes
// from EditedLineTotal on the unrounded amount and price.
bool UpdateWorkingLine(Session &session, int id, double amount, Money price)
{
    const int hnum = session.settings.hnum;
    return session.book()
               .exec(QStringLiteral("UPDATE PRODVIEW SET Amount = ?, Price = ?, TotalPrice = ? WHERE ID = ?"),
                     {writtenQuantity(amount, session.settings.pnum), writtenMoney(price, hnum),
                      writtenMoney(EditedLineTotal(amount, price), hnum), id})
               .numRowsAffected() > 0;
}

// Only the amount changes; the transfer line's price stays as stored.
bool UpdateTransferLineAmount(Session &session, int id, double amount)
{
    return session.book()
               .exec(QStringLiteral("UPDATE SWITCHPROD SET Amount = ? WHERE ID = ?"),
                     {writtenQuantity(amount, session.settings.pnum), id})
               .numRowsAffected() > 0;
}

} // namespace quorlin
