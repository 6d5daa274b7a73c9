#pragma once
// Lines, filled polygons and elliptic arcs drawn into the row picture without antialiasing.
// Coordinates are pixels.

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>

// A solid line from one point to the other, both ends included, width pixels wide.
void DrawPenLine(QImage& dest, QPoint from, QPoint to, int width = 1,
                 const QColor& color = Qt::black);

// A polygon filled with the alternate (odd-even) rule.
void FillPolygonAlternate(QImage& dest, const QPolygon& corners, const QColor& color = Qt::black);

// The arc of the ellipse inscribed in box (right and bottom edges excluded), drawn
// counter-clockwise as seen on the screen from the point where the ray from the box's centre
// through start meets the ellipse to the point where the ray through end meets it; one pixel wide.
void DrawArc(QImage& dest, const QRect& box, QPoint start, QPoint end,
             const QColor& color = Qt::black);
