/*
 * Turns report fonts into Qt fonts and lays text out for the renderer. ResolveReportFont maps
 * Windows CJK family names onto the Noto CJK families with an installed Latin family in front,
 * replaces other names with the family the system substitutes, and computes the LineBox the
 * painter uses for line height and baseline. WrapText splits text into paragraphs and wraps long
 * ones with QTextLayout. TextWidth measures a line for alignment, and ReportColor turns the file's
 * BGR integers into QColor.
 */
#include "report_text.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QTextLayout>

namespace quorlin {

namespace {

const QString kSansCjk = QStringLiteral("Noto Sans CJK SC");
const QString kSerifCjk = QStringLiteral("Noto Serif CJK SC");

// The lookup trims and lower-cases the name. For example, " SimSun " finds "simsun" and maps to
// Noto Serif CJK SC, while "Arial" gives an empty string, meaning not a mapped CJK family.
QString mappedFamily(const QString &name)
{
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const char *serif :
             {"宋体",     "新宋体",   "simsun",      "nsimsun",  "仿宋",       "仿宋_gb2312",
              "fangsong", "楷体",     "楷体_gb2312", "kaiti",    "stsong",     "stfangsong",
              "stkaiti",  "华文宋体", "华文仿宋",    "华文楷体", "宋体-18030", "simsun-extb",
              "mingliu",  "pmingliu", "方正书宋简体"})
            m.insert(QString::fromUtf8(serif), kSerifCjk);
        for (const char *sans : {"黑体", "simhei", "微软雅黑", "microsoft yahei", "microsoft yahei ui",
                                 "幼圆", "youyuan", "等线", "dengxian", "stheiti", "华文黑体", "华文细黑",
                                 "stxihei", "microsoft jhenghei", "方正黑体简体", "隶书", "lisu"})
            m.insert(QString::fromUtf8(sans), kSansCjk);
        return m;
    }();
    return map.value(name.trimmed().toLower());
}

// The Latin companion of a CJK family: the first installed of a few metric-compatible families.
QString latinCompanion(const QString &cjkFamily)
{
    // Each choice is made once per process, on first use. The result is empty when none of the
    // candidates is installed.
    static const QString serif = [] {
        for (const char *name : {"Liberation Serif", "Times New Roman", "Nimbus Roman", "DejaVu Serif"}) {
            if (QFontDatabase::hasFamily(QLatin1String(name)))
                return QString::fromLatin1(name);
        }
        return QString();
    }();
    static const QString sans = [] {
        for (const char *name : {"Liberation Sans", "Arial", "Nimbus Sans", "DejaVu Sans"}) {
            if (QFontDatabase::hasFamily(QLatin1String(name)))
                return QString::fromLatin1(name);
        }
        return QString();
    }();
    return cjkFamily == kSerifCjk ? serif : sans;
}

// A family as installed: a Windows name like "Arial" becomes the family the system substitutes for it
// ("Liberation Sans"). Needed because a family list skips names that are not installed.
QString installedFamily(const QString &name)
{
    // An installed name is returned unchanged. Otherwise QFontInfo reports the family Qt actually
    // matches, and the name itself is kept if that is empty.
    if (QFontDatabase::hasFamily(name))
        return name;
    const QString substitute = QFontInfo(QFont(name)).family();
    return substitute.isEmpty() ? name : substitute;
}

} // namespace

ResolvedFont ResolveReportFont(const ReportFont &font)
{
    const QString mapped = mappedFamily(font.name);
    const QString family =
        mapped.isEmpty()
            ? installedFamily(font.name.trimmed().isEmpty() ? QStringLiteral("Arial") : font.name)
            : mapped;
    QFont f(family);
    // An unmapped family keeps Noto Sans CJK SC as a fallback for CJK characters it lacks. A
    // mapped family lists its Latin companion first, so Latin letters and digits come from that
    // font and ideographs from the Noto family.
    QStringList families{family, kSansCjk};
    if (!mapped.isEmpty()) {
        families = QStringList{mapped};
        const QString latin = latinCompanion(mapped);
        if (!latin.isEmpty())
            families.prepend(latin);
    }
    f.setFamilies(families);
    // The size is clamped to 1–500 px; for example, height -13 becomes 13 px.
    f.setPixelSize(qBound(1, font.pixelSize(), 500));
    f.setBold(font.style & FontStyle::Bold);
    f.setItalic(font.style & FontStyle::Italic);
    f.setUnderline(font.style & FontStyle::Underline);
    f.setStrikeOut(font.style & FontStyle::StrikeOut);
    // Hinting and kerning are turned off, so advances do not pick up hinting or kerning
    // adjustments.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);

    LineBox box;
    if (!mapped.isEmpty()) {
        const double em = f.pixelSize();
        // For example, a 13 px font gives a line height of 13 and a baseline at 11.44.
        box = {em, em * 0.88}; // the ideographic em box: 0.88 above the baseline, 0.12 below
    } else {
        const QFontMetricsF metrics(f);
        box = {metrics.ascent() + metrics.descent(), metrics.ascent()};
    }
    return {f, box};
}

double TextWidth(const QString &line, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(line);
}

QStringList WrapText(const QString &text, const QFont &font, double width, bool wordWrap)
{
    // CRLF and lone CR both become LF, so each line break splits a paragraph exactly once.
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"))
        .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    // Without wrapping, or with no width, the result is one line per paragraph; empty text gives a
    // single empty line.
    if (!wordWrap || width <= 0)
        return paragraphs;

    const QFontMetricsF metrics(font);
    QStringList lines;
    for (const QString &paragraph : paragraphs) {
        if (paragraph.isEmpty() || metrics.horizontalAdvance(paragraph) <= width) {
            lines.append(paragraph);
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        // The layout breaks at word boundaries, and anywhere inside a word that alone is wider
        // than the line.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Trailing spaces at a break are dropped, so right and centre alignment measure only
            // visible text.
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
    }
    return lines;
}

QColor ReportColor(qint64 color, const QColor &systemFallback)
{
    // ColorNone and 0x1FFFFFFE both give an invalid QColor, which callers treat as "no colour".
    if (color == ColorNone || color == 0x1FFFFFFE)
        return QColor();
    if (color < 0)
        return systemFallback;
    // The low byte is red; for example, 255 gives pure red and 16711680 gives pure blue.
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

} // namespace quorlin
