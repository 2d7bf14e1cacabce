/*
 * Draws one report band in the designer as a caption strip above its body and lets the bottom edge
 * of the body be dragged to resize it. The constructor copies what it needs from the band and its
 * geometry: the caption text, the kind's tint, the size, the fill and the frame. Painting and the
 * grip zone of the edge follow the scene's zoom and handle size. A resize changes only this item's
 * height while dragging and is handed to the scene with the band index on release.
 */
#include "band_item.h"

#include "band_stack.h"
#include "color_button.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace quorlin {

namespace {

// The caption is built from the kind, the name and details for some kinds. A data band shows its
// data set; without one it shows a positive row count, so 3 rows gives "（3 行）", or else the
// unbound note. A group header adds its condition, and a hidden band gets "[隐藏]".
QString captionOf(const ReportBand &band)
{
    QString caption = BandKindCaption(band.kind) + QStringLiteral("：") + band.name;
    if (band.kind == BandKind::Other)
        caption += QStringLiteral("（%1）").arg(band.className);
    if (band.isDataBand()) {
        if (!band.dataSetName.isEmpty())
            caption += QStringLiteral("（%1）").arg(band.dataSetName);
        else if (band.rowCount > 0)
            caption += QStringLiteral("（%1 行）").arg(band.rowCount);
        else
            caption += QStringLiteral("（未绑定数据集）");
    }
    if (band.kind == BandKind::GroupHeader)
        caption += QStringLiteral("  条件：%1")
                       .arg(band.condition.isEmpty() ? QStringLiteral("（无）") : band.condition);
    if (!band.visible)
        caption += QStringLiteral("  [隐藏]");
    return caption;
}

} // namespace

// The item sits at the caption's top-left corner, so the body starts BandCaptionHeight below the
// item's origin. Its width and height are those of the body.
BandItem::BandItem(const ReportBand &band, const BandGeometry &geometry)
    : m_band(geometry.band), m_caption(captionOf(band)), m_tint(tintOf(band.kind)),
      m_width(geometry.body.width()), m_height(geometry.body.height()), m_fill(band.fillColor),
      m_frame(band.frame)
{
    setPos(geometry.caption.topLeft());
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    setToolTip(m_caption);
}

// Related kinds share one tint; Overlay, Other and any kind not listed fall through to the shared
// default.
QColor BandItem::tintOf(BandKind kind)
{
    switch (kind) {
    case BandKind::ReportTitle:
    case BandKind::ReportSummary:
        return QColor(0xf6, 0xd8, 0xae);
    case BandKind::PageHeader:
    case BandKind::PageFooter:
        return QColor(0xcf, 0xd8, 0xe6);
    case BandKind::Header:
    case BandKind::Footer:
    case BandKind::ColumnHeader:
    case BandKind::ColumnFooter:
        return QColor(0xcd, 0xe8, 0xc6);
    case BandKind::MasterData:
    case BandKind::DetailData:
    case BandKind::SubdetailData:
        return QColor(0xbf, 0xdc, 0xf5);
    case BandKind::GroupHeader:
    case BandKind::GroupFooter:
        return QColor(0xf3, 0xea, 0xa8);
    case BandKind::Child:
        return QColor(0xe3, 0xd3, 0xef);
    case BandKind::Overlay:
    case BandKind::Other:
        break;
    }
    return QColor(0xdd, 0xdd, 0xdd);
}

DesignerScene *BandItem::designerScene() const
{
    // Static cast: returns null while the item is in no scene, and callers fall back to fixed
    // values then.
    return static_cast<DesignerScene *>(scene());
}

QRectF BandItem::boundingRect() const
{
    // The rectangle reaches half a handle below the body so hover and presses in the grip zone
    // under the bottom edge reach this item.
    const double grip = designerScene() ? designerScene()->handleSize() / 2 : 3;
    return QRectF(0, 0, m_width, BandCaptionHeight + m_height + grip);
}

void BandItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    const QRectF caption(0, 0, m_width, BandCaptionHeight);
    const QRectF body(0, BandCaptionHeight, m_width, m_height);
    // Divides by the zoom so pens stay one screen pixel wide: at a view scale of 2 this is 0.5
    // scene units.
    const double onePixel = designerScene() ? 1 / designerScene()->viewScale() : 1;

    painter->save();
    painter->fillRect(caption, isSelected() ? m_tint.darker(125) : m_tint);
    QFont font = painter->font();
    font.setPixelSize(12);
    painter->setFont(font);
    painter->setPen(QColor(0x33, 0x33, 0x33));
    // The text is elided to the strip width minus the 6-pixel margin on each side.
    painter->drawText(caption.adjusted(6, 0, -6, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                      painter->fontMetrics().elidedText(m_caption, Qt::ElideRight, int(m_width - 12)));

    // The band's own fill and frame, as printed.
    const QColor fill = ToQColor(m_fill);
    // An invalid fill colour leaves the body unfilled.
    if (fill.isValid())
        painter->fillRect(body, fill);

    // A light millimetre grid every 5 mm helps placing objects.
    painter->setPen(QPen(QColor(0xcc, 0xcc, 0xcc), 1.5 * onePixel));
    const double step = 5 * PixelsPerMm;
    // The dots start one step in from the body's top-left and stop just short of its bottom and
    // right edges, so none sit on the border.
    for (double y = BandCaptionHeight + step; y < body.bottom() - 0.5; y += step) {
        for (double x = step; x < m_width - 0.5; x += step)
            painter->drawPoint(QPointF(x, y));
    }

    if (m_frame.sides != 0) {
        // An invalid frame colour draws black.
        painter->setPen(
            QPen(ToQColor(m_frame.color).isValid() ? ToQColor(m_frame.color) : Qt::black, m_frame.width));
        if (m_frame.sides & FrameSide::Top)
            painter->drawLine(body.topLeft(), body.topRight());
        if (m_frame.sides & FrameSide::Bottom)
            painter->drawLine(body.bottomLeft(), body.bottomRight());
        if (m_frame.sides & FrameSide::Left)
            painter->drawLine(body.topLeft(), body.bottomLeft());
        if (m_frame.sides & FrameSide::Right)
            painter->drawLine(body.topRight(), body.bottomRight());
    }

    // A darker line in the tint always marks the bottom edge, even when the band has no frame.
    painter->setPen(QPen(m_tint.darker(140), onePixel));
    painter->drawLine(body.bottomLeft(), body.bottomRight());
    if (isSelected()) {
        QPen pen(QColor(0x1e, 0x6f, 0xd9), 1.5 * onePixel, Qt::DashLine);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // The selection outline covers the caption and the body together.
        painter->drawRect(QRectF(0, 0, m_width, BandCaptionHeight + m_height));
    }
    painter->restore();
}

bool BandItem::onBottomEdge(const QPointF &local) const
{
    const double zone = designerScene() ? designerScene()->handleSize() / 2 : 3;
    // The zone lies on both sides of the body's bottom: with a handle size of 6, a point within 3
    // units above or below counts.
    return qAbs(local.y() - (BandCaptionHeight + m_height)) <= zone;
}

void BandItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    setCursor(onBottomEdge(event->pos()) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    QGraphicsItem::hoverMoveEvent(event);
}

void BandItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // A left press on the edge starts a resize: it records the height and the scene y, and makes
    // this band the only selection.
    if (event->button() == Qt::LeftButton && onBottomEdge(event->pos())) {
        m_resizing = true;
        m_pressHeight = m_height;
        m_pressY = event->scenePos().y();
        if (!isSelected()) {
            scene()->clearSelection();
            setSelected(true);
        }
        // Accepting keeps the press from the base handling, so this item receives the move and
        // release that follow.
        event->accept();
        return;
    }
    QGraphicsItem::mousePressEvent(event);
}

void BandItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsItem::mouseMoveEvent(event);
        return;
    }
    // The new height is the height at the press plus the vertical drag in scene units, never below
    // 0. A 40-unit body dragged 12 units down becomes 52 before snapping.
    double height = qMax(0.0, m_pressHeight + event->scenePos().y() - m_pressY);
    if (designerScene())
        height = designerScene()->snappedHeight(height);
    if (height != m_height) {
        // The bounding rectangle grows with the height, so the scene must be told before it
        // changes.
        prepareGeometryChange();
        m_height = height;
        update();
    }
}

void BandItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!m_resizing) {
        QGraphicsItem::mouseReleaseEvent(event);
        return;
    }
    m_resizing = false;
    // Only a height that differs from the one at the press goes to the scene, with the band's
    // index.
    if (m_height != m_pressHeight && designerScene())
        designerScene()->finishBandResize(m_band, m_height);
}

} // namespace quorlin
