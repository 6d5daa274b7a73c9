/*
 * Checks how note codes and the meter become lengths in ticks and widths on the page.
 * GetOnpuLength works from its arguments, while GetSyosetsuLength and GetOnpuWidth also read
 * MeterType from the shared state, so it has to be set before they are called. Nothing here puts
 * it back afterwards.
 */
#include <gtest/gtest.h>

#include "core/note_length.h"
#include "core/score_store.h"

namespace {
constexpr uint8_t kDot = 0x20;
}

TEST(GetOnpuLength, EveryCodePlainAndDotted) {
    struct Case {
        int code;
        double plain;
        double dotted;
    };
    // A dot gives codes 0 to 5 half as much again (24 becomes 36) but doubles codes 6 to 8 (8
    // becomes 16). Codes 21 to 25 have the lengths of 0 to 4, and codes outside the table give 0
    // instead of an error.
    const Case cases[] = {
        {0, 96, 144}, {1, 48, 72}, {2, 24, 36},  {3, 12, 18},  {4, 6, 9},   {5, 3, 4.5},
        {6, 4, 8},    {7, 8, 16},  {8, 16, 32},  {21, 96, 144}, {22, 48, 72}, {23, 24, 36},
        {24, 12, 18}, {25, 6, 9},  {9, 0, 0},    {20, 0, 0},   {26, 0, 0},  {-1, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(GetOnpuLength(c.code, 0), c.plain) << c.code;
        EXPECT_DOUBLE_EQ(GetOnpuLength(c.code, kDot), c.dotted) << c.code;
        // Other attribute bits do not change the length.
        EXPECT_DOUBLE_EQ(GetOnpuLength(c.code, 0xDF), c.plain) << c.code;
    }
}

TEST(GetSyosetsuLength, EveryMeterCode) {
    // The length is beats times the ticks of the beat note: 4/2 (code 20) is 4 x 48 = 192, 12/8
    // (code 21) is 12 x 12 = 144.
    const std::pair<int16_t, double> cases[] = {
        {0, 96}, {1, 72}, {2, 48}, {10, 144}, {11, 108}, {12, 72}, {20, 192}, {21, 144}, {22, 96},
        {3, 0},  {23, 0}, {-1, 0},
    };
    for (auto [meter, ticks] : cases) {
        state().MeterType = meter;
        EXPECT_DOUBLE_EQ(GetSyosetsuLength(), ticks) << meter;
    }
}

TEST(GetOnpuWidth, FourFourWithThreeThousandTwips) {
    state().MeterType = 22;
    // In 4/4 the whole-note width equals the measure width, 3000. A quarter takes a fifth of it,
    // 600, and a dot makes that 900.
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 2, 0), 600);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 2, kDot), 900);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 0, 0), 3000);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 21, kDot), 4500);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 3, 0), 3000.0 / 9);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 7, 0), 3000.0 / 13);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 24, 0), 3000.0 / 9);
    // A code outside the table takes the whole-note width.
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 9, 0), 3000);
}

// The whole-note width is the measure width / beats * beat note, rounded half to even. Only 4/2
// (width / 2) gives a half; the other meters check the plain rounding.
TEST(GetOnpuWidth, WholeNoteWidthIsRoundedHalfToEven) {
    struct Case {
        int16_t meter;
        int32_t measureWidth;
        double wholeNote;
    };
    const Case cases[] = {
        {20, 5, 2},        // 4/2: 2.5 -> 2
        {20, 7, 4},        // 3.5 -> 4
        {20, 9, 4},        // 4.5 -> 4
        {20, 11, 6},       // 5.5 -> 6
        {12, 1000, 1333},  // 3/4: 1333.33
        {1, 1502, 2003},   // 6/8: 2002.67
        {10, 16, 11},      // 3/2: 10.67
        {21, 3, 2},        // 12/8: 2
        {0, 5, 5},         // 2/2
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "meter " << c.meter << ", width " << c.measureWidth);
        state().MeterType = c.meter;
        EXPECT_DOUBLE_EQ(GetOnpuWidth(c.measureWidth, 0, 0), c.wholeNote);
        // A quarter note is a fifth of it.
        EXPECT_DOUBLE_EQ(GetOnpuWidth(c.measureWidth, 2, 0), c.wholeNote / 5);
    }
}

TEST(GetOnpuWidth, UnknownMeterGivesNoWidth) {
    state().MeterType = 5;
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 2, 0), 0);
    EXPECT_DOUBLE_EQ(GetOnpuWidth(3000, 0, kDot), 0);
}
