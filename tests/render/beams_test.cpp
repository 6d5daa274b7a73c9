// Beam geometry: slope, shift, beam heights, first and second beams, hooks and the beam fill.

#include "core/twips.h"
#include "rhythm_fixture.h"

namespace {

TEST(CalcYokoBarSlope, RunningMeanOfTheSegments) {
    struct Case {
        YokoBarPoints x;
        YokoBarPoints y;
        double slope;
    };
    const Case cases[] = {
        {{100, 400}, {1000, 1300}, 1.0},                    // one segment
        {{100, 400, 700}, {1000, 900, 800}, -1.0 / 3},      // a straight line
        {{100, 200, 300}, {0, 100, 100}, (1.0 + 0.5) / 2},  // 1, then (0 + 1) / 2
        {{100, 100, 400}, {1000, 500, 700}, 200.0 / 300},   // two stems at one x
        {{100, 100}, {1000, 500}, 0},                       // no width at all
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(CalcYokoBarSlope(c.x, c.y), c.slope, 1e-6);
    }
}

TEST(CalcYokoBarShift, MovesTheBeamThroughTheFurthestTip) {
    const YokoBarPoints x = {100, 400, 700};
    EXPECT_EQ(CalcYokoBarShift(0, x, {1000, 800, 1000}, kYokoBarUp), 200);
    EXPECT_EQ(CalcYokoBarShift(0.1, x, {1000, 800, 1000}, kYokoBarUp), 230);
    EXPECT_EQ(CalcYokoBarShift(0, x, {800, 1000, 1000}, kYokoBarUp), 0);  // the first is highest
    EXPECT_EQ(CalcYokoBarShift(-1.0 / 3, x, {1000, 900, 800}, kYokoBarUp), 0);  // on the line
    EXPECT_EQ(CalcYokoBarShift(0, x, {1000, 1200, 1000}, kYokoBarDown), -200);
    EXPECT_EQ(CalcYokoBarShift(0, x, {1200, 1000, 1000}, kYokoBarDown), 0);
}

TEST(CalcYokoBarY, EachHeightIsRoundedFromTheLast) {
    YokoBarPoints y = {0, 0, 0};
    CalcYokoBarY(0.5, 1000, {100, 300, 501}, y);
    EXPECT_EQ(y, (YokoBarPoints{1000, 1100, 1200}));  // 1200.5 rounds to even
}

class Beams : public RhythmFixture {
protected:
    void SetUp() override {
        RhythmFixture::SetUp();
        useStaff();
    }

    // Note i with its stem at x, its tip at tipY and its head centre far from it.
    OnpuRec& stemAt(int i, int x, int tipY, uint8_t attr = 0, int code = kHachibu) {
        if (measure().OnpuCount < i) measure().OnpuCount = static_cast<int16_t>(i);
        OnpuRec& n = note(i);
        n.Exist[1] = 255;
        n.OnpuType[1] = static_cast<uint8_t>(code);
        n.OnpuAttr = attr;
        const bool down = (attr & kDown) != 0;
        n.Onpu5SenPos[0][kTateX] = static_cast<int16_t>(x);
        n.Onpu5SenPos[0][kTateEndY] = static_cast<int16_t>(tipY);
        n.Onpu5SenPos[0][kHeadEndY] = static_cast<int16_t>(down ? tipY - 480 : tipY + 510);
        return n;
    }
    int16_t tip(int i) { return note(i).Onpu5SenPos[0][kTateEndY]; }
};

TEST_F(Beams, TwoNoteBeamRunsThroughBothTips) {
    stemAt(1, 1050, 1095);
    stemAt(2, 1500, 945);
    YokoBarRec bar;
    bar.Thickness = 90;
    const std::optional<double> slope = CalcYokoBar1stUp(0, 1, 2, bar);
    EXPECT_EQ(bar.StartLeft, 1050);
    EXPECT_EQ(bar.StartTop, 1095);
    EXPECT_EQ(bar.EndLeft, 1500);
    EXPECT_EQ(bar.EndTop, 945);
    ASSERT_TRUE(slope);
    EXPECT_NEAR(*slope, -1.0 / 3, 1e-6);
}

TEST_F(Beams, StemsDownBeamLiesOnePixelBelowTheFirstTip) {
    stemAt(1, 900, 1980, kDown);
    stemAt(2, 1350, 1980, kDown);
    YokoBarRec bar;
    bar.Thickness = 90;
    CalcYokoBar1stDown(0, 1, 2, bar);
    EXPECT_EQ(bar.StartTop + bar.Thickness, 1980 + 15);
    EXPECT_EQ(bar.EndTop, bar.StartTop + 15);  // the end extra of one pixel
    // The stems reach one pixel into the beam, the last to its lower edge.
    EXPECT_EQ(tip(1), 1980);
    EXPECT_EQ(tip(2), 1995);
}

TEST_F(Beams, HighestMiddleTipMovesTheBeamAndEveryStem) {
    stemAt(1, 1050, 1000);
    stemAt(2, 1500, 800);
    stemAt(3, 1950, 1000);
    YokoBarRec bar;
    bar.Thickness = 90;
    const std::optional<double> slope = CalcYokoBar1stUp(0, 1, 3, bar);
    // Slope -2/9 from the running mean; the line from the first tip is moved up by 100 so that it
    // passes through the middle tip.
    ASSERT_TRUE(slope);
    EXPECT_EQ(bar.StartTop, 900);
    EXPECT_EQ(tip(1), 900);
    EXPECT_EQ(tip(2), 800);
    EXPECT_EQ(tip(3), 700);
    EXPECT_EQ(bar.EndTop, 700);
}

TEST_F(Beams, LastNoteStemsDownMakesTheBeamOnePixelLonger) {
    stemAt(1, 1050, 1000);
    stemAt(2, 1500, 1000, kDown);
    YokoBarRec bar;
    bar.Thickness = 90;
    CalcYokoBar1stUp(0, 1, 2, bar);
    EXPECT_EQ(bar.EndLeft, 1515);
}

TEST_F(Beams, GroupWithoutWidthGetsNoBeamAndNoStems) {
    stemAt(1, 1500, 1000);
    stemAt(2, 1050, 1000);
    YokoBarRec bar;
    bar.Thickness = 90;
    EXPECT_FALSE(CalcYokoBar1stUp(0, 1, 2, bar));
    EXPECT_EQ(bar.EndLeft, 0);
    EXPECT_EQ(bar.EndTop, 0);
    EXPECT_FALSE(PutYokoBar1st(0, 1, 2));
    EXPECT_EQ(blackCount(), 0);
}

TEST_F(Beams, StemsAtOneXDoNotBreakTheBeam) {
    stemAt(1, 1050, 1000);
    stemAt(2, 1050, 700);
    stemAt(3, 1950, 1000);
    YokoBarRec bar;
    bar.Thickness = 90;
    const std::optional<double> slope = CalcYokoBar1stUp(0, 1, 3, bar);
    ASSERT_TRUE(slope);
    EXPECT_NEAR(*slope, 300.0 / 900, 1e-6);
    EXPECT_EQ(bar.EndLeft, 1950);
}

// A stub is half the distance to the neighbour it points to, at most 140 twips; kind 0 is the
// first note's and starts at its stem, kind 1 the second's and ends at its stem.
TEST_F(Beams, HookLengths) {
    struct Case {
        int secondX;
        uint8_t firstAttr;
        uint8_t secondAttr;
        int16_t kind;
        int startLeft;
        int width;
    };
    const Case cases[] = {
        {1450, 0, 0, kHook16Futen, 1050, 140},           // 400 apart: the longest hook
        {1250, 0, 0, kHook16Futen, 1050, 100},           // 200 apart: half of it
        {1250, 0, kDot, kHook16Futen, 1050, 100 + 30},   // the dotted second: two pixels more
        {1450, kDot, 0, kHookFuten16, 1450 - 140, 140},  // the second's: it ends at its stem
        {1450, 0, 0, kHookFuten16, 1450 - 140, 140},     // whatever the dots
        {1250, kDown, kDown | kDot, kHook16Futen, 1050, 100 + 15},  // stems down: one pixel more
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "second at " << c.secondX << " kind " << c.kind);
        stemAt(1, 1050, 1000, c.firstAttr);
        stemAt(2, c.secondX, 1000, c.secondAttr);
        YokoBarRec bar;
        bar.Thickness = 90;
        if ((c.firstAttr & kDown) == 0) {
            CalcYokoBarHookUp(0, 1, 2, c.kind, 0, bar);
        } else {
            CalcYokoBarHookDown(0, 1, 2, c.kind, 0, bar);
        }
        EXPECT_EQ(bar.StartLeft, c.startLeft);
        EXPECT_EQ(bar.EndLeft - bar.StartLeft, c.width);
    }
}

TEST_F(Beams, SecondBeamKeepsItsDistanceUnderAShiftedFirstBeam) {
    stemAt(1, 1050, 1000, 0, kJurokubu);
    stemAt(2, 1500, 850, 0, kJurokubu);
    stemAt(3, 1950, 1000, 0, kJurokubu);
    stemAt(4, 2400, 1000, 0, kJurokubu);
    YokoBarRec first;
    first.Thickness = 90;
    const std::optional<double> line = CalcYokoBar1stUp(0, 1, 4, first);
    ASSERT_TRUE(line);
    ASSERT_NE(first.StartTop, 1000);  // moved up to the highest tip
    YokoBarRec second;
    second.Thickness = 90;
    CalcYokoBar2ndUp(0, 1, 4, *line, second);
    EXPECT_EQ(second.StartTop, tip(1) + 135);  // 1.5 beam thicknesses under the first beam
    EXPECT_EQ(second.EndTop, CInt(*line * (2400 - 1050) + second.StartTop));

    // Stems down: 1.5 thicknesses over the first beam's upper edge.
    stemAt(1, 1050, 2000, kDown, kJurokubu);
    stemAt(2, 1500, 2150, kDown, kJurokubu);
    const std::optional<double> slope = PutYokoBar1st(0, 1, 2);
    ASSERT_TRUE(slope);
    YokoBarRec over;
    over.Thickness = 90;
    CalcYokoBar2ndDown(0, 1, 2, *slope, over);
    const int firstBeamTop = tip(1) - 90 + 15;
    EXPECT_EQ(over.StartTop, firstBeamTop - 135);
}

TEST_F(Beams, HookAtTheSecondStemFollowsTheBeamSlope) {
    stemAt(1, 1050, 1200, kDot);
    stemAt(2, 1650, 900, 0, kJurokubu);
    const std::optional<double> slope = PutYokoBar1st(0, 1, 2);  // -0.5 through both tips
    ASSERT_TRUE(slope);
    YokoBarRec hook;
    hook.Thickness = 90;
    CalcYokoBarHookUp(0, 1, 2, 1, *slope, hook);
    EXPECT_EQ(hook.StartLeft, 1650 - 140);
    EXPECT_EQ(hook.StartTop, 1200 + 135 - 230);  // the first beam's height there, less 0.5 x 460
    EXPECT_EQ(hook.EndTop, hook.StartTop - 70);
}

TEST_F(Beams, ThicknessIsSixPixelsAtAnyResolution) {
    SetTwipsPerPixel(12, 12);
    stemAt(1, 1050, 1000);
    stemAt(2, 1500, 1000);
    PutYokoBar1st(0, 1, 2);  // 1050 / 12 = 87.5 and 1500 / 12 = 125: columns 88..124
    const int rows = blackInColumn(100, 70, 100);
    SetTwipsPerPixel(15, 15);
    EXPECT_EQ(rows, 6);
}

TEST_F(Beams, BeamPastThePictureEdgeIsCutThere) {
    // A level beam from 45 twips above the picture's top to 45 below it: the three rows of it in
    // the picture are drawn, so that the stems drawn to it still meet it.
    FillYokoBar({-45, 1050, 90, -45, 1500});
    EXPECT_EQ(blackInRow(0, 70, 99), 30);
    EXPECT_EQ(blackInColumn(80, 0, 20), 3);
    // Left of the picture as well.
    FillYokoBar({300, -200, 90, 300, 150});
    EXPECT_EQ(blackInColumn(0, 15, 30), 6);
    // A record without width was never set: nothing.
    window->picTAB.Picture.fill(Qt::white);
    FillYokoBar({300, 1050, 90, 300, 1050});
    FillYokoBar(YokoBarRec{});
    EXPECT_EQ(blackCount(), 0);
}

TEST_F(Beams, NoStemLineForRestsWholeNotesOrSilentNotes) {
    OnpuRec rest = stemAt(1, 1050, 300);
    rest.OnpuType[1] = kShibuKyufu;
    OnpuRec whole = stemAt(2, 1500, 300, 0, kZen);
    OnpuRec silent = stemAt(3, 1950, 300);
    silent.Exist[1] = 0;
    for (const OnpuRec* n : {&rest, &whole, &silent}) PutTateLine(*n);
    EXPECT_EQ(blackCount(), 0);

    PutTateLine(stemAt(4, 2400, 300, 0, kShibu));
    EXPECT_EQ(blackInColumn(160, 0, 296), (300 + 510 - 75) / 15 - 300 / 15 + 1);
}

}  // namespace
