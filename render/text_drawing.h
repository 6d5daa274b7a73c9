#pragma once
// Text drawn into the row picture: bold, without antialiasing, on a transparent background, in
// a font resolved once for each face and size. Stored font names (Times New Roman, ＭＳ Ｐ明朝 …)
// are drawn in the installed fonts that stand in for them.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>

// Character height in pixels of a font of points: the points rounded to a whole number (halves
// to even), times the picture's pixels per inch, divided by 72, rounded.
int FontPixelHeight(double points);

// A bold font of that face and size that draws without antialiasing.
QFont BoldFont(const QString& face, double points);

// Draws text with the top left corner of its first character cell at x, y (pixels).
void DrawBoldText(QImage& dest, const QString& text, const QString& face, double points, int x,
                  int y, const QColor& color = Qt::black);

// A rectangle holding every pixel DrawBoldText would set for the same text at x, y: its ink
// where the text's pixels are known, otherwise a box reaching past the right of any picture.
QRect BoldTextBounds(const QString& text, const QString& face, double points, int x, int y);
