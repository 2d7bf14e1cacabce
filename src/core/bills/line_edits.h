#pragma once

#include "bills/line_editor_modes.h"
#include "data/money.h"

#include <QString>
#include <optional>

namespace quorlin {

class Connection;
class Session;

// What the line editors read and change of a line. Every operation throws DbError.

// The tables a line editor opens a row of.
enum class LineTable {
    Picked,        // PRODTEMP
    Working,       // PRODVIEW
    StockLine,     // STOCKPROD
    StockBackLine, // STOCKPRODBACK
    SaleLine,      // SALEPROD
    SaleBackLine,  // SALEPRODBACK
    TransferLine,  // SWITCHPROD
    CountLine,     // DEPOTCHECK
};

// The table a mode opens a row of; nothing for the modes that start from a product or a variant.
std::optional<LineTable> LineTableOf(StockProdMode mode);
std::optional<LineTable> LineTableOf(SaleProdMode mode);

// A line as an editor shows it.
struct EditedLine
{
    int id = 0;
    QString productId; // the picked row's product, or the product of the line's variant
    QString variantId; // empty for a row the purchase picker picked
    QString spec;      // the picked row's Spec, or the variant's DSpec
    QString color;     // the picked row's Color, or the variant's DColor
    Money price;       // 0 for a count line
    double amount = 0; // CheckAmount of a count line
};

// A row of a table by its ID; nothing when there is no such row. A line whose variant is gone keeps
// its figures and has no product.
std::optional<EditedLine> ReadEditedLine(Connection &book, LineTable table, int id);

// A variant with its product, as the outgoing editor shows it.
struct LineVariant
{
    QString id;
    QString productId;
    QString spec;  // DSpec
    QString color; // DColor
};
// The variant of an ID; nothing unless exactly one row has it.
std::optional<LineVariant> ReadLineVariant(Connection &book, const QString &variantId);

// A line editor changing a working line: amount, price and TotalPrice = amount × price
// (EditedLineTotal). False when the line no longer exists.
bool UpdateWorkingLine(Session &session, int id, double amount, Money price);
// A line editor changing the amount of a transfer line. False when the line no longer exists.
bool UpdateTransferLineAmount(Session &session, int id, double amount);

} // namespace quorlin
