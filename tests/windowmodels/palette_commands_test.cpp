// The palette's commands on the store: add, insert, update, clear, undo, rests, the selected
// note and the immediate update.

#include <vector>

#include "core/quorim_binding.h"
#include "palette_fixture.h"
#include "windowmodels/place_note.h"

namespace {

using PaletteCommands = PaletteFixture;

// A note sounding on the given strings (string, fret) with one value code.
OnpuRec chord(uint8_t code, std::initializer_list<std::pair<int, int>> frets, uint8_t attr = 0) {
    OnpuRec note;
    note.OnpuAttr = attr;
    for (const auto& [str, f] : frets) {
        note.Exist[str] = 255;
        note.Flet[str] = static_cast<uint8_t>(f);
        note.OnpuType[str] = code;
        note.OnpuTick[str] = static_cast<uint8_t>(GetOnpuLength(code, attr));
    }
    return note;
}

TEST_F(PaletteCommands, AddPutsTheComposedNoteIntoTheCurrentMeasureAndUndoTakesItBack) {
    selectOption(palette().optLen, 3);  // eighth
    fret(2, 5);
    fret(3, 7);
    palette().chkFuten.setValue(1);
    palette().cmdAdd_Click();

    ASSERT_EQ(measure(0).OnpuCount, 1);
    const OnpuRec& note = measure(0).OnpuData[1];
    EXPECT_EQ(note.Exist[1], 0);
    EXPECT_EQ(note.Exist[2], 255);
    EXPECT_EQ(note.Exist[3], 255);
    EXPECT_EQ(note.Flet[2], 5);
    EXPECT_EQ(note.Flet[3], 7);
    EXPECT_EQ(note.OnpuType[2], kHachibu);
    EXPECT_EQ(note.OnpuTick[2], 18);
    EXPECT_EQ(note.OnpuTick[3], 18);
    EXPECT_TRUE(note.OnpuAttr & kAttrDottedMask);

    palette().cmdUndo_Click();
    EXPECT_EQ(measure(0).OnpuCount, 0);
    EXPECT_EQ(recoveries(), 1);
}

TEST_F(PaletteCommands, UndoWithoutACopyOfThisWindowChangesNothing) {
    fill(0, {makeNote(kShibu, 3), makeNote(kShibu, 4)});
    const DanRec before = state().TabData[0];
    palette().cmdUndo_Click();
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(recoveries(), 0);

    // A copy taken in an earlier window of the same row index is foreign to a new window.
    fret(1, 2);
    palette().cmdAdd_Click();
    ASSERT_EQ(measure(0).OnpuCount, 3);
    windows.openRow(0);
    const DanRec now = state().TabData[0];
    palette().cmdUndo_Click();
    EXPECT_EQ(state().TabData[0], now);
}

TEST_F(PaletteCommands, SelectingSwitchingRowsAndBackChangesNoNote) {
    state().TabData[1].SyosetsuCnt = 4;
    layoutRow(1);
    fill(0, {chord(kHachibu, {{2, 5}}), chord(kShibu, {{1, 3}})});
    const DanRec before = state().TabData[0];
    select(0, 1);
    EXPECT_TRUE(palette().cmdUpdate.Enabled);

    FakeRowWindow& other = windows.openRow(1);
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_FALSE(palette().cmdUpdate.Enabled);
    window->BringToFront();
    palette().chkFuten.setValue(1);
    palette().cmdUpdate_Click();
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(other.Caption, QStringLiteral("2段目"));
    // Inserting still goes on from the note last selected in this row, and in this row only.
    palette().SetFletPosNo(1, 4);
    palette().cmdInsert_Click(1);
    EXPECT_EQ(measure(0).OnpuCount, 3);
    EXPECT_EQ(measure(0).OnpuData[1], before.SyosetsuData[0].OnpuData[1]);
    EXPECT_EQ(state().TabData[1].SyosetsuData[0].OnpuCount, 0);
}

TEST_F(PaletteCommands, ABoxChangeAppliesThePaletteOnceToTheSelectedNote) {
    fill(0, {chord(kHachibu, {{2, 5}})});
    select(0, 1);
    palette().chkFuten.setValue(1);
    EXPECT_EQ(measure(0).OnpuData[1].OnpuTick[2], 18);
    EXPECT_EQ(recoveries(), 1);
    palette().chkRenhaku.setValue(1);
    EXPECT_FALSE(measure(0).OnpuData[1].OnpuAttr & kAttrJoinBeamMask);
    EXPECT_EQ(recoveries(), 1);
}

TEST_F(PaletteCommands, InsertPlacesTheNoteWhereTheReflowPutsIt) {
    struct Case {
        const char* name;
        int selected;
        int index;
        std::vector<int> measure0;
        std::vector<int> measure1;
    };
    const Case cases[] = {
        {"before the first", 1, 0, {9, 1, 2, 3}, {4}},
        {"after the first", 1, 1, {1, 9, 2, 3}, {4}},
        {"after the last, into the next measure", 4, 1, {1, 2, 3, 4}, {9}},
    };
    for (const Case& c : cases) {
        measure(0) = SyosetsuRec{};
        measure(1) = SyosetsuRec{};
        fill(0,
             {makeNote(kShibu, 1), makeNote(kShibu, 2), makeNote(kShibu, 3), makeNote(kShibu, 4)});
        select(0, c.selected);
        palette().ClearFlet();
        fret(1, 9);
        palette().cmdInsert_Click(c.index);
        EXPECT_EQ(frets(0), c.measure0) << c.name;
        EXPECT_EQ(frets(1), c.measure1) << c.name;
        EXPECT_FALSE(palette().selectedNote()) << c.name;
        for (int m = 0; m <= 1; ++m) {
            for (int k = 1; k <= measure(m).OnpuCount; ++k) {
                EXPECT_EQ(measure(m).OnpuData[k].OnpuNo, k) << c.name;
            }
        }
    }
}

TEST_F(PaletteCommands, ARefusedInsertLeavesTheRowAndItsUndoCopy) {
    for (int m = 0; m < 4; ++m) fill(m, {makeNote(kZen, static_cast<uint8_t>(m))});
    const DanRec before = state().TabData[0];
    select(0, 1);
    fret(1, 9);
    palette().cmdInsert_Click(0);
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_FALSE(UnDoCopyValid());
    EXPECT_EQ(box.shown.size(), 1u);
}

TEST_F(PaletteCommands, InsertWithoutASelectedNoteDoesNothing) {
    fill(0, {makeNote(kShibu, 1)});
    fret(1, 9);
    palette().cmdInsert_Click(1);
    EXPECT_EQ(frets(0), std::vector<int>{1});
}

TEST_F(PaletteCommands, UpdateWritesOrDeletesTheSelectedNote) {
    struct Case {
        const char* name;
        std::function<void(VxSetFlet&)> change;
        std::vector<int> frets;
        bool secondSounds;
        bool updateOffered;  // else the change was written at once and 更新 is off
    };
    const Case cases[] = {
        {"new fret", [this](VxSetFlet&) { fret(1, 8); }, {1, 8, 3}, true, true},
        {"every string silent deletes", [](VxSetFlet& p) { p.ClearFlet2(); }, {1, 3}, true, true},
        {"a tie alone keeps the note, silent",
         [](VxSetFlet& p) {
             p.ClearFlet2();
             p.chkSlar.setValue(1);
         },
         {1, 2, 3},
         false,
         false},
    };
    for (const Case& c : cases) {
        measure(0) = SyosetsuRec{};
        fill(0, {makeNote(kShibu, 1), makeNote(kShibu, 2), makeNote(kShibu, 3)});
        select(0, 2);
        c.change(palette());
        ASSERT_EQ(palette().cmdUpdate.Enabled, c.updateOffered) << c.name;
        if (c.updateOffered) palette().cmdUpdate_Click();
        EXPECT_EQ(frets(0), c.frets) << c.name;
        EXPECT_EQ(measure(0).OnpuData[2].Exist[1] == 255, c.secondSounds) << c.name;
        for (int k = 1; k <= measure(0).OnpuCount; ++k) {
            EXPECT_EQ(measure(0).OnpuData[k].OnpuNo, k) << c.name;
        }
    }
}

TEST_F(PaletteCommands, ClearDeletesTheSelectedNoteOrOnlyResetsThePalette) {
    fill(0, {makeNote(kShibu, 1), makeNote(kShibu, 2)});
    select(0, 1);
    palette().cmdClear_Click();
    EXPECT_EQ(frets(0), std::vector<int>{2});
    EXPECT_EQ(measure(0).OnpuData[1].OnpuNo, 1);
    EXPECT_EQ(recoveries(), 1);

    fret(2, 4);
    palette().chkFuten.setValue(1);
    palette().cmdClear_Click();
    EXPECT_EQ(frets(0), std::vector<int>{2});
    EXPECT_EQ(palette().GetPosNo(2), 0);
    EXPECT_EQ(palette().chkFuten.Value, 0);
    EXPECT_TRUE(palette().optLen[2].Value);
}

TEST_F(PaletteCommands, ClearingThePaletteNeverWritesTheSelectedNote) {
    fill(0, {chord(kHachibu, {{2, 5}}, kAttrDottedMask)});
    const DanRec before = state().TabData[0];
    select(0, 1);
    palette().ClearFlet();
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(palette().QuickUpdateFlag, kTrue);
}

// Add makes a rest only on the rests page; insert makes the palette's note only on the notes
// page and the rest chosen on every other.
TEST_F(PaletteCommands, AddMakesARestOnTheRestsPageInsertOnEveryPageButTheNotesPage) {
    struct Case {
        const char* name;
        int page;
        bool addRest;
        bool insertRest;
    };
    const Case cases[] = {{"notes page", 0, false, false},
                          {"rests page", 1, true, true},
                          {"options page", 2, false, true},
                          {"effects page", 3, false, true}};
    for (const Case& c : cases) {
        measure(0) = SyosetsuRec{};
        fill(0, {makeNote(kShibu, 1)});
        // Strings 5 and 6 sounding in the buffer from an earlier note.
        state().NowOnpu = chord(kShibu, {{5, 3}, {6, 3}});
        palette().EndSelection();
        palette().tabOnpu.setTab(0);
        palette().ClearFlet();
        fret(5, 2);
        palette().tabOnpu.setTab(c.page);
        palette().cmdAdd_Click();
        ASSERT_EQ(measure(0).OnpuCount, 2) << c.name;
        select(0, 1);
        palette().tabOnpu.setTab(c.page);
        palette().cmdInsert_Click(0);
        ASSERT_EQ(measure(0).OnpuCount, 3) << c.name;
        const OnpuRec& inserted = measure(0).OnpuData[1];
        const OnpuRec& added = measure(0).OnpuData[3];
        EXPECT_EQ(IsKyufu(added), c.addRest) << c.name;
        EXPECT_EQ(IsKyufu(inserted), c.insertRest) << c.name;
        // The rest chosen when the palette opened: the eighth rest.
        if (c.insertRest) {
            EXPECT_EQ(inserted.OnpuType[1], kHachibuKyufu) << c.name;
        }
        for (const OnpuRec* note : {&added, &inserted}) {
            if (!IsKyufu(*note)) continue;
            // Strings 5 and 6 keep the buffer's marks (the rests page test of the row window).
            for (int str = 2; str <= 4; ++str) EXPECT_EQ(note->Exist[str], 0) << c.name;
        }
    }
}

// The palette is empty when every fret row is silent and the tie box clear, whatever page is
// shown and whatever the slur box holds: add then only redraws, and the drag of the preview
// needs a fret or the tie box, except on the rests page.
TEST_F(PaletteCommands, AnEmptyPaletteAddsNothingOnAnyPage) {
    struct Case {
        const char* name;
        int page;
        bool slur;
        bool tie;
        int added;
        bool drag;
    };
    const Case cases[] = {
        {"notes page", 0, false, false, 0, false},
        {"slur box alone", 0, true, false, 0, false},
        {"tie box alone", 0, false, true, 1, true},
        {"rests page", 1, false, false, 0, true},
        {"rests page with the tie box", 1, false, true, 1, true},
    };
    for (const Case& c : cases) {
        measure(0) = SyosetsuRec{};
        palette().tabOnpu.setTab(0);
        palette().ClearFlet();
        palette().chkSlar2.setValue(c.slur ? 1 : 0);
        palette().chkSlar.setValue(c.tie ? 1 : 0);
        palette().tabOnpu.setTab(c.page);
        state().SyosetsuIndex = 0;
        const size_t redraws = windows.drawing.named("ReDrawTAB").size();
        palette().cmdAdd_Click();
        EXPECT_EQ(measure(0).OnpuCount, c.added) << c.name;
        if (c.added == 0) {
            EXPECT_EQ(windows.drawing.named("ReDrawTAB").size(), redraws + 1) << c.name;
        }
        if (c.added == 1) {
            EXPECT_EQ(IsKyufu(measure(0).OnpuData[1]), c.page == 1) << c.name;
        }
        EXPECT_EQ(palette().StartDrag(), c.drag) << c.name;
    }
}

TEST_F(PaletteCommands, RestUpdateAndDeleteActOnTheSelectedRestAndWriteTheRecovery) {
    fill(0, {makeNote(kShibu, 1), makeNote(kHachibuKyufu, 1), makeNote(kShibu, 3)});
    select(0, 2);
    EXPECT_EQ(palette().tabOnpu.Tab, 1);
    EXPECT_EQ(palette().frmKyufu.Tag, QStringLiteral("1"));
    selectOption(palette().optKyufu, 4);  // whole rest
    palette().cmdUpdate_kyf_Click();
    EXPECT_EQ(measure(0).OnpuData[2].OnpuType[1], kZenKyufu);
    EXPECT_EQ(measure(0).OnpuData[2].OnpuTick[1], 96);
    EXPECT_EQ(recoveries(), 1);
    EXPECT_FALSE(palette().cmdDelete_kyf.Enabled);

    select(0, 2);
    palette().cmdDelete_kyf_Click();
    EXPECT_EQ(frets(0), (std::vector<int>{1, 3}));
    EXPECT_EQ(measure(0).OnpuData[2].OnpuNo, 2);
    EXPECT_EQ(recoveries(), 2);
}

// Turning a note into a rest marks string 1 with the rest of the note's value and changes
// nothing else of the note but the length string 1 holds.
TEST_F(PaletteCommands, ANoteTurnedIntoARestAndBack) {
    OnpuRec stored = chord(kShibu, {{2, 5}, {3, 7}}, kAttrDottedMask);
    // String 1, silent, holds the fret and length of a whole note entered before.
    stored.Flet[1] = 9;
    stored.OnpuTick[1] = 96;
    fill(0, {stored, makeNote(kShibu, 1)});
    select(0, 1);
    palette().ChgNote2Kyufu();
    const OnpuRec& rest = measure(0).OnpuData[1];
    ASSERT_TRUE(IsKyufu(rest));
    EXPECT_EQ(rest.OnpuType[1], kShibuKyufu);
    EXPECT_EQ(rest.OnpuTick[1], 36);  // the dotted quarter's, not the whole note's 96
    EXPECT_EQ(rest.Flet[1], 9);
    EXPECT_EQ(rest.OnpuAttr, kAttrDottedMask);
    OnpuRec expected = stored;
    expected.OnpuNo = 1;
    expected.Exist[1] = 255;
    expected.OnpuType[1] = kShibuKyufu;
    expected.OnpuTick[1] = 36;
    EXPECT_EQ(rest, expected);
    EXPECT_FALSE(palette().cmdUpdate.Enabled);
    // The measure counts the rest by its own length.
    EXPECT_EQ(OnpuLengthTicks(rest), 36);

    select(0, 1);
    palette().tabOnpu.setTab(0);
    palette().ClearFlet();
    fret(4, 2);
    palette().cmdUpdate_Click();
    const OnpuRec& note = measure(0).OnpuData[1];
    EXPECT_FALSE(IsKyufu(note));
    EXPECT_EQ(note.Exist[4], 255);
    EXPECT_EQ(note.Flet[4], 2);
}

TEST_F(PaletteCommands, FretsTheWindowCannotShowAreKeptOnUpdate) {
    // Frets 0 and 20 span more than the window; 25 comes from a damaged file.
    fill(0, {chord(kShibu, {{1, 0}, {2, 20}, {3, 25}})});
    measure(0).OnpuData[1].OnpuType[4] = 40;
    select(0, 1);
    EXPECT_TRUE(palette().optLen[2].Value);
    palette().chkFuten.setValue(1);
    const OnpuRec& note = measure(0).OnpuData[1];
    EXPECT_EQ(note.Exist[1] + note.Exist[2] + note.Exist[3], 3 * 255);
    EXPECT_EQ(note.Flet[2], 20);
    EXPECT_EQ(note.Flet[3], 25);
}

// A rest placed between takes nothing from the kept fret, nor leaves its own marks in it.
TEST_F(PaletteCommands, AFretTheWindowCannotShowOutlivesARestPlacedMeanwhile) {
    fill(0, {chord(kShibu, {{1, 20}, {2, 0}})});
    select(0, 1);
    ASSERT_EQ(palette().GetPosNo(1), 0);  // string 1's fret is kept, not shown
    palette().tabOnpu.setTab(1);
    palette().cmdAdd_Click();
    ASSERT_TRUE(IsKyufu(measure(0).OnpuData[2]));
    palette().tabOnpu.setTab(0);
    palette().cmdAdd_Click();
    ASSERT_EQ(measure(0).OnpuCount, 3);
    const OnpuRec& note = measure(0).OnpuData[3];
    EXPECT_FALSE(IsKyufu(note));
    EXPECT_EQ(note.Exist[1], 255);
    EXPECT_EQ(note.Flet[1], 20);
    EXPECT_EQ(note.OnpuType[1], kShibu);
}

TEST_F(PaletteCommands, AFretOutsideTheWindowScrollsOnceAndKeepsTheOtherFrets) {
    fret(1, 3);
    fret(2, 15);
    EXPECT_EQ(palette().GetPosNo(1), 4);
    EXPECT_EQ(palette().GetPosNo(2), 16);
    EXPECT_GE(palette().HScroll1.Value, 1);
    EXPECT_LE(palette().HScroll1.Value, 4);
}

// The effects page has no mode of its own: passing through it sets up nothing, and what the
// page before it set up stays in force.
TEST_F(PaletteCommands, TheEffectsPageLeavesThePagesAsTheyWere) {
    // The rests page's set-up in force (its frame, glyph and buttons), or the notes page's.
    const auto restsSetUp = [this](bool on, const char* when) {
        VxSetFlet& p = palette();
        EXPECT_EQ(p.frmKyufu.Enabled, on) << when;
        EXPECT_EQ(p.cmdDelete_kyf.Visible, on) << when;
        EXPECT_EQ(p.cmdUpdate_kyf.Visible, on) << when;
        EXPECT_EQ(p.pic8Kyufu.Visible, on) << when;
        EXPECT_EQ(p.labPos[1].Visible, !on) << when;
        EXPECT_EQ(p.cmdClear.Enabled, !on) << when;
    };
    fret(2, 3);
    palette().tabOnpu.setTab(3);
    palette().tabOnpu.setTab(1);
    restsSetUp(false, "notes, effects, rests");
    palette().tabOnpu.setTab(0);
    palette().tabOnpu.setTab(1);
    restsSetUp(true, "notes, rests");
    palette().tabOnpu.setTab(3);
    palette().tabOnpu.setTab(0);
    restsSetUp(true, "rests, effects, notes");
    palette().tabOnpu.setTab(2);
    restsSetUp(false, "notes, options");

    // A rest chosen in the row while the effects page shows brings its own page with its
    // commands: the buttons of the rest chosen are never hidden.
    fill(0, {makeNote(kShibu, 1), makeNote(kHachibuKyufu, 1)});
    palette().tabOnpu.setTab(0);
    palette().tabOnpu.setTab(3);
    select(0, 2);
    EXPECT_EQ(palette().tabOnpu.Tab, 1);
    restsSetUp(true, "effects, a rest chosen in the row");
}

}  // namespace

namespace {

// The table's fingering on the ukulele it is written for; an unknown chord, or one whose table
// fingerings sound another chord on the guitar, leaves the buffer as it was.
TEST_F(PaletteCommands, AChordFingeringFillsTheBufferAndAnUnknownChordLeavesIt) {
    quorim::setLibraryFolder(QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")));
    state().GakkiCode = 1;
    state().LineCnt = 3;
    state().NowRhythm = kHachibu;
    EXPECT_EQ(palette().SetNoteChordData(QStringLiteral("C"), 0), ChordFingering::Found);
    const OnpuRec chordNote = state().NowOnpu;
    const int frets[] = {3, 0, 0, 0};
    for (int str = 1; str <= 4; ++str) {
        EXPECT_EQ(chordNote.Exist[str], 255) << str;
        EXPECT_EQ(chordNote.Flet[str], frets[str - 1]) << str;
        EXPECT_EQ(chordNote.OnpuType[str], kHachibu) << str;
        EXPECT_EQ(chordNote.OnpuTick[str], 12) << str;
    }
    EXPECT_EQ(palette().SetNoteChordData(QStringLiteral("Cxyz"), 0), ChordFingering::Unknown);
    EXPECT_EQ(state().NowOnpu, chordNote);
    state().GakkiCode = 0;
    state().LineCnt = 5;
    EXPECT_EQ(palette().SetNoteChordData(QStringLiteral("C"), 0), ChordFingering::NotOnTuning);
    EXPECT_EQ(state().NowOnpu, chordNote);
}

}  // namespace

namespace {

using PaletteEvents = PaletteFixture;

TEST_F(PaletteEvents, EffectsTickTheSlurBoxAndClearingAnArcBoxDropsThem) {
    selectOption(palette().optEfect[3], 1);  // Ho
    EXPECT_EQ(palette().chkSlar2.Value, 1);
    palette().chkSlar2.setValue(0);
    for (int s = 1; s <= 6; ++s) EXPECT_TRUE(palette().optEfect[s][0].Value) << s;
    selectOption(palette().optEfect[2], 0);
    EXPECT_EQ(palette().chkSlar2.Value, 0);
}

TEST_F(PaletteEvents, TheTripletValueOpensItsWindowAndAnotherValueClosesIt) {
    palette().chkFuten.setValue(1);
    selectOption(palette().optLen, 5);
    selectOption(palette().optLen, 1);
    EXPECT_EQ(palettes.tripletOptions, (std::vector<bool>{true, false}));
    EXPECT_EQ(state().NowRhythm, kNibu);
    EXPECT_EQ(palette().chkFuten.Value, 0);
}

TEST_F(PaletteEvents, ChoosingAFretBuildsTheBufferAndShowsTheBoxesClearForTheNextNote) {
    palette().chkSlar.setValue(1);
    fret(2, 3);
    EXPECT_TRUE(state().NowOnpu.OnpuAttr & kAttrTieMask);
    EXPECT_EQ(palette().chkSlar.Value, 0);
    EXPECT_TRUE(palette().labPos[1].Visible);
    EXPECT_EQ(palette().labPos[1].Caption, QStringLiteral("3"));
    EXPECT_FALSE(palette().labPos[0].Visible);
}

TEST_F(PaletteEvents, ADragStartsWithAFretOrATieOrOnTheRestsPage) {
    EXPECT_FALSE(palette().StartDrag());
    palette().chkSlar2.setValue(1);
    EXPECT_FALSE(palette().StartDrag());  // a slur alone is no note
    palette().chkSlar.setValue(1);
    EXPECT_TRUE(palette().StartDrag());
    palette().ClearFlet();
    palette().tabOnpu.setTab(1);
    EXPECT_TRUE(palette().StartDrag());
    EXPECT_TRUE(IsKyufu(state().NowOnpu));
}

TEST_F(PaletteEvents, RestOptionsSetTheTagAndShowOneGlyph) {
    palette().tabOnpu.setTab(1);
    selectOption(palette().optKyufu, 3);
    EXPECT_EQ(palette().frmKyufu.Tag, QStringLiteral("3"));
    EXPECT_TRUE(palette().pic2Kyufu.Visible);
    EXPECT_EQ(palette().pic2Kyufu.Top, palette().labPos[2].Top);
    selectOption(palette().optKyufu, 4);
    EXPECT_EQ(palette().frmKyufu.Tag, QStringLiteral("4"));
    EXPECT_TRUE(palette().pic1Kyufu.Visible);  // the whole rest's own glyph, not the half rest's
    EXPECT_EQ(palette().pic1Kyufu.Top, palette().labPos[2].Top);
    EXPECT_FALSE(palette().pic2Kyufu.Visible);
    EXPECT_FALSE(palette().pic8Kyufu.Visible);
}

TEST_F(PaletteEvents, ThePaletteFollowsTheSelectedColumnWhenFollowingIsOn) {
    fill(2, {makeNote(kShibu, 1), makeNote(kShibu, 2)});
    window->GetLabInx(2, 2, 0).Left = 7000;
    windows.main.Left = 100;
    state().FletFormMove = kTrue;
    state().SyosetsuIndex = 2;
    palette().MoveVxSetForm(2, 0);
    EXPECT_EQ(palette().Caption, QStringLiteral("フレット描画（3小節目）"));
    EXPECT_EQ(palette().Left, 100 + window->Left + 7000 + 3 * window->labPos[0].Width);
    EXPECT_TRUE(palette().Visible);
    state().FletFormMove = kFalse;
    palette().Left = 5;
    palette().MoveVxSetForm(2, 0);
    EXPECT_EQ(palette().Left, 5);
}

}  // namespace

namespace {

using PaletteWindowState = PaletteFixture;

TEST_F(PaletteWindowState, ActivatedThePalettePutsTheCopyWindowDirectlyBelowIt) {
    struct RecordingCopy : VxCopy {
        std::vector<std::pair<double, double>> moves;
        void Move(double left, double top) override { moves.emplace_back(left, top); }
    } copy;
    palette().Left = 1500;
    palette().Top = 6000;
    setVxCopyInstance(nullptr);
    palette().Form_Activate();  // no copy window: nothing to move
    setVxCopyInstance(&copy);
    palette().Form_Activate();
    setVxCopyInstance(&windows.copyDialog);
    ASSERT_EQ(copy.moves.size(), 1u);
    EXPECT_EQ(copy.moves[0], std::make_pair(1500.0, 6000.0 + palette().Height));
}

}  // namespace
