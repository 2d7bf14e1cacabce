#pragma once

#include <QMetaType>
#include <QtGlobal>
#include <compare>

namespace quorlin {

// A money amount in ten-thousandths of a yuan: prices, totals, costs and amounts due are kept with four
// decimals and every computed amount goes through round4, so repeated postings never drift.
class Money
{
public:
    constexpr Money() = default;

    static constexpr Money fromRaw(qint64 tenThousandths) { return Money(tenThousandths); }
    // Nearest ten-thousandth, ties to even, from an extended-precision intermediate.
    static Money round4(long double value);
    static Money fromDouble(double value) { return round4(static_cast<long double>(value)); }
    static Money fromYuan(qint64 yuan) { return Money(yuan * 10000); }

    constexpr qint64 raw() const { return m_raw; }
    long double toLongDouble() const { return static_cast<long double>(m_raw) / 10000.0L; }
    double toDouble() const { return static_cast<double>(toLongDouble()); }
    constexpr bool isZero() const { return m_raw == 0; }

    constexpr Money operator+(Money o) const { return Money(m_raw + o.m_raw); }
    constexpr Money operator-(Money o) const { return Money(m_raw - o.m_raw); }
    constexpr Money operator-() const { return Money(-m_raw); }
    Money &operator+=(Money o)
    {
        m_raw += o.m_raw;
        return *this;
    }
    Money &operator-=(Money o)
    {
        m_raw -= o.m_raw;
        return *this;
    }
    constexpr auto operator<=>(const Money &) const = default;

private:
    constexpr explicit Money(qint64 raw) : m_raw(raw) {}
    qint64 m_raw = 0;
};

// round4 of a long double, as the number rules name it.
inline Money round4(long double value)
{
    return Money::round4(value);
}

// The value written into the database for a money amount: rounded (half away from zero) to the
// configured money decimals, as the fixed-point text of that many decimals would read back.
double writtenMoney(Money value, int decimals);
// The value written for a quantity: the quantity as a fixed-point text of `decimals` decimals.
double writtenQuantity(double value, int decimals);

} // namespace quorlin

Q_DECLARE_METATYPE(quorlin::Money)
