/*
 * Draws the program's icons as line art on a 24 by 24 grid, and chooses between them and the
 * desktop theme. Each Glyph has a row in kGlyphs giving a theme name, a colour and a paint
 * function. PaintGlyph scales the painter to a square and calls that function with a Pen, which
 * switches the shared painter between stroke and fill. GlyphEngine wraps PaintGlyph as a QIcon
 * engine, so the drawing is redone at each size and tinted for the disabled and selected modes.
 * AppIcon prefers a theme icon and falls back to the drawn one.
 */
#include "app_icons.h"

#include <QApplication>
#include <QFont>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

#include <iterator>

namespace quorlin {

namespace {

// A line drawing on a 24 by 24 grid; the painter is already scaled.
class Pen
{
public:
    // Starts in stroke mode at width 1.8, so a paint function can draw outlines without setting a
    // pen first.
    Pen(QPainter &p, const QColor &color) : m_p(p), m_color(color) { stroke(1.8); }

    void stroke(qreal width)
    {
        // Round caps and joins keep short strokes and corners smooth at small sizes. The brush is
        // cleared so that closed shapes drawn after this stay hollow.
        QPen pen(m_color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        m_p.setPen(pen);
        m_p.setBrush(Qt::NoBrush);
    }
    // Solid shapes with no outline. They come out slightly smaller than stroked shapes with the
    // same geometry.
    void fill()
    {
        m_p.setPen(Qt::NoPen);
        m_p.setBrush(m_color);
    }
    // Outlined and filled in the one colour. This is used where a solid shape must reach as far as
    // the stroked lines around it, such as the truck's wheels and the front window of the cascade.
    void fillAndStroke(qreal width)
    {
        stroke(width);
        m_p.setBrush(m_color);
    }
    QPainter &p() { return m_p; }

private:
    // The caller's painter, which must outlive the Pen. Every mode change alters that painter's
    // pen and brush directly.
    QPainter &m_p;
    QColor m_color;
};

// angleDegrees is the direction the arrow points, with y growing downward: 0 points right, 90 down
// and 180 left. Each end is the tip moved back by size along the angle plus or minus 0.7 rad. For
// example, tip (21,12) at angle 0 with size 4.5 gives ends near (17.6,9.1) and (17.6,14.9).
void arrowHead(QPainter &p, QPointF tip, qreal angleDegrees, qreal size)
{
    // Two strokes back from the tip, 40 degrees either side of the shaft.
    const qreal a = qDegreesToRadians(angleDegrees);
    for (const qreal side : {-0.7, 0.7}) {
        const QPointF end(tip.x() - size * qCos(a + side), tip.y() - size * qSin(a + side));
        p.drawLine(tip, end);
    }
}

// The head is a circle of radius 3.2 times scale. The shoulders are an open cubic arc whose ends
// lie 12.5 times scale below the head's centre and 6.5 times scale to either side, bulging upward.
// With scale 1 and the head at (9,8.5), the shoulder ends fall on y 21.
void person(Pen &pen, QPointF head, qreal scale)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawEllipse(head, 3.2 * scale, 3.2 * scale);
    QPainterPath body;
    const qreal w = 6.5 * scale;
    const QPointF base(head.x(), head.y() + 12.5 * scale);
    body.moveTo(base.x() - w, base.y());
    body.cubicTo(base.x() - w, base.y() - 6.5 * scale, base.x() + w, base.y() - 6.5 * scale, base.x() + w,
                 base.y());
    p.drawPath(body);
}

// An outlined page whose top-right corner is cut by a fold of fixed size 4, whatever the size of
// r. The two short lines draw the folded flap.
void document(Pen &pen, const QRectF &r)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    const qreal fold = 4;
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.drawPath(path);
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// An invalid background colour skips the clearing disc. The handle starts at 0.72 of the radius
// along the diagonal, which is just past the rim: with radius 4 that is 2.88 on each axis, about
// 4.07 from the centre. It then runs 4 units down and to the right.
void magnifier(Pen &pen, QPointF centre, qreal radius, const QColor &background)
{
    QPainter &p = pen.p();
    // Clear under the lens so it reads on top of whatever is behind it.
    if (background.isValid()) {
        p.save();
        p.setPen(Qt::NoPen);
        p.setBrush(background);
        p.drawEllipse(centre, radius + 1, radius + 1);
        p.restore();
    }
    pen.stroke(2.0);
    p.drawEllipse(centre, radius, radius);
    pen.stroke(2.8);
    const qreal d = radius * 0.72;
    p.drawLine(QPointF(centre.x() + d, centre.y() + d), QPointF(centre.x() + d + 4, centre.y() + d + 4));
}

// An open-topped tray with three sides from y 13 to 20.5 and a slot line inside. It is drawn in
// fixed grid coordinates, so callers add only what goes above it.
void tray(Pen &pen)
{
    QPainter &p = pen.p();
    pen.stroke(1.9);
    QPainterPath path;
    path.moveTo(3.5, 13);
    path.lineTo(3.5, 20.5);
    path.lineTo(20.5, 20.5);
    path.lineTo(20.5, 13);
    p.drawPath(path);
    p.drawLine(QPointF(8, 16.5), QPointF(16, 16.5));
}

void gear(Pen &pen, QPointF c, qreal rOut, qreal rIn, qreal hole)
{
    QPainterPath path;
    const int teeth = 8;
    // Each of the 8 teeth is centred on k times 45 degrees. It has four points: the inner radius
    // at 16 degrees either side and the outer radius at 9 degrees either side, all joined into one
    // outline. For example, tooth 1 runs from 29 to 61 degrees.
    for (int k = 0; k < teeth; ++k) {
        const qreal a = k * 360.0 / teeth;
        const qreal pts[4][2] = {{rIn, a - 16}, {rOut, a - 9}, {rOut, a + 9}, {rIn, a + 16}};
        for (int i = 0; i < 4; ++i) {
            const qreal rad = qDegreesToRadians(pts[i][1]);
            const QPointF pt(c.x() + pts[i][0] * qCos(rad), c.y() + pts[i][0] * qSin(rad));
            if (k == 0 && i == 0)
                path.moveTo(pt);
            else
                path.lineTo(pt);
        }
    }
    path.closeSubpath();
    // The hole is a second subpath, and OddEvenFill leaves it empty, so fill() paints a toothed
    // ring.
    path.addEllipse(c, hole, hole);
    path.setFillRule(Qt::OddEvenFill);
    pen.fill();
    pen.p().drawPath(path);
}

// --- Navigation and the program ---

// Back and Forward: an arrow in a circle.
void paintCircleArrow(Pen &pen, Glyph glyph)
{
    QPainter &p = pen.p();
    pen.stroke(2.0);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    pen.stroke(2.4);
    const bool back = glyph == Glyph::Back;
    // The shaft crosses the circle's middle, from 17.5 to 6.5 for Back and the other way for
    // Forward. The head sits on the tip and points away from the shaft's start.
    const qreal tip = back ? 6.5 : 17.5;
    p.drawLine(QPointF(back ? 17.5 : 6.5, 12), QPointF(tip, 12));
    arrowHead(p, QPointF(tip, 12), back ? 180 : 0, 5.5);
}

void paintCompass(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.8);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    QPolygonF north({QPointF(12, 4.5), QPointF(14.6, 12), QPointF(9.4, 12)});
    QPolygonF south({QPointF(12, 19.5), QPointF(14.6, 12), QPointF(9.4, 12)});
    pen.fill();
    p.drawPolygon(north);
    // The north needle is filled and the south one only outlined. The filled hub drawn last covers
    // the point where they meet.
    pen.stroke(1.3);
    p.drawPolygon(south);
    pen.fill();
    p.drawEllipse(QPointF(12, 12), 1.3, 1.3);
}

void paintPower(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(2.4);
    // QPainter arcs use sixteenths of a degree, with counterclockwise positive. Starting at 60
    // degrees and sweeping 300 clockwise ends at 120, leaving the top gap that the vertical bar
    // fills.
    p.drawArc(QRectF(4, 4.5, 16, 16), 60 * 16, -300 * 16);
    p.drawLine(QPointF(12, 2.5), QPointF(12, 11));
}

void paintLogout(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.9);
    QPainterPath door;
    // The door outline is open on the right between y 7 and 17, so the outgoing arrow passes
    // through the gap.
    door.moveTo(13, 7);
    door.lineTo(13, 3);
    door.lineTo(4, 3);
    door.lineTo(4, 21);
    door.lineTo(13, 21);
    door.lineTo(13, 17);
    p.drawPath(door);
    pen.stroke(2.3);
    p.drawLine(QPointF(9, 12), QPointF(21, 12));
    arrowHead(p, QPointF(21, 12), 0, 4.5);
}

// --- Goods and their movements ---

// StockIn and StockOut: a tray with an arrow going in or coming out.
void paintTrayArrow(Pen &pen, Glyph glyph)
{
    QPainter &p = pen.p();
    tray(pen);
    pen.stroke(2.4);
    // StockIn points down into the tray (90 degrees points down with y growing down). Every other
    // glyph gets an arrow pointing up out of it.
    if (glyph == Glyph::StockIn) {
        p.drawLine(QPointF(12, 2.5), QPointF(12, 13));
        arrowHead(p, QPointF(12, 13), 90, 5);
    } else {
        p.drawLine(QPointF(12, 13), QPointF(12, 2.5));
        arrowHead(p, QPointF(12, 2.5), -90, 5);
    }
}

void paintStockQuery(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRect(QRectF(2.5, 11, 8, 8));
    p.drawRect(QRectF(10.5, 11, 8, 8));
    p.drawRect(QRectF(6.5, 3, 8, 8));
    // With an invalid colour, the lens is drawn over the boxes without clearing them.
    magnifier(pen, QPointF(15.5, 14.5), 4.2, QColor());
}

void paintPriceTag(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.9);
    QPolygonF tag({QPointF(3.5, 12.5), QPointF(12.5, 3.5), QPointF(20.5, 3.5), QPointF(20.5, 11.5),
                   QPointF(11.5, 20.5)});
    p.drawPolygon(tag);
    pen.fill();
    p.drawEllipse(QPointF(16.3, 7.7), 1.7, 1.7);
}

void paintTruck(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRect(QRectF(2, 6, 12, 10.5));
    QPainterPath cab;
    cab.moveTo(14, 9.5);
    cab.lineTo(18.5, 9.5);
    cab.lineTo(22, 13);
    cab.lineTo(22, 16.5);
    cab.lineTo(14, 16.5);
    p.drawPath(cab);
    // Filled and stroked, so the wheels cover the body and cab lines where they cross.
    pen.fillAndStroke(1.2);
    p.drawEllipse(QPointF(6.5, 18.5), 2.1, 2.1);
    p.drawEllipse(QPointF(17.5, 18.5), 2.1, 2.1);
}

void paintWarehouse(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.9);
    QPainterPath roof;
    roof.moveTo(2.5, 10);
    roof.lineTo(12, 3.5);
    roof.lineTo(21.5, 10);
    p.drawPath(roof);
    p.drawLine(QPointF(5, 9), QPointF(5, 20.5));
    p.drawLine(QPointF(19, 9), QPointF(19, 20.5));
    p.drawLine(QPointF(3.5, 20.5), QPointF(20.5, 20.5));
    pen.stroke(1.5);
    p.drawRect(QRectF(8.5, 13, 7, 7.5));
    p.drawLine(QPointF(8.5, 15.5), QPointF(15.5, 15.5));
    p.drawLine(QPointF(8.5, 18), QPointF(15.5, 18));
}

void paintReturnArrow(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(2.2);
    QPainterPath path;
    path.moveTo(20, 19);
    path.lineTo(20, 12.5);
    // quadTo rounds the corner from the upright into the leftward run. The head's tip at x 4.5
    // lies half a unit past the line's end at x 5.
    path.quadTo(20, 8, 15.5, 8);
    path.lineTo(5, 8);
    p.drawPath(path);
    arrowHead(p, QPointF(4.5, 8), 180, 5);
}

void paintClipboardTick(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRoundedRect(QRectF(4.5, 4, 15, 18), 1.5, 1.5);
    // The clip on top is filled, so it hides the part of the board's top edge behind it.
    pen.fillAndStroke(1.4);
    p.drawRoundedRect(QRectF(8.5, 2, 7, 4), 1, 1);
    pen.stroke(2.2);
    QPainterPath tick;
    tick.moveTo(8, 13.5);
    tick.lineTo(11, 16.5);
    tick.lineTo(16.5, 10);
    p.drawPath(tick);
}

void paintTwoWayArrows(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(2.2);
    p.drawLine(QPointF(3.5, 8), QPointF(20, 8));
    arrowHead(p, QPointF(20.5, 8), 0, 4.5);
    p.drawLine(QPointF(20.5, 16), QPointF(4, 16));
    arrowHead(p, QPointF(3.5, 16), 180, 4.5);
}

// --- People ---

void paintPeople(Pen &pen, Glyph glyph)
{
    QPainter &p = pen.p();
    // Client draws the smaller person first, so the larger one overlaps it. Any glyph other than
    // Client and Employee takes the padlock branch; in kGlyphs that is only SysUser.
    switch (glyph) {
    case Glyph::Client:
        person(pen, QPointF(15.5, 7), 0.8);
        person(pen, QPointF(9, 8.5), 1.0);
        break;
    case Glyph::Employee:
        person(pen, QPointF(12, 7), 1.05);
        pen.stroke(1.6);
        p.drawLine(QPointF(12, 14.5), QPointF(12, 19));
        break;
    default: // SysUser: a person with a padlock
        person(pen, QPointF(9, 7), 0.95);
        pen.stroke(1.6);
        // The shackle is the upper half of an ellipse (0 to 180 degrees). The filled lock body
        // drawn after it hides its lower ends.
        p.drawArc(QRectF(15, 10, 5, 6), 0, 180 * 16);
        pen.fill();
        p.drawRoundedRect(QRectF(13.5, 13.5, 8, 7), 1, 1);
        break;
    }
}

// --- Papers and data ---

void paintDictionary(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.8);
    p.drawRoundedRect(QRectF(4.5, 2.5, 15, 19), 1.5, 1.5);
    p.drawLine(QPointF(8, 2.5), QPointF(8, 21.5));
    pen.stroke(1.5);
    p.drawLine(QPointF(11, 8), QPointF(16.5, 8));
    p.drawLine(QPointF(11, 11.5), QPointF(16.5, 11.5));
}

// Log: a page of lines; BillList: a smaller page under a magnifier.
void paintDocument(Pen &pen, Glyph glyph)
{
    QPainter &p = pen.p();
    if (glyph == Glyph::Log) {
        document(pen, QRectF(4.5, 2.5, 15, 19));
        pen.stroke(1.5);
        for (const qreal y : {9.5, 13.0, 16.5})
            p.drawLine(QPointF(8, y), QPointF(16, y));
        return;
    }
    document(pen, QRectF(3.5, 2.5, 13, 18));
    pen.stroke(1.4);
    for (const qreal y : {8.5, 11.5})
        p.drawLine(QPointF(6.5, y), QPointF(12.5, y));
    // The lens overlaps the page's lower right corner without clearing it.
    magnifier(pen, QPointF(15, 15), 4, QColor());
}

void paintDatabase(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawEllipse(QRectF(4, 3, 16, 5));
    p.drawLine(QPointF(4, 5.5), QPointF(4, 18.5));
    p.drawLine(QPointF(20, 5.5), QPointF(20, 18.5));
    // Only the lower halves (180 to 360 degrees) of the middle and bottom rims are drawn, so the
    // cylinder shows just its front edges.
    p.drawArc(QRectF(4, 16, 16, 5), 180 * 16, 180 * 16);
    p.drawArc(QRectF(4, 10, 16, 5), 180 * 16, 180 * 16);
}

void paintBookStack(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRoundedRect(QRectF(3, 15, 18, 5), 1, 1);
    p.drawRoundedRect(QRectF(4.5, 9.5, 16, 5), 1, 1);
    p.drawRoundedRect(QRectF(3.5, 4, 17, 5), 1, 1);
}

// --- Tools ---

void paintSettings(Pen &pen, Glyph)
{
    gear(pen, QPointF(12, 12), 10, 7.2, 3.2);
}

void paintPrinter(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRect(QRectF(7, 2.5, 10, 6));
    p.drawRoundedRect(QRectF(2.5, 8.5, 19, 8.5), 1.5, 1.5);
    p.drawRect(QRectF(7, 13.5, 10, 8));
    pen.fill();
    p.drawEllipse(QPointF(18, 11.5), 1, 1);
}

void paintCalculator(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRoundedRect(QRectF(4.5, 2, 15, 20), 2, 2);
    p.drawRect(QRectF(7.5, 5, 9, 4));
    pen.fill();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c)
            p.drawRect(QRectF(7.5 + c * 3.4, 11.5 + r * 3.3, 2.2, 2.1));
    }
}

// --- Help and the vendor ---

// Help and About: "?" or "i" in a circle.
void paintLetterInCircle(Pen &pen, Glyph glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.9);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    QFont f = p.font();
    f.setBold(true);
    // The pixel size is in grid units because the painter is already scaled, so the letter keeps
    // its proportion at every icon size.
    f.setPixelSize(14);
    // The family is asked for by name. If it is not installed, Qt substitutes another font, and
    // the letter's shape may differ.
    f.setFamily(QStringLiteral("DejaVu Sans"));
    p.setFont(f);
    p.drawText(QRectF(2.5, 2.5, 19, 19), Qt::AlignCenter,
               glyph == Glyph::Help ? QStringLiteral("?") : QStringLiteral("i"));
}

void paintEnvelope(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.8);
    p.drawRoundedRect(QRectF(2.5, 5.5, 19, 13), 1.5, 1.5);
    QPainterPath v;
    v.moveTo(3, 6.5);
    v.lineTo(12, 13);
    v.lineTo(21, 6.5);
    p.drawPath(v);
}

void paintGlobe(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawEllipse(QPointF(12, 12), 9.5, 9.5);
    p.drawEllipse(QPointF(12, 12), 4, 9.5);
    p.drawLine(QPointF(2.5, 12), QPointF(21.5, 12));
    p.drawArc(QRectF(4, 1, 16, 8), 200 * 16, 140 * 16);
    p.drawArc(QRectF(4, 15, 16, 8), 20 * 16, 140 * 16);
}

void paintUpdate(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(2.2);
    // Starting at 100 degrees and sweeping 280 counterclockwise leaves a gap between 20 and 100
    // degrees, at the top right. The head sits on the arc's start point at (10.6,4.1), and the two
    // lines after it are clock hands.
    p.drawArc(QRectF(4, 4, 16, 16), 100 * 16, 280 * 16);
    arrowHead(p, QPointF(10.6, 4.1), 170, 4.5);
    pen.stroke(1.8);
    p.drawLine(QPointF(12, 8), QPointF(12, 13));
    p.drawLine(QPointF(12, 13), QPointF(15, 15));
}

// --- Windows ---

void paintTile(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRoundedRect(QRectF(3, 3, 8, 8), 1, 1);
    p.drawRoundedRect(QRectF(13, 3, 8, 8), 1, 1);
    p.drawRoundedRect(QRectF(3, 13, 8, 8), 1, 1);
    p.drawRoundedRect(QRectF(13, 13, 8, 8), 1, 1);
}

void paintCascade(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.6);
    p.drawRect(QRectF(2.5, 2.5, 11, 9));
    p.drawRect(QRectF(6, 6.5, 11, 9));
    // The front window is filled, so it hides the parts of the two windows behind it.
    pen.fillAndStroke(1.6);
    p.drawRect(QRectF(9.5, 10.5, 12, 10));
}

void paintClearPlaces(Pen &pen, Glyph)
{
    QPainter &p = pen.p();
    pen.stroke(1.7);
    p.drawRoundedRect(QRectF(2.5, 3.5, 19, 17), 1.5, 1.5);
    p.drawLine(QPointF(2.5, 7.5), QPointF(21.5, 7.5));
    pen.stroke(1.8);
    // Three quarters of a circle centred at (12,14) with radius 4. The head sits on its top point,
    // (12,10).
    p.drawArc(QRectF(8, 10, 8, 8), 90 * 16, 270 * 16);
    arrowHead(p, QPointF(12, 10), 180, 3);
}

// --- The glyphs ---

constexpr QRgb Blue = qRgb(47, 111, 176);
constexpr QRgb Green = qRgb(46, 139, 87);
constexpr QRgb Orange = qRgb(217, 119, 38);
constexpr QRgb Purple = qRgb(123, 87, 168);
constexpr QRgb Slate = qRgb(84, 98, 120);
constexpr QRgb Red = qRgb(192, 57, 43);
constexpr QRgb Teal = qRgb(26, 137, 150);

struct GlyphStyle
{
    Glyph glyph;
    // When the name is null, AppIcon always uses the drawn icon.
    const char *themeName; // freedesktop name; null when none fits
    QRgb color;
    void (*paint)(Pen &pen, Glyph glyph);
};

// One row per glyph, in the order of the enumeration.
constexpr GlyphStyle kGlyphs[] = {
    {Glyph::Back, "go-previous", Blue, paintCircleArrow},
    {Glyph::Forward, "go-next", Blue, paintCircleArrow},
    {Glyph::Guide, "go-home", Blue, paintCompass},
    {Glyph::StockIn, "document-import", Green, paintTrayArrow},
    {Glyph::StockOut, "document-export", Orange, paintTrayArrow},
    {Glyph::StockQuery, "system-search", Teal, paintStockQuery},
    {Glyph::Exit, "application-exit", Red, paintPower},
    {Glyph::Logout, "system-log-out", Red, paintLogout},
    {Glyph::Backup, "document-save-as", Slate, paintDatabase},
    {Glyph::Settings, "preferences-system", Slate, paintSettings},
    {Glyph::Product, nullptr, Purple, paintPriceTag},
    {Glyph::Provide, nullptr, Green, paintTruck},
    {Glyph::Client, nullptr, Orange, paintPeople},
    {Glyph::Depot, nullptr, Purple, paintWarehouse},
    {Glyph::Employee, nullptr, Purple, paintPeople},
    {Glyph::Dict, nullptr, Purple, paintDictionary},
    {Glyph::SysUser, nullptr, Slate, paintPeople},
    {Glyph::Log, nullptr, Slate, paintDocument},
    {Glyph::Book, nullptr, Slate, paintBookStack},
    {Glyph::PrintConfig, "document-print", Slate, paintPrinter},
    {Glyph::Calculator, "accessories-calculator", Slate, paintCalculator},
    {Glyph::Help, "help-contents", Blue, paintLetterInCircle},
    {Glyph::Mail, "mail-message-new", Blue, paintEnvelope},
    {Glyph::WebSite, "web-browser", Blue, paintGlobe},
    {Glyph::Update, "system-software-update", Blue, paintUpdate},
    {Glyph::About, "help-about", Blue, paintLetterInCircle},
    {Glyph::Tile, nullptr, Slate, paintTile},
    {Glyph::Cascade, nullptr, Slate, paintCascade},
    {Glyph::ClearPlaces, "view-restore", Slate, paintClearPlaces},
    {Glyph::BillList, nullptr, Blue, paintDocument},
    {Glyph::ReturnBill, nullptr, Blue, paintReturnArrow},
    {Glyph::StockCount, nullptr, Teal, paintClipboardTick},
    {Glyph::Transfer, nullptr, Teal, paintTwoWayArrows},
};

// Evaluated at compile time together with the size check below. A new Glyph without a row in the
// matching position stops the build.
constexpr bool rowsInEnumOrder()
{
    for (int i = 0; i < int(std::size(kGlyphs)); ++i) {
        if (int(kGlyphs[i].glyph) != i)
            return false;
    }
    return true;
}
// The count assumes Transfer is the last enumerator.
static_assert(std::size(kGlyphs) == size_t(Glyph::Transfer) + 1, "one row per glyph");
static_assert(rowsInEnumOrder(), "rows in the order of Glyph");

const GlyphStyle &styleOf(Glyph glyph)
{
    // Indexes kGlyphs directly by the glyph's value, which the asserts above tie to the matching
    // row.
    return kGlyphs[int(glyph)];
}

// An icon engine that draws the glyph again at every requested size instead of scaling a bitmap.
// Copies of the icon clone the glyph and its colour.
class GlyphEngine : public QIconEngine
{
public:
    GlyphEngine(Glyph glyph, const QColor &color) : m_glyph(glyph), m_color(color) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QColor c = m_color;
        // Disabled ignores the glyph colour and uses a fixed grey. Selected divides the brightness
        // by 1.15 (darker(115)). All other modes, and both states, draw the same.
        if (mode == QIcon::Disabled)
            c = QColor(170, 170, 170);
        else if (mode == QIcon::Selected)
            c = c.darker(115);
        PaintGlyph(*painter, rect, m_glyph, c);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The pixmap holds size times scale device pixels but reports the logical size through its
        // device pixel ratio; 16 by 16 at scale 2 gives 32 by 32 pixels. It is filled transparent
        // first because the contents of a new pixmap are undefined.
        QPixmap pm(size * scale);
        pm.setDevicePixelRatio(scale);
        pm.fill(Qt::transparent);
        QPainter painter(&pm);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pm;
    }

    QIconEngine *clone() const override { return new GlyphEngine(m_glyph, m_color); }
    QString key() const override { return QStringLiteral("quorlin-glyph"); }

private:
    Glyph m_glyph;
    QColor m_color;
};

} // namespace

QString GlyphThemeName(Glyph glyph)
{
    // A null theme name gives an empty string, which AppIcon treats as having no theme icon.
    return QString::fromLatin1(styleOf(glyph).themeName);
}

QColor GlyphColor(Glyph glyph)
{
    return QColor(styleOf(glyph).color);
}

// Draws into the largest square centred in rect. The painter's state is saved and restored, so
// callers keep their transform, pen and brush. For example, a 32 by 20 rect gives side 20, an
// origin moved 6 to the right, and a scale of 20/24.
void PaintGlyph(QPainter &painter, const QRectF &rect, Glyph glyph, const QColor &color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const qreal side = qMin(rect.width(), rect.height());
    painter.translate(rect.center().x() - side / 2, rect.center().y() - side / 2);
    painter.scale(side / 24.0, side / 24.0);
    Pen pen(painter, color);
    styleOf(glyph).paint(pen, glyph);
    painter.restore();
}

QIcon DrawnIcon(Glyph glyph, const QColor &color)
{
    // The icon takes ownership of the engine.
    return QIcon(new GlyphEngine(glyph, color));
}

QIcon DrawnIcon(Glyph glyph)
{
    return DrawnIcon(glyph, GlyphColor(glyph));
}

QIcon AppIcon(Glyph glyph)
{
    const QString name = GlyphThemeName(glyph);
    // The theme icon is used only when the glyph has a name and the current theme provides it.
    // Theme icons do not take the glyph's colour.
    if (!name.isEmpty() && QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    return DrawnIcon(glyph);
}

QIcon StandardIcon(QStyle::StandardPixmap which)
{
    return QApplication::style()->standardIcon(which);
}

} // namespace quorlin
