#include <gtest/gtest.h>
#include <malloc.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSet>

#if defined(__SANITIZE_ADDRESS__)
// GCC ships no header for it; the AddressSanitizer runtime has the function.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

#include "render/pen_drawing.h"
#include "render/raster_ops.h"
#include "render/text_drawing.h"
#include "row_fixture.h"

namespace {

QImage blank(int w, int h, QColor colour = Qt::white) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

}  // namespace

TEST(RasterOps, AndCopyKeepsTheDestinationUnderWhite) {
    QImage dest = blank(10, 10);
    dest.setPixel(2, 2, qRgb(0, 0, 0));
    QImage glyph = blank(3, 3);
    glyph.setPixel(1, 1, qRgb(0, 0, 0));
    AndCopy(dest, 1, 1, 5, 5, glyph);          // box larger than the picture: white beyond it
    EXPECT_EQ(BlackIn(dest, dest.rect()), 1);  // the glyph's dot lands on the existing one
    AndCopy(dest, 4, 4, 3, 3, glyph);
    EXPECT_TRUE(IsBlack(dest, 5, 5));
    EXPECT_EQ(BlackIn(dest, dest.rect()), 2);
    AndCopy(dest, 8, 8, 3, 3, glyph);  // clipped at the edge
    EXPECT_TRUE(IsBlack(dest, 9, 9));
    EXPECT_EQ(BlackIn(dest, dest.rect()), 3);
}

TEST(RasterOps, SourceOffsetsAndClippingOnEverySide) {
    QImage glyph = blank(4, 4);
    for (QPoint p : {QPoint(1, 1), QPoint(3, 2), QPoint(0, 3)}) glyph.setPixel(p, qRgb(0, 0, 0));
    // Destination column dx reads source column dx - 3, row dy reads row dy + 1: the box starts
    // one column left of the source, ends one column right of it and is cut at the top.
    QImage dest = blank(10, 10);
    dest.setPixel(2, 3, qRgb(0, 0, 0));
    AndCopy(dest, 2, -1, 6, 6, glyph, -1, 0);
    for (QPoint p : {QPoint(4, 0), QPoint(6, 1), QPoint(3, 2), QPoint(2, 3)}) {
        EXPECT_TRUE(IsBlack(dest, p.x(), p.y())) << p.x() << "," << p.y();
    }
    EXPECT_EQ(BlackIn(dest, dest.rect()), 4);

    const QColor grey(128, 128, 128);
    dest = blank(10, 10, grey);
    PlainCopy(dest, 2, -1, 6, 6, glyph, -1, 0);
    EXPECT_EQ(dest.pixel(2, 0), qRgb(255, 255, 255));  // left of the source: white
    EXPECT_EQ(dest.pixel(7, 0), qRgb(255, 255, 255));  // right of the source: white
    EXPECT_EQ(dest.pixel(5, 3), qRgb(255, 255, 255));  // below the source: white
    EXPECT_EQ(dest.pixel(1, 0), grey.rgb());           // outside the box: untouched
    EXPECT_EQ(dest.pixel(8, 0), grey.rgb());
    EXPECT_EQ(dest.pixel(4, 5), grey.rgb());
    EXPECT_TRUE(IsBlack(dest, 6, 1));
}

namespace {

// AndCopy pixel by pixel: the box clipped to the destination, white outside the source.
QImage andCopiedByHand(QImage dest, int x, int y, int w, int h, const QImage& source, int sx,
                       int sy) {
    for (int dy = std::max(0, y); dy < std::min(dest.height(), y + h); ++dy) {
        for (int dx = std::max(0, x); dx < std::min(dest.width(), x + w); ++dx) {
            const int fx = sx + dx - x;
            const int fy = sy + dy - y;
            const QRect inside(0, 0, source.width(), source.height());
            const QRgb s = inside.contains(fx, fy) ? source.pixel(fx, fy) : qRgb(255, 255, 255);
            dest.setPixel(dx, dy, (dest.pixel(dx, dy) & s) | 0xFF000000);
        }
    }
    return dest;
}

// A small glyph with black, grey and coloured ink, white lines and a run to each edge.
QImage inkedGlyph() {
    QImage glyph = blank(7, 6);
    for (int x = 0; x < 7; ++x) glyph.setPixel(x, 0, qRgb(0, 0, 0));
    glyph.setPixel(0, 2, qRgb(0, 0, 0));
    glyph.setPixel(3, 2, qRgb(128, 64, 200));
    glyph.setPixel(4, 2, qRgb(0, 0, 0));
    glyph.setPixel(6, 3, qRgb(250, 255, 255));
    for (int x = 1; x < 6; ++x) glyph.setPixel(x, 5, qRgb(0, 0, 0));
    return glyph;
}

// A destination with colour in it, so that ANDing shows which pixels were read.
QImage stripedPicture() {
    QImage dest = blank(12, 10);
    for (int y = 0; y < dest.height(); ++y) {
        for (int x = 0; x < dest.width(); ++x) {
            if ((x + y) % 3 == 0) dest.setPixel(x, y, qRgb(200, 100, 50));
        }
    }
    return dest;
}

}  // namespace

TEST(RasterOps, GlyphAndCopyMatchesThePixelByPixelCopy) {
    const QImage glyph = inkedGlyph();
    struct Case {
        int x, y, w, h, sx, sy;
    };
    const Case cases[] = {
        {2, 2, 7, 6, 0, 0},    {0, 0, 12, 10, 0, 0},  {-3, -2, 7, 6, 0, 0}, {8, 7, 7, 6, 0, 0},
        {2, 2, 4, 3, 0, 0},    {2, 2, 7, 6, 2, 1},    {2, 2, 7, 6, -2, -1}, {-1, 3, 5, 9, 3, 4},
        {11, 9, 7, 6, 0, 0},   {12, 0, 7, 6, 0, 0},   {2, 2, 0, 6, 0, 0},   {2, 2, -4, 6, 0, 0},
        {3, -6, 7, 6, 0, 0},   {1, 1, 7, 6, 7, 0},    {1, 1, 7, 6, 0, 6},   {4, 4, 20, 20, -9, -8},
    };
    for (const Case& c : cases) {
        const QImage expected =
            andCopiedByHand(stripedPicture(), c.x, c.y, c.w, c.h, glyph, c.sx, c.sy);
        QImage dest = stripedPicture();
        AndCopy(dest, c.x, c.y, c.w, c.h, glyph, c.sx, c.sy);
        EXPECT_EQ(dest, expected) << c.x << "," << c.y << " " << c.w << "x" << c.h << " from "
                                  << c.sx << "," << c.sy;
    }
    // A glyph that shares the destination's pixels.
    QImage self = inkedGlyph();
    const QImage expected = andCopiedByHand(self, 1, 1, 7, 6, self, 0, 0);
    AndCopy(self, 1, 1, 7, 6, self);
    EXPECT_EQ(self, expected);
}

TEST(RasterOps, AGlyphDrawnInIsReadAgainAfterItChanges) {
    QImage glyph = inkedGlyph();
    QImage dest = stripedPicture();
    AndCopy(dest, 2, 2, 7, 6, glyph);
    // Ink where there was none, and white where there was ink.
    glyph.setPixel(2, 3, qRgb(0, 0, 0));
    glyph.setPixel(0, 0, qRgb(255, 255, 255));
    const QImage expected = andCopiedByHand(stripedPicture(), 2, 2, 7, 6, glyph, 0, 0);
    dest = stripedPicture();
    AndCopy(dest, 2, 2, 7, 6, glyph);
    EXPECT_EQ(dest, expected);
    EXPECT_TRUE(IsBlack(dest, 4, 5));
}

TEST(RasterOps, PlainCopyWithinOnePicture) {
    QImage image = blank(8, 4);
    for (int x = 0; x < 4; ++x) image.setPixel(x, 0, qRgb(0, 0, 0));
    PlainCopy(image, 2, 0, 4, 2, image, 0, 0);  // overlapping source and destination
    for (int x = 0; x < 6; ++x) EXPECT_TRUE(IsBlack(image, x, 0)) << x;
    EXPECT_FALSE(IsBlack(image, 6, 0));
}

TEST(PenDrawing, LinesOfWidthOneAndThree) {
    QImage image = blank(20, 20);
    DrawPenLine(image, QPoint(5, 2), QPoint(5, 12));
    EXPECT_EQ(BlackIn(image, image.rect()), 11);  // both ends drawn
    image = blank(20, 20);
    DrawPenLine(image, QPoint(10, 2), QPoint(10, 12), 3);
    for (int x : {9, 10, 11}) EXPECT_TRUE(IsBlack(image, x, 7)) << x;
    EXPECT_FALSE(IsBlack(image, 8, 7));
    EXPECT_FALSE(IsBlack(image, 12, 7));
    EXPECT_TRUE(OnlyBlackAndWhite(image));
}

TEST(PenDrawing, PolygonsFillWithTheAlternateRule) {
    QImage image = blank(30, 30);
    // A parallelogram beam
    FillPolygonAlternate(image,
                         QPolygon({QPoint(2, 2), QPoint(2, 8), QPoint(20, 12), QPoint(20, 6)}));
    EXPECT_TRUE(IsBlack(image, 10, 7));
    EXPECT_FALSE(IsBlack(image, 10, 2));
    EXPECT_TRUE(OnlyBlackAndWhite(image));
    // A path that winds twice round its middle leaves the middle empty.
    image = blank(30, 30);
    FillPolygonAlternate(image, QPolygon({QPoint(2, 2), QPoint(26, 2), QPoint(26, 26),
                                          QPoint(2, 26), QPoint(2, 2), QPoint(8, 8), QPoint(20, 8),
                                          QPoint(20, 20), QPoint(8, 20), QPoint(8, 8)}));
    EXPECT_TRUE(IsBlack(image, 4, 14));
    EXPECT_FALSE(IsBlack(image, 14, 14));
}

TEST(PenDrawing, ArcsRunCounterClockwiseFromStartToEnd) {
    const QRect box(0, 0, 41, 21);  // centre (20, 10)
    QImage upper = blank(50, 30);
    DrawArc(upper, box, QPoint(40, 10), QPoint(0, 10));  // right to left: over the top
    EXPECT_GT(BlackIn(upper, QRect(0, 0, 50, 9)), 30);
    EXPECT_EQ(BlackIn(upper, QRect(0, 12, 50, 18)), 0);
    QImage lower = blank(50, 30);
    DrawArc(lower, box, QPoint(0, 10), QPoint(40, 10));  // left to right: under the bottom
    EXPECT_GT(BlackIn(lower, QRect(0, 12, 50, 18)), 30);
    EXPECT_EQ(BlackIn(lower, QRect(0, 0, 50, 9)), 0);
    EXPECT_TRUE(OnlyBlackAndWhite(lower));
}

TEST(TextDrawing, FontHeightFromPoints) {
    const std::pair<double, int> cases[] = {{14.25, 19}, {14, 19}, {9.75, 13}, {10, 13},
                                            {8, 11},     {12, 16}, {10.5, 13}, {11.5, 16}};
    for (auto [points, pixels] : cases) EXPECT_EQ(FontPixelHeight(points), pixels) << points;
}

TEST(TextDrawing, StoredFontNamesFindTheInstalledFonts) {
    const std::pair<const char*, const char*> cases[] = {
        {"Times New Roman", "Liberation Serif"},
        {"Arial", "Liberation Sans"},
        {"ＭＳ Ｐゴシック", "IPAPGothic"},
        {"ＭＳ Ｐ明朝", "IPAPMincho"},
    };
    for (auto [stored, installed] : cases) {
        const QFontInfo info(BoldFont(QString::fromUtf8(stored), 10));
        EXPECT_EQ(info.family(), QString::fromUtf8(installed)) << stored;
        EXPECT_TRUE(info.bold()) << stored;
    }
}

TEST(TextDrawing, BoldTextWithoutGreyPixelsBelowItsTopLeft) {
    QImage image = blank(120, 40);
    DrawBoldText(image, QStringLiteral("Gm7(♭5)"), QStringLiteral("ＭＳ Ｐ明朝"), 9.75, 10, 12);
    EXPECT_TRUE(OnlyBlackAndWhite(image));
    EXPECT_GT(BlackIn(image, image.rect()), 40);
    EXPECT_EQ(BlackIn(image, QRect(0, 0, 120, 12)), 0);  // nothing above the cell's top
    EXPECT_EQ(BlackIn(image, QRect(0, 0, 10, 40)), 0);   // nor left of it
    EXPECT_EQ(BlackIn(image, QRect(0, 12 + 13 + 6, 120, 3)), 0);
    // The whole text is drawn: its last character (a closing bracket) lies well to the right.
    EXPECT_GT(BlackIn(image, QRect(50, 12, 70, 20)), 3);
}

// Text is drawn from glyphs kept for each font, size and text; the pixels are the painter's, on
// any background, in any colour, wherever the text lies (cut by the picture's edges too).
TEST(TextDrawing, KeptGlyphsDrawThePaintersPixels) {
    struct Face {
        const char* name;
        double points;
    };
    const Face faces[] = {{"Times New Roman", 14.25},
                          {"ＭＳ Ｐ明朝", 9.75},
                          {"ＭＳ Ｐゴシック", 9.75},
                          {"Arial", 20}};
    const char* texts[] = {"0", "7", "12", "24", "255", "Am7", "Gm7(♭5)", "TEXT", "", "イントロ"};
    // Inside, on and across every edge of the picture, and off it.
    const QPoint places[] = {{10, 12}, {0, 0},  {-7, -5}, {55, 30}, {-40, 3}, {200, 200},
                             {1, 1},   {64, 2}, {66, 36}, {68, 40}, {2, 38}};
    const QColor colours[] = {Qt::black, QColor(200, 10, 30)};
    QImage background = blank(70, 44);
    for (int y = 0; y < background.height(); y += 3) {
        for (int x = y % 2; x < background.width(); x += 2)
            background.setPixel(x, y, qRgb(0, 0, 0));
    }
    for (const Face& face : faces) {
        const QString name = QString::fromUtf8(face.name);
        const QFont font = BoldFont(name, face.points);
        const int ascent = QFontMetrics(font).ascent();
        for (const char* text : texts) {
            for (const QPoint& at : places) {
                for (const QColor& colour : colours) {
                    QImage painted = background.copy();
                    {
                        QPainter p(&painted);
                        p.setRenderHint(QPainter::TextAntialiasing, false);
                        p.setFont(font);
                        p.setPen(colour);
                        p.drawText(at.x(), at.y() + ascent, QString::fromUtf8(text));
                    }
                    // Twice: the first draw keeps the glyphs, the second uses them.
                    for (int pass = 0; pass < 2; ++pass) {
                        QImage drawn = background.copy();
                        DrawBoldText(drawn, QString::fromUtf8(text), name, face.points, at.x(),
                                     at.y(), colour);
                        ASSERT_EQ(drawn, painted) << face.name << " " << text << " at " << at.x()
                                                  << ", " << at.y() << " pass " << pass;
                    }
                }
            }
        }
    }
}

// A label may be thousands of points high or thousands of characters long, and lie mostly off
// the picture; the part that falls on the picture is drawn exactly as the painter draws the
// whole text there, without a canvas of the text's own size (one あ at 2048 points would need
// 187 million pixels, 746 MB).
TEST(TextDrawing, HugeAndLongTextsDrawThePaintersPixelsOnThePicture) {
    struct Case {
        const char* face;
        double points;
        QString text;
        QPoint at;
    };
    const QString kana = QString::fromUtf8("あいうえお").repeated(4);
    const QString words = QStringLiteral("Intro Verse Coda ").repeated(120);
    const Case cases[] = {
        {"ＭＳ Ｐ明朝", 600, kana, {-900, -300}},
        {"ＭＳ Ｐゴシック", 250, kana, {30, -100}},
        {"Times New Roman", 9.75, words, {-5000, 10}},
        {"Arial", 14.25, words, {20, 5}},
        {"ＭＳ Ｐ明朝", 2048, QString::fromUtf8("あ"), {-500, -1200}},
        {"ＭＳ Ｐ明朝", 1000, QString::fromUtf8("あ"), {-200, -300}},
        {"Arial", 20, words.left(256), {20, 5}},
    };
    constexpr qint64 kMostCanvasPixels = qint64{1} << 18;  // 1 MB
    for (const Case& c : cases) {
        const QString name = QString::fromUtf8(c.face);
        const QFont font = BoldFont(name, c.points);
        QImage painted = blank(400, 200);
        {
            QPainter p(&painted);
            p.setRenderHint(QPainter::TextAntialiasing, false);
            p.setFont(font);
            p.setPen(Qt::black);
            p.drawText(c.at.x(), c.at.y() + QFontMetrics(font).ascent(), c.text);
        }
        QImage drawn = blank(400, 200);
        const qint64 canvasPixels = KeptTextGlyphCost().capturedPixels;
        DrawBoldText(drawn, c.text, name, c.points, c.at.x(), c.at.y());
        EXPECT_LE(KeptTextGlyphCost().capturedPixels - canvasPixels, kMostCanvasPixels)
            << c.face << " " << c.points;
        EXPECT_GT(BlackIn(drawn, drawn.rect()), 20) << c.face << " " << c.points;
        EXPECT_EQ(drawn, painted) << c.face << " " << c.points;
    }
}

// A label that sets no pixel of the picture costs nothing, however short or long: wherever it
// lies off the picture, it is neither painted nor captured.
TEST(TextDrawing, TextsOffThePictureAreNeitherPaintedNorCaptured) {
    const std::pair<const char*, QPoint> places[] = {{"above", {20, -100000}},
                                                     {"below", {20, 100000}},
                                                     {"right", {100000, 10}},
                                                     {"left", {-100000, 10}},
                                                     {"just above", {20, -70}}};
    QImage drawn = blank(300, 60);
    for (const auto& [where, at] : places) {
        // Texts no other test draws, each small enough to be kept once drawn on the picture.
        const QString texts[] = {QStringLiteral("%1").arg(at.y() % 97),
                                 QStringLiteral("Coda %1 ").arg(where).repeated(4)};
        for (const QString& text : texts) {
            const qint64 captures = KeptTextGlyphCost().captures;
            DrawBoldText(drawn, text, QStringLiteral("Times New Roman"), 14.25, at.x(), at.y());
            EXPECT_EQ(KeptTextGlyphCost().captures, captures) << where << " " << text.size();
        }
    }
    EXPECT_EQ(BlackIn(drawn, drawn.rect()), 0);
}

// Bytes the heap holds now, as the allocator counts them.
qint64 heapBytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<qint64>(__sanitizer_get_current_allocated_bytes());
#else
    return static_cast<qint64>(mallinfo2().uordblks);
#endif
}

// The resolved fonts and kept glyphs take at most 4 MiB, measured as the heap grows, however many
// distinct labels a file holds; a text drawn again and again stays kept while the others pass
// through, least recently used first.
TEST(TextDrawing, KeptGlyphsStayWithinTheirBytesAndTheLeastRecentlyUsedGo) {
    constexpr qint64 kMostKeptBytes = qint64{4} << 20;
    constexpr qint64 kSlack = qint64{1} << 20;  // the heap's own pieces and Qt's glyph cache
    const QString arial = QStringLiteral("Arial");
    const QString chorus = QStringLiteral("Chorus, every time");
    QImage drawn = blank(300, 60);
    ForgetResolvedFonts();
    DrawBoldText(drawn, chorus, arial, 14.25, 10, 10);
    const qint64 before = heapBytes();
    // Kept all together, these would take about 17 MB.
    for (int i = 0; i < 4000; ++i) {
        const qint64 captures = KeptTextGlyphCost().captures;
        if (i % 50 == 0) DrawBoldText(drawn, chorus, arial, 14.25, 10, 30);
        ASSERT_EQ(KeptTextGlyphCost().captures, captures) << i;
        DrawBoldText(drawn, QStringLiteral("Bridge %1, then the coda").arg(i), arial, 14.25, 10,
                     10);
        ASSERT_LE(KeptTextGlyphCost().keptBytes, kMostKeptBytes) << i;
    }
    EXPECT_LE(heapBytes() - before, kMostKeptBytes + kSlack);
    // The newest are kept; the oldest were let go.
    qint64 captures = KeptTextGlyphCost().captures;
    DrawBoldText(drawn, QStringLiteral("Bridge 3999, then the coda"), arial, 14.25, 10, 30);
    EXPECT_EQ(KeptTextGlyphCost().captures, captures);
    DrawBoldText(drawn, QStringLiteral("Bridge 0, then the coda"), arial, 14.25, 10, 30);
    EXPECT_EQ(KeptTextGlyphCost().captures, captures + 1);
}

// Fonts and kept texts are let go in one order of last use within the one budget. Redraws of a
// row's fret numbers with labels at 75 sizes between them (their fonts alone would pass the
// budget) capture nothing again and resolve no font again; a long caption painted at one size
// between texts painted at 450 others keeps its font, which is used each time.
TEST(TextDrawing, FontsAndKeptTextsGoInOneOrderOfLastUse) {
    constexpr qint64 kMostKeptBytes = qint64{4} << 20;
    constexpr qint64 kFontBytes = qint64{64} << 10;
    const QString times = QStringLiteral("Times New Roman");
    QImage drawn = blank(1600, 400);
    const auto redraw = [&] {
        for (int fret = 0; fret < 25; ++fret)
            DrawBoldText(drawn, QString::number(fret), times, 9, 10 + 60 * fret, 40);
        for (int i = 0; i < 100; ++i)
            DrawBoldText(drawn, QStringLiteral("Coda"), times, 6 + 0.75 * i, 10 + 15 * i, 100);
    };
    ForgetResolvedFonts();
    redraw();
    const TextGlyphCost first = KeptTextGlyphCost();
    for (int pass = 1; pass <= 3; ++pass) {
        redraw();
        EXPECT_EQ(KeptTextGlyphCost().captures, first.captures) << "pass " << pass;
        EXPECT_EQ(KeptTextGlyphCost().resolutions, first.resolutions) << "pass " << pass;
        EXPECT_LE(KeptTextGlyphCost().keptBytes, kMostKeptBytes);
    }

    // Too long to be kept: painted, in its font, every time.
    const QString caption = QStringLiteral("Intro, verse and coda ").repeated(16);
    ForgetResolvedFonts();
    const TextGlyphCost before = KeptTextGlyphCost();
    QSet<int> sizes{FontPixelHeight(14.25)};
    for (int i = 0; i < 600; ++i) {
        DrawBoldText(drawn, caption, times, 14.25, 10, 10);
        DrawBoldText(drawn, caption, times, 1 + i * 0.75, 10, 200);
        sizes.insert(FontPixelHeight(1 + i * 0.75));
        ASSERT_LE(KeptTextGlyphCost().fonts * kFontBytes, kMostKeptBytes) << i;
    }
    EXPECT_EQ(KeptTextGlyphCost().resolutions - before.resolutions, sizes.size());
}

// A text whose kept glyphs alone pass the bound (counted with its face's name, which a settings
// file can make that long) stays kept while it is drawn: the next draw uses its glyphs.
TEST(TextDrawing, AKeptTextThatAlonePassesTheBoundIsDrawnAgainFromItsGlyphs) {
    constexpr qint64 kMostKeptBytes = qint64{4} << 20;
    const QString face = QStringLiteral("Arial") + QString(3 << 20, QLatin1Char('x'));
    const QString text = QStringLiteral("Coda");
    ForgetResolvedFonts();
    QImage first = blank(200, 60);
    DrawBoldText(first, text, face, 14.25, 10, 10);
    ASSERT_GT(BlackIn(first, first.rect()), 20);
    const TextGlyphCost kept = KeptTextGlyphCost();
    EXPECT_GT(kept.keptBytes, kMostKeptBytes);
    QImage second = blank(200, 60);
    DrawBoldText(second, text, face, 14.25, 10, 10);
    EXPECT_EQ(KeptTextGlyphCost().captures, kept.captures);
    EXPECT_EQ(second, first);
    ForgetResolvedFonts();
}

// Whether a label may reach the picture is judged by what its face's glyphs can cover: wherever
// the painter sets a pixel of the picture, the judgement says it may; a label beyond that costs
// no font and no shaping, at any size.
TEST(TextDrawing, ALabelMayReachThePictureWhereverItsInkDoes) {
    const QSize picture(200, 80);
    const char* faces[] = {"Times New Roman", "Arial", "ＭＳ Ｐゴシック", "ＭＳ Ｐ明朝"};
    // With characters some of the faces lack, drawn in other installed fonts whose glyphs reach
    // further than the face's own (Ấ and ௵ above, ∰ below, ڸ a tenth of an em below the lowest
    // glyph of the Japanese faces), and combining marks stacked on a letter (in a font the face
    // falls back to, they climb an em above the cell).
    const char* texts[] = {"Åg|", "Coda", "イントロ", "÷ÉÇ_", "楽譜", "Ấ",
                           "௵",   "⌠",    "∰",       "ℵ",    "ڸ",    "A\u0301\u0301\u0301"};
    for (const char* face : faces) {
        const QString name = QString::fromUtf8(face);
        for (double points : {1.0, 6.0, 9.0, 14.25, 40.0, 130.0}) {
            for (const char* text : texts) {
                const QString caption = QString::fromUtf8(text);
                const QFont font = BoldFont(name, points);
                const QFontMetrics metrics(font);
                const int margin = 3 * metrics.height() + 8;
                QImage canvas = blank(metrics.horizontalAdvance(caption) + 2 * margin,
                                      metrics.height() + 2 * margin);
                DrawBoldText(canvas, caption, name, points, margin, margin);
                QRect ink;
                for (int y = 0; y < canvas.height(); ++y) {
                    for (int x = 0; x < canvas.width(); ++x) {
                        if (IsBlack(canvas, x, y)) ink |= QRect(x - margin, y - margin, 1, 1);
                    }
                }
                // At a point or two, a text may set no pixel at all.
                if (ink.isEmpty()) {
                    ASSERT_LT(points, 6) << face << " " << text;
                    continue;
                }
                const auto reaches = [&](int x, int y) {
                    return BoldTextMayReach(caption, name, points, x, y, picture);
                };
                const std::string where =
                    std::string(face) + " " + std::to_string(points) + " " + text;
                // Ink on the bottom row, the top row, the right column.
                EXPECT_TRUE(reaches(10, picture.height() - 1 - ink.top())) << where;
                EXPECT_TRUE(reaches(10, -ink.bottom())) << where;
                EXPECT_TRUE(reaches(picture.width() - 1 - ink.left(), 10)) << where;
                // Just above a picture as wide as the canvas, the label's lowest ink is drawn on
                // its top row.
                QImage above = blank(canvas.width(), picture.height());
                DrawBoldText(above, caption, name, points, margin, -ink.bottom());
                EXPECT_GT(BlackIn(above, QRect(0, 0, above.width(), 1)), 0) << where;
            }
        }
    }
    // Just below the picture, by an eighth of its height for the face with the lowest glyphs and
    // a quarter for the others, a label at any size costs nothing, whatever its characters:
    // those of the face, a user-area character that no font has (code page 932 F040), kanji the
    // face lacks.
    struct Below {
        const char* face;
        const char* caption;
        int parts;  // of its height below the picture
    };
    const Below captions[] = {
        {"ＭＳ Ｐゴシック", "Coda", 8},      {"ＭＳ Ｐゴシック", "Coda\uE000", 8},
        {"Times New Roman", "Coda", 4},      {"Times New Roman", "Coda\uE000", 4},
        {"Times New Roman", "Coda 楽譜", 4}, {"Arial", "\uE000\uE001", 4},
    };
    QImage drawn = blank(picture.width(), picture.height());
    for (const Below& c : captions) {
        ForgetResolvedFonts();
        const TextGlyphCost before = KeptTextGlyphCost();
        for (int i = 0; i <= 2047; i += 7) {
            const int below = picture.height() + FontPixelHeight(1 + i) / c.parts + 3;
            DrawBoldText(drawn, QString::fromUtf8(c.caption) + QString::number(i),
                         QString::fromUtf8(c.face), 1 + i, 10, below);
        }
        const std::string where = std::string(c.face) + " " + c.caption;
        EXPECT_EQ(KeptTextGlyphCost().resolutions, before.resolutions) << where;
        EXPECT_EQ(KeptTextGlyphCost().captures, before.captures) << where;
    }
    EXPECT_EQ(BlackIn(drawn, drawn.rect()), 0);
}

// What the fonts' glyphs cover and the fonts resolved are read again once the installed fonts
// change, as they do when the application adds or removes a font.
TEST(TextDrawing, AChangeOfTheInstalledFontsIsReadAgain) {
    const QString face = QStringLiteral("ＭＳ Ｐゴシック");
    QImage drawn = blank(300, 60);
    const auto draw = [&] {
        // Within twice its height below the picture, beyond what the face's glyphs cover.
        EXPECT_FALSE(BoldTextMayReach(QStringLiteral("Coda"), face, 20, 10, 90, drawn.size()));
        DrawBoldText(drawn, QStringLiteral("Coda"), face, 20, 10, 10, QColor(0, 0, 0, 128));
    };
    ForgetResolvedFonts();
    draw();
    TextGlyphCost before = KeptTextGlyphCost();
    draw();
    EXPECT_EQ(KeptTextGlyphCost().faceMeasures, before.faceMeasures);
    EXPECT_EQ(KeptTextGlyphCost().resolutions, before.resolutions);
    const int added = QFontDatabase::addApplicationFont(
        QStringLiteral("/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf"));
    ASSERT_NE(added, -1);
    draw();
    EXPECT_EQ(KeptTextGlyphCost().faceMeasures, before.faceMeasures + 1);
    EXPECT_EQ(KeptTextGlyphCost().resolutions, before.resolutions + 1);
    before = KeptTextGlyphCost();
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(added));
    draw();
    EXPECT_EQ(KeptTextGlyphCost().faceMeasures, before.faceMeasures + 1);
    EXPECT_EQ(KeptTextGlyphCost().resolutions, before.resolutions + 1);
}

// Far off the picture, however large or long, a label sets no pixel of it.
TEST(TextDrawing, TextsOffThePictureSetNothing) {
    const QString kana = QString::fromUtf8("あ").repeated(50);
    const QString longText = QStringLiteral("x").repeated(1 << 20);
    QImage drawn = blank(300, 60);
    DrawBoldText(drawn, kana, QStringLiteral("ＭＳ Ｐ明朝"), 2048, -1118481, -1118481);
    DrawBoldText(drawn, longText.left(100000), QStringLiteral("Arial"), 9, -1118481, 10);
    DrawBoldText(drawn, longText, QStringLiteral("Arial"), 9, 400, 10);
    EXPECT_EQ(BlackIn(drawn, drawn.rect()), 0);
    // Cut in the middle, a long text still draws where it falls.
    DrawBoldText(drawn, longText, QStringLiteral("Arial"), 9, -100000, 10);
    EXPECT_GT(BlackIn(drawn, drawn.rect()), 300);
}
