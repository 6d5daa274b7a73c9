// Whole measures drawn into the row picture: stems, flags, beams, hooks and triplet marks on the
// rhythm line and on the staff.
//
// Rhythm line under six TAB lines: every glyph's top is 3534 twips (row 236), its stem runs down
// to row 262 in column 70 + 30 (i - 1) for note i; a first beam fills rows 236..241 and a second
// beam rows 245..250.

#include "rhythm_fixture.h"

namespace {

constexpr int kGlyphTop = 236;
constexpr int kFirstBeamRow = 238;
constexpr int kSecondBeamRow = 247;

using RhythmLine = RhythmFixture;

TEST_F(RhythmLine, QuartersStandAloneWithStems) {
    for (int i = 0; i < 4; ++i) add(kShibu);
    drawRhythmLine();
    for (int i = 1; i <= 4; ++i) {
        EXPECT_EQ(blackInColumn(stemColumn(i), kGlyphTop, kGlyphTop + 26), 27) << "note " << i;
        EXPECT_FALSE(black(stemColumn(i), kGlyphTop - 1));
    }
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1) + 1, stemColumn(2) - 1), 0);
}

TEST_F(RhythmLine, EighthsAreBeamedByBeat) {
    for (int i = 0; i < 8; ++i) add(kHachibu);
    drawRhythmLine();
    for (int pair = 0; pair < 4; ++pair) {
        const int left = stemColumn(2 * pair + 1);
        const int right = stemColumn(2 * pair + 2);
        EXPECT_EQ(blackInRow(kFirstBeamRow, left, right), right - left + 1) << "pair " << pair;
        EXPECT_EQ(blackInRow(kGlyphTop - 1, left, right), 0);
        // Beamed notes show plain stems, without flags.
        EXPECT_EQ(blackInRow(250, left + 1, right - 1), 0);
    }
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(2) + 1, stemColumn(3) - 1), 0);
}

TEST_F(RhythmLine, EighthBeforeAQuarterKeepsItsFlag) {
    add(kHachibu);
    add(kShibu);
    drawRhythmLine();
    int flag = 0;
    for (int y = kGlyphTop; y <= kGlyphTop + 18; ++y) flag += blackInRow(y, 71, 79);
    EXPECT_GT(flag, 10);
    EXPECT_EQ(blackInRow(kFirstBeamRow, 80, stemColumn(2) - 1), 0);
}

TEST_F(RhythmLine, JoinBitCarriesTheBeamIntoTheNextBeat) {
    add(kHachibu);
    add(kHachibu, kJoin);
    add(kHachibu);
    add(kHachibu);
    drawRhythmLine();
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1), stemColumn(4)), 91);
}

TEST_F(RhythmLine, SixteenthsGetASecondBeam) {
    for (int i = 0; i < 4; ++i) add(kJurokubu);
    drawRhythmLine();
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1), stemColumn(4)), 91);
    EXPECT_EQ(blackInRow(kSecondBeamRow, stemColumn(1), stemColumn(4)), 91);
    EXPECT_EQ(blackInRow(243, stemColumn(1) + 1, stemColumn(2) - 1), 0);  // the gap between
}

TEST_F(RhythmLine, DottedEighthAndSixteenthAreJoinedByAHook) {
    add(kHachibu, kDot);
    add(kJurokubu);
    add(kJurokubu);
    add(kHachibu, kDot);
    drawRhythmLine();
    // Dotted eighth, sixteenth: the hook ends at the sixteenth's stem (1500 - 140 twips).
    EXPECT_EQ(blackInRow(kSecondBeamRow, 91, stemColumn(2)), stemColumn(2) - 91 + 1);
    EXPECT_EQ(blackInRow(kSecondBeamRow, stemColumn(1) + 1, 89), 0);
    // Sixteenth, dotted eighth: it starts at the sixteenth's stem, 140 twips and two pixels long.
    EXPECT_EQ(blackInRow(kSecondBeamRow, stemColumn(3), stemColumn(3) + 10), 11);
    EXPECT_EQ(blackInRow(kSecondBeamRow, stemColumn(3) + 12, stemColumn(4) - 1), 0);
    // The dotted glyph stays in place under the beam.
    EXPECT_GT(blackInRow(kGlyphTop + 24, stemColumn(1) + 2, stemColumn(1) + 6), 0);
}

TEST_F(RhythmLine, TripletIsBeamedWithItsMarkAbove) {
    for (int i = 0; i < 3; ++i) add(kRenpu4);
    drawRhythmLine();
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1), stemColumn(3)), 61);
    // The mark's box: 555 x 255 twips from (1222.5, 3264), rows 218..234.
    int mark = 0;
    for (int y = 218; y <= 234; ++y) mark += blackInRow(y, 82, 118);
    EXPECT_GT(mark, 20);
    int above = 0;
    for (int y = 0; y < 218; ++y) above += blackInRow(y, 0, 640);
    EXPECT_EQ(above, 0);
    EXPECT_FALSE(window->picNote[6].Visible);
}

TEST_F(RhythmLine, BeamSpansARestWhichHasNoStem) {
    state().MeterType = 1;  // 6/8
    add(kHachibu);
    OnpuRec& rest = add(kHachibuKyufu);
    rest.Onpu5SenPos[0][kTateX] = 1500;  // left from a time it was a note
    rest.Onpu5SenPos[0][kTateEndY] = 100;
    rest.Onpu5SenPos[0][kHeadEndY] = 3000;
    add(kHachibu);
    drawRhythmLine();
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1), stemColumn(3)), 61);
    EXPECT_EQ(blackInColumn(stemColumn(2), 0, kGlyphTop - 1), 0);
    EXPECT_EQ(blackInColumn(stemColumn(2), kFirstBeamRow + 4, 296), 0);
}

TEST_F(RhythmLine, GroupOfTwelveIsBeamedWhole) {
    for (int i = 1; i <= 12; ++i) add(kJurokubu, i == 4 || i == 8 ? kJoin : 0);
    drawRhythmLine();
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1), stemColumn(12)), 331);
    EXPECT_EQ(blackInRow(kSecondBeamRow, stemColumn(1), stemColumn(12)), 331);
}

// On the rhythm line the glyphs keep their stems up whatever the stems-down bit says, and the
// beams go with them: the first on the glyphs' tops, the second under it, nothing over them. The
// bit still arches the tie over the glyphs' feet, between the two stems.
TEST_F(RhythmLine, StemsDownBitKeepsTheBeamsOnTheStemsAndArchesTheTie) {
    for (int i = 0; i < 4; ++i) add(kJurokubu, kDown);
    add(kShibu, kDown);
    add(kShibu, kTie | kDown);
    drawRhythmLine();
    const int left = stemColumn(1);
    EXPECT_EQ(blackInRow(kFirstBeamRow, left, stemColumn(4)), 91);
    EXPECT_EQ(blackInRow(kSecondBeamRow, left, stemColumn(4)), 91);
    int over = 0;
    for (int y = 0; y < kGlyphTop; ++y) over += blackInRow(y, 0, 640);
    EXPECT_EQ(over, 0);
    // The stems run from the first beam to their glyphs' feet.
    EXPECT_EQ(blackInColumn(left, kGlyphTop, kGlyphTop + 26), 27);
    // The tie: an arch between the quarters' stems, nothing under them.
    const int tieLeft = stemColumn(5) + 1;
    const int tieRight = stemColumn(6) - 1;
    EXPECT_GT(blackInRow(254, tieLeft, tieRight), 5);
    int below = 0;
    for (int y = kGlyphTop + 27; y <= kGlyphTop + 40; ++y) below += blackInRow(y, 0, 640);
    EXPECT_EQ(below, 0);
}

// --- The staff ---

TEST_F(RhythmLine, StaffEighthsStemsUpFollowTheirHeads) {
    add(kHachibu);
    add(kHachibu);
    drawStaff({1500, 1350});
    // The beam rises from (1035, 1095) to (1485, 945).
    EXPECT_TRUE(black(70, 75));
    EXPECT_TRUE(black(97, 66));
    EXPECT_FALSE(black(84, 60));
    EXPECT_FALSE(black(84, 76));
    EXPECT_EQ(blackInColumn(69, 74, 101), 28);  // the first stem, tip to head centre
    EXPECT_EQ(blackInColumn(99, 65, 91), 27);
}

TEST_F(RhythmLine, StaffSixteenthsStemsDownHaveTheSecondBeamAbove) {
    add(kJurokubu, kDown);
    add(kJurokubu, kDown);
    drawStaff({1500, 1500});
    // Stems at the heads' left edges (columns 60 and 90); the first beam fills rows 127..132,
    // the second rows 118..123.
    EXPECT_EQ(blackInRow(130, 60, 90), 31);
    EXPECT_EQ(blackInRow(120, 60, 90), 31);
    EXPECT_EQ(blackInRow(125, 61, 89), 0);
    EXPECT_EQ(blackInColumn(60, 105, 132), 28);
}

TEST_F(RhythmLine, StaffQuarterStemsAreLines) {
    add(kShibu);
    add(kShibu, kDown);
    drawStaff({1500, 1500});
    EXPECT_EQ(blackInColumn(69, 0, 296), 102 - 73 + 1);   // up: tip 1095, head centre 1530
    EXPECT_EQ(blackInColumn(90, 0, 296), 132 - 105 + 1);  // down: head centre 1575, tip 1980
    EXPECT_EQ(blackCount(), 30 + 28);
}

TEST_F(RhythmLine, StaffEighthAloneGetsItsFlaggedStem) {
    add(kHachibu);
    add(kShibu);
    drawStaff({1500, 1500});
    int flag = 0;
    for (int y = 73; y <= 90; ++y) flag += blackInRow(y, 70, 78);
    EXPECT_GT(flag, 10);
}

TEST_F(RhythmLine, StaffTripletMarkStandsOverTheBeam) {
    for (int i = 0; i < 3; ++i) add(kRenpu4);
    drawStaff({1500, 1500, 1500});
    EXPECT_EQ(blackInRow(75, 69, 129), 61);  // the beam at the stem tips (1095)
    // The mark's box: 555 x 255 twips from (1207.5, 825), rows 55..71.
    int mark = 0;
    for (int y = 55; y <= 71; ++y) mark += blackInRow(y, 80, 116);
    EXPECT_GT(mark, 20);
    int above = 0;
    for (int y = 0; y < 55; ++y) above += blackInRow(y, 0, 640);
    EXPECT_EQ(above, 0);
}

TEST_F(RhythmLine, StaffWholeNoteHasNoStem) {
    add(kZen);
    drawStaff({1500});
    EXPECT_EQ(blackCount(), 0);
}

}  // namespace
