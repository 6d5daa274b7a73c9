/*
 * Checks how a click on the staff turns into a pitch, and that pitch into a string and fret. The
 * clicked height is shifted, rounded and compared with a ladder of half-spacing steps around the
 * current row's staff top; the clef flag picks the pitches of the ladder, and the row's key
 * sharpens or flattens the result. GetPitchFromPos stops at the pitch, while FindStaffClickFret
 * and GetFletFromPos go on to the string, counted from 1. The staff, key and instrument come from
 * the shared state, so SetUp resets it before each test and the cases then change single fields.
 */
#include "core/staff_click.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/score_store.h"

namespace {

// Staff top 1000 twips, line spacing 100: the ladder step k lies at 1000 + 50 k.
constexpr int16_t kTop = 1000;
constexpr int16_t kSpacing = 100;
// A click at y is read at y + 217.5.
constexpr float kShift = 217.5f;

class StaffClickTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        // Row 2 instead of row 0, so a lookup that ignored DanIndex would miss the values set
        // below.
        state().DanIndex = 2;
        state().DanPos[2].Area5Sen.Top = kTop;
        state().DanPos[2].Interval5Sen = kSpacing;
        state().DanKey[2] = "C";
        state().GakkiCode = 0;
        state().LineCnt = 5;
    }

    static void useInstrument(int16_t code, int16_t lineCnt, int16_t heonFlag) {
        state().GakkiCode = code;
        state().LineCnt = lineCnt;
        state().HeonFlag = heonFlag;
    }

    // A click read just above the threshold of step k, which therefore takes step k.
    static float clickAtStep(int k) { return kTop + 50.0f * k - 1 - kShift; }
};

TEST_F(StaffClickTest, LadderOfEachClef) {
    // Index 0 is step -9, the highest on the staff. The bass ladder reaches its lowest pitch, 0,
    // at step 13 and stays there for the steps below.
    const int16_t treble[] = {47, 45, 43, 41, 40, 38, 36, 35, 33, 31, 29, 28, 26, 24,
                              23, 21, 19, 17, 16, 14, 12, 11, 9,  7,  5,  4,  2,  0};
    const int16_t bass[] = {38, 36, 35, 33, 31, 29, 28, 26, 24, 23, 21, 19, 17, 16,
                            14, 12, 11, 9,  7,  5,  4,  2,  0,  0,  0,  0,  0,  0};
    for (int k = -9; k <= 18; ++k) {
        int16_t pitch = 99;
        state().HeonFlag = 0;
        EXPECT_TRUE(GetPitchFromPos(0, clickAtStep(k), pitch)) << k;
        EXPECT_EQ(pitch, treble[k + 9]) << "treble step " << k;
        state().HeonFlag = -1;
        EXPECT_TRUE(GetPitchFromPos(0, clickAtStep(k), pitch)) << k;
        EXPECT_EQ(pitch, bass[k + 9]) << "bass step " << k;
    }
}

TEST_F(StaffClickTest, ThresholdsAndTheEndsOfTheLadder) {
    struct Case {
        int16_t heonFlag;
        float readY;  // the height the ladder is read at
        int16_t pitch;
    };
    // The step taken is the first one whose height is greater than the height read. Step -9 lies
    // at 1000 - 450 = 550, so 549 and everything above it on the page take that step. Step 18 lies
    // at 1900, so 1899 still has a pitch, while 1900 returns false and sets -1.
    const Case cases[] = {
        {0, 1000, 29},  // exactly on step 0: not greater, so step 1
        {0, 999, 31},  {-1, 1000, 21}, {0, 0, 47},     {-1, -5000, 38},
        {0, 549, 47},  {0, 550, 45},   {-1, 1600, 0},  {-1, 1899, 0},
        {0, 1899, 0},  {0, 1900, -1},  {-1, 1900, -1}, {0, 30000, -1},
    };
    for (const Case& c : cases) {
        state().HeonFlag = c.heonFlag;
        int16_t pitch = 99;
        EXPECT_EQ(GetPitchFromPos(123, c.readY - kShift, pitch), c.pitch != -1)
            << c.heonFlag << " " << c.readY;
        EXPECT_EQ(pitch, c.pitch) << c.heonFlag << " " << c.readY;
    }
}

TEST_F(StaffClickTest, ClickHeightIsRoundedHalfToEven) {
    // With the staff top at 1001 a click read at 1000.5 becomes 1000 (step 0, pitch 31), where
    // rounding half up would give 1001 (step 1, pitch 29).
    state().DanPos[2].Area5Sen.Top = 1001;
    int16_t pitch = 0;
    ASSERT_TRUE(GetPitchFromPos(0, 1000.5f - kShift, pitch));
    EXPECT_EQ(pitch, 31);
    ASSERT_TRUE(GetPitchFromPos(0, 1001.5f - kShift, pitch));
    EXPECT_EQ(pitch, 29);
}

TEST_F(StaffClickTest, TheRowsKeyApplies) {
    struct Case {
        QString key;
        int16_t heonFlag;
        int step;
        int16_t pitch;
    };
    // Treble step 8 is 17 without a key: G and Em raise it to 18, and the unknown key X leaves it
    // at 17. Bass step 6 is 12, which D raises to 13.
    const Case cases[] = {
        {"G", 0, 8, 18},  {"F", 0, 5, 22},  {"Em", 0, 8, 18}, {"C#", 0, 16, 5},
        {"C♭", 0, 15, 4}, {"D", -1, 6, 13}, {"X", 0, 8, 17},
    };
    for (const Case& c : cases) {
        state().DanKey[2] = c.key;
        state().HeonFlag = c.heonFlag;
        int16_t pitch = 0;
        EXPECT_TRUE(GetPitchFromPos(0, clickAtStep(c.step), pitch)) << c.key.toStdString();
        EXPECT_EQ(pitch, c.pitch) << c.key.toStdString() << " step " << c.step;
    }
}

TEST_F(StaffClickTest, LowestCFlattedByTheKeyIsNoPitch) {
    for (const char* key : {"G♭", "C♭", "E♭m"}) {
        state().DanKey[2] = key;
        state().HeonFlag = 0;
        int16_t pitch = 0;
        EXPECT_FALSE(GetPitchFromPos(0, clickAtStep(18), pitch)) << key;
        // The ladder's 0 lowered by one is -1, the same value a click below the ladder gives.
        EXPECT_EQ(pitch, -1) << key;
        // On the bass staff the steps below the ladder's C all give that C.
        state().HeonFlag = -1;
        EXPECT_FALSE(GetPitchFromPos(0, clickAtStep(15), pitch)) << key;
        EXPECT_EQ(pitch, -1) << key;
        EXPECT_EQ(GetFletFromPos(0, clickAtStep(15)), 0) << key;
    }
}

TEST_F(StaffClickTest, StringAndFretOfAClick) {
    struct Case {
        const char* name;
        int16_t code;
        int16_t lineCnt;
        int16_t heonFlag;
        QString key;
        int step;
        int16_t stringNo;  // 0: none
        int16_t fret;
    };
    // Step 4 in treble is pitch 24: string 1, open at 28, is too high, so string 2, open at 23,
    // takes it at fret 1. Steps -3 and 15 give 36 and 5, which find no string although an open
    // string lies below each. LineCnt is the last string's index from 0, so 3 means four strings.
    const Case cases[] = {
        {"guitar C", 0, 5, 0, "C", 4, 2, 1},
        {"guitar F# in G", 0, 5, 0, "G", 8, 4, 4},
        {"guitar top of the range", 0, 5, 0, "C", -2, 1, 7},
        {"guitar above the range", 0, 5, 0, "C", -3, 0, 0},
        {"guitar below the range", 0, 5, 0, "C", 15, 0, 0},
        {"bass", 3, 3, -1, "C", 4, 2, 2},
        {"bass open E", 3, 3, -1, "C", 11, 4, 0},
        {"five-string bass lowest", 22, 4, -1, "C", 11, 5, 0},
        {"five-string bass below the range", 22, 4, -1, "C", 12, 0, 0},
        {"ukulele high G", 2, 3, 0, "C", 10, 3, 2},
        {"ukulele high G, no string", 2, 3, 0, "C", 13, 0, 0},
        {"charango", 21, 4, 0, "C", 9, 3, 0},
    };
    for (const Case& c : cases) {
        useInstrument(c.code, c.lineCnt, c.heonFlag);
        state().DanKey[2] = c.key;
        int16_t stringNo = -9, fret = -9;
        const bool found = FindStaffClickFret(0, clickAtStep(c.step), stringNo, fret);
        EXPECT_EQ(found, c.stringNo != 0) << c.name;
        if (found) {
            EXPECT_EQ(stringNo, c.stringNo) << c.name;
            EXPECT_EQ(fret, c.fret) << c.name;
        }
        EXPECT_EQ(GetFletFromPos(0, clickAtStep(c.step)), c.stringNo) << c.name;
    }
}

TEST_F(StaffClickTest, AClickBelowTheLadderFindsNoString) {
    EXPECT_EQ(GetFletFromPos(0, 1900 - kShift), 0);
    int16_t stringNo = 7, fret = 7;
    EXPECT_FALSE(FindStaffClickFret(0, 1900 - kShift, stringNo, fret));
    // The 7s show that a failed search leaves both outputs alone.
    EXPECT_EQ(stringNo, 7);
    EXPECT_EQ(fret, 7);
}

}  // namespace
