#pragma once

#include <QColor>
#include <QRect>

class QPainter;

namespace quorlin {

// The header band's gradient: 256 stripes from `start` to `end`, stripe k covering k*h/256 to
// (k+1)*h/256 with channels start + k*(end-start)/255 (quotients rounded). Vertical stripes run
// top to bottom; horizontal ones left to right.
void paintStripedGradient(QPainter &painter, const QRect &rect, const QColor &start, const QColor &end,
                          Qt::Orientation direction = Qt::Vertical);

} // namespace quorlin
