/*
 * Stateless helpers for the data layer: padding of dialog captions, caption lookup by field name,
 * book paths relative to the data folder, file base names, month starts, printf formats, GUID text
 * and surrogate cleanup of values before they are bound. CaptionForField passes its match through
 * JustifyCaption.
 */
#include "text_helpers.h"

#include <QList>
#include <QUuid>

namespace quorlin {

namespace {

constexpr char32_t kIdeographicSpace = 0x3000; // the double-byte blank of GBK (A1 A1)

int gbkWidth(char32_t c)
{
    return c < 0x80 ? 1 : 2;
}

QString fromCodePoints(const QList<char32_t> &points)
{
    return QString::fromUcs4(points.constData(), points.size());
}

} // namespace

QString JustifyCaption(const QString &caption)
{
    const QList<uint> ucs4 = caption.toUcs4();
    // Counting code points rather than UTF-16 units makes a character outside the BMP one
    // character of width 2, not two characters.
    const QList<char32_t> chars(ucs4.cbegin(), ucs4.cend());
    const qsizetype count = chars.size();
    qsizetype bytes = 0;
    for (char32_t c : chars)
        bytes += gbkWidth(c);

    if (count == 0)
        return caption;

    // All characters are single-byte only when the byte total equals the count; "Name" has 4 of
    // each and gets 3 blanks.
    if (bytes == count) {
        if (count <= 6)
            return caption + QString(7 - count, QLatin1Char(' '));
        return caption;
    }

    // Twice as many bytes as characters means no single-byte character at all; mixed text falls
    // through to the unchanged return.
    if (bytes == 2 * count) {
        switch (count) {
        case 1:
            return caption + QString(6, QLatin1Char(' '));
        case 2:
            return fromCodePoints({chars[0], kIdeographicSpace, kIdeographicSpace, chars[1]});
        case 3:
            return fromCodePoints({chars[0], U' ', chars[1], U' ', chars[2]});
        default:
            return caption;
        }
    }

    return caption;
}

QString CaptionForField(const QStringList &fields, const QStringList &captions, const QString &field)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (fields.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i < captions.size() ? JustifyCaption(captions.at(i)) : QString();
    }
    return {};
}

QString RelativeBookPath(const QString &file, const QString &dataFolder)
{
    // Without a slash the folder part is empty, so the file comes back whole in either branch.
    // Example: "C:/app/dat/a.vds" with "C:/app/dat" matches through the added slash and gives
    // "a.vds".
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    const QString folder = file.left(slash + 1);
    if (folder == dataFolder || folder == dataFolder + QLatin1Char('/'))
        return file.mid(slash + 1);
    return file;
}

QString FileBaseName(const QString &file)
{
    const QString name = file.mid(file.lastIndexOf(QLatin1Char('/')) + 1);
    // lastIndexOf keeps earlier dots in the name: "a.tar.gz" gives "a.tar", and ".vds" gives empty
    // text.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return {};
    return name.left(dot);
}

QDate FirstDayOfMonth(const QDate &date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), 1);
}

QString FixedDecimalFormat(int decimals)
{
    return QStringLiteral("%.") + QString::number(decimals) + QLatin1Char('f');
}

QString NewGuidText()
{
    return QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
}

QString WithoutLoneSurrogates(const QString &text)
{
    QString out = text;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out.at(i);
        // A high surrogate followed by a low one is skipped as a pair; any other surrogate,
        // including a high one in the last place, is replaced.
        if (c.isHighSurrogate() && i + 1 < out.size() && out.at(i + 1).isLowSurrogate())
            ++i; // a pair
        else if (c.isSurrogate())
            out[i] = QChar(QChar::ReplacementCharacter); // detaches only when there is one
    }
    return out;
}

QVariant BindableValue(const QVariant &value)
{
    if (value.typeId() != QMetaType::QString)
        return value;
    return WithoutLoneSurrogates(value.toString());
}

} // namespace quorlin
