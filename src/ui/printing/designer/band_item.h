#pragma once

#include "designer_scene.h"

#include <QColor>
#include <QGraphicsItem>
#include <QString>

namespace quorlin {

// A band on the designer's page: a caption strip naming the band, then its body. Clicking selects
// the band; dragging the bottom edge of the body changes its height.
class BandItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 101 };

    BandItem(const ReportBand &band, const BandGeometry &geometry);

    int band() const { return m_band; }
    double bodyHeight() const { return m_height; }
    QString caption() const { return m_caption; }
    // The caption colour of a band kind.
    static QColor tintOf(BandKind kind);

    // The view's zoom is about to change (handles keep their size on screen).
    void aboutToRescale() { prepareGeometryChange(); }

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void hoverMoveEvent(QGraphicsSceneHoverEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    bool onBottomEdge(const QPointF &local) const;
    DesignerScene *designerScene() const;

    int m_band;
    QString m_caption;
    QColor m_tint;
    double m_width;
    double m_height;
    qint64 m_fill;
    ReportFrame m_frame;
    bool m_resizing = false;
    double m_pressHeight = 0;
    double m_pressY = 0;
};

} // namespace quorlin
