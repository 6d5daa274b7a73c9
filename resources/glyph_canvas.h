#pragma once
// A drawing surface for the small glyph pictures: shapes are given in glyph pixels (fractions
// allowed), drawn finely at a much larger scale and then reduced to plain black and white pixels,
// so the glyph keeps its shape without any grey (antialiased) pixel.

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <initializer_list>

namespace glyphs {

class GlyphCanvas {
public:
    GlyphCanvas(int width, int height);

    void fill(const QPainterPath& path);
    void stroke(const QPainterPath& path, double width);
    void line(QPointF from, QPointF to, double width);
    void rect(const QRectF& area);
    // A filled ellipse around centre, turned by angle degrees (clockwise on the screen).
    void ellipse(QPointF centre, double rx, double ry, double angle = 0);
    // A ring: the outer ellipse less the inner one.
    void ring(QPointF centre, double rx, double ry, double angle, double innerRx, double innerRy,
              double innerAngle);
    // Whole pixels from a picture written as rows of text: '#' black, anything else untouched.
    void pixels(int left, int top, std::initializer_list<const char*> rows);
    // Bold serif text stretched to fill box.
    void text(const QString& text, const QRectF& box, bool italic = false);

    // The picture: Format_RGB32, black where the shapes cover at least the threshold part of a
    // pixel, white elsewhere.
    QImage toImage(double threshold = 0.45) const;

private:
    QImage fine_;
    int width_;
    int height_;
};

// The outline of a bold serif text, its ink fitted to box.
QPainterPath fittedText(const QString& text, const QRectF& box, bool italic = false);

}  // namespace glyphs
