/*
 * A graphics scene that draws one report page for the designer: paper, margins, one band item per
 * band stacked in BandStackOrder, and one object item per object. build throws away every item and
 * recreates them from a page and a selection, and fills m_geometry, which the lookup and snapping
 * helpers read. Dragging objects runs beginMove, dragMove and endMove in that order and reports
 * only the final positions, through objectsMoved. Resizes come in from the items and go out as
 * signals. The scene only reads the page; receivers of its signals turn them into edits.
 */
#include "designer_scene.h"

#include "band_item.h"
#include "band_stack.h"
#include "object_item.h"

#include <QBrush>
#include <QGraphicsRectItem>
#include <QPen>

#include <cmath>

namespace quorlin {

namespace {
constexpr double SceneBorder = 24;
}

DesignerScene::DesignerScene(QObject *parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(QColor(0xd5, 0xd9, 0xdf));
    // A page holds a few dozen items that are rebuilt after every edit; an index would only go stale.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void DesignerScene::build(const ReportPage &page, const DesignerSelection &selection)
{
    // m_building stays true for the whole rebuild, including the selections set at the end. An
    // unfinished drag is dropped because clear deletes its items.
    m_building = true;
    m_drag = Drag();
    clear();
    m_geometry.clear();
    m_bands.clear();
    m_objects.clear();

    const double left = page.leftMargin * PixelsPerMm;
    const double top = page.topMargin * PixelsPerMm;
    // A floor of ten millimetres' worth of pixels, so a page with no printable width still shows
    // its bands.
    const double printableWidth = qMax(PixelsPerMm * 10, page.printableWidth());
    double y = top;
    // Bands are laid out top-down from the top margin in stack order, each as a caption strip then
    // a body. Only band.left, width and height are used here, not band.top; a width of 0 or less
    // means the printable width.
    for (int index : BandStackOrder(page)) {
        const ReportBand &band = page.bands.at(index);
        const double width = band.width > 0 ? band.width : printableWidth;
        BandGeometry g;
        g.band = index;
        g.caption = QRectF(left + band.left, y, width, BandCaptionHeight);
        g.body = QRectF(left + band.left, y + BandCaptionHeight, width, qMax(0.0, band.height));
        y = g.body.bottom();
        m_geometry.append(g);
    }

    const double paperWidth = page.paperWidth * PixelsPerMm;
    // The paper grows past its nominal height when the bands run over it, so every band stays on
    // the paper: its height becomes the last band's bottom plus the bottom margin.
    const double paperHeight = qMax(page.paperHeight * PixelsPerMm, y + page.bottomMargin * PixelsPerMm);
    // At least as wide as the left margin plus the printable width, so bands never stick out to
    // the right.
    m_paper = QRectF(0, 0, qMax(paperWidth, left + printableWidth), paperHeight);
    m_printable =
        QRectF(left, top, printableWidth, qMax(0.0, paperHeight - top - page.bottomMargin * PixelsPerMm));

    auto *shadow = addRect(m_paper.translated(4, 4), Qt::NoPen, QColor(0x9a, 0xa0, 0xa8));
    shadow->setZValue(-12);
    auto *paper = addRect(m_paper, QPen(QColor(0x88, 0x88, 0x88), 0), Qt::white);
    paper->setZValue(-11);
    QPen marginPen(QColor(0xb8, 0xc4, 0xd6), 0, Qt::DashLine);
    auto *margins = addRect(m_printable, marginPen, Qt::NoBrush);
    margins->setZValue(-10);

    for (qsizetype order = 0; order < m_geometry.size(); ++order) {
        const BandGeometry &g = m_geometry.at(order);
        const ReportBand &band = page.bands.at(g.band);
        auto *bandItem = new BandItem(band, g);
        // Upper bands lie over lower ones, so the grip on a band's bottom edge wins over the caption below.
        bandItem->setZValue(1 - order * 0.001);
        addItem(bandItem);
        m_bands.append(bandItem);
        // With parentFont set, objects inherit the page font; otherwise they inherit the band's
        // own font.
        const ReportFont &inherited = band.parentFont ? page.font : band.font;
        for (int o = 0; o < band.objects.size(); ++o) {
            const ReportObject &object = band.objects.at(o);
            std::optional<QString> sample;
            // The sample callback runs only for memos, and only when one has been set; other
            // objects get no sample.
            if (m_sample && object.kind == ObjectKind::Memo)
                sample = m_sample(object, band);
            auto *item = new ObjectItem(object, inherited, g.band, o, sample);
            item->setPos(g.body.left() + object.left, g.body.top() + object.top);
            // Objects sit above every band, whose z stays at 1 or below, and keep their list order
            // among themselves.
            item->setZValue(10 + o * 0.001);
            if (!object.visible)
                item->setOpacity(0.45);
            addItem(item);
            m_objects.append(item);
        }
    }
    setSceneRect(m_paper.adjusted(-SceneBorder, -SceneBorder, SceneBorder + 4, SceneBorder + 4));

    // Object selection wins: the band is selected only when no objects are, and references to
    // items that were not built are skipped.
    for (const auto &ref : selection.objects) {
        if (ObjectItem *item = objectItem(ref.first, ref.second))
            item->setSelected(true);
    }
    if (selection.objects.isEmpty() && selection.band >= 0) {
        if (BandItem *item = bandItem(selection.band))
            item->setSelected(true);
    }
    m_building = false;
}

const BandGeometry *DesignerScene::geometryOf(int band) const
{
    for (const BandGeometry &g : m_geometry) {
        if (g.band == band)
            return &g;
    }
    return nullptr;
}

// Covers the caption and the body, top inclusive and bottom exclusive; gives -1 outside every
// band, for example in the margins.
int DesignerScene::bandAt(double y) const
{
    for (const BandGeometry &g : m_geometry) {
        if (y >= g.caption.top() && y < g.body.bottom())
            return g.band;
    }
    return -1;
}

BandItem *DesignerScene::bandItem(int band) const
{
    for (BandItem *item : m_bands) {
        if (item->band() == band)
            return item;
    }
    return nullptr;
}

ObjectItem *DesignerScene::objectItem(int band, int object) const
{
    for (ObjectItem *item : m_objects) {
        if (item->band() == band && item->index() == object)
            return item;
    }
    return nullptr;
}

DesignerSelection DesignerScene::itemSelection() const
{
    DesignerSelection selection;
    for (ObjectItem *item : m_objects) {
        if (item->isSelected())
            selection.objects.append({item->band(), item->index()});
    }
    // Mirrors DesignerSelection: a band counts only when no object is selected, and then only the
    // first selected band.
    if (selection.objects.isEmpty()) {
        for (BandItem *item : m_bands) {
            if (item->isSelected()) {
                selection.band = item->band();
                break;
            }
        }
    }
    return selection;
}

void DesignerScene::setViewScale(double scale)
{
    // Non-positive or unchanged scales are ignored.
    if (scale <= 0 || scale == m_viewScale)
        return;
    // Handle sizes are part of the items' bounds.
    for (BandItem *item : std::as_const(m_bands))
        item->aboutToRescale();
    for (ObjectItem *item : std::as_const(m_objects))
        item->aboutToRescale();
    m_viewScale = scale;
    update();
}

QPointF DesignerScene::snapped(const QPointF &scenePos) const
{
    if (!m_snap)
        return scenePos;
    // Snaps to whole millimetres measured from the body corner of the band under the point, or
    // from the printable area's corner outside any band. Example: 7.4 mm right of the body's left
    // edge snaps to 7 mm.
    const int band = bandAt(scenePos.y());
    const BandGeometry *g = band >= 0 ? geometryOf(band) : nullptr;
    const QPointF origin = g ? g->body.topLeft() : m_printable.topLeft();
    const QPointF d = scenePos - origin;
    return origin + QPointF(std::round(d.x() / PixelsPerMm) * PixelsPerMm,
                            std::round(d.y() / PixelsPerMm) * PixelsPerMm);
}

double DesignerScene::snappedHeight(double height) const
{
    return m_snap ? std::round(height / PixelsPerMm) * PixelsPerMm : height;
}

void DesignerScene::beginMove(ObjectItem *grabbed, const QPointF &scenePos)
{
    m_drag = Drag();
    // Grabbing an unselected object starts no drag; m_drag is already reset, so dragMove ignores
    // the motion.
    if (!grabbed->isSelected())
        return;
    m_drag.grabbed = grabbed;
    m_drag.startMouse = scenePos;
    for (ObjectItem *item : std::as_const(m_objects)) {
        // Only selected items that are editable are moved; the others keep their place.
        if (item->isSelected() && item->isEditable())
            m_drag.starts.append({item, item->pos()});
    }
}

void DesignerScene::dragMove(const QPointF &scenePos)
{
    if (!m_drag.grabbed)
        return;
    const QPointF delta = scenePos - m_drag.startMouse;
    // Less than 3 screen pixels of travel (scene distance times the view scale) counts as a click;
    // once past that, the drag stays live even if the mouse comes back.
    if (!m_drag.moved && delta.manhattanLength() * m_viewScale < 3)
        return; // a click, not yet a drag
    m_drag.moved = true;
    QPointF grabbedStart;
    for (const auto &start : std::as_const(m_drag.starts)) {
        if (start.first == m_drag.grabbed)
            grabbedStart = start.second;
    }
    // The grabbed object goes to the grid; the others keep their distance to it.
    const QPointF step = snapped(grabbedStart + delta) - grabbedStart;
    for (const auto &start : std::as_const(m_drag.starts))
        start.first->setPos(start.second + step);
}

void DesignerScene::endMove()
{
    // Copied and reset first, so m_drag is already clear when the signal is emitted, whatever its
    // receivers do.
    const Drag drag = m_drag;
    m_drag = Drag();
    if (!drag.moved)
        return;
    QList<ObjectPlacement> placements;
    for (const auto &start : drag.starts) {
        // Only items whose position actually changed are reported, so a drag that snaps back to
        // its start emits nothing.
        if (start.first->pos() != start.second)
            placements.append(start.first->placement());
    }
    if (!placements.isEmpty())
        emit objectsMoved(placements);
}

void DesignerScene::finishResize(ObjectItem *item)
{
    // Passes on the item's placement; the scene itself does not change the page.
    emit objectResized(item->placement());
}

void DesignerScene::finishBandResize(int band, double height)
{
    emit bandResized(band, height);
}

} // namespace quorlin
