#include "money_format.h"

namespace quorlin {

namespace {

constexpr int kMoneyScale = 4; // Money counts ten-thousandths

// The pattern's decimals: out-of-range counts fall back to two, as the pattern itself does.
int patternDecimals(int decimals)
{
    return decimals >= 0 && decimals <= 8 ? decimals : 2;
}

QString groupThousands(const QString &digits)
{
    QString grouped;
    grouped.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

} // namespace

QString MoneyFormat(int decimals)
{
    const int n = patternDecimals(decimals);
    const QString fraction = n > 0 ? QLatin1Char('.') + QString(n, QLatin1Char('0')) : QString();
    return QStringLiteral("￥,0") + fraction + QStringLiteral(";￥-,0") + fraction;
}

QString FormatMoney(Money amount, int decimals)
{
    const int n = patternDecimals(decimals);
    const qint64 raw = amount.raw();
    // The magnitude as unsigned, so even the most negative raw value has one.
    const quint64 magnitude = raw < 0 ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);

    // Rounded to n decimals: `shown` counts units of 10^-k yuan, k = min(n, 4); more decimals than Money
    // holds are zeros appended afterwards.
    const int k = qMin(n, kMoneyScale);
    quint64 step = 1;
    for (int i = k; i < kMoneyScale; ++i)
        step *= 10;
    quint64 shown = magnitude / step;
    if (2 * (magnitude % step) >= step)
        ++shown;
    quint64 perYuan = 1;
    for (int i = 0; i < k; ++i)
        perYuan *= 10;

    QString text = QStringLiteral("￥");
    if (raw < 0 && shown != 0)
        text += QLatin1Char('-');
    text += groupThousands(QString::number(shown / perYuan));
    if (n > 0) {
        text += QLatin1Char('.');
        if (k > 0)
            text += QStringLiteral("%1").arg(shown % perYuan, k, 10, QLatin1Char('0'));
        text += QString(n - k, QLatin1Char('0'));
    }
    return text;
}

int ClampDecimals(int decimals)
{
    return qBound(0, decimals, 8);
}

} // namespace quorlin
