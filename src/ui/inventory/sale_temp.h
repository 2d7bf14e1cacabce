#pragma once

#include "bills/line_editor_modes.h"

#include <QString>

class QWidget;

namespace quorlin {

class Interaction;
class Session;

// "添加商品(&O)" of a sale bill, purchase return or customer return, and the transfer's pick: empties the
// picked rows, runs the outgoing picker modally on the stock of `depotId` (fixed) and, when it is
// confirmed, files what was picked under `targetNumber` (working lines of the bill, or SWITCHPROD lines of
// the transfer for OutgoingPickerMode::Transfer). True when lines were added.
bool RunSaleTemp(Session &session, Interaction &ui, QWidget *parent, OutgoingPickerMode mode, int depotId,
                 const QString &targetNumber);

} // namespace quorlin
