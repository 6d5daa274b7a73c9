#include "windowmodels/place_note.h"

#include "edit_fixture.h"

namespace {

class PlaceNote : public EditFixture {
protected:
    // Places a note by a click at x in the TAB area.
    void place(const OnpuRec& note, float x) {
        state().NowOnpu = note;
        AddNewOnpu(x, 1200);
    }
    std::vector<double> labPosX() {
        std::vector<double> xs;
        for (const auto& call : windows.drawing.named("SetLabPos")) {
            if (call.args[1] == 0) xs.push_back(call.args[2]);
        }
        return xs;
    }
};

TEST_F(PlaceNote, FourQuarterNotesLieAtTheLayoutRule) {
    for (int i = 0; i < 4; ++i) place(makeNote(kShibu, i), 2000);
    EXPECT_EQ(labPosX(), (std::vector<double>{1300, 1900, 2500, 3100}));
    EXPECT_EQ(frets(0), (std::vector<int>{0, 1, 2, 3}));
    for (int k = 1; k <= 4; ++k) EXPECT_EQ(measure(0).OnpuData[k].OnpuNo, k);
    // Six fret labels per note, numbered on; one column marker per note, with its place.
    EXPECT_EQ(window->labPos.ubound(), 24);
    EXPECT_EQ(state().LabPosMax, 24);
    EXPECT_EQ(window->labInx[0].ubound(), 4);
    EXPECT_EQ(window->labInx[0][4].place, (ColumnPlace{0, 4, 0}));
    EXPECT_EQ(state().SyosetsuIndex, 0);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(PlaceNote, ARestGetsItsPictureAndNoFretLabels) {
    fill(2, {makeNote(kShibu), makeNote(kShibu)});
    place(makeNote(kShibuKyufu), 7700);
    EXPECT_EQ(measure(2).OnpuCount, 3);
    EXPECT_EQ(window->labPos.ubound(), 0);
    EXPECT_EQ(window->picKyufu.ubound(), 1);
    EXPECT_EQ(window->labInx[2][1].place, (ColumnPlace{2, 1, 1}));
    const auto pictures = windows.drawing.named("CopyPictureKyufu");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].args, (std::vector<double>{1, kShibuKyufu}));
    const auto placed = windows.drawing.named("SetKyufuPos");
    ASSERT_EQ(placed.size(), 1u);
    // Measure 2, picture 1, note 3, string index 0, x after two quarter notes.
    EXPECT_EQ(placed[0].args, (std::vector<double>{2, 1, 3, 0, 7600 + 300 + 1200}));
}

TEST_F(PlaceNote, TheMeasureIsFoundStrictlyRightOfItsStart) {
    struct Case {
        float x;
        bool found;
        int16_t measure;
    };
    const Case cases[] = {
        {1000, false, 0}, {1001, true, 0}, {7600, true, 1}, {7601, true, 2}, {20000, true, 3}};
    for (const Case& c : cases) {
        int16_t m = -1;
        EXPECT_EQ(GetSyosetsuFromX(c.x, m), c.found) << c.x;
        if (c.found) {
            EXPECT_EQ(m, c.measure) << c.x;
        }
    }
}

TEST_F(PlaceNote, AClickLeftOfTheFirstMeasurePlacesNothing) {
    place(makeNote(kShibu), 900);
    EXPECT_EQ(measure(0).OnpuCount, 0);
    EXPECT_EQ(state().UnDoArea[0], DanRec{});
    EXPECT_EQ(window->labPos.ubound(), 0);
}

TEST_F(PlaceNote, WithoutTheTabAreaMessage18AndNothingChanges) {
    state().DanPos[0].IntervalTab = 0;
    place(makeNote(kShibu), 2000);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, ExpandMsgText("@0018"));
    EXPECT_EQ(measure(0).OnpuCount, 0);
}

TEST_F(PlaceNote, OnlyTheNotesAlreadyThereAreSummed) {
    // 3 quarters and an eighth = 84 ticks: a half note still goes in.
    fill(0, {makeNote(kShibu), makeNote(kShibu), makeNote(kShibu), makeNote(kHachibu)});
    place(makeNote(kNibu, 9), 2000);
    EXPECT_EQ(measure(0).OnpuCount, 5);
    EXPECT_TRUE(box.shown.empty());
}

TEST_F(PlaceNote, TheUndoCopyIsTheRowBeforeThePlacement) {
    fill(1, {makeNote(kShibu, 4)});
    measure(1).ChordName[0] = "Am";
    const DanRec before = state().TabData[0];
    place(makeNote(kShibu, 5), 5000);
    EXPECT_EQ(state().UnDoArea[0], before);
    EXPECT_EQ(frets(1), (std::vector<int>{4, 5}));
}

// A note is placed when a string of the instrument sounds or when a tie or a slur carries it,
// also without a sounding string; anything else is an empty note, which is never placed.
TEST_F(PlaceNote, OnlyANoteWithASoundingStringATieOrASlurIsPlaced) {
    auto silent = [](uint8_t attr) {
        OnpuRec note = makeNote(kShibu, 0, attr);
        note.Exist[1] = 0;
        return note;
    };
    OnpuRec sixthString = silent(0);
    sixthString.Exist[6] = 255;
    const struct {
        const char* name;
        OnpuRec note;
        int16_t lineCnt;
        bool placed;
    } cases[] = {
        {"string 1 sounds", makeNote(kShibu), 5, true},
        {"a rest", makeNote(kShibuKyufu), 5, true},
        {"nothing sounds", silent(0), 5, false},
        {"slur alone", silent(kAttrSlurMask), 5, true},
        {"tie alone", silent(kAttrTieMask), 5, true},
        {"dotted alone", silent(kAttrDottedMask), 5, false},
        {"string 6 of six", sixthString, 5, true},
        {"string 6 of four", sixthString, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        state().LineCnt = c.lineCnt;
        measure(0) = SyosetsuRec{};
        EXPECT_EQ(IsEmptyOnpu(c.note), !c.placed);
        place(c.note, 2000);
        EXPECT_EQ(measure(0).OnpuCount, c.placed ? 1 : 0);
        EXPECT_TRUE(box.shown.empty());
    }
}

TEST_F(PlaceNote, AFullLastMeasureShowsMessage3AloneAndChangesNothing) {
    fill(3, {makeNote(kZen)});
    state().RecoveryFlag = 0;
    const DanRec before = state().TabData[0];
    place(makeNote(kShibu), 12000);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, ExpandMsgText("@0003"));
    EXPECT_EQ(box.shown[0].style, 0);
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(state().UnDoArea[0], DanRec{});
    EXPECT_EQ(state().RecoveryFlag, 0);
}

TEST_F(PlaceNote, AFullMeasureOffersTheNextOneAndYesPlacesItThere) {
    fill(1, {makeNote(kZen)});
    fill(2, {makeNote(kShibu, 7)});
    box.answer(6);
    place(makeNote(kShibu, 8), 5000);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, ExpandMsgText("@0003\r\n@0004"));
    EXPECT_EQ(box.shown[0].style, 36);
    EXPECT_EQ(frets(2), (std::vector<int>{7, 8}));
    EXPECT_EQ(measure(1).OnpuCount, 1);
    EXPECT_EQ(state().SyosetsuIndex, 2);
    EXPECT_EQ(state().AddSyosetsuIndex, 2);
    // Another measure than the current one: the recovery file is written.
    EXPECT_EQ(windows.main.count("SaveRecoveryTabFile"), 1);
    EXPECT_EQ(state().RecoveryFlag, 0);
    EXPECT_EQ(window->labInx[2][1].place, (ColumnPlace{2, 1, 0}));
}

TEST_F(PlaceNote, AnsweringNoChangesNothing) {
    fill(1, {makeNote(kZen)});
    const DanRec before = state().TabData[0];
    box.answer(7);
    place(makeNote(kShibu), 5000);
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(windows.main.count("SaveRecoveryTabFile"), 0);
}

TEST_F(PlaceNote, TheOfferedMeasureTakesTheNoteEvenWhenItIsFullToo) {
    fill(1, {makeNote(kZen)});
    fill(2, {makeNote(kNibu, 5), makeNote(kNibu, 6)});
    box.answer(6);
    place(makeNote(kShibu, 7), 5000);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(frets(2), (std::vector<int>{5, 6, 7}));
    EXPECT_EQ(state().SyosetsuIndex, 2);
    EXPECT_EQ(measure(1).OnpuCount, 1);
}

TEST_F(PlaceNote, AnOfferedMeasureOfTwentyFourNotesRefusesTheTwentyFifth) {
    fill(1, {makeNote(kZen)});
    for (int i = 0; i < kMaxOnpu; ++i) fill(2, {makeNote(kSanjuniBu)});
    const DanRec before = state().TabData[0];
    box.answer(6);
    place(makeNote(kShibu), 5000);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[1].text, ExpandMsgText("@0003"));
    EXPECT_EQ(state().TabData[0], before);
    EXPECT_EQ(state().UnDoArea[0], DanRec{});
}

TEST_F(PlaceNote, ATwentyFifthNoteIsRefused) {
    // 24 thirty-second notes fill 72 of 96 ticks: the count is the limit.
    SyosetsuRec& last = measure(3);
    for (int i = 0; i < kMaxOnpu; ++i) fill(3, {makeNote(kSanjuniBu)});
    const DanRec before = state().TabData[0];
    place(makeNote(kSanjuniBu), 12000);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, ExpandMsgText("@0003"));
    EXPECT_EQ(last.OnpuCount, kMaxOnpu);
    EXPECT_EQ(state().TabData[0], before);

    // In an earlier measure the next one is offered instead.
    for (int i = 0; i < kMaxOnpu; ++i) fill(0, {makeNote(kSanjuniBu)});
    box.answer(6);
    place(makeNote(kSanjuniBu, 3), 2000);
    EXPECT_EQ(measure(0).OnpuCount, kMaxOnpu);
    EXPECT_EQ(frets(1), (std::vector<int>{3}));
}

TEST_F(PlaceNote, PlacingInTheCurrentMeasureWritesNoRecoveryFile) {
    place(makeNote(kShibu), 2000);
    EXPECT_EQ(windows.main.count("SaveRecoveryTabFile"), 0);
    // A flag left set is honoured.
    state().RecoveryFlag = kTrue;
    place(makeNote(kShibu), 2000);
    EXPECT_EQ(windows.main.count("SaveRecoveryTabFile"), 1);
}

TEST_F(PlaceNote, PlacingInAnotherMeasureWritesTheRecoveryFile) {
    place(makeNote(kShibu), 5000);
    EXPECT_EQ(state().SyosetsuIndex, 1);
    EXPECT_EQ(windows.main.count("SaveRecoveryTabFile"), 1);
}

TEST_F(PlaceNote, TheLayoutRuleWidensForTiesAccidentalsAndShiftedHeads) {
    // W = 3000: a quarter is 600 twips wide, an eighth 333, a sixteenth 176.
    OnpuRec tiedSilent = makeNote(kHachibu, 0, kAttrTieMask);
    tiedSilent.Exist[1] = 0;
    OnpuRec accidental = makeNote(kShibu);
    accidental.RinjiMark = 255;
    OnpuRec shifted = accidental;
    shifted.ShiftMark = 255;
    fill(0, {tiedSilent, accidental, shifted, accidental});
    EXPECT_EQ(GetOnpuLeft(0, 1), 1300);
    // The silent tied note still takes the eighth's width; the target's accidental adds 30.
    EXPECT_EQ(GetOnpuLeft(0, 2), 1300 + 333 + 30);
    // An accidental after a note of value below 4 widens its note; a shifted head adds 130.
    EXPECT_EQ(GetOnpuLeft(0, 3), 1300 + 333 + 630 + 30 + 130);
    // A shifted head before a note with an accidental widens its note by a further 30.
    EXPECT_EQ(GetOnpuLeft(0, 4), 1300 + 333 + 630 + 660 + 30);

    // After a sixteenth (value 4) the accidental does not widen the note.
    fill(1, {makeNote(kJurokubu), accidental, makeNote(kShibu)});
    EXPECT_EQ(GetOnpuLeft(1, 3), 4300 + 300 + 176 + 600);
}

// A measure may hold more than its meter, from a file or from the palette (which only asks
// whether the measure is full yet): its notes are still laid out, closer together where they
// would run past the row's end, and notes that stay in the row keep the layout rule.
TEST_F(PlaceNote, AnOverfullMeasureIsLaidOutWithinReach) {
    place(makeNote(kShibu), 2000);
    place(makeNote(kShibu), 2000);
    place(makeNote(kShibu), 2000);
    place(makeNote(kZen), 2000);  // three beats are not full yet: 7 beats in 4/4
    EXPECT_EQ(measure(0).OnpuCount, 4);
    EXPECT_EQ(labPosX(), (std::vector<double>{1300, 1900, 2500, 3100}));

    for (uint8_t attr : {uint8_t{0}, kAttrDottedMask}) {
        SCOPED_TRACE(attr);
        for (int i = 0; i < 16; ++i) fill(1, {makeNote(kZen, 0, attr)});
        BArray<int16_t, 1, kMaxOnpu> lefts;
        GetOnpuLefts(1, 16, lefts);
        EXPECT_EQ(lefts[1], 4300 + 300);
        for (int16_t q = 2; q <= 16; ++q) {
            EXPECT_GT(lefts[q], lefts[q - 1]) << q;
            EXPECT_LE(lefts[q], state().DanPos[0].SyosetsuPos[state().SyosetsuCount].Left) << q;
            EXPECT_EQ(GetOnpuLeft(1, q), lefts[q]) << q;
        }
        // The last note starts as far before the row's end as the first after its measure's.
        EXPECT_EQ(lefts[16], state().DanPos[0].SyosetsuPos[state().SyosetsuCount].Left - 300);
        measure(1) = SyosetsuRec{};
    }
}

// A file may put a measure's left edge as far left as 16 bits go: its notes stay off the picture,
// left of it as the measure is, in reach of the drawing's 16-bit offsets; none lands on the
// picture where the measures that follow draw theirs.
TEST_F(PlaceNote, NotesOfAMeasureFarLeftOfThePictureStayOffIt) {
    DanPosRec& pos = state().DanPos[0];
    pos.SyosetsuPos[0].Left = -32768;
    pos.SyosetsuPos[0].Width = 32767;  // to the next measure's edge at -1
    pos.SyosetsuPos[1].Left = -1;
    fill(0, {makeNote(kShibu), makeNote(kShibu), makeNote(kShibu)});
    BArray<int16_t, 1, kMaxOnpu> lefts;
    GetOnpuLefts(0, 3, lefts);
    for (int16_t q = 1; q <= 3; ++q) {
        EXPECT_LT(lefts[q], 0) << q;
        EXPECT_EQ(GetOnpuLeft(0, q), lefts[q]) << q;
    }
}

}  // namespace
