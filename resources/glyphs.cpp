/*
 * Draws music symbols from coordinates in the code. glyphImage() looks up the size of a glyph, has
 * draw() put its shapes on a GlyphCanvas of that size, reduces them to black and white and keeps
 * the result for later calls. The shapes are built from shared parts such as stem, flag and head,
 * placed in glyph pixels from the top left corner, so the catalogue sizes and the coordinates
 * belong together. repeatDots() makes its picture for a given distance without the catalogue, and
 * glyphSheet() lays the pictures out with labels for viewing.
 */
#include "resources/glyphs.h"

#include <QFont>
#include <QPainter>
#include <QTransform>
#include <map>
#include <stdexcept>

#include "resources/glyph_canvas.h"

namespace glyphs {

namespace {

// ---- shared shapes --------------------------------------------------------------------------

constexpr double kStemX = 10;  // the stem column of every stem glyph
// Equals the height of the stem glyphs in the catalogue, and flagFromFoot() mirrors about it, so
// these have to change together.
constexpr int kStemHeight = 27;
const QPointF kHeadCentre(5, 4.5);

// Turned by 22 degrees the ellipse reaches about 5.07 to each side and 4.0 up and down, so round
// (5, 4.5) it just fills a picture of 10 by 9. The minus sign raises its right end.
void headFilled(GlyphCanvas& c) { c.ellipse(kHeadCentre, 5.25, 3.75, -22); }

void headHollow(GlyphCanvas& c) { c.ring(kHeadCentre, 5.25, 3.75, -22, 3.7, 1.75, -38); }

void dot(GlyphCanvas& c, QPointF centre, double r = 1.5) { c.ellipse(centre, r, r); }

const QPointF kFootDot(14.5, 24.5);  // a dotted stem's dot, beside the foot

constexpr int kStaffDotsApart = 8;  // picRepten: the dots of the staff's second and third space

// The dots reach 1.9 from their centres: with apart 8 the lower one ends at row 15.4, inside the
// 17 rows of picRepten.
void repeatDotPair(GlyphCanvas& c, int apart) {
    dot(c, QPointF(2.5, 5.5), 1.9);
    dot(c, QPointF(2.5, 5.5 + apart), 1.9);
}

// The stem fills column 10 exactly, from 10 to 11, so it reduces to one black column.
void stem(GlyphCanvas& c, double top = 0, double bottom = kStemHeight) {
    c.rect(QRectF(kStemX, top, 1, bottom - top));
}

// A flag hanging from the top of an up stem at row top, reaching length rows down: heavy at
// the stem, swelling out to the right and tapering to a point.
QPainterPath flag(double top, double length) {
    // The outline starts half a pixel inside the stem, so that no white seam opens between the
    // two. Only the heights scale with length: with top 0 and length 17 the flag leaves the stem
    // between rows 0 and 8.5, is at x 18.6 on row 11.9 and has its tip at (16.4, 17).
    const double x0 = kStemX + 1;
    const double l = length;
    QPainterPath p(QPointF(x0 - 0.5, top));
    p.cubicTo(x0 + 0.5, top + 0.22 * l, x0 + 7.8, top + 0.34 * l, x0 + 7.6, top + 0.7 * l);
    p.cubicTo(x0 + 7.5, top + 0.84 * l, x0 + 6.6, top + 0.95 * l, x0 + 5.4, top + l);
    p.cubicTo(x0 + 5.6, top + 0.86 * l, x0 + 5.0, top + 0.66 * l, x0 + 2.8, top + 0.56 * l);
    p.cubicTo(x0 + 1.6, top + 0.5 * l, x0 + 0.4, top + 0.48 * l, x0 - 0.5, top + 0.5 * l);
    p.closeSubpath();
    return p;
}

// The flags of an up stem: one long one, or two or three shorter ones a step apart.
void upFlags(GlyphCanvas& c, int count) {
    if (count == 1) {
        c.fill(flag(0, 17));
        return;
    }
    // Flags start at rows 0, 6.5 and 13; the third ends at row 24, still within the 27 rows of the
    // stem.
    for (int i = 0; i < count; ++i) c.fill(flag(6.5 * i, 11));
}

// The same flag for a down stem: rising from the foot.
QPainterPath flagFromFoot(double bottom, double length) {
    // Maps row y to 27 - y. A bottom of 20.5 with length 11 makes a flag at row 6.5, which lands
    // with its root at row 20.5 and its tip at row 9.5.
    QTransform mirror(1, 0, 0, -1, 0, kStemHeight);
    return mirror.map(flag(kStemHeight - bottom, length));
}

// A staff-notation sharp, centred on row cy.
void sharp(GlyphCanvas& c, double cy) {
    c.rect(QRectF(1.6, cy - 8.5, 1.1, 17.5));
    c.rect(QRectF(5.2, cy - 10.5, 1.1, 17.5));
    c.line(QPointF(0.2, cy - 2.4), QPointF(7.8, cy - 4.8), 2.3);
    c.line(QPointF(0.2, cy + 4.2), QPointF(7.8, cy + 1.8), 2.3);
}

// A flat whose bowl centres on row cy.
void flat(GlyphCanvas& c, double cy) {
    c.rect(QRectF(0.8, cy - 14.5, 1.2, 19));
    // One closed outline: down the outer edge from the stem to the foot, then back up along the
    // inner edge. The distance between the two edges is the thickness of the bowl, so they have to
    // move together.
    QPainterPath bowl(QPointF(1.6, cy - 1.5));
    bowl.cubicTo(3.5, cy - 4.8, 7.8, cy - 4.6, 7.6, cy - 1.6);
    bowl.cubicTo(7.4, cy + 0.8, 4.5, cy + 3.2, 1.6, cy + 4.6);
    bowl.lineTo(1.6, cy + 3.2);
    bowl.cubicTo(3.8, cy + 1.8, 5.8, cy + 0.2, 5.8, cy - 1.4);
    bowl.cubicTo(5.8, cy - 3.2, 3.6, cy - 3.0, 1.6, cy - 0.4);
    bowl.closeSubpath();
    c.fill(bowl);
}

// A natural centred on row cy, five columns wide.
void natural(GlyphCanvas& c, double cy) {
    c.rect(QRectF(0.2, cy - 9.5, 1.1, 14));
    c.rect(QRectF(3.7, cy - 4.5, 1.1, 14));
    c.line(QPointF(0.2, cy - 2.0), QPointF(4.8, cy - 3.6), 2.2);
    c.line(QPointF(0.2, cy + 3.6), QPointF(4.8, cy + 2.0), 2.2);
}

// The coda sign: an upright oval crossed by two lines.
void codaSign(GlyphCanvas& c, QPointF centre, double rx, double ry) {
    // The hole is 1.7 smaller at each side but only 1.2 smaller at top and bottom, which makes the
    // oval heavier at its sides. To leave an opening, rx must exceed 1.7 and ry 1.2.
    c.ring(centre, rx, ry, 0, rx - 1.7, ry - 1.2, 0);
    c.line(QPointF(centre.x(), centre.y() - ry - 2.5), QPointF(centre.x(), centre.y() + ry + 2.5),
           1.1);
    c.line(QPointF(centre.x() - rx - 3, centre.y()), QPointF(centre.x() + rx + 3, centre.y()), 1.1);
}

// A small note head for the swing mark.
void smallHead(GlyphCanvas& c, QPointF centre) { c.ellipse(centre, 3.1, 2.2, -22); }

// The digit 3 of the triplet marks, six by seven pixels.
void digitThree(GlyphCanvas& c, int left, int top) {
    c.pixels(left, top, {".####.", "##..##", "....##", "..###.", "....##", "##..##", ".####."});
}

// The bracket of a triplet mark with the digit 3: ends down and the digit above it, or ends up
// and the digit below it. Centred on column 18.5.
void tripletMark(GlyphCanvas& c, bool endsDown) {
    // Lines one pixel wide are centred on half pixels: a line at 9.5 covers row 9 alone, while one
    // at 9 would cover half of rows 8 and 9, which is over the threshold and gives two black rows.
    // The crossbar runs half a pixel past both legs to fill the corners, since its caps are flat.
    const double left = 2.5;
    const double right = 34.5;
    if (endsDown) {
        digitThree(c, 16, 0);
        c.line(QPointF(left - 0.5, 9.5), QPointF(right + 0.5, 9.5), 1);
        c.line(QPointF(left, 9), QPointF(left, 15), 1);
        c.line(QPointF(right, 9), QPointF(right, 15), 1);
    } else {
        c.line(QPointF(left, 1), QPointF(left, 7), 1);
        c.line(QPointF(right, 1), QPointF(right, 7), 1);
        c.line(QPointF(left - 0.5, 6.5), QPointF(right + 0.5, 6.5), 1);
        digitThree(c, 16, 9);
    }
}

// An ending bracket: a line down at the left, a line along the top and the number.
void endingBracket(GlyphCanvas& c, const QString& number) {
    c.rect(QRectF(1, 1, 1, 15));
    c.rect(QRectF(1, 1, 89, 1));
    c.text(number, QRectF(5, 5, 9, 9));
}

// ---- the glyphs -----------------------------------------------------------------------------

void drawTrebleClef(GlyphCanvas& c) {
    // Curl round the G line (row 44), rise to the head above the staff, fall through the
    // curl to the tail below the staff.
    QPainterPath body(QPointF(21.0, 46.5));
    // Each curve starts where the one before it ended, so moving an end point reshapes two curves.
    // The heavier strokes below retrace parts of this line with numbers of their own and have to
    // follow it.
    body.cubicTo(21.5, 41.5, 15.0, 41.0, 14.3, 45.5);
    body.cubicTo(13.8, 50.5, 19.5, 53.0, 24.0, 51.0);
    body.cubicTo(29.5, 48.5, 29.5, 39.5, 24.0, 36.0);
    body.cubicTo(21.0, 34.0, 17.0, 30.0, 16.0, 22.0);
    body.cubicTo(15.3, 15.0, 18.5, 7.0, 22.0, 5.0);
    body.cubicTo(24.5, 4.0, 25.0, 9.0, 23.5, 13.5);
    body.cubicTo(22.0, 18.0, 18.5, 20.5, 18.0, 26.0);
    body.cubicTo(17.6, 33.0, 20.0, 50.0, 21.5, 63.0);
    body.cubicTo(22.0, 68.5, 17.0, 70.5, 14.0, 68.0);
    c.stroke(body, 1.8);
    // the heavy strokes: the left side of the curl and the fall through the staff
    QPainterPath heavy(QPointF(16.5, 41.5));
    heavy.cubicTo(14.2, 43.0, 13.9, 47.5, 16.5, 50.0);
    c.stroke(heavy, 3.0);
    QPainterPath rise(QPointF(27.0, 43.0));
    rise.cubicTo(27.5, 40.0, 26.5, 37.5, 24.0, 36.0);
    c.stroke(rise, 2.5);
    QPainterPath fall(QPointF(18.0, 28.0));
    fall.cubicTo(18.2, 36.0, 19.8, 48.0, 21.2, 60.0);
    c.stroke(fall, 2.2);
    dot(c, QPointF(15.3, 66.3), 2.9);
}

void drawBassClef(GlyphCanvas& c) {
    // The F line is row 14: the head of the clef sits on it, the dots either side of it.
    const double f = 14;
    // The ball covers the start of the body curve, which lies about 2.9 from its centre against a
    // radius of 3.3. Every row is counted from f, so the clef moves as one when f changes.
    dot(c, QPointF(6.0, f + 0.6), 3.3);
    QPainterPath body(QPointF(3.6, f - 1.0));
    body.cubicTo(4.5, f - 8.5, 13.0, f - 11.0, 18.5, f - 8.0);
    body.cubicTo(24.0, f - 4.5, 23.0, f + 6.0, 17.5, f + 11.0);
    body.cubicTo(13.0, f + 15.0, 7.0, f + 18.5, 2.5, f + 20.5);
    c.stroke(body, 1.3);
    QPainterPath heavy(QPointF(19.0, f - 7.0));
    heavy.cubicTo(22.8, f - 3.5, 22.5, f + 4.0, 18.5, f + 9.0);
    heavy.cubicTo(15.0, f + 13.0, 10.0, f + 16.0, 4.5, f + 19.2);
    c.stroke(heavy, 2.8);
    dot(c, QPointF(28.0, f - 4.0), 1.7);
    dot(c, QPointF(28.0, f + 4.0), 1.7);
}

void drawTabLetters(GlyphCanvas& c) {
    c.text(QStringLiteral("T"), QRectF(4, 1, 20, 14));
    c.text(QStringLiteral("A"), QRectF(3, 17, 22, 14));
    c.text(QStringLiteral("B"), QRectF(5, 33, 18, 14));
}

void drawWholeRest(GlyphCanvas& c) {
    c.rect(QRectF(0, 0, 16, 1));
    c.rect(QRectF(3, 1, 10, 4));
}

void drawHalfRest(GlyphCanvas& c) {
    c.rect(QRectF(3, 0, 10, 4));
    c.rect(QRectF(0, 4, 16, 1));
}

void drawQuarterRest(GlyphCanvas& c) {
    QPainterPath z(QPointF(2.6, 0.8));
    z.lineTo(7.4, 6.6);
    c.stroke(z, 1.4);
    c.line(QPointF(7.6, 6.2), QPointF(3.4, 12.4), 3.0);
    QPainterPath down(QPointF(3.4, 12.2));
    down.lineTo(7.6, 18.2);
    c.stroke(down, 1.4);
    QPainterPath hook(QPointF(7.6, 18.4));
    hook.cubicTo(5.5, 16.8, 1.6, 17.6, 2.4, 21.2);
    hook.cubicTo(2.9, 23.0, 4.4, 24.5, 5.6, 25.5);
    c.stroke(hook, 1.8);
}

// One hook of an eighth or sixteenth rest: a blob and the arm from it up to the stem at arm.
void restHook(GlyphCanvas& c, QPointF blob, double radius, QPointF arm) {
    dot(c, blob, radius);
    // The arm starts 1.6 below the blob's centre, which is inside the blob for the radii in use,
    // 1.9 and 1.7.
    QPainterPath path(QPointF(blob.x(), blob.y() + 1.6));
    path.cubicTo(blob.x() + 1.6, blob.y() + 2.2, arm.x() - 1.2, arm.y() + 2.4, arm.x(), arm.y());
    c.stroke(path, 1.1);
}

void drawEighthRest(GlyphCanvas& c) {
    restHook(c, QPointF(2.0, 2.4), 1.9, QPointF(6.2, 1.4));
    c.line(QPointF(6.3, 1.2), QPointF(3.0, 11.6), 1.2);
}

void drawSixteenthRest(GlyphCanvas& c) {
    restHook(c, QPointF(4.4, 2.4), 1.7, QPointF(9.0, 1.4));
    restHook(c, QPointF(2.0, 8.6), 1.7, QPointF(7.2, 7.6));
    // The line slants, so the two arms have to end at different x: on row 7.6 it has come to about
    // 7.1, and the second arm ends there at 7.2.
    c.line(QPointF(9.1, 1.2), QPointF(4.0, 17.6), 1.2);
}

void drawSegno(GlyphCanvas& c) {
    QPainterPath s(QPointF(12.0, 4.0));
    s.cubicTo(10.5, 0.8, 4.0, 1.0, 4.2, 5.0);
    s.cubicTo(4.5, 9.0, 12.0, 9.0, 12.0, 13.5);
    s.cubicTo(12.0, 17.5, 5.5, 18.0, 4.2, 15.0);
    c.stroke(s, 1.9);
    c.line(QPointF(1.5, 16.5), QPointF(14.5, 2.5), 1.2);
    dot(c, QPointF(3.0, 10.0), 1.35);
    dot(c, QPointF(13.0, 9.0), 1.35);
}

void drawSwing(GlyphCanvas& c) {
    // Two beamed eighths = a quarter and an eighth under a triplet bracket.
    smallHead(c, QPointF(3.2, 22.5));
    smallHead(c, QPointF(13.2, 22.5));
    // A stem from 5.4 to 6.4 covers 60 percent of column 5 and 40 percent of column 6. With the
    // threshold of 0.45 only column 5 turns black, so the stem stays one column wide.
    c.rect(QRectF(5.4, 8, 1, 14.5));
    c.rect(QRectF(15.4, 8, 1, 14.5));
    c.rect(QRectF(5.4, 7, 11, 2.4));
    c.rect(QRectF(20, 13, 7, 1.2));
    c.rect(QRectF(20, 16.5, 7, 1.2));
    smallHead(c, QPointF(33.2, 22.5));
    smallHead(c, QPointF(47.2, 22.5));
    c.rect(QRectF(35.4, 10, 1, 12.5));
    c.rect(QRectF(49.4, 10, 1, 12.5));
    QPainterPath f(QPointF(50.2, 10));
    f.cubicTo(50.8, 13, 55.0, 13.5, 55.2, 17.5);
    f.cubicTo(55.0, 15.5, 52.5, 14.5, 50.2, 14.0);
    f.closeSubpath();
    c.fill(f);
    c.line(QPointF(32, 7.5), QPointF(39.5, 7.5), 1);
    c.line(QPointF(45.5, 7.5), QPointF(53, 7.5), 1);
    c.line(QPointF(32.5, 7), QPointF(32.5, 10), 1);
    c.line(QPointF(52.5, 7), QPointF(52.5, 10), 1);
    digitThree(c, 40, 4);
}

void drawSlurTemplate(GlyphCanvas& c) {
    QPainterPath arc(QPointF(1.5, 3.0));
    arc.cubicTo(5.0, 9.5, 16.0, 9.5, 19.5, 3.0);
    c.stroke(arc, 1.2);
    QPainterPath thick(QPointF(5.0, 6.6));
    // Both curves pass through (10.5, 7.875) at their middle, so the wider stroke thickens the
    // middle of the arc and leaves its ends thin.
    thick.cubicTo(8.0, 8.3, 13.0, 8.3, 16.0, 6.6);
    c.stroke(thick, 1.8);
}

void drawLedgerCursor(GlyphCanvas& c) {
    // A hollow head on a short ledger line, with the lines of the two steps beside it.
    c.ring(QPointF(10.5, 17), 5.25, 3.75, -22, 3.7, 1.75, -38);
    // From 16.5 to 17.5 the line covers half of rows 16 and 17. Half is above the threshold of
    // 0.45, so this line and the two below it each come out two rows thick, 8 rows apart.
    c.rect(QRectF(1, 16.5, 19, 1));
    c.rect(QRectF(3, 8.5, 15, 1));
    c.rect(QRectF(3, 24.5, 15, 1));
}

void drawQuarterNote(GlyphCanvas& c) {
    c.ellipse(QPointF(6.5, 31.5), 5.25, 3.75, -22);
    // From 10.8 to 11.8 the stem fills only 20 percent of column 10, so above the head column 11
    // alone turns black. It runs down to row 31 to overlap the right edge of the head.
    c.rect(QRectF(10.8, 4, 1, 27));
}

// Only adds shapes to the canvas; an id without a case would leave it white. Coordinates have to
// stay within the catalogue size of the id, as anything beyond the canvas is cut off.
void draw(GlyphId id, GlyphCanvas& c) {
    switch (id) {
        case GlyphId::picKyufu:
        case GlyphId::picRepMark:
        case GlyphId::pic0Up_2:
            break;  // blank: replaced before it is ever shown, or no stem at all
        case GlyphId::picRepten:
            repeatDotPair(c, kStaffDotsApart);
            break;
        case GlyphId::picKey:
        case GlyphId::picSharp:
            sharp(c, 13);
            break;
        case GlyphId::picFlat:
            flat(c, 15);
            break;
        case GlyphId::picNatural:
            natural(c, 12);
            break;
        case GlyphId::picNote:
            drawQuarterNote(c);
            break;
        case GlyphId::picTate:
        case GlyphId::pic4up_2:
            stem(c);
            break;
        case GlyphId::picSlar:
            drawSlurTemplate(c);
            break;
        case GlyphId::picToon:
            drawTrebleClef(c);
            break;
        case GlyphId::picHeon:
            drawBassClef(c);
            break;
        case GlyphId::picTABstring:
            drawTabLetters(c);
            break;
        case GlyphId::pic1Kyufu:
            drawWholeRest(c);
            break;
        case GlyphId::pic2Kyufu:
            drawHalfRest(c);
            break;
        case GlyphId::pic4Kyufu:
            drawQuarterRest(c);
            break;
        case GlyphId::pic8Kyufu:
            drawEighthRest(c);
            break;
        case GlyphId::pic16Kyufu:
            drawSixteenthRest(c);
            break;
        // A rest's dot stands just right of it, in a space of the staff where the rest stands.
        case GlyphId::pic1Kyufu_futen:
            drawWholeRest(c);
            // With radius 1.5 the dot covers columns 17 to 20: one pixel clear of the rest's line
            // and right up to the edge of the 20-pixel picture, so it cannot move right without
            // being cut.
            dot(c, QPointF(18.5, 3.5));
            break;
        case GlyphId::pic2Kyufu_futen:
            drawHalfRest(c);
            dot(c, QPointF(18.5, 1.5));
            break;
        case GlyphId::pic4Kyufu_futen:
            drawQuarterRest(c);
            dot(c, QPointF(12.5, 9.5));
            break;
        case GlyphId::pic8Kyufu_futen:
            drawEighthRest(c);
            dot(c, QPointF(9.5, 3.5));
            break;
        case GlyphId::pic16Kyufu_futen:
            drawSixteenthRest(c);
            dot(c, QPointF(12.5, 9.5));
            break;
        case GlyphId::pic2note:
            headHollow(c);
            break;
        case GlyphId::pic4note:
            headFilled(c);
            break;
        case GlyphId::pic2note_futen:
            headHollow(c);
            dot(c, QPointF(13.5, 3.5));
            break;
        case GlyphId::pic4note_futen:
            headFilled(c);
            dot(c, QPointF(13.5, 3.5));
            break;
        case GlyphId::pic8Up_2:
            stem(c);
            upFlags(c, 1);
            break;
        case GlyphId::pic16Up_2:
            stem(c);
            upFlags(c, 2);
            break;
        case GlyphId::pic32Up_2:
            stem(c);
            upFlags(c, 3);
            break;
        case GlyphId::pic8Up_futen:
            stem(c);
            dot(c, kFootDot);
            break;
        case GlyphId::pic8Up_2_futen:
            stem(c);
            upFlags(c, 1);
            dot(c, kFootDot);
            break;
        case GlyphId::pic16Up_2_futen:
            stem(c);
            upFlags(c, 2);
            dot(c, kFootDot);
            break;
        case GlyphId::pic32Up_2_futen:
            // The third flag reaches down beside the foot: the dot stands clear right of it.
            stem(c);
            upFlags(c, 3);
            // This dot takes columns 20 to 23, hence a picture 23 wide where the other dotted
            // stems have 22. At kFootDot it would take columns 13 to 16, close to the third flag's
            // tip at (16.4, 24).
            dot(c, QPointF(21.5, 24.5));
            break;
        case GlyphId::pic8Down_2:
            stem(c);
            c.fill(flagFromFoot(kStemHeight, 17));
            break;
        case GlyphId::pic16Down_2:
            stem(c);
            c.fill(flagFromFoot(kStemHeight, 11));
            c.fill(flagFromFoot(kStemHeight - 6.5, 11));
            break;
        case GlyphId::pic32Down_2:
            stem(c);
            // The flags have their roots at rows 27, 20.5 and 14, and the uppermost tip ends at
            // row 3.
            for (double up : {0.0, 6.5, 13.0}) c.fill(flagFromFoot(kStemHeight - up, 11));
            break;
        case GlyphId::pic3renUp:
            tripletMark(c, false);
            break;
        case GlyphId::pic3renDown:
            tripletMark(c, true);
            break;
        case GlyphId::picSenyo:
            drawSegno(c);
            break;
        case GlyphId::picToCoda:
            c.text(QStringLiteral("To"), QRectF(0, 9, 14, 11));
            codaSign(c, QPointF(29, 14), 6, 8);
            break;
        case GlyphId::picCoda:
            codaSign(c, QPointF(10, 14), 6, 8);
            c.text(QStringLiteral("Coda"), QRectF(22, 8, 35, 13));
            break;
        case GlyphId::picDS:
            c.text(QStringLiteral("D.S."), QRectF(1, 3, 33, 11));
            break;
        case GlyphId::picDC:
            c.text(QStringLiteral("D.C."), QRectF(1, 3, 34, 11));
            break;
        case GlyphId::picRep1:
            endingBracket(c, QStringLiteral("1."));
            break;
        case GlyphId::picRep2:
            endingBracket(c, QStringLiteral("2."));
            break;
        case GlyphId::picRepEnd:
            c.rect(QRectF(0, 1, 18, 1));
            c.rect(QRectF(17, 1, 1, 13));
            break;
        case GlyphId::picSwing:
            drawSwing(c);
            break;
        case GlyphId::pic5Sen_Hosoku:
            drawLedgerCursor(c);
            break;
    }
}

}  // namespace

// Built on the first call and not changed afterwards, so references and pointers into it stay
// valid while the program runs. The last four numbers of an entry are the width and height of its
// box, 15 units to a pixel, then those of its picture in pixels: picToon has a box of 37 by 77
// pixels and a picture of 39 by 74. glyphSheet() shows the glyphs in this order.
const std::vector<GlyphEntry>& glyphCatalogue() {
    static const std::vector<GlyphEntry> catalogue = {
        {GlyphId::picKyufu, "picKyufu", 195, 315, 10, 22},
        {GlyphId::picRepMark, "picRepMark", 555, 255, 40, 18},
        {GlyphId::picRepten, "picRepten", 135, 315, 6, 17},
        {GlyphId::picKey, "picKey", 165, 450, 8, 26},
        {GlyphId::picSharp, "picSharp", 165, 390, 8, 26},
        {GlyphId::picFlat, "picFlat", 165, 405, 8, 23},
        {GlyphId::picNatural, "picNatural", 105, 330, 6, 25},
        {GlyphId::picNote, "picNote", 195, 555, 15, 40},
        {GlyphId::picTate, "picTate", 195, 435, 12, 27},
        {GlyphId::picSlar, "picSlar", 315, 165, 21, 11},
        {GlyphId::picToon, "picToon", 555, 1155, 39, 74},
        {GlyphId::picHeon, "picHeon", 495, 555, 34, 38},
        {GlyphId::picTABstring, "picTABstring", 435, 735, 31, 49},
        {GlyphId::pic1Kyufu, "pic1Kyufu", 255, 135, 16, 6},
        {GlyphId::pic2Kyufu, "pic2Kyufu", 255, 135, 16, 6},
        {GlyphId::pic4Kyufu, "pic4Kyufu", 195, 435, 10, 29},
        {GlyphId::pic8Kyufu, "pic8Kyufu", 135, 255, 7, 12},
        {GlyphId::pic16Kyufu, "pic16Kyufu", 195, 315, 10, 18},
        {GlyphId::pic1Kyufu_futen, "pic1Kyufu_futen", 300, 135, 20, 6},
        {GlyphId::pic2Kyufu_futen, "pic2Kyufu_futen", 300, 135, 20, 6},
        {GlyphId::pic4Kyufu_futen, "pic4Kyufu_futen", 210, 435, 14, 29},
        {GlyphId::pic8Kyufu_futen, "pic8Kyufu_futen", 165, 255, 11, 12},
        {GlyphId::pic16Kyufu_futen, "pic16Kyufu_futen", 210, 315, 14, 18},
        {GlyphId::pic2note, "pic2note", 150, 150, 10, 10},
        {GlyphId::pic4note, "pic4note", 150, 150, 10, 9},
        {GlyphId::pic2note_futen, "pic2note_futen", 270, 195, 16, 10},
        {GlyphId::pic4note_futen, "pic4note_futen", 270, 150, 16, 9},
        {GlyphId::pic0Up_2, "pic0Up_2", 195, 435, 12, 27},
        {GlyphId::pic4up_2, "pic4up_2", 195, 435, 12, 27},
        {GlyphId::pic8Up_2, "pic8Up_2", 315, 435, 19, 27},
        {GlyphId::pic16Up_2, "pic16Up_2", 315, 435, 19, 27},
        {GlyphId::pic8Up_futen, "pic8Up_futen", 375, 435, 22, 27},
        {GlyphId::pic8Down_2, "pic8Down_2", 315, 435, 19, 27},
        {GlyphId::pic16Down_2, "pic16Down_2", 315, 435, 19, 27},
        {GlyphId::pic32Up_2, "pic32Up_2", 315, 435, 19, 27},
        {GlyphId::pic32Down_2, "pic32Down_2", 315, 435, 19, 27},
        {GlyphId::pic8Up_2_futen, "pic8Up_2_futen", 375, 435, 22, 27},
        {GlyphId::pic16Up_2_futen, "pic16Up_2_futen", 375, 435, 22, 27},
        {GlyphId::pic32Up_2_futen, "pic32Up_2_futen", 375, 435, 23, 27},
        {GlyphId::pic3renUp, "pic3renUp", 555, 255, 42, 18},
        {GlyphId::pic3renDown, "pic3renDown", 555, 255, 44, 20},
        {GlyphId::picSenyo, "picSenyo", 255, 315, 16, 19},
        {GlyphId::picToCoda, "picToCoda", 675, 435, 41, 28},
        {GlyphId::picCoda, "picCoda", 915, 435, 59, 28},
        {GlyphId::picDS, "picDS", 555, 255, 36, 17},
        {GlyphId::picDC, "picDC", 555, 255, 40, 18},
        {GlyphId::picRep1, "picRep1", 1395, 255, 91, 18},
        {GlyphId::picRep2, "picRep2", 1395, 255, 91, 18},
        {GlyphId::picRepEnd, "picRepEnd", 315, 255, 19, 14},
        {GlyphId::picSwing, "picSwing", 915, 435, 59, 28},
        {GlyphId::pic5Sen_Hosoku, "pic5Sen_Hosoku", 315, 495, 21, 34},
    };
    return catalogue;
}

// Searches the catalogue from the front and returns a reference into it. An id that is not listed
// throws std::invalid_argument, so callers need no check for a missing entry.
const GlyphEntry& glyphEntry(GlyphId id) {
    for (const GlyphEntry& entry : glyphCatalogue()) {
        if (entry.id == id) return entry;
    }
    throw std::invalid_argument("unknown glyph");
}

// Later calls for an id return a copy of the kept QImage; Qt shares the pixels until one copy is
// changed, so a caller may alter its own. Nothing locks the map, so calls must not overlap on
// several threads. For an id outside the catalogue glyphEntry() throws before anything is kept.
QImage glyphImage(GlyphId id) {
    static std::map<GlyphId, QImage> cache;
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    const GlyphEntry& entry = glyphEntry(id);
    GlyphCanvas canvas(entry.width, entry.height);
    draw(id, canvas);
    QImage image = canvas.toImage();
    cache.emplace(id, image);
    return image;
}

QImage repeatDots(int apart) {
    // The lower dot ends at row apart + 7.4, so 9 extra rows leave room under it; an apart of 8
    // gives the same 6 by 17 picture as picRepten. It is drawn anew on each call.
    GlyphCanvas canvas(6, apart + 9);
    repeatDotPair(canvas, apart);
    return canvas.toImage();
}

// Works in two passes, because the height of the sheet is known only once all cells are placed. An
// empty list means all glyphs. Names that match nothing are ignored, and if none match the sheet
// is 24 rows of plain background.
QImage glyphSheet(int scale, const QStringList& only) {
    constexpr double kTwipsPerPixel = 15;
    constexpr int kSheetWidth = 1400;
    constexpr int kLabelHeight = 16;
    constexpr int kGap = 12;
    // Lay the cells out in rows, left to right.
    struct Cell {
        const GlyphEntry* entry;
        QRect area;
    };
    std::vector<Cell> cells;
    int x = kGap;
    int y = kGap;
    int rowHeight = 0;
    for (const GlyphEntry& entry : glyphCatalogue()) {
        if (!only.isEmpty() && !only.contains(QLatin1String(entry.name))) continue;
        // The cell has to hold the larger of picture and box in each direction: picToon at scale 4
        // needs 39 * 4 = 156 columns and 77 * 4 + 16 = 324 rows.
        const int w =
            std::max({entry.width, static_cast<int>(entry.boxWidth / kTwipsPerPixel)}) * scale;
        const int h =
            std::max({entry.height, static_cast<int>(entry.boxHeight / kTwipsPerPixel)}) * scale +
            kLabelHeight;
        // Keeps room for the label over small glyphs. At scale 1 every cell has this width and ten
        // fit in a row: an eleventh would end at 12 + 10 * 132 + 120 = 1452, past 1400.
        const int cellWidth = std::max(w, 120);
        if (x + cellWidth > kSheetWidth) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        cells.push_back({&entry, QRect(x, y, cellWidth, h)});
        x += cellWidth + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    // Here y is still the top of the last row, so the height of that row has to be added.
    QImage sheet(kSheetWidth, y + rowHeight + kGap, QImage::Format_RGB32);
    sheet.fill(QColor(235, 235, 235));
    QPainter p(&sheet);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    p.setFont(font);
    for (const Cell& cell : cells) {
        const GlyphEntry& entry = *cell.entry;
        const QPoint at = cell.area.topLeft();
        p.setPen(Qt::black);
        p.drawText(at.x(), at.y() + 11,
                   QStringLiteral("%1 %2x%3")
                       .arg(QLatin1String(entry.name))
                       .arg(entry.width)
                       .arg(entry.height));
        const QRect target(at.x(), at.y() + kLabelHeight, entry.width * scale,
                           entry.height * scale);
        // The painter has no smooth scaling set, so each glyph pixel becomes a plain block of
        // scale by scale pixels.
        p.drawImage(target, glyphImage(entry.id));
        // the control's box in blue, the picture's edge in red
        p.setPen(QColor(0, 0, 255));
        p.drawRect(at.x(), at.y() + kLabelHeight,
                   static_cast<int>(entry.boxWidth / kTwipsPerPixel) * scale,
                   static_cast<int>(entry.boxHeight / kTwipsPerPixel) * scale);
        p.setPen(QColor(255, 0, 0));
        // A one-pixel pen draws a rectangle one wider and higher than asked, so one less keeps the
        // red line on the picture's own edge pixels. Drawn last, it covers the blue where the two
        // meet.
        p.drawRect(target.adjusted(0, 0, -1, -1));
    }
    return sheet;
}

}  // namespace glyphs
