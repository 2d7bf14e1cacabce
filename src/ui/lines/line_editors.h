#pragma once

#include "bills/line_editor_modes.h"
#include "data/money.h"

#include <QString>
#include <optional>

class QWidget;

namespace quorlin {

class Interaction;
class Session;

// Runs the purchase line editor modally. `id` is what the mode addresses: the product ID (NewPicked),
// the row ID of PRODTEMP, PRODVIEW or the stored line table as text (the other modes). `depotId` is the
// depot whose stock the editor shows (0: all depots). Returns true when "确定" changed something.
bool RunStockProd(Session &session, Interaction &ui, QWidget *parent, StockProdMode mode, const QString &id,
                  int depotId);

// Runs the outgoing line editor modally. `id` is the variant ID (StockInfo, NewPicked, NewTransferPick,
// NewCountLine) or the row ID as text (the other modes). `stockCost` is the unit cost (AvgPrice) of the
// stock row the user chose, when the caller has one.
// Returns true when "确定" changed something.
bool RunSaleProd(Session &session, Interaction &ui, QWidget *parent, SaleProdMode mode, const QString &id,
                 int depotId, std::optional<Money> stockCost = std::nullopt);

} // namespace quorlin
