/*
 * Paints black vector shapes on an opaque white picture eight times as wide and high as the glyph,
 * then reduces it to pure black and white. Filled shapes all go through fill(), while stroke() and
 * line() set up pens of their own. Shapes only add black, so nothing drawn can be taken away
 * again.
 */
#include "resources/glyph_canvas.h"

#include <QFont>
#include <QPainter>
#include <QTransform>

namespace glyphs {

namespace {

constexpr int kScale = 8;  // fine pixels per glyph pixel, each way

QPainterPath ellipsePath(QPointF centre, double rx, double ry, double angle) {
    QPainterPath path;
    path.addEllipse(QPointF(0, 0), rx, ry);
    QTransform t;
    // Qt applies the last transform first: the ellipse turns about the origin and then moves to
    // centre.
    t.translate(centre.x(), centre.y());
    t.rotate(angle);
    return t.map(path);
}

}  // namespace

GlyphCanvas::GlyphCanvas(int width, int height)
    : fine_(width * kScale, height * kScale, QImage::Format_ARGB32_Premultiplied),
      width_(width),
      height_(height) {
    fine_.fill(Qt::white);
}

void GlyphCanvas::fill(const QPainterPath& path) {
    QPainter p(&fine_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(kScale, kScale);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawPath(path);
}

void GlyphCanvas::stroke(const QPainterPath& path, double width) {
    QPainter p(&fine_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(kScale, kScale);
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void GlyphCanvas::line(QPointF from, QPointF to, double width) {
    QPainterPath path(from);
    path.lineTo(to);
    QPainter p(&fine_);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(kScale, kScale);
    // Flat caps end the line exactly at its end points, where the round caps of stroke() reach
    // half a width further.
    p.setPen(QPen(Qt::black, width, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(path);
}

void GlyphCanvas::rect(const QRectF& area) {
    QPainterPath path;
    path.addRect(area);
    fill(path);
}

void GlyphCanvas::ellipse(QPointF centre, double rx, double ry, double angle) {
    fill(ellipsePath(centre, rx, ry, angle));
}

void GlyphCanvas::ring(QPointF centre, double rx, double ry, double angle, double innerRx,
                       double innerRy, double innerAngle) {
    QPainterPath path = ellipsePath(centre, rx, ry, angle);
    path.addPath(ellipsePath(centre, innerRx, innerRy, innerAngle));
    // The area under both ellipses is covered twice, which this rule leaves empty.
    path.setFillRule(Qt::OddEvenFill);
    fill(path);
}

void GlyphCanvas::pixels(int left, int top, std::initializer_list<const char*> rows) {
    QPainterPath path;
    int y = top;
    for (const char* row : rows) {
        for (int x = 0; row[x] != '\0'; ++x) {
            if (row[x] == '#') path.addRect(QRectF(left + x, y, 1, 1));
        }
        ++y;
    }
    path.setFillRule(Qt::WindingFill);
    fill(path);
}

void GlyphCanvas::text(const QString& text, const QRectF& box, bool italic) {
    fill(fittedText(text, box, italic));
}

QImage GlyphCanvas::toImage(double threshold) const {
    QImage out(width_, height_, QImage::Format_RGB32);
    // At 0.45 the limit is about 7344 of the 16320 an all-black glyph pixel reaches, so 29 fully
    // black fine pixels of 64 set it and 28 do not.
    const int limit = static_cast<int>(threshold * kScale * kScale * 255);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            int darkness = 0;
            for (int fy = 0; fy < kScale; ++fy) {
                const auto* row =
                    reinterpret_cast<const QRgb*>(fine_.constScanLine(y * kScale + fy));
                for (int fx = 0; fx < kScale; ++fx) darkness += 255 - qGray(row[x * kScale + fx]);
            }
            out.setPixel(x, y, darkness >= limit ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
        }
    }
    return out;
}

QPainterPath fittedText(const QString& text, const QRectF& box, bool italic) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(200);
    font.setBold(true);
    font.setItalic(italic);
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF ink = path.boundingRect();
    // Text without ink, such as a space, would divide by zero below.
    if (ink.isEmpty()) return path;
    QTransform t;
    t.translate(box.left(), box.top());
    t.scale(box.width() / ink.width(), box.height() / ink.height());
    // Applied first: it moves the ink's corner to the origin, so the scaling keeps it there and
    // the box offset lands it exactly.
    t.translate(-ink.left(), -ink.top());
    return t.map(path);
}

}  // namespace glyphs
