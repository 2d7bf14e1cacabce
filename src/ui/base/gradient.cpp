/*
 * Fills a rectangle with 256 solid stripes that step from one color to another, using rounded
 * integer division for both the stripe edges and the channel values.
 */
#include "gradient.h"

#include <QPainter>
#include <cmath>

namespace quorlin {

namespace {
int roundedDiv(long num, long den)
{
    return int(std::lround(double(num) / double(den)));
}
int channel(int start, int end, int k)
{
    // At k 0 this gives exactly the start channel, and at k 255 exactly the end channel.
    return start + roundedDiv(long(k) * (end - start), 255);
}
} // namespace

void paintStripedGradient(QPainter &painter, const QRect &rect, const QColor &start, const QColor &end,
                          Qt::Orientation direction)
{
    const int extent = direction == Qt::Vertical ? rect.height() : rect.width();
    for (int k = 0; k < 256; ++k) {
        // The edges are rounded k*extent/256. For a 100-pixel band, stripe 0 runs from 0 to 0 and
        // stripe 1 from 0 to 1, so neighbouring stripes differ by at most one pixel.
        const int from = roundedDiv(long(k) * extent, 256);
        const int to = roundedDiv(long(k + 1) * extent, 256);
        // When the extent is under 256 pixels, some stripes get no pixels and their colors never
        // appear.
        if (to <= from)
            continue;
        const QColor c(channel(start.red(), end.red(), k), channel(start.green(), end.green(), k),
                       channel(start.blue(), end.blue(), k));
        const QRect stripe = direction == Qt::Vertical
                                 ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                                 : QRect(rect.left() + from, rect.top(), to - from, rect.height());
        painter.fillRect(stripe, c);
    }
}

} // namespace quorlin
