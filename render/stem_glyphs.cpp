/*
 * Turns the head positions of a note into a stem. CalcTateBarEnd works out start and length in
 * twips, and putTateBar, shared by both directions, hands them to GetTateBarEnd. Only then is the
 * stem picture placed on the current row's window and drawn.
 */
#include "render/stem_glyphs.h"

#include "core/score_store.h"
#include "core/twips.h"
#include "core/vb_math.h"
#include "render/rhythm_glyphs.h"
#include "render/rhythm_notes.h"
#include "windowmodels/frm_document.h"

namespace {

constexpr int kStemPixels = 27;  // stem length beyond the column's heads

void putTateBar(OnpuRec& note, uint8_t nNoteLengthID, bool down) {
    ScoreState& s = state();
    frmDocument& w = *CurDanForm();
    const double offset = down ? PixelsX(-10) : PixelsX(-1);

    // The last marked string decides x and whether the glyph is placed.
    double x = 0;
    bool place = false;
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        if (!IsMarkedString(note, static_cast<int16_t>(str))) continue;
        // The result arrives in the shared OnpuXYData[0], so it is read before another call
        // replaces it.
        GetOnpuXY(0, note, static_cast<int16_t>(str - 1), 0);
        place = CopyPictureTate(w, nNoteLengthID, note.OnpuAttr);
        x = OnpuXYData[0].Left + offset;
    }

    double stemTop = 0;
    int16_t headTop = 0;
    double length = CalcTateBarEnd(note, stemTop, headTop);
    const double y = CInt(stemTop);
    length = down ? CInt(length) : CInt(length + PixelsY(2));
    if ((note.OnpuAttr & kAttrDottedMask) != 0) x -= PixelsX(1);
    const double headHalf = w.pic4note.Height / 2;
    const double h = CInt(headHalf + length);

    // Comes before the early return because beams and arcs need the geometry even when no glyph is
    // placed.
    GetTateBarEnd(note, -1, x, y, h, 0);
    if (!place) return;
    PictureControl& stem = w.picTate[0];
    stem.Left = x;
    // A downward glyph sits seven pixels below the recorded y, and its height leaves out the half
    // head.
    stem.Top = down ? y + 7 * TwipsPerPixelX() : y;
    stem.Height = down ? length : headHalf + length;
    stem.Visible = true;
    PutImgTateBar(w);
}

}  // namespace

double CalcTateBarEnd(const OnpuRec& note, double& stemTop, int16_t& headTop) {
    const double base = kStemPixels * TwipsPerPixelX();
    OnpuHeadWork work;
    const int16_t hi = GetOnpuHeadY(0, note, work);
    const int16_t lo = work[state().LineCnt];
    double length = base + lo - hi;
    double top = IsStemDown(note) ? hi : hi - base;
    // Cutting at the top edge keeps the lower end: with base 405, hi 300 and lo 500, an upward
    // stem goes from top -105, length 605 to top 0, length 500.
    if (top < 0) {
        length += top;
        top = 0;
    }
    if (length < 0) length = 0;
    stemTop = top;
    headTop = hi;
    return length;
}

void PutTateBarA(OnpuRec& note, int16_t nFlag, uint8_t nNoteLengthID) {
    (void)nFlag;
    putTateBar(note, nNoteLengthID, true);
}

void PutTateBarB(OnpuRec& note, int16_t nFlag, uint8_t nNoteLengthID) {
    (void)nFlag;
    putTateBar(note, nNoteLengthID, false);
}
