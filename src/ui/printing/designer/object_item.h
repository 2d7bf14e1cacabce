#pragma once

#include "designer_scene.h"

#include "printing/prepared_report.h"

#include <QGraphicsItem>

#include <optional>

namespace quorlin {

// An object of a band on the designer's page, drawn as it prints (memo texts show their expressions).
// Selected objects show handles: eight around a box, one at each end of a line. Dragging the object
// moves every selected object; dragging a handle resizes this one.
class ObjectItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 102 };

    // `inheritedFont` is the font a memo uses while it takes its band's font; `sample`, when given, is
    // shown instead of a memo's text (its value for the first record).
    ObjectItem(const ReportObject &object, const ReportFont &inheritedFont, int band, int index,
               const std::optional<QString> &sample = std::nullopt);

    int band() const { return m_band; }
    int index() const { return m_index; }
    const ReportObject &object() const { return m_object; }
    // The text a memo shows (its text, its field, or its sample value).
    QString displayedText() const { return m_look.text; }
    // Objects of kinds the designer does not know are shown but not moved or resized.
    bool isEditable() const { return m_object.kind != ObjectKind::Other; }

    // The object's place in page pixels: its corner and its width and height.
    ObjectPlacement placement() const;
    // Changes the shown size (during a resize).
    void setSize(double width, double height);
    // Handle positions in item coordinates (eight for boxes, two for lines).
    QList<QPointF> handlePoints() const;
    int handleAt(const QPointF &local) const;

    // The view's zoom is about to change (handles keep their size on screen).
    void aboutToRescale() { prepareGeometryChange(); }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void hoverLeaveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    DesignerScene *designerScene() const;
    QRectF bodyRect() const; // the box in item coordinates, normalised
    QPointF lineEnd() const;
    void refreshLook();
    void resizeTo(const QPointF &scenePos);

    ReportObject m_object;
    ReportFont m_font;
    int m_band;
    int m_index;
    PreparedItem m_look; // what the engine's painter draws
    QString m_placeholder;
    std::optional<QString> m_sample;

    int m_resizeHandle = -1;
    QRectF m_pressRect; // scene rect at the press (for lines: p1 and p2 as corners)
    bool m_dragging = false;
};

} // namespace quorlin
