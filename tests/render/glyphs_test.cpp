/*
 * Checks the fixed glyph pictures pixel by pixel, so that code placing them by known offsets can
 * rely on where their ink lies. Two tests walk the whole catalogue for size, colour and control
 * box; the others fetch chosen glyphs by id and probe fixed pixels and rectangles. Coordinates are
 * pixels from a picture's top left corner, with y growing downwards. Each test fetches its own
 * images and shares no state, so the order of the tests doesn't matter.
 */
#include "resources/glyphs.h"

#include <gtest/gtest.h>

namespace {

using glyphs::GlyphId;

// Both ends of the area are included, as QRect's right() is left + width - 1. A rectangle of width
// or height 0 therefore runs no loop and counts 0. The area isn't clipped, so callers must keep it
// inside the image.
int blackIn(const QImage& image, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) == qRgb(0, 0, 0)) ++count;
        }
    }
    return count;
}

bool black(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

}  // namespace

TEST(Glyphs, EveryPictureHasItsSizeAndOnlyBlackAndWhite) {
    for (const glyphs::GlyphEntry& entry : glyphs::glyphCatalogue()) {
        SCOPED_TRACE(entry.name);
        const QImage image = glyphs::glyphImage(entry.id);
        // In this format pixel() returns an opaque value, which the exact comparisons with qRgb()
        // here and in the helpers depend on.
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        ASSERT_EQ(image.size(), QSize(entry.width, entry.height));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                ASSERT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
}

TEST(Glyphs, InkStaysInsideTheControlBox) {
    // The copy into the row picture takes the control's box; ink outside it would be lost.
    for (const glyphs::GlyphEntry& entry : glyphs::glyphCatalogue()) {
        SCOPED_TRACE(entry.name);
        const QImage image = glyphs::glyphImage(entry.id);
        // Box sizes are in twips, 15 to the pixel: a box 150 wide covers columns 0 to 9, and the
        // strip searched for stray ink starts at column 10. Where the box is as large as the
        // picture or larger, max(0, ...) makes the strip empty and the check passes.
        const int boxWidth = entry.boxWidth / 15;
        const int boxHeight = entry.boxHeight / 15;
        EXPECT_EQ(
            blackIn(image, QRect(boxWidth, 0, std::max(0, entry.width - boxWidth), entry.height)),
            0);
        EXPECT_EQ(
            blackIn(image, QRect(0, boxHeight, entry.width, std::max(0, entry.height - boxHeight))),
            0);
    }
}

TEST(Glyphs, StemGlyphsStandOnColumnTen) {
    for (GlyphId id : {GlyphId::pic4up_2, GlyphId::pic8Up_2, GlyphId::pic16Up_2,
                       GlyphId::pic8Up_futen, GlyphId::pic8Down_2, GlyphId::pic16Down_2,
                       GlyphId::pic32Up_2, GlyphId::pic32Down_2, GlyphId::pic8Up_2_futen,
                       GlyphId::pic16Up_2_futen, GlyphId::pic32Up_2_futen, GlyphId::picTate}) {
        SCOPED_TRACE(glyphs::glyphEntry(id).name);
        const QImage image = glyphs::glyphImage(id);
        for (int y = 0; y < image.height(); ++y) EXPECT_TRUE(black(image, 10, y)) << y;
        // nothing left of the stem: heads and flags are elsewhere
        EXPECT_EQ(blackIn(image, QRect(0, 0, 10, image.height())), 0);
    }
    EXPECT_EQ(blackIn(glyphs::glyphImage(GlyphId::pic0Up_2), QRect(0, 0, 12, 27)), 0);
}

TEST(Glyphs, FlagsHangFromTheTipOfTheStem) {
    // Both areas start at column 11, one right of the stem, so stem ink never counts as flag. They
    // cover rows 0 to 12 and 14 to 26; row 13 belongs to neither.
    const QRect top(11, 0, 8, 13);
    const QRect foot(11, 14, 8, 13);
    const QImage up8 = glyphs::glyphImage(GlyphId::pic8Up_2);
    const QImage down8 = glyphs::glyphImage(GlyphId::pic8Down_2);
    EXPECT_GT(blackIn(up8, top), 10);
    EXPECT_EQ(blackIn(up8, QRect(11, 20, 8, 7)), 0);
    EXPECT_GT(blackIn(down8, foot), 10);
    EXPECT_EQ(blackIn(down8, QRect(11, 0, 8, 7)), 0);
    // two flags hold more ink than one
    EXPECT_GT(blackIn(glyphs::glyphImage(GlyphId::pic16Up_2), top), blackIn(up8, top));
    EXPECT_GT(blackIn(glyphs::glyphImage(GlyphId::pic16Down_2), foot), blackIn(down8, foot));
    // one flag for each beam the value would take: separate runs of black beside the stem
    const std::pair<GlyphId, int> flags[] = {{GlyphId::pic8Up_2, 1},    {GlyphId::pic16Up_2, 2},
                                             {GlyphId::pic32Up_2, 3},   {GlyphId::pic8Down_2, 1},
                                             {GlyphId::pic16Down_2, 2}, {GlyphId::pic32Down_2, 3}};
    for (const auto& [id, count] : flags) {
        const QImage image = glyphs::glyphImage(id);
        int runs = 0;
        for (int y = 0; y < image.height(); ++y) {
            // A run is counted at its first row: a black pixel in the top row or with a white one
            // above it. Black rows 0 to 2 and 5 to 7 give 2. Flags that merged in column 13 would
            // count as one and fail.
            runs += black(image, 13, y) && (y == 0 || !black(image, 13, y - 1)) ? 1 : 0;
        }
        EXPECT_EQ(runs, count) << glyphs::glyphEntry(id).name;
    }
}

// A dotted stem's dot stands low beside its foot; a rest's right of it.
TEST(Glyphs, DottedGlyphsKeepEveryPixelAndADotApart) {
    struct Pair {
        GlyphId dotted;
        GlyphId plain;
        // The smallest y a dot pixel may have; 0 leaves the height free.
        int lowestDotRow;
        bool rightOfPlain = false;  // wholly right of the plain glyph's picture
    };
    const Pair pairs[] = {{GlyphId::pic8Up_2_futen, GlyphId::pic8Up_2, 20},
                          {GlyphId::pic16Up_2_futen, GlyphId::pic16Up_2, 20},
                          {GlyphId::pic32Up_2_futen, GlyphId::pic32Up_2, 20},
                          {GlyphId::pic8Up_futen, GlyphId::pic4up_2, 20},
                          {GlyphId::pic1Kyufu_futen, GlyphId::pic1Kyufu, 0, true},
                          {GlyphId::pic2Kyufu_futen, GlyphId::pic2Kyufu, 0, true},
                          {GlyphId::pic4Kyufu_futen, GlyphId::pic4Kyufu, 0, true},
                          {GlyphId::pic8Kyufu_futen, GlyphId::pic8Kyufu, 0, true},
                          {GlyphId::pic16Kyufu_futen, GlyphId::pic16Kyufu, 0, true}};
    for (const auto& [dotted, plain, lowestDotRow, rightOfPlain] : pairs) {
        SCOPED_TRACE(glyphs::glyphEntry(dotted).name);
        const QImage withDot = glyphs::glyphImage(dotted);
        const QImage without = glyphs::glyphImage(plain);
        // The bounds test must come first: a dotted picture may be larger than its plain one, and
        // the neighbour search below also asks for coordinates of -1.
        const auto inPlain = [&](int x, int y) {
            return without.rect().contains(x, y) && black(without, x, y);
        };
        int dotInk = 0;
        for (int y = 0; y < withDot.height(); ++y) {
            for (int x = 0; x < withDot.width(); ++x) {
                if (inPlain(x, y)) {
                    EXPECT_TRUE(black(withDot, x, y)) << x << "," << y;  // stem and flags kept
                    continue;
                }
                if (!black(withDot, x, y)) continue;
                // The dot, touching nothing of the plain glyph.
                ++dotInk;
                EXPECT_GE(y, lowestDotRow) << x << "," << y;
                if (rightOfPlain) {
                    EXPECT_GE(x, without.width()) << x << "," << y;
                }
                // Diagonal neighbours count too, so at least one white pixel separates dot and
                // glyph. Beside a stem on column 10, a dot pixel in column 11 fails and column 12
                // is the nearest allowed.
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        EXPECT_FALSE(inPlain(x + dx, y + dy)) << x << "," << y;
                    }
                }
            }
        }
        // Without this a dotted glyph identical to its plain one would pass, as the checks above
        // run only for extra ink.
        EXPECT_GE(dotInk, 4);
    }
}

TEST(Glyphs, NoteHeadsCentreWhereTheStemsExpectThem) {
    for (GlyphId id : {GlyphId::pic4note, GlyphId::pic4note_futen}) {
        const QImage image = glyphs::glyphImage(id);
        EXPECT_TRUE(black(image, 5, 4));
        EXPECT_TRUE(black(image, 1, 5));  // the head reaches the left column of its box...
        EXPECT_TRUE(black(image, 8, 3));  // ...and the right one, where an up stem joins it
    }
    const QImage hollow = glyphs::glyphImage(GlyphId::pic2note);
    // The centre alone would also be white in an empty picture, so the ink count that follows
    // shows that an outline is there.
    EXPECT_FALSE(black(hollow, 5, 4));
    EXPECT_GT(blackIn(hollow, QRect(0, 0, 10, 10)), 20);
    // the dotted heads carry their dot right of the head
    for (GlyphId id : {GlyphId::pic2note_futen, GlyphId::pic4note_futen}) {
        const QImage image = glyphs::glyphImage(id);
        EXPECT_GT(blackIn(image, QRect(12, 1, 4, 5)), 2);
        // Column 11 must be blank over the full height, which keeps the dot, sought in columns 12
        // to 15, from merging with the head.
        EXPECT_EQ(blackIn(image, QRect(11, 0, 1, image.height())), 0);
    }
}

TEST(Glyphs, ClefsAndRepeatDotsSitOnTheirLines) {
    const QImage treble = glyphs::glyphImage(GlyphId::picToon);
    EXPECT_GT(blackIn(treble, QRect(0, 44, 39, 1)), 4);   // the curl crosses the G line
    EXPECT_GT(blackIn(treble, QRect(0, 0, 39, 20)), 10);  // the head stands above the staff
    const QImage bass = glyphs::glyphImage(GlyphId::picHeon);
    EXPECT_GT(blackIn(bass, QRect(26, 8, 5, 4)), 4);   // dot above the F line
    EXPECT_GT(blackIn(bass, QRect(26, 16, 5, 4)), 4);  // dot below it
    // Rows 13 and 14, between the areas of the two dots (rows 8 to 11 and 16 to 19), must stay
    // white, or the dots would read as one stroke.
    EXPECT_EQ(blackIn(bass, QRect(26, 13, 5, 2)), 0);
    const QImage dots = glyphs::glyphImage(GlyphId::picRepten);
    EXPECT_TRUE(black(dots, 2, 5));
    EXPECT_TRUE(black(dots, 2, 13));
    EXPECT_EQ(blackIn(dots, QRect(0, 8, 6, 3)), 0);
}
