// Rhythm-line glyph placement, triplet marks, the geometry store and the choice of glyph.

#include "render/render_row_drawing.h"
#include "rhythm_fixture.h"

namespace {

using RhythmNotes = RhythmFixture;

// The expected tops work out as 2400 - 324 - 435 = 1641 for item 0, 2400 - 180 - 435 = 1785 for
// item 3 and 2400 + 1134 = 3534 for item 2. Above the TAB lines the glyph's height is subtracted
// so that its foot clears the top line; under them the top itself is the anchor.
TEST_F(RhythmNotes, GlyphTopFollowsTheRowLayout) {
    struct Case {
        int item;
        double top;
    };
    // h is the eighth glyph's 435 twips; d the TAB spacing 180; six strings.
    const Case cases[] = {
        {0, kTabTop - 1.8 * kTabInterval - 435},  // under the staff
        {3, kTabTop - kTabInterval - 435},        // above the TAB lines
        {2, kTabTop + 6.3 * kTabInterval},        // under the TAB lines
    };
    for (const Case& c : cases) {
        // The layout has to be switched before the glyph is placed, because the placement reads it
        // and the same note data gives a different top for each item.
        useRhythmLine(c.item);
        OnpuRec n;
        n.Exist[1] = 255;
        n.OnpuType[1] = kHachibu;
        n.LabRect[1].Left = 900;
        PutRhythmOnpu(n, kHachibu);
        EXPECT_DOUBLE_EQ(window->picNote[0].Top, c.top) << "item " << c.item;
        EXPECT_TRUE(window->picNote[0].Visible);
        // The sprite is compared as a double, while the note's record holds the top and foot as
        // CInt-rounded whole twips. For item 2 these are 3534 and 3534 + 435 = 3969.
        EXPECT_EQ(n.Onpu5SenPos[0][kTateEndY], CInt(c.top));
        EXPECT_EQ(n.Onpu5SenPos[0][kHeadEndY], CInt(c.top + 435));
    }
}

// The marked string is 2, so the x comes from the second label, yet the geometry lands in element
// 0, which serves the rhythm line whatever string the note is on.
TEST_F(RhythmNotes, GlyphGeometryIsRecordedInElementZero) {
    OnpuRec n;
    n.Exist[2] = 255;
    n.OnpuType[2] = kHachibu;
    n.LabRect[2].Left = 900;
    PutRhythmOnpu(n, kHachibu);
    EXPECT_EQ(window->picNote[0].Left, 900);
    EXPECT_EQ(window->picNote[0].Width, 315);
    EXPECT_EQ(n.Onpu5SenPos[0][kTateX], 1050);  // Left + 10 pixels
    // 900 + 157.5 = 1057.5 lies halfway between two integers, and CInt picks the even one, 1058.
    // Truncation would give 1057.
    EXPECT_EQ(n.Onpu5SenPos[0][kHeadX], 1058);  // Left + 157.5, half to even
}

// The tie bit alone earns a note its glyph when no string is marked. The two labels have different
// x values, so Left = 1200 shows that string 1 supplies the position.
TEST_F(RhythmNotes, TiedNoteWithoutStringsStandsAtStringOne) {
    OnpuRec n;
    n.OnpuAttr = kTie;
    n.LabRect[1].Left = 1200;
    n.LabRect[2].Left = 3000;
    PutRhythmOnpu(n, kShibu);
    EXPECT_TRUE(window->picNote[0].Visible);
    EXPECT_EQ(window->picNote[0].Left, 1200);
}

// Without a marked string or the tie bit there is no x to stand at, so nothing is placed. The
// middle bit is set here to show that it cannot bring up a mark by itself.
TEST_F(RhythmNotes, NoteWithoutMarkedStringGetsNoGlyphAndNoMark) {
    OnpuRec n;
    n.OnpuAttr = kMiddle;
    n.LabRect[1].Left = 1200;
    PutRhythmOnpu(n, kShibu);
    Put3ren(n, OnpuRec{}, OnpuRec{});
    EXPECT_FALSE(window->picNote[0].Visible);
    EXPECT_FALSE(window->picNote[6].Visible);
}

TEST_F(RhythmNotes, TripletMarkStandsAboveTheMiddleGlyph) {
    OnpuRec n;
    n.Exist[1] = 255;
    n.OnpuType[1] = kRenpu4;
    n.OnpuAttr = kMiddle;
    n.LabRect[1].Left = 1350;
    // The glyph goes first because the mark is positioned from the stem x and glyph top that this
    // call stores in element 0.
    PutRhythmOnpu(n, kShibu);
    Put3ren(n, OnpuRec{}, OnpuRec{});
    const PictureControl& mark = window->picNote[6];
    EXPECT_TRUE(mark.Picture == window->pic3renDown.Picture);
    EXPECT_EQ(mark.Width, 555);
    // The rounded glyph top is 3534, so the mark starts at 3534 - 255 - 15 = 3264: its own height
    // plus one pixel (15 twips) above the glyph. Its left edge is the stem x, 1350 + 150 = 1500,
    // less half its width of 555.
    EXPECT_DOUBLE_EQ(mark.Top, CInt(kTabTop + 6.3 * kTabInterval) - 255 - 15);
    EXPECT_DOUBLE_EQ(mark.Left, 1500 - 277.5);
    EXPECT_TRUE(mark.Visible);

    // Without the middle bit no mark is placed.
    window->picNote[6].Visible = false;
    // The geometry from the earlier placement is still in the note, so the cleared bit is the only
    // difference between the two calls.
    n.OnpuAttr = 0;
    Put3ren(n, OnpuRec{}, OnpuRec{});
    EXPECT_FALSE(window->picNote[6].Visible);
}

// The left edge comes to 150 - 277.5 = -127.5. The position is still written to the sprite, but a
// mark that starts at or left of 0 is not shown.
TEST_F(RhythmNotes, TripletMarkWithNoRoomOnTheLeftStaysHidden) {
    OnpuRec n;
    n.Exist[1] = 255;
    n.OnpuAttr = kMiddle;
    n.LabRect[1].Left = 0;  // stem at 150, the mark would start left of 0
    PutRhythmOnpu(n, kShibu);
    Put3ren(n, OnpuRec{}, OnpuRec{});
    EXPECT_LE(window->picNote[6].Left, 0);
    EXPECT_FALSE(window->picNote[6].Visible);
}

// With stems down the mark hangs below the beam. The three box tops are 1500 for the middle note,
// 1600 for the previous and 1550 for the next; the largest, 1600, is the lowest on the page, and
// the middle note's height of 500 is added to it.
TEST_F(RhythmNotes, TripletMarkUnderStemsDownTakesTheLowestHead) {
    useStaff();
    OnpuRec middle;
    middle.Exist[1] = 255;
    middle.OnpuAttr = kMiddle | kDown;
    middle.Onpu5SenPos[0][kTateX] = 1000;
    middle.Onpu5SenPos[0][kTateEndY] = 2000;
    middle.Onpu5SenPos[0][kHeadEndY] = 1500;  // box from 1500, 500 high
    OnpuRec prev;                             // stems up: its head box starts at the stem tip
    prev.Exist[1] = 255;
    prev.Onpu5SenPos[1][kTateEndY] = 1600;
    prev.Onpu5SenPos[1][kHeadEndY] = 1700;
    OnpuRec next;  // stems down: its box starts at the head
    next.Exist[2] = 255;
    next.OnpuAttr = kDown;
    next.Onpu5SenPos[2][kTateEndY] = 1900;
    next.Onpu5SenPos[2][kHeadEndY] = 1550;

    Put3ren(middle, prev, next);
    const PictureControl& mark = window->picNote[6];
    EXPECT_TRUE(mark.Picture == window->pic3renUp.Picture);
    // 1600 + 500 - 15 = 2085, so the mark overlaps the end of that box by one pixel.
    EXPECT_DOUBLE_EQ(mark.Top, 1600 + 500 - 15);
    EXPECT_DOUBLE_EQ(mark.Left, 1000 - 277.5);
    EXPECT_TRUE(mark.Visible);
}

TEST_F(RhythmNotes, PointSlotOfStemAndHead) {
    useStaff();
    OnpuRec n;
    n.Onpu5SenPos[3][kTateX] = 1035;
    n.Onpu5SenPos[3][kTateEndY] = 1095;
    n.Onpu5SenPos[3][kHeadX] = 885;
    n.Onpu5SenPos[3][kHeadEndY] = 1605;

    // A first argument of 1 measures stem and head together. With the stem up the box runs from
    // the tip at 1095 to the head's foot at 1605, which gives the height of 510. The head is 150
    // wide around x 885, hence 810 to 960, and its centre lies 75 above the foot.
    GetOnpuXY(1, n, 2, 3);
    const OnpuXYRec& up = OnpuXYData[3];
    EXPECT_EQ(up.Top, 1095);
    EXPECT_EQ(up.Height, 510);
    EXPECT_EQ(up.Bottom, 1605);
    EXPECT_EQ(up.Left, 810);
    EXPECT_EQ(up.Right, 960);
    EXPECT_EQ(up.CenterY, 1530);  // head centre at the far end
    EXPECT_EQ(up.TateX, 1035);

    // With 0 the box covers the head alone: 1605 - 150 = 1455 at the top and 150 high. The centre
    // stays at 1530, so it does not depend on which box is asked for.
    GetOnpuXY(0, n, 2, 3);
    EXPECT_EQ(OnpuXYData[3].Top, 1455);
    EXPECT_EQ(OnpuXYData[3].Height, 150);
    EXPECT_EQ(OnpuXYData[3].CenterY, 1530);

    // The stem-down bit reverses the meaning of the stored ends: the head's y is now its top and
    // the tip lies below it. The box is 1500 to 1980, and the centre is 75 below the top, at 1575.
    n.OnpuAttr = kDown;
    n.Onpu5SenPos[3][kTateEndY] = 1980;
    n.Onpu5SenPos[3][kHeadEndY] = 1500;
    GetOnpuXY(1, n, 2, 3);
    EXPECT_EQ(OnpuXYData[3].Top, 1500);
    EXPECT_EQ(OnpuXYData[3].Height, 480);
    EXPECT_EQ(OnpuXYData[3].CenterY, 1575);
}

// GetOnpuHeadPos counts strings from 0 while Exist counts from 1, so indexes 1 and 4 are the
// marked strings 2 and 5. The two queries return the smallest and the largest head top; the zero
// left for an unmarked string is not taken for the smallest.
TEST_F(RhythmNotes, HeadTopsOfAChord) {
    useStaff();
    OnpuRec n;
    for (int s : {2, 5}) n.Exist[s] = 255;
    GetOnpuHeadPos(n, 1, 900, 1800, 150);
    GetOnpuHeadPos(n, 4, 900, 1500, 150);
    OnpuHeadWork work;
    EXPECT_EQ(GetOnpuHeadY(0, n, work), 1500);
    EXPECT_EQ(GetOnpuHeadY2(0, n, work), 1800);
    EXPECT_EQ(work[0], 0);
    EXPECT_EQ(work[4], 1500);
    // Element 0 keeps the last head placed.
    EXPECT_EQ(n.Onpu5SenPos[0][kHeadEndY], 1650);

    // A head whose real top is 0 has the same value as an unused entry, and the query still has to
    // return 0 for it.
    OnpuRec atTop;
    atTop.Exist[1] = 255;
    GetOnpuHeadPos(atTop, 0, 900, 0, 150);
    EXPECT_EQ(GetOnpuHeadY(0, atTop, work), 0);
}

TEST(SortArray, SortsTheFirstElementsOnly) {
    OnpuHeadWork values;
    values.fill(0);
    const int16_t input[] = {5, 3, 9, 1};
    for (int i = 0; i < 4; ++i) values[i] = input[i];
    // The first two values swap, while the 1 at index 3 stays behind the 9 although it is the
    // smallest, so the sort does not reach it.
    SortArray(values, 2);
    EXPECT_EQ(values[0], 3);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2], 9);
    EXPECT_EQ(values[3], 1);
    SortArray(values, 0);
    EXPECT_EQ(values[0], 3);
}

// --- Glyph choice ---

TEST_F(RhythmNotes, GlyphForEveryValueStemAndDot) {
    frmDocument& w = *window;
    struct Case {
        uint8_t code;
        uint8_t attr;
        const PictureControl* rhythm;
        const PictureControl* tate;
        const PictureControl* head;
        // Rows that leave this out expect a null pointer, meaning the glyph needs no separate head
        // drawn with it.
        const PictureControl* rhythmHead = nullptr;  // under the rhythm-line glyph
    };
    // The stem-down bit changes only the staff stem, never the rhythm-line glyph. A dotted half or
    // quarter switches to another rhythm glyph, so the half's extra head stays plain; a whole note
    // keeps the same blank stem, so its head picture has to carry the dot.
    const Case cases[] = {
        {kZen, 0, &w.pic0Up_2, &w.pic0Up_2, &w.pic2note, &w.pic2note},
        {kZen, kDot, &w.pic0Up_2, &w.pic0Up_2, &w.pic2note_futen, &w.pic2note_futen},
        {kNibu, 0, &w.pic4up_2, &w.pic4up_2, &w.pic2note, &w.pic2note},
        {kShibu, 0, &w.pic4up_2, &w.pic4up_2, &w.pic4note},
        {kHachibu, 0, &w.pic8Up_2, &w.pic8Up_2, &w.pic4note},
        {kHachibu, kDown, &w.pic8Up_2, &w.pic8Down_2, &w.pic4note},
        {kJurokubu, 0, &w.pic16Up_2, &w.pic16Up_2, &w.pic4note},
        {kJurokubu, kDown, &w.pic16Up_2, &w.pic16Down_2, &w.pic4note},
        {kSanjuniBu, 0, &w.pic32Up_2, &w.pic32Up_2, &w.pic4note},
        {kSanjuniBu, kDown, &w.pic32Up_2, &w.pic32Down_2, &w.pic4note},
        {kRenpu4, 0, &w.pic8Up_2, &w.pic8Up_2, &w.pic4note},
        {kRenpu8, 0, &w.pic16Up_2, &w.pic16Up_2, &w.pic4note},
        {kRenpu8, kDown, &w.pic16Up_2, &w.pic16Down_2, &w.pic4note},
        {kNibu, kDot, &w.pic8Up_futen, &w.pic4up_2, &w.pic2note_futen, &w.pic2note},
        {kShibu, kDot, &w.pic8Up_futen, &w.pic4up_2, &w.pic4note_futen},
        // a dotted eighth, sixteenth or thirty-second standing alone keeps its flags
        {kHachibu, kDot | kDown, &w.pic8Up_2_futen, &w.pic8Down_2, &w.pic4note_futen},
        {kJurokubu, kDot, &w.pic16Up_2_futen, &w.pic16Up_2, &w.pic4note_futen},
        {kSanjuniBu, kDot, &w.pic32Up_2_futen, &w.pic32Up_2, &w.pic4note_futen},
        {kHachibuKyufu, 0, nullptr, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        // The casts matter because a uint8_t would be streamed as a character instead of a number.
        SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " attr " << int(c.attr));
        EXPECT_EQ(RhythmGlyph(w, c.code, c.attr), c.rhythm);
        EXPECT_EQ(TateGlyph(w, c.code, c.attr), c.tate);
        EXPECT_EQ(NoteGlyph(w, c.code, c.attr), c.head);
        EXPECT_EQ(RhythmHeadGlyph(w, c.code, c.attr), c.rhythmHead);
    }
}

TEST_F(RhythmNotes, CopyingAGlyphSetsPictureAndSize) {
    CopyPictureRhythm(*window, kShibu, kDot);  // a dotted quarter
    EXPECT_TRUE(window->picNote[0].Picture == window->pic8Up_futen.Picture);
    EXPECT_EQ(window->picNote[0].Width, 375);
    EXPECT_EQ(window->picNote[0].Height, 435);

    EXPECT_TRUE(CopyPictureTate(*window, kZen, 0));  // the blank stem of a whole note
    EXPECT_TRUE(window->picTate[0].Picture == window->pic0Up_2.Picture);
    // Half and quarter notes report false even though TateGlyph names a picture for them; the
    // staff tests above expect a quarter's stem as a line one pixel wide.
    EXPECT_FALSE(CopyPictureTate(*window, kNibu, 0));
    EXPECT_FALSE(CopyPictureTate(*window, kShibu, 0));
    EXPECT_TRUE(CopyPictureTate(*window, kJurokubu, kDown));
    EXPECT_EQ(window->picTate[0].Width, 315);
    EXPECT_EQ(window->picTate[0].Height, 435);  // the stem length is the caller's

    CopyPictureNote(*window, kNibu, 2, 0);
    EXPECT_EQ(window->picNote[2].Height, 150);
    // The picture is kept by value and compared by content, so the check would notice a rest code
    // that overwrote or emptied the slot.
    const QImage before = window->picNote[2].Picture;
    CopyPictureNote(*window, kShibuKyufu, 2, 0);  // a rest code changes nothing
    EXPECT_TRUE(window->picNote[2].Picture == before);
}

TEST_F(RhythmNotes, PendingSpritesAreBurntInOnce) {
    CopyPictureRhythm(*window, kHachibu, 0);
    window->picNote[0].move(900, 1500, 315, 435);
    window->picNote[0].Visible = true;
    CopyPictureNote(*window, kShibu, 3, 0);
    window->picNote[3].move(3000, 1500, 150, 150);  // left hidden by its caller
    // Burning in draws the sprites that are visible and then hides them. At 15 twips to the pixel
    // the glyph starts at column 60, row 100, and the hidden head would cover columns 200 to 209.
    PutImgRhythmNote(*window, window->picTAB.Picture);

    EXPECT_FALSE(window->picNote[0].Visible);
    EXPECT_EQ(blackInColumn(70, 100, 126), 27);  // the stem, column 10 of the glyph
    EXPECT_EQ(blackInRow(105, 195, 215), 0);     // the hidden head is not drawn
    const int drawn = blackCount();
    // The first call hid the sprite, so nothing is pending and the picture must not gain a pixel.
    PutImgRhythmNote(*window, window->picTAB.Picture);
    EXPECT_EQ(blackCount(), drawn);
}

TEST_F(RhythmNotes, RowWindowReachesTheGlyphsThroughTheRenderDrawing) {
    // From here the calls go through the window's own methods, which must reach the same glyph
    // choice and burn-in as the free functions.
    InstallRowDrawing();
    window->CopyPictureRhythm(kJurokubu, 0);
    EXPECT_TRUE(window->picNote[0].Picture == window->pic16Up_2.Picture);
    EXPECT_TRUE(window->CopyPictureTate(kHachibu, kDown));
    EXPECT_TRUE(window->picTate[0].Picture == window->pic8Down_2.Picture);
    window->picNote[0].move(900, 1500, 315, 435);
    window->picNote[0].Visible = true;
    window->PutImgRhythmNote(window->picTAB.Picture);  // as the burn-in does
    EXPECT_FALSE(window->picNote[0].Visible);
    // The stem accounts for 27 pixels, so a larger count means that the flags were drawn as well.
    EXPECT_GT(blackCount(), 27);
}

TEST_F(RhythmNotes, HiddenStemSpriteDrawsNothing) {
    CopyPictureTate(*window, kHachibu, 0);
    window->picTate[0].move(900, 1500, 315, 500);
    PutImgTateBar(*window);
    EXPECT_EQ(blackCount(), 0);

    // Picture, position and size are left from above, so visibility alone decides whether the stem
    // is drawn.
    window->picTate[0].Visible = true;
    PutImgTateBar(*window);
    EXPECT_FALSE(window->picTate[0].Visible);
    // The glyph's 29-pixel box is stretched to the sprite's 33 pixels: its 27-pixel stem grows
    // to about 31.
    EXPECT_TRUE(black(70, 100));
    EXPECT_FALSE(black(70, 99));
    EXPECT_GE(blackInColumn(70, 100, 140), 30);
    EXPECT_LE(blackInColumn(70, 100, 140), 32);
}

}  // namespace
