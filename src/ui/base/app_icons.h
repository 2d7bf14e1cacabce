#pragma once

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStyle>

class QPainter;
class QRectF;

namespace quorlin {

// The pictures of the program's actions. Each is the desktop theme's icon of the freedesktop name
// where the theme has one, else a line drawing of our own, so the program looks complete on any
// desktop and ships no image files.
enum class Glyph {
    Back,
    Forward,
    Guide,
    StockIn,
    StockOut,
    StockQuery,
    Exit,
    Logout,
    Backup,
    Settings,
    Product,
    Provide,
    Client,
    Depot,
    Employee,
    Dict,
    SysUser,
    Log,
    Book,
    PrintConfig,
    Calculator,
    Help,
    Mail,
    WebSite,
    Update,
    About,
    Tile,
    Cascade,
    ClearPlaces,
    BillList,
    ReturnBill,
    StockCount,
    Transfer,
};

// The freedesktop icon name of a glyph, empty when the naming has none that fits.
QString GlyphThemeName(Glyph glyph);
// The colour our own drawing of the glyph uses.
QColor GlyphColor(Glyph glyph);

// Draws the glyph as a line picture in `color`, scaled into `rect` (designed on a 24 by 24 grid).
void PaintGlyph(QPainter &painter, const QRectF &rect, Glyph glyph, const QColor &color);

// The icon of our own drawing alone (greyed in the disabled state).
QIcon DrawnIcon(Glyph glyph, const QColor &color);
QIcon DrawnIcon(Glyph glyph);
// The theme's icon where there is one, else our drawing.
QIcon AppIcon(Glyph glyph);
// One of the style's standard icons (the toolbars of the list windows).
QIcon StandardIcon(QStyle::StandardPixmap which);

} // namespace quorlin
