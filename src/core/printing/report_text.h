#pragma once

#include "report_model.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace quorlin {

// Fonts, colours and text measurement shared by the layout (which decides line breaks and heights)
// and the renderers (which draw exactly those lines), so what is measured is what is printed. Needs a
// QGuiApplication.

// Line box of a font: the height of one line (without the memo's line spacing) and the baseline's
// distance from its top.
struct LineBox
{
    double height = 0;
    double baseline = 0;
};

struct ResolvedFont
{
    QFont font;
    LineBox box;
};

// The font a report font prints with. Chinese Windows fonts are mapped to the Noto CJK families
// (宋体/SimSun/仿宋/楷体 to "Noto Serif CJK SC", 黑体/SimHei/微软雅黑 to "Noto Sans CJK SC"), with Latin
// letters and digits from Liberation Serif or Sans (the Noto CJK forms of digits lose their text in
// PDF files); every font falls back to "Noto Sans CJK SC" for characters it lacks. Mapped fonts get
// the one-em line box of the Windows fonts they replace, so templates drawn for 宋体 keep their row
// heights. The size is in 96-dpi pixels, unhinted, so measurements do not depend on the device.
ResolvedFont ResolveReportFont(const ReportFont &font);

// The lines a text prints as: paragraphs split at line breaks, each wrapped to `width` pixels when
// `wordWrap` (at word boundaries, or anywhere in CJK text and overlong words).
QStringList WrapText(const QString &text, const QFont &font, double width, bool wordWrap);
double TextWidth(const QString &line, const QFont &font);

// A colour of the file as a QColor: system colours (negative) as `systemFallback`, ColorNone and the
// default colour as an invalid QColor (nothing drawn).
QColor ReportColor(qint64 color, const QColor &systemFallback = Qt::black);

} // namespace quorlin
