/*
 * Places a note's rhythm-line glyph and the triplet mark in shared sprites of the current row
 * window, and keeps the note geometry that other drawing code reads back. Placing a glyph or head
 * stores its stem and head ends in the note's own Onpu5SenPos, and GetOnpuXY later rebuilds a
 * rectangle from them in a shared slot, so ends must be recorded before they are read. The sprites
 * are reused from note to note, so a placed one has to be burned into the picture before the next
 * note moves it. Head searches over several strings run through the same slots and a
 * caller-supplied work array.
 */
#include "render/rhythm_notes.h"

#include <cstdlib>

#include "core/twips.h"
#include "core/vb_math.h"
#include "render/rhythm_glyphs.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"

// Shared scratch: Put3ren overwrites slot 0 and every head search overwrites slot 4, so a caller
// must not expect those two to survive such calls.
BArray<OnpuXYRec, 0, 5> OnpuXYData;

namespace {

frmDocument& rowWindow() { return *CurDanForm(); }

constexpr int kStemGlyphPixels = 27;  // the drawn height of every stem glyph

// The stored index is one higher than stringIndex, which leaves element 0 for the note as a whole,
// reached with -1.
BArray<int16_t, 0, 7>& element(OnpuRec& note, int16_t stringIndex) {
    return note.Onpu5SenPos[stringIndex + 1];
}

bool hasAttr(const OnpuRec& note, uint8_t mask) { return (note.OnpuAttr & mask) != 0; }

// Head tops of the marked strings, sorted ascending, 0 for the others.
void collectHeadTops(int16_t XYMode, const OnpuRec& note, OnpuHeadWork& work) {
    // Zero doubles as "no head here", which is why the array is cleared first and why the searches
    // skip zeros.
    work.fill(0);
    const int last = state().LineCnt;
    for (int s = 1; s <= last + 1; ++s) {
        if (!IsMarkedString(note, static_cast<int16_t>(s))) continue;
        GetOnpuXY(XYMode, note, static_cast<int16_t>(s - 1), 4);
        work[s - 1] = OnpuXYData[4].Top;
    }
    SortArray(work, last);
}

}  // namespace

// Rounding the single pixel first keeps n pixels an exact multiple of one: at 13.7 twips a pixel,
// 10 pixels give 140, not 137. The product has to fit 16 bits.
int16_t PixelsX(int n) { return CInt(n * CInt(TwipsPerPixelX())); }
int16_t PixelsY(int n) { return CInt(n * CInt(TwipsPerPixelY())); }

bool IsStaffDrawn() { return mainWindow().rowLayout.staffDrawn; }

bool HasStemDownBit(const OnpuRec& note) { return hasAttr(note, kAttrStemDownMask); }

bool IsStemDown(const OnpuRec& note) { return HasStemDownBit(note) && IsStaffDrawn(); }

// LineCnt is the highest zero-based string index, so strings run from 1 to LineCnt + 1; with
// LineCnt 5 that is 1 to 6.
bool IsMarkedString(const OnpuRec& note, int16_t stringNo) {
    if (note.Exist[stringNo] == 255) return true;
    if (stringNo != 1 || !hasAttr(note, kAttrTieMask)) return false;
    // String 1 stands in for a tied continuation only while none of its strings sounds: once the
    // note is completed from the one before, its heads are on those strings and string 1 has
    // none (its head top would read as 0, above the picture).
    for (int s = 2; s <= state().LineCnt + 1; ++s) {
        if (note.Exist[s] == 255) return false;
    }
    return true;
}

int16_t FirstMarkedString(const OnpuRec& note) {
    for (int s = 1; s <= state().LineCnt + 1; ++s) {
        if (IsMarkedString(note, static_cast<int16_t>(s))) return static_cast<int16_t>(s);
    }
    return 0;
}

// Tests Exist directly rather than IsMarkedString, so a tied continuation with no sounding string
// takes its value through the fallback to string 1.
uint8_t LeadValueCode(const OnpuRec& note) {
    for (int s = 1; s <= state().LineCnt + 1; ++s) {
        if (note.Exist[s] == 255) return note.OnpuType[s];
    }
    return note.OnpuType[1];
}

void PutRhythmOnpu(OnpuRec& note, int16_t glyphType) {
    const int16_t s = FirstMarkedString(note);
    if (s == 0) return;
    ScoreState& st = state();
    frmDocument& w = rowWindow();
    PictureControl& glyph = w.picNote[0];
    if (glyphType == kZen && LeadValueCode(note) != kZen) {
        // Merged into its neighbour: its place is kept for the triplet mark, but it shows nothing.
        CopyPictureRhythmBlank(w);
    } else {
        CopyPictureRhythm(w, static_cast<uint8_t>(glyphType), note.OnpuAttr);
    }
    // The horizontal place comes from the first marked string's label, so a note without one was
    // turned away above.
    glyph.Left = note.LabRect[s].Left;

    const DanPosRec& layout = st.DanPos[st.DanIndex];
    const double tabTop = layout.AreaTab.Top;
    const double interval = layout.IntervalTab;
    const double h = w.pic8Up_2.Height;
    const RowLayoutCode code = mainWindow().rowLayout.code;
    if (code == RowLayoutCode::StaffRhythmBelowStaff || code == RowLayoutCode::TabOnlyNoRhythm) {
        glyph.Top = tabTop - 1.8 * interval - h;
    } else if (code == RowLayoutCode::TabOnlyRhythmAbove) {
        glyph.Top = tabTop - interval - h;
    } else {
        glyph.Top = tabTop + (st.LineCnt + 1.3) * interval;
    }
    glyph.Visible = true;
    // Runs only after the glyph has been copied and placed, because the recorded ends are computed
    // from the sprite's final position and size. A blank glyph is recorded too, so a merged note
    // still has ends for Put3ren to read.
    GetTateBarEnd2(note, -1, glyph.Left, glyph.Top, glyph.Height, glyph.Width);

    // Half and whole notes: a hollow head at the stem's foot, its right edge on the stem.
    if (glyphType == LeadValueCode(note) &&
        CopyPictureRhythmHead(w, static_cast<uint8_t>(glyphType), note.OnpuAttr)) {
        PictureControl& head = w.picNote[kRhythmHeadSprite];
        head.Left = glyph.Left + PixelsX(1);
        // Puts the head's bottom edge at the foot of the drawn stem: at 15 twips a pixel the stem
        // is 405 long, so a head 90 high starts 315 below the glyph's top.
        head.Top = glyph.Top + PixelsY(kStemGlyphPixels) - head.Height;
        head.Visible = true;
    }
}

void Put3ren(OnpuRec& note, const OnpuRec& prevNote, const OnpuRec& nextNote) {
    if (FirstMarkedString(note) == 0 || !hasAttr(note, kAttrRenpuMiddleMask)) return;
    frmDocument& w = rowWindow();
    GetOnpuXY(1, note, -1, 0);
    const OnpuXYRec box = OnpuXYData[0];
    PictureControl& mark = w.picNote[6];
    if (!IsStemDown(note)) {
        CopyPicture3ren(w, 0);
        mark.Top = box.Top - mark.Height - PixelsX(1);
    } else {
        CopyPicture3ren(w, 1);
        OnpuHeadWork lowest;
        OnpuHeadWork work;
        lowest.fill(0);
        // The mark must clear the lowest of the three notes. With tops 300, 360 and 330 the sort
        // leaves 360 last, and a box height of 400 puts the mark at 760 less one pixel. A
        // neighbour with no marked string contributes 0 and so cannot win over a positive top.
        lowest[0] = GetOnpuHeadY2(1, prevNote, work);
        lowest[1] = box.Top;
        lowest[2] = GetOnpuHeadY2(1, nextNote, work);
        SortArray(lowest, 2);
        mark.Top = lowest[2] + box.Height - PixelsX(1);
    }
    mark.Left = box.TateX - mark.Width / 2;
    if (mark.Left > 0) mark.Visible = true;
}

// n is the last index included, not a count; entries beyond it stay untouched.
void SortArray(OnpuHeadWork& values, int n) {
    for (int i = 0; i <= n; ++i) {
        for (int j = i + 1; j <= n; ++j) {
            if (values[i] > values[j]) std::swap(values[i], values[j]);
        }
    }
}

void GetTateBarEnd(OnpuRec& note, int16_t stringIndex, double left, double top, double height,
                   double width) {
    BArray<int16_t, 0, 7>& e = element(note, stringIndex);
    e[kHeadX] = CInt(left + width / 2);
    e[kTateX] = CInt(left + PixelsX(10));
    if (!IsStemDown(note)) {
        e[kTateEndY] = CInt(top);
        e[kHeadEndY] = CInt(top + height);
    } else {
        e[kTateEndY] = CInt(top + height);
        e[kHeadEndY] = CInt(top);
    }
}

void GetTateBarEnd2(OnpuRec& note, int16_t stringIndex, double left, double top, double height,
                    double width) {
    GetTateBarEnd(note, stringIndex, left, top, height, width);
}

// Writes only the head fields, leaving the stem fields as they were. Element 0 is overwritten on
// each call, so it ends up describing the head placed last.
void GetOnpuHeadPos(OnpuRec& note, int16_t stringIndex, double left, double top, double height) {
    BArray<int16_t, 0, 7>& e = element(note, stringIndex);
    e[kHeadX] = CInt(left + rowWindow().pic4note.Width / 2);
    e[kHeadEndY] = CInt(IsStemDown(note) ? top : top + height);
    note.Onpu5SenPos[0][kHeadX] = e[kHeadX];
    note.Onpu5SenPos[0][kHeadEndY] = e[kHeadEndY];
}

void GetOnpuXY(int16_t XYMode, const OnpuRec& note, int16_t stringIndex, int16_t slot) {
    const BArray<int16_t, 0, 7>& e = note.Onpu5SenPos[stringIndex + 1];
    OnpuXYRec& r = OnpuXYData[slot];
    r.TateX = e[kTateX];
    r.TateEndY = e[kTateEndY];
    r.HeadX = e[kHeadX];
    r.HeadEndY = e[kHeadEndY];

    const frmDocument& w = rowWindow();
    const double headWidth = w.pic4note.Width;
    const double headHeight = w.pic4note.Height;
    const bool down = IsStemDown(note);
    r.Width = CInt(headWidth);
    r.Left = CInt(r.HeadX - headWidth / 2);
    r.CenterX = CInt(r.Left + headWidth / 2);
    if (XYMode == 0) {
        r.Height = CInt(headHeight);
        r.Top = down ? r.HeadEndY : CInt(r.HeadEndY - headHeight);
        r.CenterY = CInt(r.Top + headHeight / 2);
    } else {
        // Both modes agree on the head's centre. With stems up, a head 90 high, its end at 500 and
        // the stem tip at 100, mode 0 gives top 410 and centre 455; here top is 100, height 400
        // and the centre again 455.
        r.Top = down ? r.HeadEndY : r.TateEndY;
        r.Height = CInt(std::abs(r.HeadEndY - r.TateEndY));
        r.CenterY = down ? CInt(r.Top + headHeight / 2) : CInt(r.Top + r.Height - headHeight / 2);
    }
    r.Right = CInt(r.Left + r.Width);
    r.Bottom = CInt(r.Top + r.Height);
}

int16_t GetOnpuHeadY(int16_t XYMode, const OnpuRec& note, OnpuHeadWork& work) {
    collectHeadTops(XYMode, note, work);
    for (int i = 0; i <= state().LineCnt; ++i) {
        if (work[i] != 0) return work[i];
    }
    return 0;
}

// After the ascending sort the largest top, the lowest on the page, sits at index LineCnt, while
// the unmarked zeros gather ahead of positive tops.
int16_t GetOnpuHeadY2(int16_t XYMode, const OnpuRec& note, OnpuHeadWork& work) {
    collectHeadTops(XYMode, note, work);
    return work[state().LineCnt];
}
