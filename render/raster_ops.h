#pragma once
// Copies into the row picture with its raster operations. Rectangles are pixels; what falls
// outside the destination is clipped, and source pixels outside the source image count as white
// (a glyph control larger than its picture shows white there).

#include <QImage>
#include <QRect>

// Destination AND source, colour by colour: white leaves the destination as it was, black draws.
void AndCopy(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx = 0,
             int sy = 0);

// The source replaces the destination.
void PlainCopy(QImage& dest, int x, int y, int width, int height, const QImage& source, int sx = 0,
               int sy = 0);

// The source rectangle from stretched to target, ANDed into the destination. Where several source
// pixels fall on one target pixel they are ANDed together, so thin black strokes never vanish.
void StretchAndCopy(QImage& dest, const QRect& target, const QImage& source, const QRect& from);
