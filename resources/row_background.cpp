/*
 * Draws evenly spaced horizontal lines on a white picture of fixed size, and tells whether two
 * sets of positions would give the same lines.
 */
#include "resources/row_background.h"

#include <QPainter>
#include <algorithm>

namespace backgrounds {

namespace {

// The lines begin under the row head (clef and TAB letters), which stands left of the measures.
constexpr int kLineStart = 40;

// The left end is the smaller of 40 and pos.left, so measures starting at 100 get lines from 40.
// Six lines with top 50 and interval 10 lie at 50 to 100.
void drawLines(QPainter& p, const LinePositions& pos, int top, int interval, int count) {
    const int from = std::min(kLineStart, pos.left);
    const int to = pos.left + pos.width;
    for (int k = 0; k < count; ++k) {
        const int y = top + k * interval;
        p.drawLine(from, y, to, y);
    }
}

}  // namespace

QImage MakeRowBackground(const LinePositions& positions, bool withStaff) {
    QImage image(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(Qt::black, 0));
    drawLines(p, positions, positions.tabTop, positions.tabInterval, kTabLines);
    if (withStaff) {
        drawLines(p, positions, positions.staffTop, positions.staffInterval, kStaffLines);
    }
    return image;
}

// Without a staff the staff fields are ignored, because they do not affect the picture then.
bool SameLines(const LinePositions& a, const LinePositions& b, bool withStaff) {
    const bool tab = a.left == b.left && a.width == b.width && a.tabTop == b.tabTop &&
                     a.tabInterval == b.tabInterval;
    if (!withStaff) return tab;
    return tab && a.staffTop == b.staffTop && a.staffInterval == b.staffInterval;
}

}  // namespace backgrounds
