#include "money.h"

#include <QString>
#include <cmath>

namespace quorlin {

Money Money::round4(long double value)
{
    // nearbyintl rounds to even in the default rounding mode.
    return Money(static_cast<qint64>(std::nearbyintl(value * 10000.0L)));
}

double writtenMoney(Money value, int decimals)
{
    decimals = qBound(0, decimals, 8);
    if (decimals >= 4)
        return value.toDouble();
    qint64 step = 1;
    for (int i = decimals; i < 4; ++i)
        step *= 10;
    qint64 raw = value.raw();
    const qint64 rest = raw % step;
    raw -= rest;
    if (2 * std::llabs(rest) >= step)
        raw += rest > 0 ? step : -step;
    return Money::fromRaw(raw).toDouble();
}

double writtenQuantity(double value, int decimals)
{
    // A whole number reads back from its fixed-point text as itself; most quantities are whole, and
    // the text costs more than the statement that writes it when a count applies thousands of lines.
    if (std::isfinite(value) && std::trunc(value) == value)
        return value;
    return QString::number(value, 'f', qBound(0, decimals, 8)).toDouble();
}

} // namespace quorlin
