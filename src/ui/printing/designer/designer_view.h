#pragma once

#include <QGraphicsView>
#include <QList>

namespace quorlin {

class DesignerScene;

// The view of the designer's page: zoom (Ctrl+wheel), arrow keys to nudge the selection (Shift to
// resize), Delete to remove it.
class DesignerView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit DesignerView(DesignerScene *scene, QWidget *parent = nullptr);

    // The zooms offered (1 = 100%).
    static const QList<double> &zooms();
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);

signals:
    void nudgeRequested(int dx, int dy, bool resize);
    void deleteRequested();
    void zoomChanged(double zoom);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    DesignerScene *m_scene;
    double m_zoom = 1;
};

} // namespace quorlin
