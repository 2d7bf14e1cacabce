/*
 * Draws one report object on the designer page and handles its mouse interaction. The item keeps
 * its own copy of the object and rebuilds a PreparedItem (refreshLook) whenever its size changes.
 * paint draws that item with PaintReportPage, then adds placeholders, a dotted outline for
 * frameless objects and the selection handles. Pressing a handle of a selected, editable item
 * starts a resize, done locally in resizeTo and reported through finishResize on release. Pressing
 * elsewhere lets the scene move the selection through beginMove, dragMove and endMove. Lines have
 * two end handles; other objects have eight, clockwise from the top-left.
 */
#include "object_item.h"

#include "printing/report_render.h"
#include "printing/report_text.h"

#include <QCursor>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>

namespace quorlin {

namespace {

// A memo bound to a field shows its reference in template form, e.g. [orders."price"], instead of
// its own text.
QString shownText(const ReportObject &object)
{
    if (!object.dataField.isEmpty())
        return QStringLiteral("[%1.\"%2\"]").arg(object.dataSetName, object.dataField);
    return object.text;
}

} // namespace

// With parentFont set, the band's inherited font is used instead of the object's own. When a
// sample is given, refreshLook shows it in place of the memo text.
ObjectItem::ObjectItem(const ReportObject &object, const ReportFont &inheritedFont, int band, int index,
                       const std::optional<QString> &sample)
    : m_object(object), m_font(object.parentFont ? inheritedFont : object.font), m_band(band), m_index(index),
      m_sample(sample)
{
    setFlag(ItemIsSelectable);
    setAcceptHoverEvents(true);
    switch (object.kind) {
    case ObjectKind::Picture:
        // Only Picture and Other get a label, which paint draws centred; for other kinds it stays
        // empty.
        m_placeholder = object.dataField.isEmpty()
                            ? QStringLiteral("图片")
                            : QStringLiteral("图片 [%1.\"%2\"]").arg(object.dataSetName, object.dataField);
        break;
    case ObjectKind::Other:
        m_placeholder = object.className;
        break;
    default:
        break;
    }
    QString tip = object.name;
    // The tooltip is the object's name, plus the shown text on a second line for memos that have
    // any.
    if (object.kind == ObjectKind::Memo && !shownText(object).isEmpty())
        tip += QLatin1Char('\n') + shownText(object);
    setToolTip(tip);
    refreshLook();
}

DesignerScene *ObjectItem::designerScene() const
{
    // The static cast assumes the item only ever sits in a DesignerScene; callers still check for
    // null when the item is outside any scene.
    return static_cast<DesignerScene *>(scene());
}

ObjectPlacement ObjectItem::placement() const
{
    // The stored size is used as it is, so a line's placement keeps its signed width and height.
    return ObjectPlacement{m_band, m_index, QRectF(pos(), QSizeF(m_object.width, m_object.height))};
}

void ObjectItem::setSize(double width, double height)
{
    // boundingRect and shape depend on width and height, so the scene must be warned before they
    // change, or it would keep the old bounds.
    prepareGeometryChange();
    m_object.width = width;
    m_object.height = height;
    refreshLook();
    update();
}

QRectF ObjectItem::bodyRect() const
{
    // Normalized so negative sizes still give a proper rectangle: width -30 gives x from -30 to 0.
    return QRectF(0, 0, m_object.width, m_object.height).normalized();
}

QPointF ObjectItem::lineEnd() const
{
    // A diagonal line ends at (width, height). Otherwise the larger extent wins: width 50, height
    // 2 gives (50, 0), and a tie is horizontal.
    if (m_object.diagonal)
        return QPointF(m_object.width, m_object.height);
    if (std::fabs(m_object.width) >= std::fabs(m_object.height))
        return QPointF(m_object.width, 0);
    return QPointF(0, m_object.height);
}

void ObjectItem::refreshLook()
{
    PreparedItem &look = m_look;
    // Reset first so nothing from the previous look lingers.
    look = PreparedItem();
    look.rect = bodyRect();
    look.frame = m_object.frame;
    look.fillColor = m_object.fillColor;
    switch (m_object.kind) {
    case ObjectKind::Memo: {
        look.kind = PreparedItem::Kind::Text;
        look.font = m_font;
        look.text = m_sample ? *m_sample : shownText(m_object);
        look.hAlign = m_object.hAlign;
        look.vAlign = m_object.vAlign;
        look.gapX = m_object.gapX;
        look.gapY = m_object.gapY;
        look.lineSpacing = m_object.lineSpacing;
        look.clipped = true;
        const ResolvedFont resolved = ResolveReportFont(m_font);
        // Wrapping happens here, not in paint, so it reruns only when the size changes. It uses
        // the width less both gaps: 100 wide with gapX 2 wraps at 96.
        look.lines = WrapText(look.text, resolved.font, look.rect.width() - 2 * look.gapX, m_object.wordWrap);
        break;
    }
    case ObjectKind::Line:
        look.kind = PreparedItem::Kind::Line;
        look.line = QLineF(QPointF(0, 0), lineEnd());
        break;
    case ObjectKind::Shape:
        look.kind = PreparedItem::Kind::Shape;
        look.shape = m_object.shape;
        break;
    case ObjectKind::Picture:
    case ObjectKind::Other:
        look.kind = PreparedItem::Kind::Box;
        break;
    }
}

QList<QPointF> ObjectItem::handlePoints() const
{
    // Handle 0 is the line's start and handle 1 its end; resizeTo moves the start for 0.
    if (m_object.kind == ObjectKind::Line)
        return {QPointF(0, 0), lineEnd()};
    const QRectF r = bodyRect();
    const double cx = r.center().x();
    const double cy = r.center().y();
    // Order: 0 top-left, 1 top, 2 top-right, 3 right, 4 bottom-right, 5 bottom, 6 bottom-left, 7
    // left. resizeTo and the cursor table depend on it.
    return {r.topLeft(),     QPointF(cx, r.top()),    r.topRight(),   QPointF(r.right(), cy),
            r.bottomRight(), QPointF(cx, r.bottom()), r.bottomLeft(), QPointF(r.left(), cy)};
}

int ObjectItem::handleAt(const QPointF &local) const
{
    if (!isSelected() || !isEditable())
        return -1;
    // The hit zone is half a handle plus 1 scene unit: at zoom 2, handleSize is 3.5, so points
    // within 2.75 units hit.
    const double half = (designerScene() ? designerScene()->handleSize() : 7) / 2 + 1;
    const QList<QPointF> points = handlePoints();
    for (qsizetype i = 0; i < points.size(); ++i) {
        if (qAbs(local.x() - points.at(i).x()) <= half && qAbs(local.y() - points.at(i).y()) <= half)
            return int(i);
    }
    return -1;
}

QRectF ObjectItem::boundingRect() const
{
    // The margin leaves room for handles drawn over the edge; at zoom 1 it is 9 pixels on each
    // side.
    const double margin = (designerScene() ? designerScene()->handleSize() : 7) + 2;
    QRectF r = m_object.kind == ObjectKind::Line ? QRectF(QPointF(0, 0), lineEnd()).normalized() : bodyRect();
    return r.adjusted(-margin, -margin, margin, margin);
}

QPainterPath ObjectItem::shape() const
{
    QPainterPath path;
    path.setFillRule(Qt::WindingFill); // handles overlap the body; overlapping parts still belong to it
    if (m_object.kind == ObjectKind::Line) {
        QPainterPath line;
        line.moveTo(0, 0);
        line.lineTo(lineEnd());
        QPainterPathStroker stroker;
        // The hit stroke is at least 6 wide, so a line of zero height can still be clicked.
        stroker.setWidth(qMax(6.0, (designerScene() ? designerScene()->handleSize() : 7)));
        path.addPath(stroker.createStroke(line));
    } else {
        path.addRect(bodyRect());
    }
    // A selected item also claims its handle squares, 1 unit larger on each side than drawn, so
    // presses just outside the body still reach it.
    if (isSelected()) {
        const double size = designerScene() ? designerScene()->handleSize() : 7;
        for (const QPointF &p : handlePoints())
            path.addRect(QRectF(p.x() - size / 2 - 1, p.y() - size / 2 - 1, size + 2, size + 2));
    }
    return path;
}

void ObjectItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // Pens 1/scale wide stay one screen pixel at any zoom.
    const double onePixel = designerScene() ? 1 / designerScene()->viewScale() : 1;
    const QRectF r = bodyRect();

    // Wraps the single prepared item in a page so it can be drawn with PaintReportPage.
    PreparedPage page;
    page.items.append(m_look);
    PaintReportPage(*painter, page);

    painter->save();
    if (m_object.kind == ObjectKind::Picture || m_object.kind == ObjectKind::Other) {
        // Other is hatched and Picture gets a light fill; both then show their label.
        if (m_object.kind == ObjectKind::Other)
            painter->fillRect(r, QBrush(QColor(0xbb, 0xbb, 0xbb), Qt::BDiagPattern));
        else
            painter->fillRect(r, QColor(0xf2, 0xf2, 0xf2));
        QFont font = painter->font();
        font.setPixelSize(11);
        painter->setFont(font);
        painter->setPen(QColor(0x77, 0x77, 0x77));
        painter->drawText(r, Qt::AlignCenter | Qt::TextWordWrap, m_placeholder);
    }
    // Objects without a frame still show where they are.
    if (m_object.kind != ObjectKind::Line && m_object.frame.sides == 0 &&
        m_object.kind != ObjectKind::Shape) {
        painter->setPen(QPen(QColor(0xa0, 0xa0, 0xa0), onePixel, Qt::DotLine));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(r);
    }
    if (isSelected()) {
        const double size = designerScene() ? designerScene()->handleSize() : 7;
        const QColor accent(0x1e, 0x6f, 0xd9);
        if (m_object.kind != ObjectKind::Line) {
            painter->setPen(QPen(accent, onePixel, Qt::DashLine));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r);
        }
        painter->setPen(QPen(accent, onePixel));
        // Filled handles mark a selected object that cannot be edited; handleAt ignores them.
        painter->setBrush(isEditable() ? QBrush(Qt::white) : QBrush(accent));
        for (const QPointF &p : handlePoints())
            painter->drawRect(QRectF(p.x() - size / 2, p.y() - size / 2, size, size));
    }
    painter->restore();
}

void ObjectItem::hoverMoveEvent(QGraphicsSceneHoverEvent *event)
{
    const int handle = handleAt(event->pos());
    Qt::CursorShape shape = isEditable() ? Qt::SizeAllCursor : Qt::ArrowCursor;
    if (handle >= 0) {
        if (m_object.kind == ObjectKind::Line) {
            shape = Qt::CrossCursor;
        } else {
            static const Qt::CursorShape shapes[] = {
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor,
                Qt::SizeFDiagCursor, Qt::SizeVerCursor, Qt::SizeBDiagCursor, Qt::SizeHorCursor};
            // The index follows handlePoints order: corners get diagonal cursors, edge middles
            // straight ones.
            shape = shapes[handle];
        }
    }
    setCursor(shape);
    QGraphicsItem::hoverMoveEvent(event);
}

void ObjectItem::hoverLeaveEvent(QGraphicsSceneHoverEvent *event)
{
    unsetCursor();
    QGraphicsItem::hoverLeaveEvent(event);
}

void ObjectItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QGraphicsItem::mousePressEvent(event);
        return;
    }
    const int handle = handleAt(event->pos());
    if (handle >= 0) {
        // The press geometry is kept in scene coordinates, and resizeTo always starts from it, so
        // the result depends only on where the mouse is now.
        m_resizeHandle = handle;
        if (m_object.kind == ObjectKind::Line)
            m_pressRect = QRectF(pos(), pos() + lineEnd()); // corners are the line's two ends
        else
            m_pressRect = QRectF(pos() + bodyRect().topLeft(), bodyRect().size());
        event->accept();
        return;
    }
    // The base class updates the selection before the scene starts the move.
    QGraphicsItem::mousePressEvent(event); // selection
    // Non-editable items can be selected but are not dragged.
    m_dragging = isEditable() && designerScene();
    if (m_dragging)
        designerScene()->beginMove(this, event->scenePos());
    // Accepting makes this item the mouse grabber, so it receives the move and release events.
    event->accept();
}

void ObjectItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_resizeHandle >= 0)
        resizeTo(event->scenePos());
    else if (m_dragging)
        designerScene()->dragMove(event->scenePos());
}

void ObjectItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    // The base class never sees a release after a handle press, so the selection is left as it
    // was.
    if (m_resizeHandle >= 0) {
        m_resizeHandle = -1;
        if (designerScene())
            designerScene()->finishResize(this);
        return;
    }
    QGraphicsItem::mouseReleaseEvent(event); // selection by a click
    if (m_dragging) {
        m_dragging = false;
        designerScene()->endMove();
    }
}

void ObjectItem::resizeTo(const QPointF &scenePos)
{
    // Snapping is applied to the mouse position, so the moved end or edge lands on whole
    // millimetres when snapping is on.
    const QPointF p = designerScene() ? designerScene()->snapped(scenePos) : scenePos;
    if (m_object.kind == ObjectKind::Line) {
        QPointF p1 = m_pressRect.topLeft();
        QPointF p2 = m_pressRect.bottomRight();
        // Orientation comes from the current size: a horizontal line only moves its x and keeps y.
        const bool horizontal = !m_object.diagonal && std::fabs(m_object.width) >= std::fabs(m_object.height);
        QPointF &moving = m_resizeHandle == 0 ? p1 : p2;
        if (m_object.diagonal)
            moving = p;
        else if (horizontal)
            moving.setX(p.x());
        else
            moving.setY(p.y());
        // Straight lines are put back so the start is left or above: start (10,5), end (40,5), end
        // dragged to x=0 gives start (0,5), width 10. Diagonal lines keep a signed size.
        if (!m_object.diagonal && (p2.x() < p1.x() || p2.y() < p1.y()))
            std::swap(p1, p2);
        setPos(p1);
        setSize(p2.x() - p1.x(), p2.y() - p1.y());
        return;
    }
    double left = m_pressRect.left();
    double top = m_pressRect.top();
    double right = m_pressRect.right();
    double bottom = m_pressRect.bottom();
    const int h = m_resizeHandle;
    // Edges cannot cross: dragging the left edge of 10..50 to x=60 gives left 49 and width 1.
    constexpr double minimum = 1;
    // Handles 0, 6 and 7 move the left edge; 2, 3 and 4 the right; 0, 1 and 2 the top; 4, 5 and 6
    // the bottom.
    if (h == 0 || h == 6 || h == 7)
        left = qMin(p.x(), right - minimum);
    if (h == 2 || h == 3 || h == 4)
        right = qMax(p.x(), left + minimum);
    if (h == 0 || h == 1 || h == 2)
        top = qMin(p.y(), bottom - minimum);
    if (h == 4 || h == 5 || h == 6)
        bottom = qMax(p.y(), top + minimum);
    setPos(left, top);
    setSize(right - left, bottom - top);
}

} // namespace quorlin
