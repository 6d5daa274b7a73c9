#pragma once
// Text drawn into the row picture: bold, without antialiasing, on a transparent background, in
// a font resolved once for each face and size while it is in use. Stored font names (Times New
// Roman, ＭＳ Ｐ明朝 …) are drawn in the installed fonts that stand in for them.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

// Character height in pixels of a font of points: the points rounded to a whole number (halves
// to even), times the picture's pixels per inch, divided by 72, rounded.
int FontPixelHeight(double points);

// A bold font of that face and size that draws without antialiasing.
QFont BoldFont(const QString& face, double points);

// Draws text with the top left corner of its first character cell at x, y (pixels). A text
// that sets no pixel of dest costs next to nothing: it is neither painted nor kept.
void DrawBoldText(QImage& dest, const QString& text, const QString& face, double points, int x,
                  int y, const QColor& color = Qt::black);

// Forgets the fonts resolved so far and what their glyphs cover; the next text resolves its
// font again. The same happens by itself when the installed fonts change.
void ForgetResolvedFonts();

// A rectangle holding every pixel DrawBoldText would set for the same text at x, y: its ink
// where the text's pixels are kept, otherwise the box round its advance that no glyph passes,
// reaching past the right of any picture for a text too long to measure.
QRect BoldTextBounds(const QString& text, const QString& face, double points, int x, int y);

// Whether DrawBoldText may set a pixel of a picture of that size for a text at x, y, judged
// without measuring the text or resolving a font of its size, by what the glyphs of the face,
// and of the installed fonts that have a character the face lacks, can cover: false only for a
// text wholly above, below or right of it.
bool BoldTextMayReach(const QString& text, const QString& face, double points, int x, int y,
                      const QSize& picture);

// What the kept glyphs of texts and the resolved fonts cost: the bytes kept now (both counted),
// the texts painted on a canvas of their own to capture their pixels so far, with the canvases'
// pixels, the fonts resolved now and the fonts resolved so far, and the faces whose glyph boxes
// were read so far.
struct TextGlyphCost {
    qint64 keptBytes = 0;
    qint64 captures = 0;
    qint64 capturedPixels = 0;
    qint64 fonts = 0;
    qint64 resolutions = 0;
    qint64 faceMeasures = 0;
};
TextGlyphCost KeptTextGlyphCost();
