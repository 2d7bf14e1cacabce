#include "amount_in_words.h"

#include <array>
#include <cmath>

namespace quorlin {

namespace {

const QString kDigits = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
const QString kPlaceUnits = QStringLiteral("仟佰拾"); // thousands, hundreds, tens inside a group
const QChar kZero = kDigits.at(0);

constexpr qint64 kGroupBase = 10000;
constexpr long double kLimit = 1e16L; // four groups of four digits

struct GroupText
{
    QString text;
    bool startsWithZero = false;
};

// The digits of one four-digit group: inner runs of zeros become one 零, trailing zeros nothing.
GroupText groupText(int value)
{
    GroupText group;
    if (value <= 0)
        return group;
    bool written = false;
    bool pending = false;
    int divisor = 1000;
    for (int position = 0; position < 4; ++position, divisor /= 10) {
        const int digit = value / divisor % 10;
        if (digit == 0) {
            if (position == 0)
                group.startsWithZero = true;
            else if (written)
                pending = true;
            continue;
        }
        if (pending)
            group.text += kZero;
        group.text += kDigits.at(digit);
        if (position < 3)
            group.text += kPlaceUnits.at(position);
        written = true;
        pending = false;
    }
    return group;
}

QString nonNegativeAmountInWords(long double amount)
{
    long double integerPart = std::trunc(amount);
    // Half a fen and up rounds up, judged on the exact value of the double in extended precision.
    qint64 cents = static_cast<qint64>(std::trunc((amount - integerPart) * 100.0L + 0.5L));
    if (cents >= 100) {
        integerPart += 1.0L;
        cents -= 100;
    }
    const auto yuan = static_cast<qint64>(std::fmod(integerPart, kLimit));

    // groups[0] is the 万亿 group, groups[3] the units.
    std::array<int, 4> groups{};
    qint64 rest = yuan;
    for (int i = 3; i >= 0; --i) {
        groups[static_cast<size_t>(i)] = static_cast<int>(rest % kGroupBase);
        rest /= kGroupBase;
    }

    if (yuan == 0 && cents == 0)
        return QStringLiteral("零元整");

    const int fen = static_cast<int>(cents % 10);
    const int jiao = static_cast<int>(cents / 10);
    QString fraction;
    if (jiao > 0)
        fraction += kDigits.at(jiao % 10) + QStringLiteral("角");
    if (fen > 0)
        fraction += kDigits.at(fen) + QStringLiteral("分");
    const bool zeroBeforeFraction = jiao == 0 && fen > 0;

    static const std::array<QString, 4> groupUnits = {QStringLiteral("万"), QStringLiteral("亿"),
                                                      QStringLiteral("万"), QStringLiteral("元")};
    QString result;
    bool emitted = false;
    for (size_t i = 0; i < groups.size(); ++i) {
        const GroupText group = groupText(groups[i]);
        if (!group.text.isEmpty()) {
            if (emitted && group.startsWithZero)
                result += kZero;
            result += group.text + groupUnits[i];
            emitted = true;
        } else if (emitted && (i == 1 || i == 3)) {
            // An empty 亿 or units group still names its unit: 10^12 reads 壹万亿元整.
            result += groupUnits[i];
        }
    }

    if (fraction.isEmpty()) {
        result += QStringLiteral("整");
    } else {
        if (zeroBeforeFraction && emitted)
            result += kZero;
        result += fraction;
    }
    return result;
}

} // namespace

QString AmountInWords(double amount)
{
    if (!std::isfinite(amount))
        return QStringLiteral("零元整");
    const QString words = nonNegativeAmountInWords(std::fabs(static_cast<long double>(amount)));
    // An amount that rounds to nothing carries no sign.
    if (amount < 0 && words != QStringLiteral("零元整"))
        return QStringLiteral("负") + words;
    return words;
}

} // namespace quorlin
