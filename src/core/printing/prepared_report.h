#pragma once

#include "report_model.h"

#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace quorlin {

// A report laid out into pages, ready to be drawn on any device: the result of PrepareReport and the
// input of the renderers (preview, printer, PDF, images). All geometry is in 96-dpi pixels from the
// paper's top-left corner.

struct PreparedItem
{
    enum class Kind { Text, Box, Line, Shape, Picture };
    Kind kind = Kind::Text;
    QRectF rect;

    // Text: the memo's lines as laid out (the renderer draws exactly these), and the whole text.
    QString text;
    QStringList lines;
    ReportFont font;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    double gapX = 2;
    double gapY = 1;
    double lineSpacing = 2;
    bool clipped = true;

    // Text, Box, Shape, Picture: border and fill. Line: the frame gives colour, width and style.
    ReportFrame frame;
    qint64 fillColor = ColorNone;

    QLineF line;                            // Line
    ShapeKind shape = ShapeKind::Rectangle; // Shape
    QImage image;                           // Picture
    bool stretchPicture = true;
    bool keepAspectRatio = true;
    bool center = false;
};

struct PreparedPage
{
    double paperWidth = 210; // millimetres, oriented
    double paperHeight = 297;
    PageOrientation orientation = PageOrientation::Portrait;
    QList<PreparedItem> items;

    double widthPx() const { return paperWidth * PixelsPerMm; }
    double heightPx() const { return paperHeight * PixelsPerMm; }
    // The page's texts, top to bottom, one per line (for find and checks).
    QString text() const;
};

struct PreparedReport
{
    QList<PreparedPage> pages;
    // What the template holds outside the supported subset, or what could not be evaluated; each
    // entry once. Printing went on without it.
    QStringList ignored;

    // One message for the user listing everything ignored, or empty when nothing was.
    QString warningMessage() const;
};

} // namespace quorlin
