#include "render/pen_drawing.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

// Angle in degrees, counter-clockwise from three o'clock, of the ray from the ellipse's centre
// through p, measured on the ellipse as the painter measures arcs.
double rayAngle(const QRectF& ellipse, QPoint p) {
    const QPointF c = ellipse.center();
    const double rx = std::max(ellipse.width() / 2, 1e-9);
    const double ry = std::max(ellipse.height() / 2, 1e-9);
    return std::atan2(-(p.y() - c.y()) / ry, (p.x() - c.x()) / rx) * 180.0 / M_PI;
}

}  // namespace

void DrawPenLine(QImage& dest, QPoint from, QPoint to, int width, const QColor& color) {
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (width <= 1) {
        p.setPen(QPen(color, 0));  // cosmetic: exactly one pixel, both ends drawn
        p.drawLine(from, to);
        return;
    }
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(from) + QPointF(0.5, 0.5), QPointF(to) + QPointF(0.5, 0.5));
}

void FillPolygonAlternate(QImage& dest, const QPolygon& corners, const QColor& color) {
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    path.setFillRule(Qt::OddEvenFill);
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(path, color);
}

void DrawArc(QImage& dest, const QRect& box, QPoint start, QPoint end, const QColor& color) {
    const QRect b = box.normalized();
    if (b.width() < 1 || b.height() < 1) return;
    const QRectF ellipse(b.left(), b.top(), b.width() - 1, b.height() - 1);
    const double from = rayAngle(ellipse, start);
    double span = rayAngle(ellipse, end) - from;
    if (span <= 0) span += 360;
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(color, 0));
    p.drawArc(ellipse, static_cast<int>(std::lround(from * 16)),
              static_cast<int>(std::lround(span * 16)));
}
