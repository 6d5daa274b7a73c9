// What the row window's mouse tools compute without a widget: the staff area's edge, the drop
// of a bar-line handle and the sharp and flat notation of a staff head.

#include "windowmodels/row_mouse.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/score_store.h"

namespace {

// Four measures of 2000 twips from 1000 on; entry 4 is the row's end.
DanPosRec fourMeasures() {
    DanPosRec pos;
    for (int m = 0; m <= 4; ++m) {
        pos.SyosetsuPos[m].Left = static_cast<int16_t>(1000 + 2000 * m);
        pos.SyosetsuPos[m].Width = m < 4 ? 2000 : 0;
    }
    return pos;
}

struct KugiriCase {
    const char* name;
    int16_t count;
    int16_t handle;
    double x;
    bool moved;
    int16_t newLeft;  // x start of the measure after the handle
};
void PrintTo(const KugiriCase& c, std::ostream* os) { *os << c.name; }

class KugiriDrop : public ::testing::TestWithParam<KugiriCase> {};

TEST_P(KugiriDrop, MovesTheBarLineWithinItsNeighbours) {
    const KugiriCase& c = GetParam();
    DanPosRec pos = fourMeasures();
    if (c.count == 8) {
        for (int m = 0; m <= 8; ++m) {
            pos.SyosetsuPos[m].Left = static_cast<int16_t>(1000 + 1000 * m);
            pos.SyosetsuPos[m].Width = m < 8 ? 1000 : 0;
        }
    }
    const DanPosRec before = pos;
    ASSERT_EQ(MoveKugiri(pos, c.count, c.handle, c.x, 12000), c.moved);
    if (!c.moved) {
        EXPECT_EQ(pos, before);
        return;
    }
    const int k = c.handle;
    EXPECT_EQ(pos.SyosetsuPos[k + 1].Left, c.newLeft);
    EXPECT_EQ(pos.SyosetsuPos[k].Width, c.newLeft - pos.SyosetsuPos[k].Left);
    if (k + 1 < c.count) {
        EXPECT_EQ(pos.SyosetsuPos[k + 1].Width, pos.SyosetsuPos[k + 2].Left - c.newLeft);
        EXPECT_EQ(pos.SyosetsuPos[k + 2], before.SyosetsuPos[k + 2]);
    } else {
        // The last handle moves the row's end only.
        EXPECT_EQ(pos.SyosetsuPos[k + 1].Width, before.SyosetsuPos[k + 1].Width);
    }
    for (int m = 0; m < k; ++m) EXPECT_EQ(pos.SyosetsuPos[m], before.SyosetsuPos[m]) << m;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KugiriDrop,
    ::testing::Values(KugiriCase{"Middle", 4, 1, 4500.4, true, 4500},
                      KugiriCase{"HalfToEven", 4, 1, 4500.5, true, 4500},
                      KugiriCase{"LastOfFour", 4, 3, 9500, true, 9500},
                      KugiriCase{"LastOfEight", 8, 7, 9600, true, 9600},
                      KugiriCase{"LastBeyondPicture", 8, 7, 40000, true, 12000},
                      KugiriCase{"BeyondRightNeighbour", 4, 1, 9000, true, 7000},
                      KugiriCase{"LeftOfOwnStart", 4, 1, 500, true, 3000},
                      KugiriCase{"CloseToTheNeighbour", 4, 1, 6900, true, 6900},
                      KugiriCase{"JustRightOfOwnStart", 4, 1, 3100, true, 3100},
                      KugiriCase{"FarOutOfRange", 4, 0, -1e9, true, 1000},
                      KugiriCase{"HandleOfNoMeasure", 4, 4, 5000, false, 0},
                      KugiriCase{"NegativeHandle", 4, -1, 5000, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KugiriDrop, RefusesALayoutWithNoRoomAndNotANumber) {
    DanPosRec pos = fourMeasures();
    pos.SyosetsuPos[3].Left = 2900;  // bar lines out of order: measure 1 would end before it starts
    const DanPosRec before = pos;
    EXPECT_FALSE(MoveKugiri(pos, 4, 1, 3100, 12000));
    EXPECT_FALSE(MoveKugiri(pos, 4, 2, std::nan(""), 12000));
    EXPECT_EQ(pos, before);
}

// A drop stops where the measure on either side of the line would be wider than a file holds,
// and never at 0.
TEST(KugiriDrop, StopsWhereAMeasureBesideItWouldOutgrowTheFile) {
    struct Case {
        int16_t edges[3];  // the measures before and after the handle
        double x;
        int16_t newLeft;
    };
    const Case cases[] = {
        {{-32167, 600, 3600}, 1500, 600},          // the measure before is as wide as it may be
        {{-32167, -200, 3600}, 1500, 600},         // it may grow that far
        {{-30000, -29000, 3000}, -32000, -29767},  // the measure after would outgrow it
        {{-30000, -29000, 2767}, -32000, -30000},  // the measure after reaches it at the left end
        // A file reads an edge at 0 as the settings' place: a twip beside it, on the line's side.
        {{-32167, 600, 3600}, 0, 1},
        {{-3000, -200, 3600}, 0, -1},
        {{-32767, 600, 3600}, 0, -1},  // the measure before may not grow past -1
    };
    for (const Case& c : cases) {
        DanPosRec pos;
        for (int m = 0; m < 3; ++m) pos.SyosetsuPos[m].Left = c.edges[m];
        pos.SyosetsuPos[0].Width = static_cast<int16_t>(c.edges[1] - c.edges[0]);
        pos.SyosetsuPos[1].Width = static_cast<int16_t>(c.edges[2] - c.edges[1]);
        ASSERT_TRUE(MoveKugiri(pos, 2, 0, c.x, 32767)) << c.x;
        EXPECT_EQ(pos.SyosetsuPos[1].Left, c.newLeft) << c.edges[0];
        EXPECT_EQ(pos.SyosetsuPos[0].Width, c.newLeft - c.edges[0]) << c.edges[0];
        EXPECT_EQ(pos.SyosetsuPos[1].Width, c.edges[2] - c.newLeft) << c.edges[0];
    }
}

TEST(SwapSignNotation, MovesTheHeadAndSwapsTheFlagsAndTwiceGivesItBack) {
    struct Case {
        uint8_t bits;
        int16_t line;
        uint8_t swappedBits;
        int16_t swappedLine;
    };
    const Case cases[] = {
        {0x40, 5, 0x80 | 0x20, 5},  // on a line, first flag: up into the space
        {0xC0, 5, 0x20, 4},         // in a space, first flag: up onto the line above
        {0x20, 5, 0x80 | 0x40, 6},  // on a line, second flag: down into the space below
        {0xA0, 5, 0x40, 5},         // in a space, second flag: down onto its line
    };
    for (const Case& c : cases) {
        OnpuRec note;
        note.Sign5Sen[2] = c.bits;
        note.Line5Sen[2] = c.line;
        SwapSignNotation(note, 2);
        EXPECT_EQ(note.Sign5Sen[2], c.swappedBits) << int(c.bits);
        EXPECT_EQ(note.Line5Sen[2], c.swappedLine) << int(c.bits);
        SwapSignNotation(note, 2);
        EXPECT_EQ(note.Sign5Sen[2], c.bits);
        EXPECT_EQ(note.Line5Sen[2], c.line);
    }
    OnpuRec plain;
    plain.Sign5Sen[1] = 0x80;
    plain.Line5Sen[1] = 3;
    const OnpuRec before = plain;
    SwapSignNotation(plain, 1);
    SwapSignNotation(plain, 0);
    SwapSignNotation(plain, 7);
    EXPECT_EQ(plain, before);
}

TEST(Area5ScopeCheck, EndsStrictlyAboveTheTabAreaLessItsMargin) {
    resetState();
    state().DanPos[0].AreaTab.Top = 3000;
    EXPECT_TRUE(Area5ScopeCheck(0, 2722.4f));
    EXPECT_FALSE(Area5ScopeCheck(0, 2722.5f));
    EXPECT_FALSE(Area5ScopeCheck(0, 2800));
    resetState();
}

}  // namespace
