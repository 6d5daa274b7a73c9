/*
 * Checks the row lookups and edits against the score and fake windows that EditFixture sets up.
 * Each test puts markers, notes, mouse position or menu checks in place, makes the call, then
 * reads the result from its return value, the row window's controls or the shared state. Some
 * lookups also write to that state, so the tests check those side effects too.
 */
#include "windowmodels/row_controls.h"

#include "edit_fixture.h"

namespace {

using RowLookups = EditFixture;

TEST_F(RowLookups, AColumnMarkerGivesItsPlace) {
    // The three numbers differ within each case, so swapped outputs would fail.
    const ColumnPlace cases[] = {{7, 12, 0}, {2, 5, 1}};
    for (const ColumnPlace& c : cases) {
        SCOPED_TRACE(testing::Message() << c.measure << "/" << c.note << "/" << c.kind);
        ColumnMarker label;
        label.place = c;
        int16_t m = -1, q = -1, r = -1;
        GetLabInxTag(label, m, q, r);
        EXPECT_EQ(m, c.measure);
        EXPECT_EQ(q, c.note);
        EXPECT_EQ(r, c.kind);
        // Reading a marker also makes its measure the current one.
        EXPECT_EQ(state().SyosetsuIndex, c.measure);
    }
}

TEST_F(RowLookups, LabelCountsAreTheRunTimeMarkersOfAMeasure) {
    window->LoadInx(3, 0);
    window->LoadInx(3, 1);
    EXPECT_EQ(GetLabInxCount(3), 2);
    EXPECT_EQ(GetLabInxCount(0), 0);
    // A measure without loaded markers counts 0.
    EXPECT_EQ(GetLabInxCount(8), 0);
}

TEST_F(RowLookups, ControlIndexesCountLabelsAndRestsInScoreOrder) {
    fill(0, {makeNote(kShibu), makeNote(kShibuKyufu), makeNote(kShibu)});
    fill(1, {makeNote(kShibu), makeNote(kShibuKyufu)});
    struct Case {
        int16_t m, q, r, index;
    };
    // A sounding note takes six labels and a rest one picture, counted separately from measure 0
    // on; r picks the count. The result is the last index the note owns: two notes before give 12,
    // its own six make 18.
    const Case cases[] = {
        {1, 1, 0, 18},                 // first note of measure 1: 2 x 6 + 6
        {1, 2, 1, 2},                  // the rest after it
        {0, 2, 1, 1},  {1, 9, 0, 18},  // past the count: the whole measure
        {1, 9, 1, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetCtlIndexOfOnpu(c.m, c.q, c.r), c.index) << c.m << "/" << c.q << "/" << c.r;
    }
}

TEST_F(RowLookups, TextsAndMarksAreAddedAtTheLastPress) {
    state().LastMouseX = 1234;
    state().LastMouseY = 567;
    AddTextBox();
    // The first added text gets index 1, and its dialog opens for that same index.
    const LabelControl& text = window->labText[1];
    EXPECT_EQ(text.Left, 1234);
    EXPECT_EQ(text.Top, 567);
    EXPECT_TRUE(text.Visible);
    EXPECT_TRUE(text.Caption.isEmpty());
    EXPECT_EQ(window->textDialogs, std::vector<int>{1});

    windows.markPicker.frmRep.Tag = "3";
    AddRepMark();
    const PictureControl& mark = window->picRepMark[1];
    EXPECT_EQ(mark.Tag, "3");
    EXPECT_EQ(mark.Left, 1234);
    EXPECT_EQ(mark.Top, 567);
    EXPECT_TRUE(mark.Visible);
    EXPECT_TRUE(windows.markPicker.optRep[9].Value);
}

TEST_F(RowLookups, TheBackgroundFollowsTheViewAndLayoutMenus) {
    struct Case {
        bool drawNote;
        int checked;
        const char* name;
        int16_t rhythmPos;
    };
    // Drawn notes outrank the layout choice: with 3 checked the result is still TABn1.bmp and
    // position 1.
    const Case cases[] = {{true, 3, "TABn1.bmp", 1},
                          {false, 0, "TABn1.bmp", 1},
                          {false, 2, "TABn2.bmp", 3},
                          {false, 3, "TABn3.bmp", 4},
                          {false, 4, "TABn3.bmp", 4}};
    for (const Case& c : cases) {
        windows.main.mnuViewDrawNote.Checked = c.drawNote;
        for (int i = 0; i <= 4; ++i) windows.main.mnuSeteiPosRhythm[i].Checked = i == c.checked;
        windows.main.SyncRowLayout();
        // Cleared after the sync, so the position checked below is the one GetTabBmpName stores.
        state().RhythmPos = 0;
        EXPECT_EQ(GetTabBmpName(), c.name) << c.checked;
        EXPECT_EQ(state().RhythmPos, c.rhythmPos) << c.checked;
    }
}

TEST_F(RowLookups, ANewRowStartsWithFreshEditState) {
    // Every field starts away from its expected value, so a skipped reset shows.
    state().AskSaveFlag = 0;
    state().LabPosMax = 30;
    state().KyufuMax = 4;
    state().HanonMode = 3;
    InitEditFlag();
    EXPECT_EQ(state().AskSaveFlag, kTrue);
    EXPECT_EQ(state().LabPosMax, 0);
    EXPECT_EQ(state().KyufuMax, 0);
    EXPECT_EQ(state().HanonMode, 1);
}

}  // namespace
