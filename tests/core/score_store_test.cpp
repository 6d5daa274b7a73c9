/*
 * Checks the shared score state: its reset, its start defaults, its index checks and the copying
 * of whole records. The state outlives a test, so the fixture resets it before each one. The last
 * test uses a record of its own and needs no reset.
 */
#include <gtest/gtest.h>

#include "core/score_store.h"

class ScoreStoreTest : public ::testing::Test {
protected:
    void SetUp() override { resetState(); }
};

TEST_F(ScoreStoreTest, StartsFromTheZeroState) {
    state().TabData[3].SyosetsuData[2].OnpuCount = 5;
    state().DanKey[1] = QStringLiteral("Am");
    state().MeterType = 12;
    resetState();
    const ScoreState& s = state();
    EXPECT_EQ(s.TabData[3].SyosetsuData[2].OnpuCount, 0);
    EXPECT_TRUE(s.DanKey[1].isEmpty());
    EXPECT_EQ(s.MeterType, 0);
    EXPECT_EQ(s.CurDanFormId, 0);
    EXPECT_EQ(s.TabData[0].SyosetsuData[0].OnpuData[0], OnpuRec{});
}

TEST_F(ScoreStoreTest, StartDefaults) {
    // The defaults are a separate step after the reset, which leaves MeterType at 0 rather than
    // 22.
    applyStartDefaults();
    EXPECT_EQ(state().SyosetsuCount, 4);
    EXPECT_EQ(state().MeterType, 22);
    EXPECT_EQ(state().LineCnt, 3);
    EXPECT_EQ(state().NowRhythm, 2);
    EXPECT_EQ(state().HanonMode, 1);
}

TEST_F(ScoreStoreTest, IndexesOutsideTheRecordsAreErrors) {
    ScoreState& s = state();
    // These are the last valid indexes, upper bounds included; the lines below go one past a bound
    // and must throw instead of touching a neighbouring field.
    EXPECT_NO_THROW(s.TabData[10].SyosetsuData[8].OnpuData[24].Exist[7] = 1);
    EXPECT_THROW(s.TabData[11], IndexError);
    EXPECT_THROW(s.TabData[0].SyosetsuData[9], IndexError);
    EXPECT_THROW(s.TabData[0].SyosetsuData[0].OnpuData[25], IndexError);
    EXPECT_THROW(s.NowOnpu.Flet[8] = 3, IndexError);
    EXPECT_THROW(s.RinjiMemo1[-1], IndexError);
    EXPECT_THROW(s.RinjiMemo2[51], IndexError);
    EXPECT_THROW(s.UserTuning[4], IndexError);
}

TEST_F(ScoreStoreTest, WholeRecordCopiesCarryEveryField) {
    ScoreState& s = state();
    // A reference, so the edits below change NowOnpu itself.
    OnpuRec& note = s.NowOnpu;
    note.OnpuAttr = 0xA4;
    note.Onpu5SenPos[3][6] = -120;
    note.LabRect[2].Left = 900;
    s.TabData[0].SyosetsuData[1].OnpuData[1] = note;
    s.TabData[0].SyosetsuData[1].ChordName[1] = QStringLiteral("B♭m7");
    s.UnDoArea[0] = s.TabData[0];
    EXPECT_EQ(s.UnDoArea[0], s.TabData[0]);
    EXPECT_EQ(s.UnDoArea[0].SyosetsuData[1].OnpuData[1].Onpu5SenPos[3][6], -120);
    // The undo copy holds its own data: changing the source afterwards must not reach it, or undo
    // would bring back the edited row.
    s.TabData[0].SyosetsuData[1].OnpuData[1].LabRect[2].Left = 0;
    EXPECT_NE(s.UnDoArea[0], s.TabData[0]);
}

TEST(OnpuRec, RestIsRecognisedFromStringOneOnly) {
    OnpuRec note;
    note.Exist[1] = 255;
    note.OnpuType[1] = 23;
    note.Exist[2] = 255;
    note.OnpuType[2] = 2;
    EXPECT_TRUE(IsKyufu(note));
    // Type 20 is not a rest, and a rest type counts only while string 1 is marked in Exist.
    note.OnpuType[1] = 20;
    EXPECT_FALSE(IsKyufu(note));
    note.OnpuType[1] = 25;
    note.Exist[1] = 0;
    EXPECT_FALSE(IsKyufu(note));
}
