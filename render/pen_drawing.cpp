#include "render/pen_drawing.h"

#include <QPainter>
#include <algorithm>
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

// A one-pixel line along a row or a column, both ends included, clipped to the picture: what
// the painter draws for it, without the cost of a painter (stems and ledger lines come by the
// hundred in a row). False for any other line, colour or pixel format.
bool drawStraightThinLine(QImage& dest, QPoint from, QPoint to, const QColor& color) {
    if (from.x() != to.x() && from.y() != to.y()) return false;
    if (color.alpha() != 255) return false;
    const QImage::Format format = dest.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QRgb value = color.rgba();
    const int w = dest.width();
    const int h = dest.height();
    if (from.x() == to.x()) {
        const int x = from.x();
        const int top = std::max(0, std::min(from.y(), to.y()));
        const int bottom = std::min(h - 1, std::max(from.y(), to.y()));
        if (x < 0 || x >= w || top > bottom) return true;
        uchar* bits = dest.bits();
        const qsizetype stride = dest.bytesPerLine();
        for (int y = top; y <= bottom; ++y) reinterpret_cast<QRgb*>(bits + y * stride)[x] = value;
        return true;
    }
    const int y = from.y();
    const int left = std::max(0, std::min(from.x(), to.x()));
    const int right = std::min(w - 1, std::max(from.x(), to.x()));
    if (y < 0 || y >= h || left > right) return true;
    std::fill_n(reinterpret_cast<QRgb*>(dest.scanLine(y)) + left, right - left + 1, value);
    return true;
}

}  // namespace

void DrawPenLine(QImage& dest, QPoint from, QPoint to, int width, const QColor& color) {
    if (width <= 1 && drawStraightThinLine(dest, from, to, color)) return;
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
    // The polygon straight, without building a path: the same pixels, and every beam of a row
    // comes here.
    QPainter p(&dest);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPolygon(corners, Qt::OddEvenFill);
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
