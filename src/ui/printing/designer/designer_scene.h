#pragma once

#include "designer_document.h"

#include <QGraphicsScene>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

namespace quorlin {

class BandItem;
class ObjectItem;

// Where a band is drawn: its caption strip and, below it, its body (the band's printed area).
struct BandGeometry
{
    int band = -1;
    QRectF caption;
    QRectF body;
};

// An object's new place after a move or resize, in page pixels (96 dpi from the paper's corner).
struct ObjectPlacement
{
    int band = -1;
    int object = -1;
    QRectF rect; // left, top, width, height (a line's width or height may be negative or zero)
};

// The page of the designer: paper, margins, the bands stacked in print order and their objects, in
// 96-dpi pixels from the paper's top-left corner. It is rebuilt from the model after every change;
// moves and resizes made with the mouse are reported when the button is released and reach the
// model through the designer.
class DesignerScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit DesignerScene(QObject *parent = nullptr);

    void build(const ReportPage &page, const DesignerSelection &selection);

    // When set, memos show what this gives for them (sample values) instead of their text.
    using SampleText = std::function<std::optional<QString>(const ReportObject &, const ReportBand &)>;
    void setSampleText(SampleText sample) { m_sample = std::move(sample); }
    bool isBuilding() const { return m_building; }

    const QList<BandGeometry> &bandGeometries() const { return m_geometry; }
    const BandGeometry *geometryOf(int band) const;
    // The band whose caption or body holds the height y, or -1.
    int bandAt(double y) const;
    QRectF paperRect() const { return m_paper; }
    QRectF printableRect() const { return m_printable; }

    BandItem *bandItem(int band) const;
    ObjectItem *objectItem(int band, int object) const;
    QList<ObjectItem *> objectItems() const { return m_objects; }
    // The selection as the items show it.
    DesignerSelection itemSelection() const;

    // Handles and hit zones keep their size on screen: the view reports its zoom.
    void setViewScale(double scale);
    double handleSize() const { return 7 / m_viewScale; }
    double viewScale() const { return m_viewScale; }

    // Mouse moves and resizes go to whole millimetres inside the band when on.
    void setSnapToGrid(bool on) { m_snap = on; }
    bool snapToGrid() const { return m_snap; }
    // A position snapped to the millimetre grid of the band under it (unchanged when snapping is off).
    QPointF snapped(const QPointF &scenePos) const;
    double snappedHeight(double height) const;

    // Called by the items while the mouse drags them.
    void beginMove(ObjectItem *grabbed, const QPointF &scenePos);
    void dragMove(const QPointF &scenePos);
    void endMove();
    void finishResize(ObjectItem *item);
    void finishBandResize(int band, double height);

signals:
    void objectsMoved(const QList<ObjectPlacement> &placements);
    void objectResized(const ObjectPlacement &placement);
    void bandResized(int band, double height);

private:
    QList<BandGeometry> m_geometry;
    QList<BandItem *> m_bands;
    QList<ObjectItem *> m_objects;
    QRectF m_paper;
    QRectF m_printable;
    double m_viewScale = 1;
    bool m_snap = true;
    bool m_building = false;
    SampleText m_sample;

    struct Drag
    {
        ObjectItem *grabbed = nullptr;
        QPointF startMouse;
        QList<QPair<ObjectItem *, QPointF>> starts;
        bool moved = false;
    } m_drag;
};

} // namespace quorlin
