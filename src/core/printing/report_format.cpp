/*
 * Turns field and expression values into printed report text. NumberOf and DateTimeOf convert a
 * QVariant to a number or a date-time, or give nullopt when it is not one. PlainText is the
 * default display. FormatFloatPattern, FormatSpec and FormatDateTimePattern render section
 * patterns, "%" specifications and date patterns. ApplyDisplayFormat picks one of these by the
 * format's kind and falls back to PlainText whenever the value does not convert. The anonymous
 * helpers keep no state apart from two constant name lists, so the functions may be called in any
 * order.
 */
#include "report_format.h"

#include "data/money.h"

#include <QDate>

#include <cmath>

namespace quorlin {

namespace {

// Puts a comma before every digit whose distance from the end is a multiple of three, so "1234567"
// becomes "1,234,567". The input must be bare digits, since a sign would be grouped as well;
// formatSection passes only the integer digits of an absolute value.
QString groupThousands(const QString &digits)
{
    QString grouped;
    const qsizetype n = digits.size();
    // n / 3 is an upper bound on the number of commas inserted.
    grouped.reserve(n + n / 3);
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            grouped += QLatin1Char(',');
        grouped += digits.at(i);
    }
    return grouped;
}

// |value| with `decimals` decimals, split into its integer digits and its fraction digits.
std::pair<QString, QString> fixedParts(double value, int decimals)
{
    // The decimals are clamped to 0..18 and the sign is dropped, so callers add any minus
    // themselves. For example, 3.14159 with 2 gives "3.14", which splits into {"3", "14"}; with 0
    // decimals there is no point and the fraction is empty.
    const QString text = QString::number(std::fabs(value), 'f', qBound(0, decimals, 18));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return {text, QString()};
    return {text.left(dot), text.mid(dot + 1)};
}

// The default number text: up to 15 significant digits, with no trailing zeros, and empty for NaN
// or infinity.
QString trimmedNumber(double value)
{
    if (!std::isfinite(value))
        return QString();
    // This catches -0.0 as well, so it prints "0" and not "-0".
    if (value == 0)
        return QStringLiteral("0");
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        // Ordinary magnitudes are written out in full, as FloatToStr does.
        if (std::fabs(value) < 1e15 && std::fabs(value) >= 1e-5) {
            // 'g' switches to an exponent for 1e-5 itself ("1e-05"). The fixed form with 10
            // decimals, "0.0000100000", is then trimmed to "0.00001".
            text = QString::number(value, 'f', 10);
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        } else {
            // Very large or very small values keep the exponent form, upper-cased, for example
            // "1E+20".
            text = text.toUpper();
        }
    }
    return text;
}

// raw holds four implied decimals. For example, 15000 gives "1.5" and -12345 gives "-1.2345", and
// zero fractions are left off.
QString moneyText(qint64 raw)
{
    const bool negative = raw < 0;
    // The magnitude is negated as unsigned, so the most negative qint64 converts without signed
    // overflow.
    const quint64 magnitude = negative ? 0 - static_cast<quint64>(raw) : static_cast<quint64>(raw);
    QString text = QString::number(magnitude / 10000);
    quint64 fraction = magnitude % 10000;
    if (fraction != 0) {
        QString digits = QStringLiteral("%1").arg(fraction, 4, 10, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}

// One FormatFloat section applied to a non-negative value.
QString formatSection(const QString &section, double value)
{
    QString prefix;
    QString suffix;
    bool seenDigit = false;
    bool afterPoint = false;
    bool thousands = false;
    int intZeros = 0;
    int fracZeros = 0;
    int fracHashes = 0;

    // First pass: where the digit placeholders are, and the literal text around them.
    QString literalRun;
    const qsizetype n = section.size();
    // Only '0' and '#' place digits. A ',' anywhere turns on grouping, and only the first '.' is
    // the decimal point. Quoted text and other characters before the first placeholder form the
    // prefix. Literals between placeholders are discarded, because each placeholder clears
    // literalRun, so only text after the last placeholder survives as the suffix.
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = section.at(i);
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            const qsizetype end = section.indexOf(ch, i + 1);
            const QString quoted = section.mid(i + 1, end < 0 ? -1 : end - i - 1);
            (seenDigit ? literalRun : prefix) += quoted;
            // An unclosed quote takes the rest of the section as literal text.
            i = end < 0 ? n : end;
            continue;
        }
        if (ch == QLatin1Char('0') || ch == QLatin1Char('#')) {
            seenDigit = true;
            if (afterPoint)
                ++(ch == QLatin1Char('0') ? fracZeros : fracHashes);
            else if (ch == QLatin1Char('0'))
                ++intZeros;
            literalRun.clear();
            continue;
        }
        if (ch == QLatin1Char('.') && !afterPoint) {
            afterPoint = true;
            literalRun.clear();
            continue;
        }
        if (ch == QLatin1Char(',')) {
            thousands = true;
            continue;
        }
        (seenDigit ? literalRun : prefix) += ch;
    }
    suffix = literalRun;

    // A value-free section, such as a zero section that is just a word.
    if (!seenDigit)
        return prefix + suffix; // a section of text only

    // A '#' after a '0' in the fraction still counts as optional; all zeros are required.
    const int maxDecimals = fracZeros + fracHashes;
    // Example: "#,##0.00#" with 1234.5 gives fracZeros 2, fracHashes 1 and intZeros 1. Rounding to
    // 3 decimals gives "1234" and "500", which is trimmed to "50" and grouped into "1,234.50".
    auto [intPart, fracPart] = fixedParts(value, maxDecimals);
    while (fracPart.size() > fracZeros && fracPart.endsWith(QLatin1Char('0')))
        fracPart.chop(1);
    // With no required integer zero, "#.##" prints 0.5 as ".5".
    if (intPart == QLatin1String("0") && intZeros == 0)
        intPart.clear();
    // Required integer zeros pad on the left, so "000" prints 7 as "007".
    while (intPart.size() < intZeros)
        intPart.prepend(QLatin1Char('0'));
    if (thousands)
        intPart = groupThousands(intPart);
    QString number = intPart;
    if (!fracPart.isEmpty())
        number += QLatin1Char('.') + fracPart;
    return prefix + number + suffix;
}

// Splits at ';' outside quotes and keeps the quote characters, because formatSection still needs
// them. The result always has at least one section, and empty sections stay in place.
QStringList splitSections(const QString &pattern)
{
    QStringList sections;
    QString current;
    QChar quote;
    for (const QChar ch : pattern) {
        if (!quote.isNull()) {
            if (ch == quote)
                quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char(';')) {
            sections.append(current);
            current.clear();
            continue;
        }
        current += ch;
    }
    sections.append(current);
    return sections;
}

// Never truncates. With left set the text is left-aligned and the spaces go after it.
QString pad(const QString &text, int width, bool left)
{
    if (text.size() >= width)
        return text;
    const QString fill(width - text.size(), QLatin1Char(' '));
    return left ? text + fill : fill + text;
}

const QStringList &monthNames()
{
    static const QStringList names{
        QStringLiteral("一月"), QStringLiteral("二月"), QStringLiteral("三月"),   QStringLiteral("四月"),
        QStringLiteral("五月"), QStringLiteral("六月"), QStringLiteral("七月"),   QStringLiteral("八月"),
        QStringLiteral("九月"), QStringLiteral("十月"), QStringLiteral("十一月"), QStringLiteral("十二月")};
    return names;
}

const QStringList &dayNames()
{
    static const QStringList names{QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                                   QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                                   QStringLiteral("日")};
    return names;
}

// Counts the characters from i that match ch case-insensitively. ch must already be lower case.
// The result is at least 1 whenever the character at i lowers to ch, which is how
// FormatDateTimePattern calls it, so its loop always advances.
qsizetype runLength(const QString &s, qsizetype i, QChar ch)
{
    qsizetype j = i;
    while (j < s.size() && s.at(j).toLower() == ch)
        ++j;
    return j - i;
}

} // namespace

// Null and invalid values, and types that are not numbers (dates, for example), give nullopt. Bool
// counts as 1 or 0. Text is parsed after trimming, and a non-finite result is rejected.
std::optional<double> NumberOf(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    if (value.metaType() == QMetaType::fromType<Money>())
        return value.value<Money>().toDouble();
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toDouble();
    case QMetaType::Bool:
        return value.toBool() ? 1.0 : 0.0;
    case QMetaType::QString: {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// A QDate becomes midnight of that day. Any invalid date, time or date-time gives nullopt.
std::optional<QDateTime> DateTimeOf(const QVariant &value)
{
    switch (value.metaType().id()) {
    case QMetaType::QDateTime:
        if (value.toDateTime().isValid())
            return value.toDateTime();
        return std::nullopt;
    case QMetaType::QDate:
        if (value.toDate().isValid())
            return QDateTime(value.toDate(), QTime(0, 0));
        return std::nullopt;
    case QMetaType::QTime:
        // [Time] is a time of day; formats with only time parts print it, date parts show 1899-12-30
        // as the engine's zero date would.
        if (value.toTime().isValid())
            return QDateTime(QDate(1899, 12, 30), value.toTime());
        return std::nullopt;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        // Text shorter than 8 characters or not starting with a digit is rejected before any
        // parsing, so ordinary words never turn into dates.
        if (text.size() < 8 || !text.at(0).isDigit())
            return std::nullopt;
        // Formats are tried in order and the first valid parse wins. ISO with milliseconds is the
        // last attempt.
        for (const char *format : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm",
                                   "yyyy-MM-dd", "yyyy/M/d H:mm:ss", "yyyy/M/d"}) {
            const QDateTime dt = QDateTime::fromString(text, QLatin1String(format));
            if (dt.isValid())
                return dt;
        }
        const QDateTime iso = QDateTime::fromString(text, Qt::ISODateWithMs);
        if (iso.isValid())
            return iso;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

// Null and invalid values print empty, and so do binary data and images. Integers fall through to
// toString, and doubles go through trimmedNumber.
QString PlainText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.metaType() == QMetaType::fromType<Money>())
        return moneyText(value.value<Money>().raw());
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        // These two words are also the ones ApplyDisplayFormat's Boolean branch accepts as true
        // when reading text.
        return value.toBool() ? QStringLiteral("是") : QStringLiteral("否");
    case QMetaType::Double:
    case QMetaType::Float:
        return trimmedNumber(value.toDouble());
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // A date-time at exactly midnight prints as a date alone.
        if (dt.time() == QTime(0, 0))
            return dt.toString(QStringLiteral("yyyy-MM-dd"));
        return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
    case QMetaType::QImage:
    case QMetaType::QPixmap:
        return QString();
    default:
        return value.toString();
    }
}

// The pattern has up to three ';' sections: positive, negative and zero. Pattern text reaches here
// only when it contains no '%', because ApplyDisplayFormat sends those to FormatSpec. An empty
// pattern gives the default number text.
QString FormatFloatPattern(const QString &pattern, double value)
{
    if (!std::isfinite(value))
        return QString();
    if (pattern.isEmpty())
        return trimmedNumber(value);
    const QStringList sections = splitSections(pattern);
    // The negative section receives the magnitude, so it must spell its own minus sign. An empty
    // negative section ("0.00;;x") falls through to the first section plus a minus.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty())
        return formatSection(sections.at(1), -value);
    if (sections.size() >= 3 && !sections.at(2).isEmpty()) {
        // The zero section applies when the value shows as zero in the positive format.
        const QString shown = formatSection(sections.at(0), std::fabs(value));
        bool anyDigit = false;
        for (const QChar ch : shown)
            anyDigit = anyDigit || (ch.isDigit() && ch != QLatin1Char('0'));
        if (value == 0 || !anyDigit)
            return formatSection(sections.at(2), 0);
    }
    const QString text = formatSection(sections.at(0), std::fabs(value));
    if (value < 0) {
        // No minus for a value that shows as zero.
        for (const QChar ch : text) {
            if (ch.isDigit() && ch != QLatin1Char('0'))
                return QLatin1Char('-') + text;
        }
    }
    return text;
}

// Each specifier is %[-][width][.precision]kind and takes the next argument in turn. A missing
// argument counts as 0 or empty text, and so does one that is not a number. An unknown kind still
// uses up an argument. Width is capped at 200 and precision at 18. For example, "%8.2f" with
// 3.14159 gives "    3.14".
QString FormatSpec(const QString &format, const QVariantList &arguments)
{
    QString out;
    qsizetype next = 0;
    const qsizetype n = format.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar ch = format.at(i);
        if (ch != QLatin1Char('%')) {
            out += ch;
            continue;
        }
        if (i + 1 < n && format.at(i + 1) == QLatin1Char('%')) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        qsizetype j = i + 1;
        const bool leftAlign = j < n && format.at(j) == QLatin1Char('-');
        if (leftAlign)
            ++j;
        int width = 0;
        while (j < n && format.at(j).isDigit())
            width = qMin(width * 10 + format.at(j++).digitValue(), 200);
        int precision = -1;
        if (j < n && format.at(j) == QLatin1Char('.')) {
            ++j;
            precision = 0;
            while (j < n && format.at(j).isDigit())
                precision = qMin(precision * 10 + format.at(j++).digitValue(), 18);
        }
        // A specifier cut off at the end of the format is copied verbatim.
        if (j >= n) {
            out += format.mid(i);
            break;
        }
        const QChar kind = format.at(j).toLower();
        const qsizetype start = i;
        i = j;
        const QVariant arg = next < arguments.size() ? arguments.at(next) : QVariant();
        ++next;
        const double number = NumberOf(arg).value_or(0.0);
        QString text;
        switch (kind.unicode()) {
        case u'd':
        case u'u':
            // d and u round to the nearest integer. A precision is a minimum digit count, so
            // "%.4d" of -7 gives "-0007".
            text = QString::number(static_cast<qint64>(std::llround(std::isfinite(number) ? number : 0)));
            if (precision > 0) {
                const bool neg = text.startsWith(QLatin1Char('-'));
                QString digits = neg ? text.mid(1) : text;
                while (digits.size() < precision)
                    digits.prepend(QLatin1Char('0'));
                text = neg ? QLatin1Char('-') + digits : digits;
            }
            break;
        case u'f':
            text = FormatFloatPattern(
                QStringLiteral("0.") + QString(precision < 0 ? 2 : precision, QLatin1Char('0')), number);
            break;
        case u'n':
            text = FormatFloatPattern(
                QStringLiteral(",0.") + QString(precision < 0 ? 2 : precision, QLatin1Char('0')), number);
            break;
        case u'm': {
            const QString digits = QString(precision < 0 ? 2 : precision, QLatin1Char('0'));
            // Currency uses its own negative section, which puts the minus after the currency
            // sign.
            text = FormatFloatPattern(QStringLiteral("￥,0.%1;￥-,0.%1").arg(digits), number);
            break;
        }
        case u'g':
            // A precision of 0 or none means 15 significant digits.
            text = QString::number(number, 'g', precision <= 0 ? 15 : precision);
            break;
        case u'e':
            text = QString::number(number, 'e', precision < 0 ? 14 : precision).toUpper();
            break;
        case u'x':
            text = QString::number(static_cast<qint64>(std::llround(std::isfinite(number) ? number : 0)), 16)
                       .toUpper();
            break;
        case u's':
            text = PlainText(arg);
            if (precision >= 0)
                text = text.left(precision);
            break;
        default:
            text = format.mid(start, j - start + 1); // unknown kind: printed as written
            break;
        }
        // A result that ends in a bare point loses it.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        out += pad(text, width, leftAlign);
    }
    return out;
}

// Reads the pattern in runs of one letter, ignoring case. Quoted text is copied as written, and
// letters with no meaning are copied as they stand.
QString FormatDateTimePattern(const QString &pattern, const QDateTime &value)
{
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    bool hourSeen = false; // an "m" right after an hour means minutes
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n;) {
        const QChar ch = pattern.at(i);
        const QChar lower = ch.toLower();
        if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            const qsizetype end = pattern.indexOf(ch, i + 1);
            out += pattern.mid(i + 1, end < 0 ? -1 : end - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        const qsizetype run = runLength(pattern, i, lower);
        switch (lower.unicode()) {
        case u'y':
            // One or two y's give a two-digit year, and three or more give the full year.
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                            : QString::number(date.year());
            break;
        case u'm':
            // After an hour, with only ':' or ' ' between, one or two m's mean minutes: "hh:mm"
            // prints minutes while "yyyy-mm" prints the month. Three m's give the month number
            // with a suffix, and four or more give its name.
            if (hourSeen && run <= 2) {
                out += run == 2 ? QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'))
                                : QString::number(time.minute());
                hourSeen = false;
            } else if (run >= 3) {
                out += run == 3 ? QStringLiteral("%1月").arg(date.month())
                                : monthNames().value(date.month() - 1);
            } else {
                out += run == 2 ? QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'))
                                : QString::number(date.month());
            }
            break;
        case u'd':
            // dayOfWeek runs from 1 (Monday) to 7, so it indexes dayNames from Monday. Three d's
            // and four or more d's give two different weekday forms; one or two d's give the day
            // number.
            if (run >= 4)
                out += QStringLiteral("星期") + dayNames().value(date.dayOfWeek() - 1);
            else if (run == 3)
                out += QStringLiteral("周") + dayNames().value(date.dayOfWeek() - 1);
            else
                out += run == 2 ? QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'))
                                : QString::number(date.day());
            break;
        case u'h':
            out += run >= 2 ? QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0'))
                            : QString::number(time.hour());
            // continue skips the reset below, so the following separator and minutes still see the
            // hour.
            hourSeen = true;
            i += run;
            continue;
        case u'n':
            out += run >= 2 ? QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'))
                            : QString::number(time.minute());
            break;
        case u's':
            out += run >= 2 ? QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'))
                            : QString::number(time.second());
            break;
        case u'z':
            // Three or more z's pad milliseconds to three digits.
            out += run >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(time.msec());
            break;
        case u'c':
            out += value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
        case u'a':
            // "am/pm" and "a/p" are matched whole, ignoring case, and give the morning or
            // afternoon word. A lone 'a' is copied as text.
            if (pattern.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
                i += 5;
                continue;
            }
            if (pattern.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
                out += time.hour() < 12 ? QStringLiteral("上午") : QStringLiteral("下午");
                i += 3;
                continue;
            }
            out += pattern.mid(i, run);
            break;
        default:
            out += pattern.mid(i, run);
            break;
        }
        // Separators between an hour and its minutes keep the hour in view ("hh:mm").
        if (lower != QLatin1Char(':') && lower != QLatin1Char(' '))
            hourSeen = false;
        i += run;
    }
    return out;
}

// Picks the renderer by format kind. Any value that does not convert to the kind's type, including
// a Text format, prints as PlainText.
QString ApplyDisplayFormat(const QVariant &value, const ReportDisplayFormat &format)
{
    switch (format.kind) {
    case FormatKind::Text:
        break;
    case FormatKind::Numeric: {
        const std::optional<double> number = NumberOf(value);
        if (!number)
            break;
        if (format.formatStr.isEmpty())
            return trimmedNumber(*number);
        // A '%' in the pattern selects printf-style formatting, with the number as its only
        // argument.
        if (format.formatStr.contains(QLatin1Char('%')))
            return FormatSpec(format.formatStr, {*number});
        return FormatFloatPattern(format.formatStr, *number);
    }
    case FormatKind::DateTime: {
        const std::optional<QDateTime> dt = DateTimeOf(value);
        if (!dt)
            break;
        // An empty date format uses PlainText, which drops the time at midnight.
        if (format.formatStr.isEmpty())
            return PlainText(*dt);
        return FormatDateTimePattern(format.formatStr, *dt);
    }
    case FormatKind::Boolean: {
        // formatStr is "false text,true text", split at the first comma, as in "否,是". Without a
        // comma, or for a null value, the value prints plainly.
        const qsizetype comma = format.formatStr.indexOf(QLatin1Char(','));
        if (comma < 0 || !value.isValid() || value.isNull())
            break;
        bool truth = false;
        // Numbers are true when non-zero. Text is true only as "True" (any case) or as the Boolean
        // word PlainText uses for true.
        if (const std::optional<double> number = NumberOf(value))
            truth = *number != 0;
        else
            truth = value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
                    value.toString() == QLatin1String("是");
        return truth ? format.formatStr.mid(comma + 1) : format.formatStr.left(comma);
    }
    }
    return PlainText(value);
}

} // namespace quorlin
