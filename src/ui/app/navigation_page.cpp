/*
 * Lays out and paints the navigation page, a fixed 705 by 308 panel of coloured cards whose tiles
 * are buttons for main-window actions. One table, cards(), drives both sides: GuidePanel paints
 * each card's frame and title from it, and the TFGuide constructor places one GuideTile per entry
 * inside the same card rectangles, so the painted cards and the tile grid always line up. Each
 * tile follows its action through QAction::changed, taking its text, enabled state and tooltip
 * from it, and a click triggers the action. TFGuide keeps the panel centred on resize and paints
 * the page background and a welcome line above the panel.
 */
#include "navigation_page.h"

#include "main_window.h"

#include "base/action_rights.h"
#include <QAction>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>

namespace quorlin {

namespace {

// One tile of a card: the object name of the main-window action it runs (looked up through
// TFmain::action) and the picture drawn on it.
struct TileDef
{
    const char *action;
    Glyph glyph;
};

// One card of the panel: its title, its group colour (also used for its tiles), its rectangle in
// panel coordinates and its tiles from left to right.
struct CardDef
{
    const char16_t *title;
    QColor color;
    QRect geometry; // inside the 705 by 308 panel
    QList<TileDef> tiles;
};

// Height of a card's coloured title band; tiles start 10 pixels below it.
constexpr int CardTitleHeight = 30;
const QColor PurchaseColor(46, 139, 87);
const QColor StockColor(26, 137, 150);
const QColor SaleColor(217, 119, 38);
const QColor BasicColor(123, 87, 168);
const QColor SystemColor(84, 98, 120);

// The goods flow left to right along the top row: bought into the depot, sold out of it.
const QList<CardDef> &cards()
{
    // Built once, on first use, and shared by GuidePanel::paintEvent and the TFGuide constructor.
    // The cards sit on a 24-pixel grid gap: the top row at x 0, 243 and 486 with width 219 each,
    // the second row starting at y 162 (146 + 16).
    static const QList<CardDef> list = {
        {u"采购",
         PurchaseColor,
         QRect(0, 0, 219, 146),
         {{"actMStockBill", Glyph::StockIn},
          {"actMStockBack", Glyph::ReturnBill},
          {"actMStockList", Glyph::BillList}}},
        {u"仓库",
         StockColor,
         QRect(243, 0, 219, 146),
         {{"actMDepotProd", Glyph::StockQuery},
          {"actMDepotSwitch", Glyph::Transfer},
          {"actMDepotCheck", Glyph::StockCount}}},
        {u"销售",
         SaleColor,
         QRect(486, 0, 219, 146),
         {{"actMSaleBill", Glyph::StockOut},
          {"actMSaleBack", Glyph::ReturnBill},
          {"actMSaleList", Glyph::BillList}}},
        {u"基础资料",
         BasicColor,
         QRect(0, 162, 470, 146),
         {{"actMProduct", Glyph::Product},
          {"actMProvide", Glyph::Provide},
          {"actMClient", Glyph::Client},
          {"actMEmployee", Glyph::Employee},
          {"actMDepot", Glyph::Depot},
          {"actMDict", Glyph::Dict}}},
        {u"系统",
         SystemColor,
         QRect(486, 162, 219, 146),
         {{"actMReport", Glyph::PrintConfig}, {"actMLogout", Glyph::Logout}, {"actMExit", Glyph::Exit}}},
    };
    return list;
}

// The panel: white cards with a coloured title, arrows between the cards of the goods flow.
class GuidePanel : public QWidget
{
public:
    explicit GuidePanel(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("pnlGuide")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (const CardDef &card : cards()) {
            // Inset by half a pixel so the 1-pixel border of the antialiased rounded rectangle
            // lands on whole pixels.
            const QRectF r = QRectF(card.geometry).adjusted(0.5, 0.5, -0.5, -0.5);
            // A soft shadow, the card, and its title band.
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 0, 0, 18));
            p.drawRoundedRect(r.translated(0, 2), 8, 8);
            p.setBrush(Qt::white);
            p.setPen(QColor(214, 220, 230));
            p.drawRoundedRect(r, 8, 8);

            // The title band has rounded top corners only: a rounded rectangle of title height,
            // merged with a plain rectangle over its lower half that squares off the bottom
            // corners.
            QPainterPath band;
            band.addRoundedRect(QRectF(r.left(), r.top(), r.width(), CardTitleHeight), 8, 8);
            QPainterPath square;
            square.addRect(
                QRectF(r.left(), r.top() + CardTitleHeight / 2.0, r.width(), CardTitleHeight / 2.0));
            band = band.united(square);
            QColor tint = card.color;
            tint.setAlpha(28);
            p.setPen(Qt::NoPen);
            p.setBrush(tint);
            p.drawPath(band);
            p.setBrush(card.color);
            // A small accent bar in full card colour at the left of the title: 4 by 14 pixels (30
            // - 16), 8 pixels from the card top.
            p.drawRoundedRect(QRectF(r.left() + 12, r.top() + 8, 4, CardTitleHeight - 16), 2, 2);

            QFont f = font();
            f.setBold(true);
            p.setFont(f);
            p.setPen(card.color.darker(125));
            p.drawText(QRectF(r.left() + 24, r.top(), r.width() - 30, CardTitleHeight),
                       Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf16(card.title));
        }
        // 采购 → 仓库 → 销售
        p.setPen(QPen(QColor(150, 162, 180), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // 219 and 462 are the right edges of the first two top cards (0 + 219, 243 + 219); cx = x
        // + 12 is the middle of the 24-pixel gap. cy = 73 + 15 = 88 is the middle of the area
        // below the title band, halfway between 30 and 146.
        for (const int x : {219, 462}) {
            const qreal cx = x + 12;
            const qreal cy = 73 + CardTitleHeight / 2.0;
            // A shaft from cx - 7 to cx + 6 and two head strokes meeting at its right end, so the
            // arrow points towards the next card.
            p.drawLine(QPointF(cx - 7, cy), QPointF(cx + 6, cy));
            p.drawLine(QPointF(cx + 1, cy - 5), QPointF(cx + 6, cy));
            p.drawLine(QPointF(cx + 1, cy + 5), QPointF(cx + 6, cy));
        }
    }
};

} // namespace

// A null action leaves the tile without text and without connections; the QPointer member also
// makes syncWithAction return early once the action is gone.
GuideTile::GuideTile(QAction *action, Glyph glyph, const QColor &color, QWidget *parent)
    : QAbstractButton(parent), m_action(action), m_glyph(glyph), m_color(color)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    if (action) {
        // Drops the first three characters of the action's name, e.g. "actMStockBill" becomes
        // "btnMStockBill".
        setObjectName(QStringLiteral("btn") + action->objectName().mid(3));
        connect(action, &QAction::changed, this, &GuideTile::syncWithAction);
        connect(this, &QAbstractButton::clicked, action, &QAction::trigger);
    }
    // Takes the action's current state right away, since QAction::changed only reports later
    // changes.
    syncWithAction();
}

void GuideTile::syncWithAction()
{
    if (!m_action)
        return;
    setText(m_action->text());
    QString tip = m_action->text();
    // A tile greyed for lack of rights says so in its tooltip; any other disabled action is marked
    // as not provided yet. An enabled action gets its bare text.
    if (IsGreyedByRight(m_action))
        tip += QStringLiteral("（没有权限）");
    else if (!m_action->isEnabled())
        tip += QStringLiteral("（尚未提供）");
    setToolTip(tip);
    setEnabled(m_action->isEnabled());
    update();
}

QSize GuideTile::sizeHint() const
{
    return QSize(TileWidth, TileHeight);
}

void GuideTile::enterEvent(QEnterEvent *event)
{
    m_hover = true;
    update();
    QAbstractButton::enterEvent(event);
}

void GuideTile::leaveEvent(QEvent *event)
{
    m_hover = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void GuideTile::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    // The hover wash appears only on an enabled tile under the mouse or with keyboard focus, and
    // deepens from alpha 24 to 46 while it is pressed.
    if (enabled && (m_hover || hasFocus())) {
        QColor hover = m_color;
        hover.setAlpha(isDown() ? 46 : 24);
        p.setPen(Qt::NoPen);
        p.setBrush(hover);
        p.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }
    const qreal side = 44;
    // The 44-pixel picture square is centred horizontally, 6 pixels from the top, and moves down
    // one pixel while pressed, so the press can be seen.
    const QRectF square((width() - side) / 2.0, 6 + (isDown() ? 1 : 0), side, side);
    // A tile whose window is not there yet keeps a pale shade of its group's colour.
    auto pale = [](const QColor &c, qreal towardsWhite) {
        // Moves each channel the given fraction of the way to white, e.g. red 0.2 with 0.62
        // becomes 0.2 + 0.8 * 0.62 = 0.696.
        return QColor::fromRgbF(c.redF() + (1 - c.redF()) * towardsWhite,
                                c.greenF() + (1 - c.greenF()) * towardsWhite,
                                c.blueF() + (1 - c.blueF()) * towardsWhite);
    };
    const QColor top = enabled ? m_color.lighter(118) : pale(m_color, 0.62);
    const QColor bottom = enabled ? m_color : pale(m_color, 0.52);
    QLinearGradient fill(square.topLeft(), square.bottomLeft());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(square, 10, 10);
    PaintGlyph(p, square.adjusted(9, 9, -9, -9), m_glyph, Qt::white);

    p.setPen(enabled ? QColor(45, 55, 72) : QColor(160, 166, 175));
    QFont f = font();
    f.setPointSizeF(f.pointSizeF() * 0.9);
    p.setFont(f);
    // The caption area starts 5 pixels below the picture square and runs to one pixel above the
    // tile's bottom.
    const QRectF textRect(1, square.bottom() + 5, width() - 2, height() - square.bottom() - 6);
    // A caption too long for one line breaks after its fourth character ("采购单据" / "查询").
    QString caption = text();
    // The break is inserted only when the caption is both too wide and longer than four
    // characters; a short caption that is too wide stays on one line and is clipped by the drawing
    // rectangle.
    if (p.fontMetrics().horizontalAdvance(caption) > textRect.width() && caption.size() > 4)
        caption.insert(4, u'\n');
    p.drawText(textRect, Qt::AlignHCenter | Qt::AlignTop, caption);
}

TFGuide::TFGuide(TFmain &main, QWidget *parent) : TFBasic(parent)
{
    setObjectName(QStringLiteral("TFGuide"));
    setWindowTitle(QStringLiteral("导航图"));
    setWindowIcon(DrawnIcon(Glyph::Guide));
    setAutoFillBackground(false);

    m_panel = new GuidePanel(this);
    m_panel->setFixedSize(PanelWidth, PanelHeight);
    for (const CardDef &card : cards()) {
        // Spreads a card's tiles over its width less 6 pixels at each side. With width 219 and 3
        // tiles: inner 207, gap (207 - 204) / 2 = 1, tiles at +6, +75 and +144. With width 470 and
        // 6 tiles: inner 458, gap (458 - 408) / 5 = 10. A single tile is centred instead.
        const int n = int(card.tiles.size());
        const int inner = card.geometry.width() - 12;
        const int gap = n > 1 ? (inner - n * GuideTile::TileWidth) / (n - 1) : 0;
        int x = card.geometry.left() + 6 + (n > 1 ? 0 : (inner - GuideTile::TileWidth) / 2);
        for (const TileDef &t : card.tiles) {
            auto *tile =
                new GuideTile(main.action(QString::fromLatin1(t.action)), t.glyph, card.color, m_panel);
            // Tiles sit 40 pixels below the card top (30 + 10), so a 92-pixel tile ends at 132,
            // inside the 146-pixel card.
            tile->setGeometry(x, card.geometry.top() + CardTitleHeight + 10, GuideTile::TileWidth,
                              GuideTile::TileHeight);
            x += GuideTile::TileWidth + gap;
        }
    }
    m_panel->move(panelPosition(size()));
}

QPoint TFGuide::panelPosition(const QSize &page)
{
    // Centres along each axis only when the page is larger than the panel; otherwise the panel
    // sticks to that edge. A page of 800 by 400 gives (47, 46).
    const int left = page.width() >= PanelWidth + 1 ? (page.width() - PanelWidth) / 2 : 0;
    const int top = page.height() >= PanelHeight + 1 ? (page.height() - PanelHeight) / 2 : 0;
    return QPoint(left, top);
}

QList<GuideTile *> TFGuide::tiles() const
{
    return m_panel->findChildren<GuideTile *>();
}

void TFGuide::resizeEvent(QResizeEvent *event)
{
    TFBasic::resizeEvent(event);
    // Uses the new size from the event, since the panel must move on every resize to stay centred.
    m_panel->move(panelPosition(event->size()));
}

void TFGuide::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0, QColor(246, 248, 251));
    background.setColorAt(1, QColor(228, 234, 242));
    p.fillRect(rect(), background);
    // A welcome line above the panel when there is room for it.
    const QPoint at = m_panel->pos();
    // The welcome line sits 52 pixels above the panel, so it is drawn only when the panel is at
    // least 56 pixels down, i.e. a page at least 420 pixels high (308 + 2 * 56).
    if (at.y() >= 56) {
        QFont f = font();
        f.setPointSizeF(f.pointSizeF() * 1.45);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor(52, 64, 84));
        p.drawText(QRect(at.x(), at.y() - 52, PanelWidth, 30), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("沃拓进销存"));
        QFont small = font();
        p.setFont(small);
        p.setPen(QColor(110, 120, 136));
        // The hint starts 130 pixels in and is right-aligned, so it shares the line with the
        // left-aligned title without overlapping it.
        p.drawText(QRect(at.x() + 130, at.y() - 52, PanelWidth - 130, 30), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("采购入库 → 库存管理 → 销售出库，点击图标开始工作"));
    }
}

} // namespace quorlin
