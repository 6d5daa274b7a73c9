/*
 * Edits one row of the score in the store and compares what each edit leaves in the notes, the
 * marker labels and the recorded drawing calls. Notes go straight into the store, so markers exist
 * only where a test loads them or a copy places them. An insertion takes its note from the NowOnpu
 * buffer and lays the following notes out again by length; if they do not fit, the row stays as it
 * was. Lengths are in ticks: a quarter is 24, a 4/4 measure 96.
 */
#include "windowmodels/edit_notes.h"

#include "edit_fixture.h"

namespace {

class EditNotes : public EditFixture {
protected:
    // Measure m holds notes of one value with the given frets.
    void fillFrets(int m, uint8_t code, std::initializer_list<int> fretList, int dan = 0) {
        // Each call appends, so filling the same measure twice extends it; no length is checked
        // here.
        for (int f : fretList) fill(m, {makeNote(code, static_cast<uint8_t>(f))}, dan);
    }
    // InsertOnpu has no note parameter, so the buffer must be set first. q is the note to insert
    // after, 0 meaning before note 1.
    bool insert(int m, int q, const OnpuRec& note) {
        state().NowOnpu = note;
        return InsertOnpu(static_cast<int16_t>(m), static_cast<int16_t>(q));
    }
    using Frets = std::vector<int>;
};

// The full measure 0 gives up note 4, which goes to the front of measure 1; that in turn pushes 8
// into the empty measure 2.
TEST_F(EditNotes, InsertPushesTheOverflowIntoTheNextMeasures) {
    fillFrets(0, kShibu, {1, 2, 3, 4});
    fillFrets(1, kShibu, {5, 6, 7, 8});
    EXPECT_TRUE(insert(0, 2, makeNote(kShibu, 9)));
    EXPECT_EQ(frets(0), (Frets{1, 2, 9, 3}));
    EXPECT_EQ(frets(1), (Frets{4, 5, 6, 7}));
    EXPECT_EQ(frets(2), (Frets{8}));
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(EditNotes, TheReflowFillsEachMeasureToTheMeterLength) {
    state().MeterType = 12;  // 3/4: 72 ticks
    fillFrets(0, kShibu, {1, 2, 3});
    fillFrets(1, kShibu, {4, 5, 6});
    EXPECT_TRUE(insert(0, 3, makeNote(kShibu, 9)));
    EXPECT_EQ(frets(0), (Frets{1, 2, 3}));
    EXPECT_EQ(frets(1), (Frets{9, 4, 5}));
    EXPECT_EQ(frets(2), (Frets{6}));
}

TEST_F(EditNotes, InsertAtZeroPutsTheNoteFirst) {
    fillFrets(1, kHachibu, {1, 2});
    EXPECT_TRUE(insert(1, 0, makeNote(kHachibu, 9)));
    EXPECT_EQ(frets(1), (Frets{9, 1, 2}));
}

// Measure 1 has 72 ticks free after the insertion, yet nothing is drawn back from measure 2: notes
// only move on to later measures.
TEST_F(EditNotes, InsertIntoAnEmptyMeasureMakesTheNoteNote1) {
    fillFrets(2, kShibu, {5, 6, 7, 8});
    EXPECT_TRUE(insert(1, 0, makeNote(kShibu, 9)));
    EXPECT_EQ(frets(1), (Frets{9}));
    EXPECT_EQ(frets(2), (Frets{5, 6, 7, 8}));
}

TEST_F(EditNotes, TheReflowNeverGoesBackToAMeasureItHasLeft) {
    // A whole note after note 1 pushes notes 2 to 4 two measures on; measure 1's own note
    // follows them there instead of going back into the full measure 1.
    fillFrets(0, kShibu, {1, 2, 3, 4});
    fillFrets(1, kShibu, {5});
    // The whole note's 96 ticks do not fit behind note 1's 24, so it fills measure 1 alone. Notes
    // 2 to 4 take 72 ticks of measure 2 and fret 5 the last 24.
    EXPECT_TRUE(insert(0, 1, makeNote(kZen, 9)));
    EXPECT_EQ(frets(0), (Frets{1}));
    EXPECT_EQ(frets(1), (Frets{9}));
    EXPECT_EQ(frets(2), (Frets{2, 3, 4, 5}));
    EXPECT_EQ(frets(3), Frets{});
}

// Measures 2 and 3 are full and no measure follows, so a ninth quarter has nowhere to go. The
// comparison covers the whole row, as a refusal must not leave a half-done reflow.
TEST_F(EditNotes, AnInsertionThatWouldPushNotesOutOfTheRowIsRefused) {
    fillFrets(2, kShibu, {1, 2, 3, 4});
    fillFrets(3, kShibu, {5, 6, 7, 8});
    const DanRec before = state().TabData[0];
    EXPECT_FALSE(insert(2, 1, makeNote(kShibu, 9)));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, ExpandMsgText("@0003"));
    EXPECT_EQ(state().TabData[0], before);
}

TEST_F(EditNotes, AnInsertionThatWouldGiveAMeasure25NotesIsRefused) {
    // Measures 1 to 3 are empty and could take notes that are too long for measure 0, so it is the
    // note count that refuses here.
    for (int i = 0; i < kMaxOnpu; ++i) fill(0, {makeNote(kSanjuniBu, 1)});
    const DanRec before = state().TabData[0];
    EXPECT_FALSE(insert(0, 1, makeNote(kSanjuniBu, 9)));
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(EditNotes, TheReflowKeepsEveryNoteOfAFullRow) {
    // Eight measures of 13 notes: more than a list of 101 would hold.
    state().SyosetsuCount = 8;
    // The measure count is held both in the state and in the row; the fixture sets both to 4, so
    // both are raised.
    state().TabData[0].SyosetsuCnt = 8;
    for (int m = 0; m < 8; ++m) {
        // The fret is the measure number, so a note that strays into another measure shows up.
        for (int k = 0; k < 13; ++k) fill(m, {makeNote(kSanjuniBu, static_cast<uint8_t>(m))});
    }
    EXPECT_TRUE(insert(0, 1, makeNote(kSanjuniBu, 99)));
    EXPECT_EQ(measure(0).OnpuCount, 14);
    EXPECT_EQ(measure(0).OnpuData[2].Flet[1], 99);
    for (int m = 1; m < 8; ++m) {
        EXPECT_EQ(frets(m), Frets(13, m)) << m;
    }
}

TEST_F(EditNotes, DeleteMovesTheLaterNotesDownAndDropsOneMarker) {
    fillFrets(1, kShibu, {1, 2, 3});
    // One marker per note, above element 0, which stays when the others are unloaded.
    for (int k = 1; k <= 3; ++k) window->LoadInx(1, 0);
    DeleteOnpu(1, 1);
    EXPECT_EQ(frets(1), (Frets{2, 3}));
    EXPECT_EQ(window->labInx[1].ubound(), 2);
    // OnpuNo is left for the caller to renumber.
    EXPECT_EQ(measure(1).OnpuData[1].OnpuNo, 2);
    ReNumberOnpu();
    EXPECT_EQ(measure(1).OnpuData[1].OnpuNo, 1);
    EXPECT_EQ(measure(1).OnpuData[2].OnpuNo, 2);

    // The last note: only the count goes down. Without markers, none is unloaded.
    window->UnloadLabInx(1, kTrue);
    // Only element 0 is left here, and the deletion must not take it.
    DeleteOnpu(1, 2);
    EXPECT_EQ(frets(1), (Frets{2}));
    EXPECT_EQ(window->labInx[1].count(), 1);
}

TEST_F(EditNotes, ClearEmptiesTheMeasureAndRedrawsIt) {
    fillFrets(2, kShibu, {3, 4});
    window->LoadInx(2, 0);
    window->LoadInx(2, 0);
    window->LoadInx(1, 0);
    ClearSyosetsu(2);
    EXPECT_EQ(measure(2).OnpuCount, 0);
    EXPECT_EQ(measure(2).OnpuData[1].Exist[1], 0);
    EXPECT_EQ(measure(2).OnpuData[1].Flet[1], 3);  // other fields stay
    EXPECT_EQ(window->labInx[2].count(), 1);
    EXPECT_EQ(window->labInx[1].count(), 2);
    // The redraw below covers the current measure only, so the cleared measure has to be made
    // current.
    EXPECT_EQ(state().SyosetsuIndex, 2);
    const auto redraws = windows.drawing.named("ReDrawTAB");
    ASSERT_EQ(redraws.size(), 1u);
    EXPECT_EQ(windows.drawing.redrawScopes[0], RedrawScope::CurrentMeasure);
}

// Adds a second open row as a copy target. Opening it makes it current, so row 0 is brought to the
// front again.
class CopyMeasure : public EditNotes {
protected:
    void SetUp() override {
        EditNotes::SetUp();
        state().TabData[1].SyosetsuCnt = 4;
        layoutRow(1);
        second = &windows.openRow(1);
        window->BringToFront();  // row 0 current again
        fillFrets(0, kShibu, {1, 2, 3, 4});
    }
    FakeRowWindow* second = nullptr;
};

TEST_F(CopyMeasure, CopyingToAnotherRowMakesItCurrentAndPlacesEveryNote) {
    // The arguments are source row and measure, then target row and measure.
    CopySyosetsu(0, 0, 1, 1);
    EXPECT_EQ(state().DanIndex, 1);
    EXPECT_EQ(CurDanForm(), second);
    EXPECT_EQ(frets(1, 1), (Frets{1, 2, 3, 4}));
    EXPECT_EQ(frets(0, 0), (Frets{1, 2, 3, 4}));
    EXPECT_EQ(second->labInx[1].ubound(), 4);
    EXPECT_EQ(windows.drawing.named("PutSyosetsu").size(), 4u);
    EXPECT_EQ(windows.drawing.named("ReDrawTAB").size(), 1u);
    // The undo copy of the target row is its state before the last copied note.
    EXPECT_EQ(state().UnDoArea[1].SyosetsuData[1].OnpuCount, 3);
    EXPECT_EQ(windows.palette().visibility, (std::vector<bool>{false, true}));
    EXPECT_TRUE(windows.copyDialog.Enabled);
}

TEST_F(CopyMeasure, TheTargetIsReplacedNotExtended) {
    fillFrets(2, kHachibu, {7, 7, 7});
    for (int k = 0; k < 3; ++k) window->LoadInx(2, 0);
    // Appended to the three eighths, 36 ticks, the four quarters would come to 132 and overflow
    // the measure; the old markers must go too, or the highest index would be 7.
    CopySyosetsu(0, 0, 0, 2);
    EXPECT_EQ(frets(2), (Frets{1, 2, 3, 4}));
    EXPECT_EQ(window->labInx[2].ubound(), 4);
    EXPECT_EQ(window->labInx[2][1].place, (ColumnPlace{2, 1, 0}));
}

// Emptying the target first would destroy the source here.
TEST_F(CopyMeasure, CopyingAMeasureOntoItselfLeavesItAsItWas) {
    const DanRec before = state().TabData[0];
    CopySyosetsu(0, 0, 0, 0);
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_TRUE(windows.drawing.named("PutSyosetsu").empty());
    EXPECT_TRUE(windows.copyDialog.Enabled);
}

TEST_F(CopyMeasure, AStoppedDrawingEndsTheCopyAndLeavesThePaletteHidden) {
    // The third drawing reports a stop: note 3 stays in the store, note 4 is never copied.
    windows.drawing.putSyosetsuResults = {std::nullopt, true, false};
    CopySyosetsu(0, 0, 1, 1);
    EXPECT_EQ(frets(1, 1), (Frets{1, 2, 3}));
    EXPECT_TRUE(windows.drawing.named("ReDrawTAB").empty());
    EXPECT_EQ(windows.palette().visibility, (std::vector<bool>{false}));
    EXPECT_TRUE(windows.copyDialog.Enabled);
}

TEST_F(CopyMeasure, AFullTargetOffersTheNextMeasureForEachNote) {
    // Five quarters are 120 ticks, so the target is full after four and the fifth goes to the
    // measure after it.
    fillFrets(0, kShibu, {5});  // five quarter notes in the source
    box.answer(6);
    CopySyosetsu(0, 0, 1, 1);
    EXPECT_EQ(frets(1, 1), (Frets{1, 2, 3, 4}));
    EXPECT_EQ(frets(2, 1), (Frets{5}));
}

TEST(CopyOnpuTest, CopiesTheWholeRecord) {
    // Values in the nested arrays make a partial copy fail the comparison.
    OnpuRec source = makeNote(kShibu, 3, kAttrSlurMask);
    source.LabRect[2] = {1, 2, 3, 4};
    source.Onpu5SenPos[1][3] = 77;
    OnpuRec target;
    CopyOnpu(target, source);
    EXPECT_EQ(target, source);
}

class TieCompletion : public EditFixture {
protected:
    // String 1 keeps its value code but is silent, and its rectangle differs from the rest's in
    // every member.
    OnpuRec silentTie() {
        OnpuRec note = makeNote(kShibu, 0, kAttrTieMask);
        note.Exist[1] = 0;
        note.LabRect[1] = {11, 22, 33, 44};
        return note;
    }
};

TEST_F(TieCompletion, ASilentTieAfterARestBecomesTheSameRest) {
    OnpuRec rest = makeNote(kHachibuKyufu, 1);
    rest.LabRect[1] = {100, 200, 300, 400};
    fill(0, {rest, silentTie()});
    CopyTieOnpu(0, 0, 2);
    const OnpuRec& tied = measure(0).OnpuData[2];
    EXPECT_EQ(tied.Exist[1], 255);
    EXPECT_EQ(tied.Flet[1], 1);
    EXPECT_EQ(tied.OnpuType[1], kHachibuKyufu);
    EXPECT_EQ(tied.OnpuTick[1], rest.OnpuTick[1]);
    // The rectangle comes along except its left edge.
    EXPECT_EQ(tied.LabRect[1], (PosRect{100, 22, 300, 400}));
}

TEST_F(TieCompletion, Note1TakesTheLastNoteOfThePreviousMeasure) {
    fill(0, {makeNote(kShibu, 2), makeNote(kShibu, 5)});
    fill(1, {silentTie()});
    // The arguments are row, measure and note; the source is fret 5, the last note of measure 0,
    // not its first.
    CopyTieOnpu(0, 1, 1);
    EXPECT_EQ(measure(1).OnpuData[1].Flet[1], 5);
    EXPECT_EQ(measure(1).OnpuData[1].Exist[1], 255);
}

TEST_F(TieCompletion, OtherNotesAreLeftAlone) {
    OnpuRec soundingTie = makeNote(kShibu, 4, kAttrTieMask);
    OnpuRec silentUntied = silentTie();
    silentUntied.OnpuAttr = 0;
    // If copied wrongly, note 3 would take fret 7 from note 2, and note 4 fret 4 from note 3.
    fill(0, {silentTie(), makeNote(kShibu, 7), soundingTie, silentUntied});
    const DanRec before = state().TabData[0];
    for (int16_t k = 1; k <= 4; ++k) {
        if (k != 2) CopyTieOnpu(0, 0, k);
    }
    // Note 1 of measure 0 has no note before it.
    EXPECT_EQ(state().TabData[0], before);
}

}  // namespace
