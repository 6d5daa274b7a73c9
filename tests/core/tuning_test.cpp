/*
 * Checks the way from an instrument code to its open string pitches, on to the pitch of a stopped
 * string, and back from a chord to strings and frets. GetTuningPitch picks the tuning by GakkiCode
 * and also stores it in NowTuning. FindFletString places one pitch and closes strings in the used
 * list; SetFletFromPitch places a whole chord and lowers the count when pitches are dropped.
 * String indexes run from 0, and LineCnt is the last one in use. The instrument and tunings live
 * in the shared state, so each test starts from resetState.
 */
#include "core/tuning.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "core/score_store.h"

namespace {

class TuningTest : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }

    static void useInstrument(int16_t code, int16_t lineCnt, int16_t heonFlag = 0) {
        state().GakkiCode = code;
        state().LineCnt = lineCnt;
        state().HeonFlag = heonFlag;
    }

    static std::array<int16_t, 7> openStrings() {
        StringList list;
        list[6] = 77;  // never filled
        GetTuningPitch(list);
        return {list[0], list[1], list[2], list[3], list[4], list[5], list[6]};
    }

    // Elements past the given values get rest. With -9, which is no string or fret, a test can see
    // whether an output was written.
    static PitchList listOf(std::initializer_list<int16_t> values, int16_t rest = 0) {
        PitchList list;
        list.fill(rest);
        int i = 0;
        for (int16_t v : values) list[i++] = v;
        return list;
    }
};

TEST_F(TuningTest, OpenStringsOfEveryCode) {
    struct Case {
        int16_t code;
        std::array<int16_t, 6> strings;
    };
    // Unused places hold 0. The order is by string, not by pitch: in code 2 the 19 at index 3 lies
    // above the 12 at index 2, so a search must not assume falling pitches.
    const Case cases[] = {
        {0, {28, 23, 19, 14, 9, 4}},  {1, {21, 16, 12, 7, 0, 0}},   {2, {21, 16, 12, 19, 0, 0}},
        {3, {19, 14, 9, 4, 0, 0}},    {4, {28, 21, 14, 7, 0, 0}},   {6, {26, 21, 18, 14, 9, 2}},
        {7, {26, 23, 19, 14, 7, 2}},  {8, {28, 25, 21, 16, 9, 4}},  {9, {28, 23, 20, 16, 11, 4}},
        {10, {28, 23, 18, 14, 9, 2}}, {11, {26, 23, 18, 14, 9, 2}}, {12, {28, 23, 19, 14, 9, 2}},
        {13, {26, 21, 19, 14, 9, 2}}, {14, {26, 21, 14, 14, 9, 2}}, {21, {28, 21, 16, 24, 19, 0}},
        {22, {23, 19, 14, 9, 4, 0}},
    };
    for (const Case& c : cases) {
        // NowTuning holds something else beforehand: every element is overwritten.
        state().NowTuning.fill(99);
        state().GakkiCode = c.code;
        const auto list = openStrings();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(list[i], c.strings[i]) << "code " << c.code << " string index " << i;
            EXPECT_EQ(state().NowTuning[i], c.strings[i]) << "code " << c.code;
        }
        EXPECT_EQ(list[6], 77) << "element 6 is never filled";
        EXPECT_EQ(state().NowTuning[6], 99);
    }
}

TEST_F(TuningTest, UserTuningsTakeTheirClassAndZeroTheMissingStrings) {
    ScoreState& s = state();
    for (int i = 0; i <= 6; ++i) {
        // Each user row has its own tens digit, so a pitch tells where it came from: 32 is
        // UserTuning[2][2].
        s.UserTuning[0][i] = static_cast<int16_t>(10 + i);
        s.UserTuning[1][i] = static_cast<int16_t>(20 + i);
        s.UserTuning[2][i] = static_cast<int16_t>(30 + i);
    }
    struct Case {
        int16_t code;
        std::array<int16_t, 6> strings;
    };
    // 97 reads row 2 and keeps five strings, 98 reads row 0 and keeps four, 99 reads row 1 and
    // keeps six. Elements after the last string must become 0 in NowTuning as well, over the 5 put
    // there before.
    const Case cases[] = {
        {97, {30, 31, 32, 33, 34, 0}},
        {98, {10, 11, 12, 13, 0, 0}},
        {99, {20, 21, 22, 23, 24, 25}},
    };
    for (const Case& c : cases) {
        s.NowTuning.fill(5);
        s.GakkiCode = c.code;
        const auto list = openStrings();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(list[i], c.strings[i]) << "code " << c.code << " string index " << i;
            EXPECT_EQ(s.NowTuning[i], c.strings[i]) << "code " << c.code;
        }
    }
}

TEST_F(TuningTest, CodesWithoutATuningKeepTheCurrentOne) {
    for (int16_t code : {5, 15, 20, 23, 96, 100, -1}) {
        // The values 40 to 46 match no built-in tuning, so they can only come from NowTuning as it
        // was.
        for (int i = 0; i <= 6; ++i) state().NowTuning[i] = static_cast<int16_t>(40 + i);
        state().GakkiCode = code;
        const auto list = openStrings();
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(list[i], 40 + i) << "code " << code;
            EXPECT_EQ(state().NowTuning[i], 40 + i) << "code " << code;
        }
    }
}

TEST_F(TuningTest, PitchOfAStoppedString) {
    struct Case {
        int16_t code;
        int16_t stringIndex;
        uint8_t fret;
        int16_t pitch;
    };
    // The pitch is the open string plus the fret, and a sum above 36 drops by 12 just once: 28 + 9
    // = 37 gives 25, but 28 + 21 = 49 gives 37 with no second drop.
    const Case cases[] = {
        {0, 0, 0, 28},  {0, 0, 8, 36},  {0, 0, 9, 25},   // one octave down above 36
        {0, 0, 12, 28}, {0, 5, 3, 7},   {0, 0, 21, 37},  // 49 stays above 36
        {2, 3, 0, 19},  {2, 2, 0, 12},  {1, 3, 2, 9},    // high G above its neighbour
        {21, 3, 0, 24}, {21, 2, 0, 16}, {22, 4, 5, 9},
        {0, 6, 3, 3},  // element 6 holds no open string
    };
    for (const Case& c : cases) {
        state().GakkiCode = c.code;
        EXPECT_EQ(GetOnpuPitch(c.stringIndex, c.fret), c.pitch)
            << "code " << c.code << " string index " << c.stringIndex << " fret " << int(c.fret);
    }
}

TEST_F(TuningTest, PitchFollowsATuningChangeAtTheNextCall) {
    state().GakkiCode = 99;
    // Code 99 reads row 1 of UserTuning. The test never calls GetTuningPitch between the changes,
    // so 30 + 2 = 32 followed by 26 + 2 = 28 shows that GetOnpuPitch does not rely on an earlier
    // lookup.
    state().UserTuning[1][0] = 30;
    EXPECT_EQ(GetOnpuPitch(0, 2), 32);
    state().UserTuning[1][0] = 26;
    EXPECT_EQ(GetOnpuPitch(0, 2), 28);
    state().GakkiCode = 0;
    EXPECT_EQ(GetOnpuPitch(0, 2), 30);
}

TEST_F(TuningTest, StringIndexOutsideTheListIsAFault) {
    EXPECT_THROW(GetOnpuPitch(7, 0), IndexError);
    EXPECT_THROW(GetOnpuPitch(-1, 0), IndexError);
}

TEST_F(TuningTest, FindFletStringTakesTheFirstFreeStringAndClosesTheLowerOnes) {
    useInstrument(0, 5);
    StringList open;
    GetTuningPitch(open);
    StringList used;
    int16_t string = -9, fret = -9;
    ASSERT_TRUE(FindFletString(open, used, 25, string, fret, 0));
    EXPECT_EQ(string, 1);
    EXPECT_EQ(fret, 2);
    EXPECT_EQ(used[0], 0);
    // The search starts at index 0 and takes the first open pitch not above 25, which is 23 at
    // index 1. That string and those after it become -1, so the next, higher note of a chord can
    // only go to a lower index.
    for (int i = 1; i <= 5; ++i) EXPECT_EQ(used[i], -1) << i;

    // With string 1 still free a higher pitch goes there, with no upper fret limit.
    ASSERT_TRUE(FindFletString(open, used, 50, string, fret, 0));
    EXPECT_EQ(string, 0);
    EXPECT_EQ(fret, 22);

    // Nothing is free now: the outputs stay as they were.
    string = -9;
    fret = -9;
    EXPECT_FALSE(FindFletString(open, used, 30, string, fret, 0));
    EXPECT_EQ(string, -9);
    EXPECT_EQ(fret, -9);
}

TEST_F(TuningTest, FindFletStringWithALowestFret) {
    useInstrument(0, 5);
    StringList open;
    GetTuningPitch(open);
    StringList used;
    int16_t string = 0, fret = 0;
    // 28 on string 1 would be fret 0; with a lowest fret of 4 it goes to string 2, fret 5.
    ASSERT_TRUE(FindFletString(open, used, 28, string, fret, 4));
    EXPECT_EQ(string, 1);
    EXPECT_EQ(fret, 5);
    used.fill(0);
    // Only the open 4 at index 5 lies at or below 7, and 7 - 4 = 3 is under the lowest fret of 4.
    EXPECT_FALSE(FindFletString(open, used, 7, string, fret, 4));
}

TEST_F(TuningTest, FindFletStringLooksOnlyAtTheStringsInUse) {
    useInstrument(1, 3);  // ukulele, low G: string 4 is 7
    StringList open;
    GetTuningPitch(open);
    StringList used;
    int16_t string = 0, fret = 0;
    ASSERT_TRUE(FindFletString(open, used, 7, string, fret, 0));
    EXPECT_EQ(string, 3);
    EXPECT_EQ(used[4], 0) << "strings past LineCnt stay untouched";
    used.fill(0);
    // Elements 4 and 5 are 0, but they are no strings of this instrument.
    EXPECT_FALSE(FindFletString(open, used, 6, string, fret, 0));
}

struct ChordCase {
    const char* name;
    int16_t code;
    int16_t lineCnt;
    int16_t heonFlag;
    std::vector<int16_t> pitches;
    std::vector<int16_t> placed;  // pitches left in the list
    std::vector<int16_t> strings;
    std::vector<int16_t> frets;
};

TEST_F(TuningTest, SetFletFromPitchPlacesChords) {
    // Pitch 4 lies below the treble range, so the guitar chords that use it are tried on the bass
    // staff.
    const ChordCase cases[] = {
        {"E major, first pass",
         0,
         5,
         -1,
         {4, 11, 16, 20, 23, 28},
         {4, 11, 16, 20, 23, 28},
         {5, 4, 3, 2, 1, 0},
         {0, 2, 2, 1, 0, 0}},
        {"single pitch", 0, 5, 0, {25}, {25}, {1}, {2}},
        {"second pass drops what no string takes", 0, 5, -1, {4, 5, 28}, {4, 28}, {5, 1}, {0, 5}},
        // 9 first closes string 5 and the strings below it; the second pass sends it lower.
        {"second pass places all", 0, 5, 0, {9, 10}, {9, 10}, {5, 4}, {5, 1}},
        {"second pass drops the last", 0, 5, 0, {9, 10, 12}, {9, 10}, {5, 4}, {5, 1}},
        {"ukulele high G", 2, 3, 0, {19, 21}, {19, 21}, {1, 0}, {3, 0}},
        {"charango", 21, 4, 0, {19, 24, 28}, {19, 24, 28}, {2, 1, 0}, {3, 3, 0}},
        {"five-string bass", 22, 4, -1, {4, 9, 14}, {4, 9, 14}, {4, 3, 2}, {0, 0, 0}},
        {"nothing plays it", 2, 3, 0, {9}, {}, {}, {}},
    };
    // In the first pass a pitch takes the first string that reaches it, so 4, 11 and 16 go to
    // indexes 5, 4 and 3. When a pitch finds none, the chord is placed anew: 28 then lands at
    // index 1, fret 5, although index 0 is open at 28. On the high G ukulele 19 meets the open 16
    // at index 1 before the 19 at index 3, so it takes fret 3.
    for (const ChordCase& c : cases) {
        useInstrument(c.code, c.lineCnt, c.heonFlag);
        PitchList pitches;
        for (size_t i = 0; i < c.pitches.size(); ++i) pitches[int(i)] = c.pitches[i];
        PitchList strings = listOf({}, -9);
        PitchList frets = listOf({}, -9);
        // Goes in as the chord's size and comes back as the number of pitches placed, which are
        // moved together at the front of the list. With none placed the call still returns true
        // and count is 0.
        int16_t count = static_cast<int16_t>(c.pitches.size());
        ASSERT_TRUE(SetFletFromPitch(count, pitches, strings, frets)) << c.name;
        // Must end the test on a mismatch, as the loop below indexes the expected vectors up to
        // count.
        ASSERT_EQ(count, static_cast<int16_t>(c.placed.size())) << c.name;
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(pitches[i], c.placed[i]) << c.name << " element " << i;
            EXPECT_EQ(strings[i], c.strings[i]) << c.name << " element " << i;
            EXPECT_EQ(frets[i], c.frets[i]) << c.name << " element " << i;
        }
    }
}

TEST_F(TuningTest, SetFletFromPitchRefusesPitchesOutsideTheStaff) {
    struct Case {
        int16_t heonFlag;
        int16_t pitch;
        bool accepted;
    };
    // Treble accepts 7 to 35 and bass 4 to 33, both ends included. True does not promise that both
    // pitches found a string, so the accepted cases check only the return value.
    const Case cases[] = {
        {0, 6, false},  {0, 7, true},  {0, 35, true},  {0, 36, false},
        {-1, 3, false}, {-1, 4, true}, {-1, 33, true}, {-1, 34, false},
    };
    for (const Case& c : cases) {
        useInstrument(0, 5, c.heonFlag);
        // A good pitch first: the refusal comes before anything is written.
        PitchList pitches = listOf({20, c.pitch});
        PitchList strings = listOf({}, -9);
        PitchList frets = listOf({}, -9);
        int16_t count = 2;
        EXPECT_EQ(SetFletFromPitch(count, pitches, strings, frets), c.accepted)
            << "clef " << c.heonFlag << " pitch " << c.pitch;
        if (!c.accepted) {
            EXPECT_EQ(count, 2);
            EXPECT_EQ(strings[0], -9);
            EXPECT_EQ(frets[0], -9);
        }
    }
}

}  // namespace
