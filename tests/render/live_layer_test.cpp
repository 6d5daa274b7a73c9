/*
 * Note and rest records are written by hand into measure 0, the placing functions are run on them,
 * and the resulting window controls are compared with positions worked out from the layout. Data
 * goes from a record through a loaded control array element to its caption, picture, position and
 * visibility, and part of it comes back as rectangles stored in the record. A record therefore has
 * to be filled before its labels or picture are placed. The last test needs no record and checks
 * how a hidden array element is picked for reuse.
 */
#include "render/live_layer.h"

#include <gtest/gtest.h>

#include "render/rhythm_notes.h"
#include "row_fixture.h"

namespace {

class LiveLayer : public RowFixture {
protected:
    // Looked up through DanIndex on each call and returned by reference, so edits land in the
    // state that the placing functions read.
    SyosetsuRec& measure0() { return state().TabData[state().DanIndex].SyosetsuData[0]; }

    // A note in slot n of measure 0 whose strings sound with the frets given (0: silent).
    OnpuRec& putNote(int n, std::initializer_list<int> frets, uint8_t attr = 0) {
        SyosetsuRec& measure = measure0();
        // The count only grows: filling slot 2 and then slot 1 leaves it at 2, so the later slot
        // stays part of the measure.
        measure.OnpuCount = static_cast<int16_t>(std::max<int>(measure.OnpuCount, n));
        OnpuRec& note = measure.OnpuData[n];
        // Clears what an earlier loop case left in the slot, rectangles included; references
        // already taken to the slot stay valid.
        note = OnpuRec{};
        note.OnpuNo = static_cast<int16_t>(n);
        note.RenpuMark = 255;
        note.OnpuAttr = attr;
        // Strings count from 1, and a silent string still uses up its number: {3, 0, 5, 0} sets
        // strings 1 and 3 only. An open string cannot be expressed, since fret 0 means silent
        // here.
        int string = 1;
        for (int fret : frets) {
            if (fret > 0) {
                note.Exist[string] = 255;
                note.Flet[string] = static_cast<uint8_t>(fret);
                note.OnpuType[string] = 2;
            }
            ++string;
        }
        return note;
    }

    // A rest keeps its code in the fields of string 1, where placeRest reads it back.
    OnpuRec& putRest(int n, uint8_t code) {
        SyosetsuRec& measure = measure0();
        measure.OnpuCount = static_cast<int16_t>(std::max<int>(measure.OnpuCount, n));
        OnpuRec& rest = measure.OnpuData[n];
        rest = OnpuRec{};
        rest.OnpuNo = static_cast<int16_t>(n);
        rest.Exist[1] = 255;
        rest.Flet[1] = 1;
        rest.OnpuType[1] = code;
        return rest;
    }

    // Loads and places the string labels of a note from label index first on.
    void placeLabels(OnpuRec& note, int first, float x) {
        // SetLabPos is passed no measure number, so the state has to point at the measure holding
        // the note.
        state().SyosetsuIndex = 0;
        // LineCnt is the highest string index, not the number of strings: with 3, labels first to
        // first + 3 are placed.
        for (int16_t s = 0; s <= state().LineCnt; ++s) {
            // Tests place labels repeatedly in a loop, so an element is loaded only the first
            // time.
            if (!window().labPos.exists(first + s)) window().labPos.load(first + s);
            SetLabPos(note, static_cast<int16_t>(first + s), s, x);
        }
    }

    // Loads picKyufu(i), gives it the rest's glyph and places it.
    void placeRest(int n, int i, float x) {
        if (!window().picKyufu.exists(i)) window().picKyufu.load(i);
        // The code comes from the record, so putRest must have filled slot n before this runs.
        const uint8_t code = measure0().OnpuData[n].OnpuType[1];
        CopyPictureKyufu(window(), static_cast<int16_t>(i), code);
        SetKyufuPos(0, static_cast<int16_t>(i), static_cast<int16_t>(n), 0, x);
    }
};

}  // namespace

TEST_F(LiveLayer, FretLabelsShowTheSoundingStringsOnTheirLines) {
    useStrings(3);  // four strings
    OnpuRec& note = putNote(1, {3, 0, 5, 0});
    const float x = 2000;
    placeLabels(note, 1, x);
    const DanPosRec& pos = layout();
    for (int s = 0; s <= 3; ++s) {
        SCOPED_TRACE(s);
        const LabelControl& label = window().labPos[1 + s];
        const bool sounds = s == 0 || s == 2;
        EXPECT_EQ(label.Visible, sounds);
        EXPECT_EQ(label.Caption, sounds ? QString::number(s == 0 ? 3 : 5) : QString());
        // LabRect counts strings from 1 while s counts from 0.
        const PosRect& rect = note.LabRect[s + 1];
        // The record keeps the bare column x; the centring and the shift checked below apply to
        // the control alone.
        EXPECT_EQ(rect.Left, 2000);
        // 165 is half the height of 330, which centres the rectangle on the string's line.
        EXPECT_EQ(rect.Top, pos.AreaTab.Top + s * pos.IntervalTab - 165);
        EXPECT_EQ(rect.Width, 300);
        EXPECT_EQ(rect.Height, 330);
        EXPECT_EQ(state().NowOnpu.LabRect[s + 1], rect);
        // staff notes shown: 60 twips further left than the column
        EXPECT_DOUBLE_EQ(label.Left, x + (state().LabPosWidth - 300) / 2.0 - 60);
        EXPECT_DOUBLE_EQ(label.Top, rect.Top);
    }
    // the column label centres on the label of the lowest string
    const ColumnMarker& column = window().labInx[0][1];
    EXPECT_TRUE(column.Visible);
    EXPECT_TRUE(column.Transparent);
    EXPECT_EQ(column.Top, 0);
    // Label 4 belongs to the silent fourth string: it is hidden but still positioned, and the
    // marker starts 75 twips right of its left edge.
    EXPECT_DOUBLE_EQ(column.Left, window().labPos[4].Left + (300 - 150) / 2.0);
    EXPECT_GT(column.ZOrder, window().labPos[4].ZOrder);
}

TEST_F(LiveLayer, WithoutStaffNotesTheLabelsStandAtTheColumn) {
    useLayout(2, false);
    OnpuRec& note = putNote(1, {1, 2, 3, 4, 5, 6});
    placeLabels(note, 1, 2000);
    // The same centring as with staff notes, but without the 60 twips to the left.
    EXPECT_DOUBLE_EQ(window().labPos[1].Left, 2000 + (state().LabPosWidth - 300) / 2.0);
}

TEST_F(LiveLayer, TiedAndMergedNotesShowNoFretNumbers) {
    struct Case {
        const char* name;
        uint8_t attr;
        uint8_t renpuMark;
    };
    // Each case changes one field and leaves the other at its ordinary value, so either condition
    // alone must hide the numbers.
    const Case cases[] = {{"tied", 0x80, 255}, {"merged middle of a triplet", 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OnpuRec& note = putNote(1, {7, 7, 7, 7, 7, 7}, c.attr);
        // Set after putNote, which resets the mark to 255.
        note.RenpuMark = c.renpuMark;
        placeLabels(note, 1, 2500);
        for (int i = 1; i <= 6; ++i) {
            EXPECT_FALSE(window().labPos[i].Visible);
            // The caption is still filled in, so only Visible tells that the number is not shown.
            EXPECT_EQ(window().labPos[i].Caption, QStringLiteral("7"));
        }
        EXPECT_TRUE(window().labInx[0][1].Visible);  // still clickable
    }
}

TEST_F(LiveLayer, RestPicturesStandByTheirValueAndTheLayout) {
    struct Case {
        const char* name;
        int item;
        bool staffNotes;
        // Highest string index, so 5 stands for six strings and 3 for four.
        int16_t lineCnt;
    };
    const Case cases[] = {
        {"staff notes", 0, true, 5},
        {"rhythm under the TAB, six strings", 2, false, 5},
        {"rhythm under the TAB, four strings", 2, false, 3},
        {"rhythm above the TAB", 3, false, 5},
        {"no rhythm line", 4, false, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useLayout(c.item, c.staffNotes);
        useStrings(c.lineCnt);
        const DanPosRec& pos = layout();
        const double st = pos.Area5Sen.Top, ss = pos.Interval5Sen;
        const double tt = pos.AreaTab.Top, ts = pos.IntervalTab;
        // Taken from the template, element 0, because element 1 is not loaded until placeRest
        // first runs.
        const double h = window().picKyufu[0].Height;
        for (uint8_t code : {21, 22, 23, 24, 25}) {
            SCOPED_TRACE(code);
            putRest(1, code);
            placeRest(1, 1, 3000);
            double expected = 0;
            if (c.staffNotes) {
                // the whole rest's line on the second staff line, the half rest's on the middle
                expected = code == 23   ? st + 0.5 * ss
                           : code == 24 ? st + 2 * ss
                           : code == 21 ? st + ss
                           : code == 22 ? st + 2 * ss - PixelsY(4)
                                        : st + 1.5 * ss;
            } else if (c.item == 2) {
                // from the lowest TAB line
                const double low = tt + c.lineCnt * ts;
                // With six strings the lowest line is tt + 5 * ts, so code 23 stands at tt + 6.5 *
                // ts; with four strings it is tt + 4.5 * ts.
                expected = code == 23 ? low + 1.5 * ts : code == 24 ? low + 2.5 * ts : low + 2 * ts;
            } else {
                // Items 3 and 4 share these positions. By default the picture's bottom edge meets
                // the top TAB line; code 23 stands half a line interval higher, and code 24
                // reaches a quarter of its height below the line.
                expected = code == 23 ? tt - ts / 2 - h : code == 24 ? tt - h * 3 / 4 : tt - h;
            }
            const PictureControl& rest = window().picKyufu[1];
            EXPECT_DOUBLE_EQ(rest.Top, expected);
            EXPECT_DOUBLE_EQ(rest.Left, 3000);
            EXPECT_TRUE(rest.Visible);
        }
    }
}

TEST_F(LiveLayer, RestRecordsItsRectangleAndItsColumnLabel) {
    OnpuRec& rest = putRest(2, 24);
    // Filling slot 1 afterwards neither lowers the count of 2 nor touches the rest in slot 2.
    putNote(1, {5});
    placeRest(2, 1, 3000);
    const DanPosRec& pos = layout();
    // The fields run top, left, height, width. The rectangle is centred on the second TAB line
    // whatever the picture's own Top is.
    EXPECT_EQ(
        rest.LabRect[1],
        (PosRect{static_cast<int16_t>(pos.AreaTab.Top + pos.IntervalTab - 165), 3000, 330, 300}));
    const ColumnMarker& column = window().labInx[0][2];
    EXPECT_TRUE(column.Visible);
    // The marker is centred on a picture 195 wide: 22.5 twips in, at 3022.5.
    EXPECT_DOUBLE_EQ(column.Left, 3000 + (195 - 150) / 2.0);
    EXPECT_LT(window().picKyufu[1].ZOrder, column.ZOrder);
    // a silent rest column stays hidden
    rest.Exist[1] = 0;
    // The element was visible after the first placing, so this shows that placing again hides it.
    // Exist is cleared directly because putRest would set it again.
    placeRest(2, 1, 3000);
    EXPECT_FALSE(window().picKyufu[1].Visible);
}

TEST_F(LiveLayer, RestGlyphByCodeAndDot) {
    window().picKyufu.load(1);
    frmDocument& w = window();
    struct Case {
        uint8_t code;
        uint8_t attr;
        const PictureControl* glyph;
    };
    // Code 30 shows that a code above 25 gets the same glyph as 25. The case with the tie bit
    // added shows that the dot is recognised alongside other attribute bits.
    const Case cases[] = {
        {21, 0, &w.pic1Kyufu},
        {22, 0, &w.pic2Kyufu},
        {23, 0, &w.pic4Kyufu},
        {24, 0, &w.pic8Kyufu},
        {25, 0, &w.pic16Kyufu},
        {30, 0, &w.pic16Kyufu},
        {21, kAttrDottedMask, &w.pic1Kyufu_futen},
        {22, kAttrDottedMask, &w.pic2Kyufu_futen},
        {23, kAttrDottedMask, &w.pic4Kyufu_futen},
        {24, kAttrDottedMask | kAttrTieMask, &w.pic8Kyufu_futen},
        {25, kAttrDottedMask, &w.pic16Kyufu_futen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.code) << " attr " << int(c.attr));
        // Addresses are compared, so a different control holding an equal picture would not pass.
        EXPECT_EQ(&RestGlyph(w, c.code, c.attr), c.glyph);
        // Placing the rest shows the glyph whole, its dot too.
        putRest(1, c.code).OnpuAttr = c.attr;
        // CopyPictureKyufu is passed the code but no attribute, so the dot must already be in the
        // record when the rest is placed.
        placeRest(1, 1, 3000);
        const PictureControl& rest = w.picKyufu[1];
        EXPECT_EQ(rest.Picture, c.glyph->Picture);
        EXPECT_DOUBLE_EQ(rest.Height, c.glyph->Height);
        // 195 is the least width: a narrower glyph leaves the element at 195, a wider one
        // stretches it so the dot is not cut off.
        EXPECT_DOUBLE_EQ(rest.Width, std::max(195.0, c.glyph->Width));
        EXPECT_TRUE(rest.Visible);
    }
    // An element that showed a wide rest is as wide as its template again for a narrow one.
    CopyPictureKyufu(w, 1, 23);
    EXPECT_DOUBLE_EQ(w.picKyufu[1].Width, 195);
}

TEST_F(LiveLayer, FreeControlIndex) {
    ControlArray<PictureControl>& signs = window().picSharp;
    // Element 0 exists from the start; only the others need loading.
    for (int i = 1; i <= 3; ++i) signs.load(i);
    for (int i = 0; i <= 3; ++i) signs[i].Visible = true;
    EXPECT_EQ(GetFreeCtlIndex(signs), 4);  // all shown: a new element
    EXPECT_TRUE(signs.exists(4));
    EXPECT_FALSE(signs[4].Visible);
    // Getting an index does not reserve it: the element comes back hidden and counts as free until
    // it is shown.
    signs[4].Visible = true;
    signs[1].Visible = false;
    signs[3].Visible = false;
    EXPECT_EQ(GetFreeCtlIndex(signs), 3);  // the hidden one with the highest index
    // Both are shown again so that element 0 is the only hidden one left.
    signs[1].Visible = true;
    signs[3].Visible = true;
    signs[0].Visible = false;
    EXPECT_EQ(GetFreeCtlIndex(signs), 0);  // element 0 counts like any other
}
