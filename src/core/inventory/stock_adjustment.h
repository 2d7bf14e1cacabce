#pragma once

#include "data/money.h"

namespace quorlin {

class Session;

// The value a direct adjustment gives a stock row: quantity times price, rounded to four decimals.
Money AdjustedStockValue(double quantity, Money price);

// Overwrites one stock row (DEPOTPROD.ID) directly: quantity (PNum decimals), value = quantity × price and
// unit cost = price as entered (HNum decimals). No bill and no log line. Returns false when the row does
// not exist.
bool WriteStockAdjustment(Session &session, int depotProdId, double quantity, Money price);

} // namespace quorlin
