/*
 * Checks the look-ups and small edits that work on row windows: marker tags and indexes, window
 * counts, the string under the mouse, palette scrolling, background choice and stem direction.
 * EditFixture supplies fake windows and the shared state. A test writes its input there, calls one
 * function, and reads the outcome from the return value, the reference arguments, the controls or
 * the state. Many of the functions change state besides returning a value, so the tests first set
 * those fields to something else.
 */
#include "core/row_window_lookups.h"

#include <QByteArray>

#include "core/quorim_binding.h"
#include "core/shared_helpers.h"
#include "core/staff_click.h"
#include "edit_fixture.h"

namespace {

using RowLookups = EditFixture;

TEST_F(RowLookups, ColumnTagsAreReadByPosition) {
    struct Case {
        const char* tag;
        int16_t measure, note, rest;
    };
    const Case cases[] = {{"07/12/0", 7, 12, 0}, {"02/05/1", 2, 5, 1}};
    for (const Case& c : cases) {
        ColumnMarker label;
        label.setPlace({c.measure, c.note, c.rest});
        EXPECT_EQ(label.Tag, c.tag);
        // The -1 start values show that all three references are written.
        int16_t m = -1, q = -1, r = -1;
        GetLabInxTag(label, m, q, r);
        EXPECT_EQ(m, c.measure) << c.tag;
        EXPECT_EQ(q, c.note) << c.tag;
        EXPECT_EQ(r, c.rest) << c.tag;
        // Reading a tag also makes its measure the current one in the state.
        EXPECT_EQ(state().SyosetsuIndex, c.measure) << c.tag;
    }
}

TEST_F(RowLookups, LabelCountsAreTheRunTimeMarkersOfAMeasure) {
    window->LoadInx(3, 0);
    window->LoadInx(3, 1);
    EXPECT_EQ(GetLabInxCount(3), 2);
    EXPECT_EQ(GetLabInxCount(0), 0);
    EXPECT_EQ(GetLabInxCount(8), 0);
}

TEST_F(RowLookups, ControlIndexesCountLabelsAndRestsInScoreOrder) {
    // Measure 0 holds two notes and a rest, measure 1 a note and a rest. Notes and rests are
    // counted separately, and r selects the count: a note takes six indexes, a rest one. The rest
    // in measure 1 is therefore index 2, after the one in measure 0.
    fill(0, {makeNote(kShibu), makeNote(kShibuKyufu), makeNote(kShibu)});
    fill(1, {makeNote(kShibu), makeNote(kShibuKyufu)});
    struct Case {
        int16_t m, q, r, index;
    };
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

TEST_F(RowLookups, RowWindowsAreCountedByCaption) {
    EXPECT_TRUE(CheckDanForm(1));
    EXPECT_FALSE(CheckDanForm(2));
    FakeRowWindow unbound;  // still "frmDocument"
    auto score = FakeRowWindow::bound(0);
    // A bound window with another caption drops out of the count.
    score->Caption = "楽譜";
    EXPECT_FALSE(CheckDanForm(2));
    auto tenth = FakeRowWindow::bound(9);
    // The argument is a number of windows, not a row number: the fixture's window and the one from
    // bound(9) make two.
    EXPECT_TRUE(CheckDanForm(2));
    EXPECT_FALSE(CheckDanForm(3));
}

TEST_F(RowLookups, TheLastRowNumberIsThatOfTheWindowLoadedLast) {
    auto second = FakeRowWindow::bound(1);
    auto tenth = FakeRowWindow::bound(9);
    EXPECT_EQ(GetLastDanNo(), 10);
    // The unbound window is loaded last but has no row number, so it is passed over.
    FakeRowWindow unbound;
    EXPECT_EQ(GetLastDanNo(), 10);
    // Once the window is gone, the one loaded before it counts again; bound(1) is row number 2.
    tenth.reset();
    EXPECT_EQ(GetLastDanNo(), 2);
}

TEST_F(RowLookups, NoRowWindowGivesRowNumber0) {
    windows.rows.clear();
    EXPECT_EQ(GetLastDanNo(), 0);
    EXPECT_FALSE(CheckDanForm(1));
}

TEST_F(RowLookups, TheFirstSoundingStringIsAnIndexFrom0) {
    // A note with no sounding string gives 0, the same answer as one whose string 1 sounds, so the
    // result alone can't tell them apart.
    OnpuRec note;
    EXPECT_EQ(GetKyufuString(note), 0);
    note.Exist[3] = 255;
    note.Exist[5] = 255;
    EXPECT_EQ(GetKyufuString(note), 2);
    EXPECT_EQ(GetKyufuString(makeNote(kHachibuKyufu)), 0);
}

TEST_F(RowLookups, TextsAndMarksAreAddedAtTheLastPress) {
    state().LastMouseX = 1234;
    state().LastMouseY = 567;
    AddTextBox();
    const LabelControl& text = window->labText[1];
    EXPECT_EQ(text.Left, 1234);
    EXPECT_EQ(text.Top, 567);
    EXPECT_TRUE(text.Visible);
    EXPECT_TRUE(text.Caption.isEmpty());
    // The dialog is opened for the new box, index 1.
    EXPECT_EQ(window->textDialogs, std::vector<int>{1});

    // The new mark takes its kind from the Tag of the picker, so the Tag must be set before the
    // call.
    windows.markPicker.frmRep.Tag = "3";
    AddRepMark();
    const PictureControl& mark = window->picRepMark[1];
    EXPECT_EQ(mark.Tag, "3");
    EXPECT_EQ(mark.Left, 1234);
    EXPECT_EQ(mark.Top, 567);
    EXPECT_TRUE(mark.Visible);
    EXPECT_TRUE(windows.markPicker.optRep[9].Value);
}

TEST_F(RowLookups, ThePaletteScrollsToShowTheNotesFrets) {
    struct Case {
        int from;
        std::vector<int> frets;  // sounding strings 1.. in order
        int to;
    };
    // A scroll value v shows frets v - 1 to v + 14. Fret 17 is out of view at 1, so the value
    // becomes 17 - 14 = 3; fret 3 is out of view at 10, so it becomes 3 + 1 = 4.
    const std::vector<Case> cases = {
        {1, {3, 17}, 3},  // window 2 to 17
        {10, {3, 5}, 4},  // lowest fret left of the window
        {1, {20}, 6},     // highest fret right of it
        {5, {4, 18}, 5},  // fits already
        {5, {}, 5},       // nothing sounds
    };
    for (const Case& c : cases) {
        OnpuRec note;
        for (size_t i = 0; i < c.frets.size(); ++i) {
            // Strings count from 1, and a fret matters only where Exist marks the string as
            // sounding.
            note.Exist[int(i) + 1] = 255;
            note.Flet[int(i) + 1] = static_cast<uint8_t>(c.frets[i]);
        }
        windows.palette().HScroll1.Value = c.from;
        ScrollFletToOnpu(note);
        EXPECT_EQ(windows.palette().HScroll1.Value, c.to) << c.from;
    }
}

TEST_F(RowLookups, TheStringUnderTheMouseAndItsCursor) {
    // TAB top 1000, spacing 240; the cursor is 195 x 195.
    LabelControl& cursor = window->labFletEdit;
    state().LastMouseX = 3000;
    state().LastMouseY = 1000;
    EXPECT_EQ(GetFletLineNo(), 1);
    // The cursor is centred on the point, so half its size, 97.5, is taken off.
    EXPECT_EQ(cursor.Top, 1000 - 97.5);
    EXPECT_EQ(cursor.Left, 3000 - 97.5);
    EXPECT_TRUE(cursor.Visible);

    struct Case {
        float y;
        int16_t string;
    };
    // String n lies at 1000 + 240 x (n - 1) and reaches less than 120 to either side. The borders
    // belong to no string: 1120 gives 0, while 1121 is already string 2.
    const Case cases[] = {{1120, 0}, {1121, 2}, {2319, 6}, {2320, 0}, {880, 0}, {881, 1}};
    for (const Case& c : cases) {
        state().LastMouseY = c.y;
        EXPECT_EQ(GetFletLineNo(), c.string) << c.y;
    }
    state().LastMouseY = 1240;
    GetFletLineNo();
    EXPECT_EQ(cursor.Top, 1240 - 97.5);
}

TEST_F(RowLookups, ABandPastTheInstrumentsStringsIsNoString) {
    state().LineCnt = 3;  // four strings
    state().LastMouseY = 1000 + 4 * 240;
    // 55 is a marker value: it must survive, since a miss may not move the cursor.
    window->labFletEdit.Top = 55;
    EXPECT_EQ(GetFletLineNo(), 0);
    EXPECT_EQ(window->labFletEdit.Top, 55);
    EXPECT_FALSE(window->labFletEdit.Visible);
    state().LastMouseY = 1000 + 3 * 240;
    EXPECT_EQ(GetFletLineNo(), 4);
}

TEST_F(RowLookups, TheBackgroundFollowsTheViewAndLayoutMenus) {
    struct Case {
        bool drawNote;
        int checked;
        const char* name;
        int16_t rhythmPos;
    };
    // With notes drawn, the layout menu is ignored: item 3 is checked, yet the first background is
    // used. Otherwise the checked item decides, and items 3 and 4 share a picture.
    const Case cases[] = {{true, 3, "TABn1.bmp", 1},
                          {false, 0, "TABn1.bmp", 1},
                          {false, 2, "TABn2.bmp", 3},
                          {false, 3, "TABn3.bmp", 4},
                          {false, 4, "TABn3.bmp", 4}};
    for (const Case& c : cases) {
        windows.main.mnuViewDrawNote.Checked = c.drawNote;
        for (int i = 0; i <= 4; ++i) windows.main.mnuSeteiPosRhythm[i].Checked = i == c.checked;
        // GetTabBmpName also stores the rhythm position; the 0 shows that each call writes it.
        state().RhythmPos = 0;
        EXPECT_EQ(GetTabBmpName(), c.name) << c.checked;
        EXPECT_EQ(state().RhythmPos, c.rhythmPos) << c.checked;
    }
}

TEST_F(RowLookups, ANewRowStartsWithFreshEditState) {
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

// Staff look-ups: guitar in C, staff top 1000, line spacing 100.
class StaffLookups : public EditFixture {
protected:
    void SetUp() override {
        // The base set-up runs first, so that the values below are laid over the fixture's own.
        EditFixture::SetUp();
        quorim::setLibraryFolder(QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")));
        state().GakkiCode = 0;
        state().DanKey[0] = "C";
        state().DanPos[0].Area5Sen = {1000, 0, 400, 9000};
        state().DanPos[0].Interval5Sen = 100;
    }
    static OnpuRec open(std::initializer_list<int> strings) {
        OnpuRec note;
        // Only Exist is set; the frets stay 0, which means open strings.
        for (int s : strings) note.Exist[s] = 255;
        return note;
    }
};

TEST_F(StaffLookups, StemsPointDownWhenEveryHeadLiesAboveLine3) {
    // Open strings of a guitar: string 1 E on line 0 (space), string 2 B on line 2, string 3 G
    // on line 3.
    OnpuRec high = open({1, 2});
    // The direction is stored in NowOnpu of the state, not in the note passed in.
    state().NowOnpu.OnpuAttr = 0;
    EXPECT_EQ(SetTateBarDir(high), 1);
    EXPECT_TRUE(GetBit(state().NowOnpu.OnpuAttr, kAttrStemDown));
    // The staff data of the note is refreshed on the way.
    EXPECT_EQ(high.Line5Sen[2], 2);

    OnpuRec lower = open({2, 3});
    EXPECT_EQ(SetTateBarDir(lower), 0);
    EXPECT_FALSE(GetBit(state().NowOnpu.OnpuAttr, kAttrStemDown));

    // A silent string does not count, however low its fret lies.
    OnpuRec silentLow = open({2});
    silentLow.Flet[6] = 0;
    EXPECT_EQ(SetTateBarDir(silentLow), 1);
}

TEST_F(StaffLookups, WithoutStaffNotesTheStemsAreLeftAlone) {
    windows.main.mnuViewDrawNote.Checked = false;
    state().NowOnpu.OnpuAttr = kAttrStemDownMask;
    OnpuRec lower = open({3});
    // Here 0 means that nothing was done, not that the stem was set to point up.
    EXPECT_EQ(SetTateBarDir(lower), 0);
    EXPECT_EQ(state().NowOnpu.OnpuAttr, kAttrStemDownMask);
}

TEST_F(StaffLookups, AStaffClickSelectsItsStringAndFretOnThePalette) {
    // Treble ladder step 4 (y 1200, read 217.5 lower) is pitch 24.
    const float y = 1000 + 50 * 4 - 1 - 217.5f;
    int16_t stringNo = 0, fret = 0;
    // The expected string and fret come from FindStaffClickFret, so the test checks that the
    // palette receives the same result.
    ASSERT_TRUE(FindStaffClickFret(0, y, stringNo, fret));
    SetFletFrom5Sen(0, y);
    ASSERT_EQ(windows.palette().selected.size(), 1u);
    EXPECT_EQ(windows.palette().selected[0].stringNo, stringNo);
    // The palette counts frets from 1, so an open string is passed as 1.
    EXPECT_EQ(windows.palette().selected[0].fretPlus1, fret + 1);

    // Below the ladder there is no pitch: nothing is selected.
    SetFletFrom5Sen(0, 9000);
    EXPECT_EQ(windows.palette().selected.size(), 1u);
}

}  // namespace
