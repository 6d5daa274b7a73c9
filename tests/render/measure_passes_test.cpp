// The per-measure passes on the rhythm line: what a pass of the last note alone draws, which
// beams the beam driver draws, and how a pass ends when the row window is closing.

#include "render/measure_passes.h"

#include "rhythm_fixture.h"

namespace {

constexpr int kFirstBeamRow = 238;  // rows of the rhythm fixture's beams
constexpr int kSecondBeamRow = 247;
constexpr int16_t kMeter12_8 = 21;

using MeasurePass = RhythmFixture;

TEST_F(MeasurePass, LastNoteAloneBringsOnlyTheBeamFromTheNoteBefore) {
    state().MeterType = kMeter12_8;  // three eighths to a beat: one beam group
    for (int i = 0; i < 3; ++i) add(kHachibu);
    ASSERT_EQ(PutSyosetsuRhythm(0, kTrue), true);
    EXPECT_GT(blackInRow(kFirstBeamRow, stemColumn(1) + 1, stemColumn(2) - 1), 0);

    window->picTAB.Picture.fill(Qt::white);
    EXPECT_EQ(PutSyosetsuRhythm(0, 0), true);
    EXPECT_EQ(blackInColumn(stemColumn(1), 0, 296), 0);
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(1) + 1, stemColumn(2) - 1), 0);
    EXPECT_GT(blackInColumn(stemColumn(2), kFirstBeamRow, kFirstBeamRow + 20), 0);
    EXPECT_EQ(blackInRow(kFirstBeamRow, stemColumn(2) + 1, stemColumn(3) - 1),
              stemColumn(3) - stemColumn(2) - 1);
}

TEST_F(MeasurePass, EveryRunOfSecondBeamsInAGroupIsDrawn) {
    for (int i = 0; i < 4; ++i) add(kJurokubu);
    ASSERT_EQ(PutSyosetsuRhythm(0, kTrue), true);
    const SyosetsuRec drawn = measure();

    // The beams of one group of notes 1 to 4 with the second beams given.
    auto beams = [&](std::initializer_list<int16_t> second) {
        measure() = drawn;
        window->picTAB.Picture.fill(Qt::white);
        YokoBarLists lists;
        for (int i = 1; i <= 3; ++i) lists.YokoBarLink[i] = kTrue;
        for (int i = 1; i <= 4; ++i) lists.DrawOnpuType[i] = kShibu;
        int i = 1;
        for (int16_t link : second) lists.YokoBar16Link[i++] = link;
        EXPECT_TRUE(PutSyosetsuYokoBar(0, 1, 4, lists));
    };
    auto between = [&](int a, int b) {
        return blackInRow(kSecondBeamRow, stemColumn(a) + 1, stemColumn(b) - 1);
    };
    beams({kTrue, 0, kTrue, 0});
    EXPECT_EQ(between(1, 2), stemColumn(2) - stemColumn(1) - 1);
    EXPECT_EQ(between(2, 3), 0);
    EXPECT_EQ(between(3, 4), stemColumn(4) - stemColumn(3) - 1);
    // A run that reaches past the group's last note ends there, with the first beam.
    beams({0, 0, kTrue, kTrue});
    EXPECT_EQ(between(3, 4), stemColumn(4) - stemColumn(3) - 1);
    EXPECT_EQ(blackInRow(kSecondBeamRow, stemColumn(4) + 1, 640), 0);
}

TEST_F(MeasurePass, PassStopsAtOnceWhenTheRowWindowIsClosing) {
    for (int i = 0; i < 4; ++i) add(kHachibu);
    for (int16_t flag : {kTrue, int16_t{0}}) {
        SCOPED_TRACE(flag);
        state().AbortFlag = kTrue;
        EXPECT_EQ(PutSyosetsuRhythm(0, flag), false);
        EXPECT_EQ(state().AbortFlag, 0);
        EXPECT_EQ(blackCount(), 0);
    }
    measure().OnpuCount = 0;
    EXPECT_EQ(PutSyosetsuRhythm(0, kTrue), std::nullopt);
}

}  // namespace
