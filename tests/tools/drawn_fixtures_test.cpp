// Small TAB files drawn as render-row draws them, checked on the pixels of the row picture at the
// places the drawing itself recorded (stem x and tips of the notes): beams that meet their stems,
// every run of further beams and hooks, thirty-second beams and flags, notes merged into a
// triplet's longer note, and a row that draws alike however often it is drawn.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <optional>
#include <string>
#include <vector>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "documents/tab_file.h"
#include "render/burn_in.h"
#include "render/offscreen_row.h"
#include "render/rhythm_notes.h"
#include "render/row_picture.h"
#include "render/row_redraw.h"
#include "resources/glyphs.h"
#include "support/picture_digest.h"

namespace {

constexpr int kBeam = 6;        // pixels: a beam's thickness
constexpr int kBeamStep = 9;    // pixels from one beam's upper edge to the next one's
constexpr int kHookLength = 9;  // pixels: 140 twips
constexpr int kTipInBeam = 1;   // pixels a stem's tip lies in its beam, stems down

// The notes of one beam group from its first on, and the beams each shows (0 for a rest, which
// has no stem).
struct BeamedGroup {
    int first;
    std::vector<int> beams;
};

class DrawnFixture : public ::testing::Test {
protected:
    // Opens a TAB file of the render fixtures in a fresh row of that layout and draws the row
    // `times` times; false when the file was not taken.
    bool draw(const QString& path, int16_t layout, std::optional<int16_t> instrument = {},
              int times = 1) {
        row_.reset();  // one row at a time
        row_.emplace();
        const QString appDir = qEnvironmentVariable("MORVEL_APP_DIR");
        quorim::setLibraryFolder(appDir);
        QString error;
        if (!row_->open(OffscreenRowOptions{appDir, layout, instrument}, error)) {
            ADD_FAILURE() << error.toStdString();
            return false;
        }
        if (!OpenTabFile(kTrue, path)) {
            ADD_FAILURE() << row_->messages().texts.join('\n').toStdString();
            return false;
        }
        for (int i = 0; i < times; ++i) ReDrawTAB(RedrawScope::WholeRow);
        return true;
    }
    bool draw(const char* fixture, int16_t layout) {
        return draw(QStringLiteral(RENDER_FIXTURES "/") + QLatin1String(fixture), layout);
    }

    const QImage& picture() { return row_->window().picTAB.Picture; }
    // Written out for a person to look at only when a failure message shows it.
    struct KeptPicture {
        QImage picture;
        QString name;
        friend std::ostream& operator<<(std::ostream& out, const KeptPicture& kept) {
            return out << keptPicture(kept.picture, kept.name);
        }
    };
    KeptPicture kept(const QString& name) { return {picture().copy(), name}; }
    bool black(int x, int y) {
        return picture().rect().contains(x, y) && (picture().pixel(x, y) & 0xFFFFFF) == 0;
    }
    int blackInColumn(int x, int y0, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) n += black(x, y) ? 1 : 0;
        return n;
    }

    const OnpuRec& note(int m, int n) {
        return state().TabData[state().DanIndex].SyosetsuData[m].OnpuData[n];
    }
    // Where the drawing put a note's stem, in pixels: its x, its tip (on the first beam for a
    // beamed note) and the other end.
    int stemX(int m, int n) { return PixelOf(note(m, n).Onpu5SenPos[0][kTateX]); }
    int tipY(int m, int n) { return PixelOf(note(m, n).Onpu5SenPos[0][kTateEndY]); }
    int headY(int m, int n) { return PixelOf(note(m, n).Onpu5SenPos[0][kHeadEndY]); }

    // Columns strictly between the stems of notes a and b of measure 0 where the beam whose upper
    // edge lies `below` pixels under the line through the two stem tips is not black. The two
    // inner rows of its six are tested, so a pixel of rounding either way does not count.
    int gapsInBeam(int a, int b, int below, int m = 0) {
        int gaps = 0;
        const int xa = stemX(m, a);
        const int xb = stemX(m, b);
        for (int x = xa + 1; x < xb; ++x) {
            const double top =
                tipY(m, a) + double(tipY(m, b) - tipY(m, a)) * (x - xa) / (xb - xa) + below;
            const int y = static_cast<int>(top + 0.5);
            for (int r = y + 2; r <= y + kBeam - 3; ++r) {
                if (r >= 0 && !black(x, r)) {
                    ++gaps;
                    break;
                }
            }
        }
        return gaps;
    }

    // Columns of the hook length left of the stem of note n of measure 0 where a hook whose upper
    // edge lies `below` pixels under the stem tip is black in its four inner rows (a staff line
    // is one row).
    int hookColumns(int n, int below) {
        int columns = 0;
        for (int x = stemX(0, n) - kHookLength; x < stemX(0, n); ++x) {
            const int y = tipY(0, n) + below;
            columns += blackInColumn(x, y + 1, y + kBeam - 2) == kBeam - 2 ? 1 : 0;
        }
        return columns;
    }

    // Beams that meet note n of measure m from one side (+1 right, -1 left, toward its
    // neighbour there): counted from the first beam on, each a beam step further from the stem
    // tip toward the heads, as long as the two middle rows of the next one are black three
    // columns from the stem (a staff line is one row). The beams' slope is the tips' line to the
    // neighbour.
    int beamsBeside(int m, int n, int side, int neighbour) {
        const bool up = tipY(m, n) < headY(m, n);
        const double slope =
            double(tipY(m, neighbour) - tipY(m, n)) / (stemX(m, neighbour) - stemX(m, n));
        const int x = stemX(m, n) + 3 * side;
        const double tip = tipY(m, n) + slope * 3 * side;
        int beams = 0;
        for (int level = 0; level < 4; ++level) {
            // Stems down: the first beam's upper edge lies a beam over the tip.
            const double top =
                up ? tip + level * kBeamStep : tip + kTipInBeam - kBeam - level * kBeamStep;
            const int middle = static_cast<int>(top + 0.5) + 2;
            if (!black(x, middle) || !black(x, middle + 1)) break;
            ++beams;
        }
        return beams;
    }

    // The beams a note shows: the most on either side of its stem, toward its neighbours, and
    // each side's count, none past the most.
    int beamsOfNote(int m, int n, int left, int right) {
        const int l = left > 0 ? beamsBeside(m, n, -1, left) : 0;
        const int r = right > 0 ? beamsBeside(m, n, 1, right) : 0;
        return std::max(l, r);
    }

    // Per note of each group of measure m: as many beams as the note's value has, on the side
    // of its stem toward a stemmed neighbour of the group, and no more on either side.
    template <typename Shown>
    void expectBeams(int m, const std::vector<BeamedGroup>& groups, const Shown& shown) {
        for (const BeamedGroup& g : groups) {
            const int last = g.first + static_cast<int>(g.beams.size()) - 1;
            const auto stemmed = [&](int k) { return g.beams[k - g.first] > 0; };
            for (int n = g.first; n <= last; ++n) {
                if (!stemmed(n)) continue;
                int left = 0;
                int right = 0;
                for (int k = n - 1; k >= g.first && left == 0; --k) left = stemmed(k) ? k : 0;
                for (int k = n + 1; k <= last && right == 0; ++k) right = stemmed(k) ? k : 0;
                EXPECT_EQ(beamsOfNote(m, n, left, right), g.beams[n - g.first])
                    << "measure " << m << " note " << n << shown;
            }
        }
    }

    // Black pixels in a rectangle of the picture, both corners included.
    int inkIn(int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int x = x0; x <= x1; ++x) n += blackInColumn(x, y0, y1);
        return n;
    }
    // Ink beside the foot of a rhythm-line stem, where a dotted note's dot stands.
    int dotInk(int m, int n) {
        const int x = stemX(m, n);
        return inkIn(x + 2, tipY(m, n) + 20, x + 6, tipY(m, n) + 26);
    }
    // The flags that hang from a stem's tip: runs of black three columns right of it.
    int flagsOf(int m, int n) {
        const int x = stemX(m, n) + 3;
        int runs = 0;
        for (int y = tipY(m, n); y <= tipY(m, n) + 18; ++y) runs += black(x, y) && !black(x, y - 1);
        return runs;
    }
    // A rhythm-line head fills rows 17 to 26 of the glyph, left of the stem: its ink, and whether
    // its middle is white.
    int headInk(int m, int n) {
        const int x = stemX(m, n);
        return inkIn(x - 9, tipY(m, n) + 17, x - 1, tipY(m, n) + 26);
    }
    bool hollowHead(int m, int n) { return !black(stemX(m, n) - 4, tipY(m, n) + 21); }

    std::optional<OffscreenRow> row_;
};

// Four sixteenths whose second note stands far above the staff: the first beam rises past the
// picture's top. It is cut there, and the second beam stays its beam and a half under it.
TEST_F(DrawnFixture, BeamPastThePictureTopIsCutAndMeetsItsStems) {
    ASSERT_TRUE(draw("beam_off_the_top.tab", 1));
    ASSERT_LT(tipY(0, 4), 0) << "the fixture's beam no longer leaves the picture";
    const KeptPicture shown = kept(QStringLiteral("beam_off_the_top"));
    EXPECT_EQ(gapsInBeam(1, 4, 0), 0) << shown;
    EXPECT_EQ(gapsInBeam(1, 4, kBeamStep), 0) << shown;
    // Every stem runs unbroken from the top row of the picture or its tip to its head.
    for (int n = 1; n <= 4; ++n) {
        const int from = std::max(0, tipY(0, n)) + 1;
        EXPECT_EQ(blackInColumn(stemX(0, n), from, headY(0, n) - 6), headY(0, n) - 6 - from + 1)
            << n;
    }
}

// 6/8, each beat 16 16 8 16 16: both pairs of sixteenths of a beat get their second beam. 4/4,
// dotted eighth and sixteenth twice, joined into one group: both sixteenths get their hook.
TEST_F(DrawnFixture, EveryRunOfSecondBeamsAndHooksInAGroupIsDrawn) {
    ASSERT_TRUE(draw("sixteenths_after_an_eighth.tab", 1));
    const KeptPicture shown = kept(QStringLiteral("sixteenths_after_an_eighth"));
    for (int a : {1, 4, 6, 9}) EXPECT_EQ(gapsInBeam(a, a + 1, kBeamStep), 0) << a << shown;
    // No second beam to the eighths.
    for (int a : {2, 7}) {
        EXPECT_EQ(gapsInBeam(a, a + 1, kBeamStep), stemX(0, a + 1) - stemX(0, a) - 1) << a << shown;
    }

    ASSERT_TRUE(draw("dotted_pairs_joined.tab", 1));
    const KeptPicture dotted = kept(QStringLiteral("dotted_pairs_joined"));
    ASSERT_EQ(tipY(0, 1), tipY(0, 4)) << "the fixture's beam is no longer level";
    // Each hook ends at its sixteenth's stem, a beam and a half under the first beam.
    for (int n : {2, 4}) EXPECT_EQ(hookColumns(n, kBeamStep), kHookLength) << n << dotted;
}

// A thirty-second takes a third beam a beam and a half under the second, or three flags.
// Beats: four thirty-seconds and two sixteenths; a dotted sixteenth, a thirty-second, a
// sixteenth and two thirty-seconds; then a thirty-second alone, a quarter, a dotted eighth and a
// thirty-second.
TEST_F(DrawnFixture, ThirtySecondsTakeAThirdBeamOrAThirdFlag) {
    ASSERT_TRUE(draw("thirty_seconds.tab", 1));
    const KeptPicture shown = kept(QStringLiteral("thirty_seconds"));
    const int third = 2 * kBeamStep;
    for (int a : {1, 2, 3, 10}) EXPECT_EQ(gapsInBeam(a, a + 1, third), 0) << a << shown;
    for (int a : {4, 5, 8, 9}) {
        EXPECT_EQ(gapsInBeam(a, a + 1, third), stemX(0, a + 1) - stemX(0, a) - 1) << a << shown;
    }
    for (int a : {1, 4, 5, 7, 8, 9, 10}) EXPECT_EQ(gapsInBeam(a, a + 1, kBeamStep), 0) << a;
    // The third-beam hook from the dotted sixteenth ends at the thirty-second's stem.
    EXPECT_EQ(hookColumns(8, third), kHookLength) << shown;
    // The flags beside the stem, off the staff lines: a thirty-second's three hold clearly more
    // black than the dotted eighth's one.
    auto flagInk = [&](int n) {
        const int x = stemX(0, n);
        int ink = 0;
        for (int y = tipY(0, n); y <= tipY(0, n) + 20; ++y) {
            if (black(x - 4, y)) continue;  // a staff line
            for (int dx = 1; dx <= 8; ++dx) ink += black(x + dx, y) ? 1 : 0;
        }
        return ink;
    };
    ASSERT_GT(flagInk(14), 10) << shown;
    EXPECT_GT(flagInk(12), flagInk(14) + 20) << shown;
    EXPECT_GT(flagInk(15), flagInk(14) + 20) << shown;

    // On the rhythm line, where no staff line runs: three flags, separate runs of black beside
    // the stem.
    ASSERT_TRUE(draw("thirty_seconds.tab", 3));
    const KeptPicture line = kept(QStringLiteral("thirty_seconds_3"));
    for (int n : {12, 15}) {
        const int x = stemX(0, n) + 3;
        int runs = 0;
        for (int y = tipY(0, n); y <= headY(0, n); ++y) runs += black(x, y) && !black(x, y - 1);
        EXPECT_EQ(runs, 3) << n << line;
    }
    EXPECT_EQ(gapsInBeam(1, 4, third), 0) << line;
}

// Triplets of RenpuType 0, 1 and 2, stems up in measure 0 and down in measure 1: the middle note
// of types 1 and 2 is merged into the longer note and shows neither head nor stem, on the staff
// and on the rhythm line; every other note shows its stem.
TEST_F(DrawnFixture, NotesMergedIntoATripletsLongerNoteHaveNoStem) {
    for (int16_t layout : {1, 3}) {
        ASSERT_TRUE(draw("merged_triplets.tab", layout));
        const KeptPicture shown = kept(QStringLiteral("merged_triplets_%1").arg(layout));
        for (int m : {0, 1}) {
            for (int n = 1; n <= 10; ++n) {
                SCOPED_TRACE(testing::Message()
                             << "layout " << layout << " measure " << m << " note " << n);
                const int x = stemX(m, n);
                const int y0 = std::min(tipY(m, n), headY(m, n)) + 1;
                const int y1 = std::max(tipY(m, n), headY(m, n)) - 1;
                // A stem: black where the columns three away either side are white.
                int stem = 0;
                for (int y = y0; y <= y1; ++y) {
                    stem += black(x, y) && !black(x - 3, y) && !black(x + 3, y) ? 1 : 0;
                }
                const bool merged = n == 5 || n == 8;
                if (merged) {
                    EXPECT_EQ(stem, 0) << shown;
                } else {
                    EXPECT_GT(stem, 10) << shown;
                }
            }
        }
    }
}

// A slur from a note of a measure that starts 16000 twips left of the picture to the first note
// of the next measure, far lower: its quarter ellipse is twice their distance wide, past what
// 16 bits hold, and its end runs through the picture at the height of the second head (lowered
// by a quarter of the arc's height), from the picture's left edge to the head.
TEST_F(DrawnFixture, ArcWiderThanSixteenBitsIsDrawnWhereItCrossesThePicture) {
    ASSERT_TRUE(draw("slur_from_far_left.tab", 1));
    const KeptPicture shown = kept(QStringLiteral("slur_from_far_left"));
    ASSERT_LT(note(0, 1).Onpu5SenPos[0][kHeadX], -15000) << "the first note is no longer far off";
    const int y = headY(1, 1);
    int missing = 0;
    for (int x = 0; x < stemX(1, 1) - 15; ++x) {
        if (blackInColumn(x, y, y + 6) == 0) ++missing;
    }
    EXPECT_EQ(missing, 0) << shown;
}

// The repeat dots of a measure's end on six TAB lines stand in the second and fourth spaces,
// either side of the middle space, clear of every line; on the staff in its second and third.
TEST_F(DrawnFixture, RepeatDotsOnSixTabLinesStandInTheirSpaces) {
    for (int16_t layout : {1, 5}) {
        ASSERT_TRUE(draw("repeat_end_six_strings.tab", layout));
        PutTAB(row_->window());
        const KeptPicture shown = kept(QStringLiteral("repeat_end_six_strings_%1").arg(layout));
        const DanPosRec& pos = state().DanPos[state().DanIndex];
        const int top = PixelOf(pos.AreaTab.Top);
        const int d = PixelOf(pos.IntervalTab);
        // The dots' column: the middle of the last dot picture loaded, the one on the TAB lines.
        const PictureControl& dots = row_->window().picRepten[row_->window().picRepten.ubound()];
        const int x = PixelOf(dots.Left) + 2;
        SCOPED_TRACE(testing::Message() << "layout " << layout << " column " << x);
        for (int k = 0; k < 6; ++k) {
            EXPECT_FALSE(black(x, top + k * d - 2)) << "line " << k + 1 << shown;
            EXPECT_FALSE(black(x, top + k * d + 2)) << "line " << k + 1 << shown;
        }
        EXPECT_TRUE(black(x, top + d + d / 2)) << shown;
        EXPECT_TRUE(black(x, top + 3 * d + d / 2)) << shown;
    }
}

// A sixteenth beside longer notes of its group carries its second beam as a stub toward the
// neighbour it shares its eighth with. Beats: 16 8 16; 16, a sixteenth rest, 8; then
// 16 16 16 8 16 8, whose eighth crosses the beat and cuts the group after the third sixteenth.
// Measure 0 has its stems up, measure 1 the stems-down bit: on the rhythm lines both measures'
// stems and beams go up, on the staff measure 1's go down.
TEST_F(DrawnFixture, SixteenthBesideLongerNotesHasItsSecondBeamAsAStub) {
    const std::vector<BeamedGroup> groups = {{1, {2, 1, 2}}, {4, {2, 0, 1}}, {7, {2, 2, 2}}};
    for (int16_t layout : {3, 4, 1}) {
        ASSERT_TRUE(draw("sixteenth_stubs.tab", layout));
        const KeptPicture shown = kept(QStringLiteral("sixteenth_stubs_%1").arg(layout));
        for (int m : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " measure " << m);
            const bool up = layout != 1 || m == 0;
            ASSERT_EQ(tipY(m, 1) < headY(m, 1), up) << shown;
            expectBeams(m, groups, shown);
            for (auto [a, b] : {std::pair{1, 3}, std::pair{4, 6}, std::pair{7, 9}}) {
                EXPECT_EQ(gapsInBeam(a, b, up ? 0 : kTipInBeam - kBeam, m), 0) << a << shown;
            }
            if (layout == 1) continue;  // the staff lines cross where a flag would be
            // The third sixteenth ends its group: a plain stem, no flag beside it. The notes
            // after it, outside any group, keep their flags.
            const int x = stemX(m, 9);
            EXPECT_EQ(inkIn(x + 2, tipY(m, 9), x + 8, tipY(m, 9) + 18), 0) << shown;
            for (int n : {10, 11, 12}) {
                const int xn = stemX(m, n);
                EXPECT_GT(inkIn(xn + 2, tipY(m, n), xn + 8, tipY(m, n) + 18), 10) << n << shown;
            }
        }
    }
}

// A thirty-second that shares its third beam with no neighbour carries it as a stub, under the
// second beam it shares. 2/4, stems down, heads far apart in pitch; beats: 32 16 32 8 and
// 16 32 8 32, then four 32 and two 16 and 8 16 16. On the rhythm line the stems go up. On the
// staff the stems of thirty-seconds reach a beam step further, so that their third beam keeps
// clear of the heads, and a sloping beam reaches every stem tip rather than run through a head.
TEST_F(DrawnFixture, LoneThirtySecondHasItsThirdBeamAsAStubClearOfTheHeads) {
    const std::vector<BeamedGroup> measures[] = {{{1, {3, 2, 3, 1}}, {5, {2, 3, 1, 3}}},
                                                 {{1, {3, 3, 3, 3, 2, 2}}, {7, {1, 2, 2}}}};
    for (int16_t layout : {3, 1}) {
        ASSERT_TRUE(draw("lone_thirty_seconds.tab", layout));
        const KeptPicture shown = kept(QStringLiteral("lone_thirty_seconds_%1").arg(layout));
        const bool up = layout != 1;
        for (int m : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " measure " << m);
            ASSERT_EQ(tipY(m, 1) < headY(m, 1), up) << shown;
            expectBeams(m, measures[m], shown);
            for (const BeamedGroup& g : measures[m]) {
                const int last = g.first + static_cast<int>(g.beams.size()) - 1;
                for (int n = g.first; n < last; ++n) {
                    EXPECT_EQ(gapsInBeam(n, n + 1, up ? 0 : kTipInBeam - kBeam, m), 0)
                        << n << shown;
                }
                if (up) continue;
                // From the head's lower edge to the innermost beam (the first two black rows
                // beside the stem, toward the neighbour) at least three clear rows.
                for (int n = g.first; n <= last; ++n) {
                    const int x = stemX(m, n) + (n < last ? 3 : -3);
                    const int headBottom = headY(m, n) + 9;
                    int y = headBottom;
                    while (y < tipY(m, n) && !(black(x, y) && black(x, y + 1))) ++y;
                    EXPECT_GE(y - headBottom, 3) << "note " << n << shown;
                }
            }
        }
    }
}

// Triplet sixteenths carry two beams, and each triplet its mark over its middle note. Beats:
// six triplet sixteenths; three and an eighth; an eighth and three; a quarter.
TEST_F(DrawnFixture, TripletSixteenthsHaveTwoBeamsAndTheirMark) {
    const std::vector<BeamedGroup> groups = {
        {1, {2, 2, 2, 2, 2, 2}}, {7, {2, 2, 2, 1}}, {11, {1, 2, 2, 2}}};
    for (int16_t layout : {3, 4, 1}) {
        ASSERT_TRUE(draw("sixteenth_triplets.tab", layout));
        const KeptPicture shown = kept(QStringLiteral("sixteenth_triplets_%1").arg(layout));
        for (int m : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " measure " << m);
            expectBeams(m, groups, shown);
        }
        if (layout == 1) continue;
        // On the rhythm line the marks stand over the beams, where nothing else is drawn.
        for (int n : {2, 5, 8, 13}) {
            const int x = stemX(0, n);
            EXPECT_GT(inkIn(x - 15, tipY(0, n) - 22, x + 15, tipY(0, n) - 2), 20) << n << shown;
        }
    }
}

// On the rhythm line a half note shows a hollow head at its stem's foot, a whole note the head
// alone, a dotted half the head and the dot; a quarter keeps its plain stem. Measures: a whole
// note; two halves; a dotted half and a quarter; four quarters.
TEST_F(DrawnFixture, HalfAndWholeNotesOnTheRhythmLineAreNotQuarters) {
    for (int16_t layout : {3, 4}) {
        ASSERT_TRUE(draw("long_values.tab", layout));
        const KeptPicture shown = kept(QStringLiteral("long_values_%1").arg(layout));
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        struct Case {
            int m;
            int n;
            bool stem;
            bool head;
        };
        for (const Case& c :
             {Case{0, 1, false, true}, Case{1, 1, true, true}, Case{1, 2, true, true},
              Case{2, 1, true, true}, Case{2, 2, true, false}, Case{3, 1, true, false}}) {
            SCOPED_TRACE(testing::Message() << "measure " << c.m << " note " << c.n);
            const int x = stemX(c.m, c.n);
            const int top = tipY(c.m, c.n);
            // The stem above the head.
            EXPECT_EQ(blackInColumn(x, top, top + 14), c.stem ? 15 : 0) << shown;
            if (c.head) {
                EXPECT_GT(headInk(c.m, c.n), 15) << shown;
                EXPECT_TRUE(hollowHead(c.m, c.n)) << shown;
            } else {
                EXPECT_EQ(headInk(c.m, c.n), 0) << shown;
            }
        }
        // The dotted half's dot beside the stem's foot.
        EXPECT_GT(dotInk(2, 1), 3) << shown;
    }
}

// A dotted note standing alone on the rhythm line shows the flags of its value beside its dot,
// so a dotted eighth is not read as a dotted quarter. Measures: a dotted eighth, a sixteenth
// rest, a quarter, a dotted quarter and an eighth; a dotted sixteenth, a dotted and a plain
// sixteenth rest, a quarter and a half.
TEST_F(DrawnFixture, LoneDottedNotesOnTheRhythmLineKeepTheirFlags) {
    for (int16_t layout : {3, 4}) {
        ASSERT_TRUE(draw("lone_dotted_values.tab", layout));
        const KeptPicture shown = kept(QStringLiteral("lone_dotted_values_%1").arg(layout));
        SCOPED_TRACE(testing::Message() << "layout " << layout);
        struct Case {
            int m;
            int n;
            int flags;
            bool dot;
        };
        for (const Case& c : {Case{0, 1, 1, true}, Case{0, 3, 0, false}, Case{0, 4, 0, true},
                              Case{0, 5, 1, false}, Case{1, 1, 2, true}, Case{1, 4, 0, false}}) {
            SCOPED_TRACE(testing::Message() << "measure " << c.m << " note " << c.n);
            const int x = stemX(c.m, c.n);
            const int top = tipY(c.m, c.n);
            EXPECT_EQ(blackInColumn(x, top, top + 26), 27) << shown;
            EXPECT_EQ(flagsOf(c.m, c.n), c.flags) << shown;
            if (c.dot) {
                EXPECT_GT(dotInk(c.m, c.n), 3) << shown;
            } else {
                EXPECT_EQ(dotInk(c.m, c.n), 0) << shown;
            }
        }
    }
}

// What the rhythm line states of each note value, read on the pixels: the stem, the flags that
// hang from its tip, the head at its foot (hollow for a half or whole note) and the dot beside it.
// Each note stands alone in its beat, so its glyph alone states its value. lone_short_values:
// measures of an eighth rest, a sixteenth rest (dotted in the first) and a thirty-second, a
// dotted thirty-second, a triplet sixteenth and a triplet eighth of the standard pattern; on the
// staff their heads stand above it, and so the flags of their stems, which are counted there too.
TEST_F(DrawnFixture, EveryNoteValueOnTheRhythmLineStatesItsValue) {
    enum class Head { None, Hollow };
    struct Case {
        const char* fixture;
        int m;
        int n;
        const char* value;
        bool stem;
        int flags;
        Head head;
        bool dot;
    };
    const Case cases[] = {
        {"long_values.tab", 0, 1, "whole", false, 0, Head::Hollow, false},
        {"long_values.tab", 1, 1, "half", true, 0, Head::Hollow, false},
        {"long_values.tab", 2, 1, "dotted half", true, 0, Head::Hollow, true},
        {"long_values.tab", 3, 1, "quarter", true, 0, Head::None, false},
        {"lone_dotted_values.tab", 0, 4, "dotted quarter", true, 0, Head::None, true},
        {"lone_dotted_values.tab", 0, 5, "eighth", true, 1, Head::None, false},
        {"lone_dotted_values.tab", 0, 1, "dotted eighth", true, 1, Head::None, true},
        {"lone_dotted_values.tab", 1, 1, "dotted sixteenth", true, 2, Head::None, true},
        {"lone_short_values.tab", 0, 3, "thirty-second", true, 3, Head::None, false},
        {"lone_short_values.tab", 1, 3, "dotted thirty-second", true, 3, Head::None, true},
        {"lone_short_values.tab", 2, 3, "triplet sixteenth", true, 2, Head::None, false},
        {"lone_short_values.tab", 3, 3, "triplet eighth", true, 1, Head::None, false},
    };
    for (int16_t layout : {3, 4, 1}) {
        const char* drawn = "";
        KeptPicture shown;
        for (const Case& c : cases) {
            const bool staff = layout == 1;
            if (staff && std::string(c.fixture) != "lone_short_values.tab") continue;
            if (std::string(drawn) != c.fixture) {
                ASSERT_TRUE(draw(c.fixture, layout));
                drawn = c.fixture;
                shown = kept(QStringLiteral("%1_%2").arg(QLatin1String(c.fixture)).arg(layout));
            }
            SCOPED_TRACE(testing::Message() << "layout " << layout << " " << c.value);
            const int x = stemX(c.m, c.n);
            const int top = tipY(c.m, c.n);
            // The stem above the head's rows, or no stem.
            EXPECT_EQ(blackInColumn(x, top, top + 14), c.stem ? 15 : 0) << shown;
            EXPECT_EQ(flagsOf(c.m, c.n), c.flags) << shown;
            if (staff) continue;
            if (c.head == Head::Hollow) {
                EXPECT_GT(headInk(c.m, c.n), 15) << shown;
                EXPECT_TRUE(hollowHead(c.m, c.n)) << shown;
            } else {
                EXPECT_EQ(headInk(c.m, c.n), 0) << shown;
            }
            // The dot beside the foot, on the row below the last a flag reaches.
            EXPECT_EQ(inkIn(x + 2, top + 25, x + 13, top + 25) > 0, c.dot) << shown;
        }
    }
}

// What the rests state, read on the pixels of the burnt-in row: at each rest's place the glyph
// of its value, a whole rest hanging from its line and a half rest standing on its line, and
// beside a dotted rest its dot. On the staff the whole rest hangs from the second line and the
// half rest stands on the middle one. every_rest_value: a half, quarter, dotted eighth and
// sixteenth rest; a dotted half, dotted quarter, eighth and dotted sixteenth rest; a whole rest;
// a dotted whole rest. Under the TAB they stand below its lowest line whatever the strings.
TEST_F(DrawnFixture, EveryRestValueStatesItsValue) {
    using glyphs::GlyphId;
    struct Case {
        int m;
        int n;
        const char* value;
        GlyphId glyph;
        bool dot;
    };
    const Case cases[] = {
        {0, 1, "half", GlyphId::pic2Kyufu, false},
        {0, 2, "quarter", GlyphId::pic4Kyufu, false},
        {0, 3, "dotted eighth", GlyphId::pic8Kyufu, true},
        {0, 4, "sixteenth", GlyphId::pic16Kyufu, false},
        {1, 1, "dotted half", GlyphId::pic2Kyufu, true},
        {1, 2, "dotted quarter", GlyphId::pic4Kyufu, true},
        {1, 3, "eighth", GlyphId::pic8Kyufu, false},
        {1, 4, "dotted sixteenth", GlyphId::pic16Kyufu, true},
        {2, 1, "whole", GlyphId::pic1Kyufu, false},
        {3, 1, "dotted whole", GlyphId::pic1Kyufu, true},
    };
    for (int16_t layout : {3, 4, 1}) {
        ASSERT_TRUE(draw("every_rest_value.tab", layout));
        PutTAB(row_->window());
        const KeptPicture shown = kept(QStringLiteral("every_rest_value_%1").arg(layout));
        int rest = 0;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "layout " << layout << " " << c.value);
            ASSERT_TRUE(IsKyufu(note(c.m, c.n)));
            const PictureControl& placed = row_->window().picKyufu[++rest];
            const int left = PixelOf(placed.Left);
            const int top = PixelOf(placed.Top);
            const QImage glyph = glyphs::glyphImage(c.glyph);
            // Every black pixel of the glyph is black in the row (lines may cross it).
            int missing = 0;
            for (int y = 0; y < glyph.height(); ++y) {
                for (int x = 0; x < glyph.width(); ++x) {
                    if (glyph.pixel(x, y) == qRgb(0, 0, 0) && !black(left + x, top + y)) ++missing;
                }
            }
            EXPECT_EQ(missing, 0) << shown;
            // The dot: ink just right of the glyph, on rows no line crosses; in a space, clear of
            // the lines either side.
            int dot = 0;
            int touching = 0;
            const int right = left + glyph.width();
            for (int y = top; y < top + glyph.height(); ++y) {
                if (black(right + 7, y)) {  // a line
                    touching += inkIn(right + 1, y - 1, right + 4, y - 1);
                    touching += inkIn(right + 1, y + 1, right + 4, y + 1);
                    continue;
                }
                dot += inkIn(right + 1, y, right + 4, y);
            }
            EXPECT_EQ(dot > 0, c.dot) << shown;
            EXPECT_EQ(touching, 0) << shown;
            const DanPosRec& pos = state().DanPos[state().DanIndex];
            if (layout == 3) {
                // Below the six TAB lines, clear of them: a line through a rest would read as
                // its own.
                const int lowest = PixelOf(pos.AreaTab.Top + 5 * pos.IntervalTab);
                EXPECT_GT(top, lowest + 1) << shown;
            }
            if (layout != 1 || (c.glyph != GlyphId::pic1Kyufu && c.glyph != GlyphId::pic2Kyufu)) {
                continue;
            }
            const int second = PixelOf(pos.Area5Sen.Top + pos.Interval5Sen);
            const int middle = PixelOf(pos.Area5Sen.Top + 2 * pos.Interval5Sen);
            const int x = left + glyph.width() / 2;
            if (c.glyph == GlyphId::pic1Kyufu) {
                EXPECT_TRUE(black(x, second + 1) && !black(x, second - 1) && !black(x, middle - 1))
                    << "hangs from the second line" << shown;
            } else {
                EXPECT_TRUE(black(x, middle - 1) && !black(x, middle + 1) && !black(x, second + 1))
                    << "stands on the middle line" << shown;
            }
        }
    }
}

// The TAB fixtures of the tools' and the drawing's tests, each with an instrument of as many
// strings as its note lines hold (none: the settings file's guitar of six).
struct FixtureFile {
    QString path;
    std::optional<int16_t> instrument;
};

std::vector<FixtureFile> drawingFixtures() {
    std::vector<FixtureFile> files;
    for (const char* folder : {RENDER_FIXTURES, DOCUMENTS_FIXTURES}) {
        const QDir dir(QString::fromLatin1(folder));
        for (const QString& name : dir.entryList({QStringLiteral("*.tab")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            // The last line, of measures or of a note: 10 items, then 8 for each string.
            const QList<QByteArray> lines = file.readAll().trimmed().split('\n');
            const int strings = (int(lines.back().count(',')) + 1 - 10) / 8;
            std::optional<int16_t> instrument;
            if (strings == 4) instrument = 1;   // ukulele
            if (strings == 5) instrument = 22;  // five-string bass
            files.push_back({dir.filePath(name), instrument});
        }
    }
    return files;
}

// What a row shows does not depend on how often it was drawn: the row picture with its labels
// burnt in after one drawing of the opened file is the one after two.
TEST_F(DrawnFixture, EveryFixtureDrawsTheSameOnceAsTwice) {
    const std::vector<FixtureFile> files = drawingFixtures();
    ASSERT_GE(files.size(), 10u);
    for (const FixtureFile& file : files) {
        for (int16_t layout : {1, 3, 4, 5}) {
            const std::string name =
                QDir(file.path).dirName().toStdString() + " layout " + std::to_string(layout);
            SCOPED_TRACE(name);
            QImage pictures[2];
            for (int times : {1, 2}) {
                ASSERT_TRUE(draw(file.path, layout, file.instrument, times));
                PutTAB(row_->window());
                pictures[times - 1] = picture().copy();
            }
            if (digest(pictures[0]) == digest(pictures[1])) continue;
            // Only a difference is kept for a person to look at.
            std::string kept;
            for (int times : {1, 2}) {
                kept += keptPicture(pictures[times - 1],
                                    QDir(file.path).dirName() +
                                        QStringLiteral("_%1_drawn_%2").arg(layout).arg(times)) +
                        "\n";
            }
            ADD_FAILURE() << "the first drawing differs from the second\n" << kept;
        }
    }
}

}  // namespace
