#pragma once

#include "data/money.h"

#include <QString>

namespace quorlin {

// The display pattern of money columns for `decimals` money decimals (the setting HNum):
// "￥,0.00;￥-,0.00" for 2, "￥,0;￥-,0" for 0, up to 8 decimals; any other count gives the two-decimal
// pattern. "," asks for thousands separators, ";" separates positive from negative values.
QString MoneyFormat(int decimals);

// A money amount as MoneyFormat(decimals) shows it: "￥1,234.50", "￥-1,234.50", "￥1,235" with no
// decimals. Rounds half away from zero on the exact decimal value; an amount that rounds to zero shows
// without a sign.
QString FormatMoney(Money amount, int decimals);

// A decimal count clamped into 0 to 8.
int ClampDecimals(int decimals);

} // namespace quorlin
