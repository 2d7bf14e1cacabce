/*
 * Shows a DesignerScene and turns input into requests. Arrow keys emit one-step nudge requests
 * (Shift turns them into resizes), Delete asks for removal, and Ctrl+wheel steps the zoom through
 * the list the toolbar offers. setZoom clamps the value, gives the scene its new scale so handles
 * keep their screen size, applies the transform and emits zoomChanged; all other keys and plain
 * wheel events go to QGraphicsView.
 */
#include "designer_view.h"

#include "designer_scene.h"

#include <QKeyEvent>
#include <QWheelEvent>

namespace quorlin {

DesignerView::DesignerView(DesignerScene *scene, QWidget *parent)
    : QGraphicsView(scene, parent), m_scene(scene)
{
    setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setDragMode(QGraphicsView::NoDrag);
    setFocusPolicy(Qt::StrongFocus);
    setViewportUpdateMode(QGraphicsView::FullViewportUpdate);
    setFrameShape(QFrame::NoFrame);
}

const QList<double> &DesignerView::zooms()
{
    static const QList<double> values{0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    return values;
}

void DesignerView::setZoom(double zoom)
{
    // The clamp is wider (0.25 to 4) than the offered zooms (0.5 to 2). The fuzzy compare skips a
    // no-op, so zoomChanged fires only on a real change.
    zoom = qBound(0.25, zoom, 4.0);
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // The scene is told first, so handleSize (7 / scale) already matches the new transform.
    m_scene->setViewScale(zoom);
    m_zoom = zoom;
    setTransform(QTransform::fromScale(zoom, zoom));
    emit zoomChanged(zoom);
}

void DesignerView::keyPressEvent(QKeyEvent *event)
{
    // Steps are unit directions; the receiver decides how far one step goes.
    const bool resize = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        emit nudgeRequested(-1, 0, resize);
        return;
    case Qt::Key_Right:
        emit nudgeRequested(1, 0, resize);
        return;
    case Qt::Key_Up:
        emit nudgeRequested(0, -1, resize);
        return;
    case Qt::Key_Down:
        emit nudgeRequested(0, 1, resize);
        return;
    case Qt::Key_Delete:
        emit deleteRequested();
        return;
    default:
        break;
    }
    QGraphicsView::keyPressEvent(event);
}

void DesignerView::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        // Steps through the zooms the toolbar offers.
        const QList<double> &zooms = DesignerView::zooms();
        const int delta = event->angleDelta().y();
        if (delta > 0) {
            for (double z : zooms) {
                // The tolerance ignores rounding. At 0.8, wheel up picks 1.0; at 3 there is
                // nothing higher, so the zoom stays.
                if (z > m_zoom + 1e-6) {
                    setZoom(z);
                    break;
                }
            }
        } else if (delta < 0) {
            // Walks from the largest zoom down: at 1.0, wheel down picks 0.75.
            for (auto it = zooms.crbegin(); it != zooms.crend(); ++it) {
                if (*it < m_zoom - 1e-6) {
                    setZoom(*it);
                    break;
                }
            }
        }
        // Accepted even when no step exists, so Ctrl+wheel never scrolls the page.
        event->accept();
        return;
    }
    QGraphicsView::wheelEvent(event);
}

} // namespace quorlin
