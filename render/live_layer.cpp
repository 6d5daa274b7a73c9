/*
 * Places and stacks the controls laid over the current row: it works out each position from the
 * staff and TAB measures in the score state, records a rectangle in the note and moves the
 * control. A note is placed string by string, and its last string also places the transparent
 * column label; a rest is placed in one call together with its column label. The order of calls
 * decides what lies on top, so restacking has to repeat it. The first element of a control array
 * supplies the sizes used as a base. Placing needs a current row window and throws without one.
 */
#include "render/live_layer.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "core/score_store.h"
#include "core/vb_math.h"
#include "render/rhythm_notes.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"

namespace {

// Throws instead of returning null, so the placing code uses the reference unchecked.
frmDocument& currentWindow() {
    frmDocument* window = CurDanForm();
    if (window == nullptr) throw std::logic_error("no current row window");
    return *window;
}

// The caption of a fret, made once for each of the 256 values: a row redraw captions every
// fret label of the row.
const QString& fretCaption(uint8_t fret) {
    // Filled on the first call and kept for the rest of the run, so the returned reference stays
    // valid; a uint8_t index cannot leave the 256 entries.
    static const std::array<QString, 256> captions = [] {
        std::array<QString, 256> texts;
        for (int i = 0; i < 256; ++i) texts[i] = QString::number(i);
        return texts;
    }();
    return captions[fret];
}

constexpr int kHalfRestLineRow = 4;  // the half rest's own line, under its block

// Behind every control placed so far.
void sendToBack(Control& control) { control.ZOrder = -nextZOrder(); }

// The whole glyph is shown, a dotted rest's dot too: no narrower than the element, no narrower
// than the glyph.
void takeRestGlyph(const frmDocument& window, PictureControl& rest, const PictureControl& glyph) {
    // Element 0 gives the minimum width: with 240 there, a glyph of 200 gets 240 and one of 300
    // keeps 300. The height has no minimum.
    rest.Picture = glyph.Picture;
    rest.Height = glyph.Height;
    rest.Width = std::max(window.picKyufu[0].Width, glyph.Width);
}

}  // namespace

// Keeps two positions apart: the recorded rectangle starts at x, while the visible label is
// centred in LabPosWidth and, with a staff drawn, moved 60 to the left. With x 1000, LabPosWidth
// 300 and a label 240 wide, the record says 1000 and the label stands at 1000 + 30 - 60 = 970.
void SetLabPos(OnpuRec& note, int16_t i, int16_t s, float x) {
    ScoreState& st = state();
    frmDocument& window = currentWindow();
    const DanPosRec& pos = st.DanPos[st.DanIndex];
    const double shift = mainWindow().rowLayout.staffDrawn ? 60 : 0;
    const int string = s + 1;
    LabelControl& label = window.labPos[i];

    PosRect& rect = note.LabRect[string];
    rect.Left = CInt(x);
    // Centres the label on its TAB line: top 1000, interval 120, s 2 and height 180 give 1000 +
    // 240 - 90 = 1150.
    rect.Top = CInt(pos.AreaTab.Top + s * static_cast<double>(pos.IntervalTab) -
                    window.labPos[0].Height / 2);
    rect.Height = CInt(label.Height);
    rect.Width = CInt(label.Width);
    st.NowOnpu.LabRect[string] = rect;

    label.Left = x + (st.LabPosWidth - rect.Width) / 2.0 - shift;
    label.Top = rect.Top;
    label.Caption = fretCaption(note.Flet[string]);
    label.bringToFront();
    // A tied note is hidden but keeps its caption; a string that does not sound loses it.
    const bool sounds = note.Exist[string] == 255;
    const bool tied = (note.OnpuAttr & kAttrTieMask) != 0;
    label.Visible = sounds && !tied && note.RenpuMark != 0;
    if (!sounds) label.Caption.clear();

    // Waits for the last string, so that the column label comes to the front after all fret labels
    // of the note; the strings have to be placed in ascending order.
    if (s == st.LineCnt) SetLabInxPos(note.OnpuNo, i, st.SyosetsuIndex, 0);
}

// The recorded rectangle has the size of a fret label and lies on the second TAB line, whatever
// the size and place of the picture.
void SetKyufuPos(int16_t m, int16_t i, int16_t n, int16_t s, float x) {
    ScoreState& st = state();
    frmDocument& window = currentWindow();
    const RowLayout& layout = mainWindow().rowLayout;
    const DanPosRec& pos = st.DanPos[st.DanIndex];
    OnpuRec& rest = st.TabData[st.DanIndex].SyosetsuData[m].OnpuData[n];
    const LabelControl& labelTemplate = window.labPos[0];

    PosRect& rect = rest.LabRect[s + 1];
    rect.Left = CInt(x);
    rect.Top = CInt(pos.AreaTab.Top + pos.IntervalTab - labelTemplate.Height / 2);
    rect.Height = CInt(labelTemplate.Height);
    rect.Width = CInt(labelTemplate.Width);

    PictureControl& picture = window.picKyufu[i];
    const int code = rest.OnpuType[1];
    takeRestGlyph(window, picture, RestGlyph(window, static_cast<uint8_t>(code), rest.OnpuAttr));
    picture.Left = x;
    const double staffTop = pos.Area5Sen.Top;
    const double staffStep = pos.Interval5Sen;
    const double tabTop = pos.AreaTab.Top;
    const double tabStep = pos.IntervalTab;
    const double h = window.picKyufu[0].Height;
    const bool rhythmBelowTab = layout.code != RowLayoutCode::StaffRhythmBelowStaff &&
                                layout.code != RowLayoutCode::TabOnlyRhythmAbove &&
                                layout.code != RowLayoutCode::TabOnlyNoRhythm;
    // With staffTop 1000 and staffStep 100, a quarter rest starts at 1050, an eighth at 1200, a
    // whole at 1100 and a sixteenth at 1150.
    if (layout.staffDrawn) {
        // A whole rest hangs from the second line by its top row, a half rest stands on the
        // middle line on its bottom row.
        picture.Top = code == kShibuKyufu     ? staffTop + 0.5 * staffStep
                      : code == kHachibuKyufu ? staffTop + 2 * staffStep
                      : code == kZenKyufu     ? staffTop + staffStep
                      : code == kNibuKyufu    ? staffTop + 2 * staffStep - PixelsY(kHalfRestLineRow)
                                              : staffTop + 1.5 * staffStep;
    } else if (rhythmBelowTab) {
        // As far below the lowest TAB line as under four strings, whatever the number of
        // strings: clear of the lines and level with the notes of the rhythm line.
        const double lowest = tabTop + st.LineCnt * tabStep;
        // With lowest 1500 and tabStep 100: quarter 1650, eighth 1750, others 1700.
        picture.Top = code == kShibuKyufu     ? lowest + 1.5 * tabStep
                      : code == kHachibuKyufu ? lowest + 2.5 * tabStep
                                              : lowest + 2 * tabStep;
    } else {
        // With tabTop 1000, tabStep 100 and h 400: quarter 550, eighth 700, others 600.
        picture.Top = code == kShibuKyufu     ? tabTop - tabStep / 2 - h
                      : code == kHachibuKyufu ? tabTop - h * 3 / 4
                                              : tabTop - h;
    }
    picture.bringToFront();
    picture.Visible = rest.Exist[1] == 255;

    // Has to come last: it reads the final Left and Width of the picture and sends the picture to
    // the back again.
    SetLabInxPos(n, i, m, 1);
}

void SetLabInxPos(int16_t k, int16_t i, int16_t m, int16_t kind) {
    frmDocument& window = currentWindow();
    ColumnMarker& marker = window.GetLabInx(m, k, kind);
    marker.Top = 0;
    const Control& covered = kind != 0 ? static_cast<const Control&>(window.picKyufu[i])
                                       : static_cast<const Control&>(window.labPos[i]);
    // A column label wider than the control sticks out evenly: Left 1000, width 200 and a column
    // label of 300 give 950.
    marker.Left = covered.Left + (covered.Width - window.labInx[0][0].Width) / 2;
    marker.Transparent = true;
    marker.Visible = true;
    marker.bringToFront();
    if (kind != 0) sendToBack(window.picKyufu[i]);
}

// The counters hold the index used last, so from 0 the first element taken is 1. With LineCnt 5 a
// note moves labels from 0 to 6. Notes have to come in the order in which they got their controls.
void RestackNoteControls(frmDocument& window, const OnpuRec& note, int16_t m, int16_t n,
                         int16_t& labels, int16_t& rests) {
    if (IsKyufu(note)) {
        PictureControl& picture = window.picKyufu[++rests];
        picture.bringToFront();
        window.GetLabInx(m, n, 1).bringToFront();
        sendToBack(picture);
        return;
    }
    for (int16_t s = 0; s <= state().LineCnt; ++s) window.labPos[++labels].bringToFront();
    // Column labels of notes are found by OnpuNo, those of rests by slot, as when they were
    // placed.
    window.GetLabInx(m, note.OnpuNo, 0).bringToFront();
}

// Returns the window's own hidden control, since callers need its size as well as its picture.
const PictureControl& RestGlyph(const frmDocument& window, uint8_t nLengthID, uint8_t nAttr) {
    const bool dotted = (nAttr & kAttrDottedMask) != 0;
    switch (nLengthID) {
        case kZenKyufu:
            return dotted ? window.pic1Kyufu_futen : window.pic1Kyufu;
        case kNibuKyufu:
            return dotted ? window.pic2Kyufu_futen : window.pic2Kyufu;
        case kShibuKyufu:
            return dotted ? window.pic4Kyufu_futen : window.pic4Kyufu;
        case kHachibuKyufu:
            return dotted ? window.pic8Kyufu_futen : window.pic8Kyufu;
        default:
            return dotted ? window.pic16Kyufu_futen : window.pic16Kyufu;
    }
}

// The element ends up visible even if it was hidden before; its position and column label are left
// alone.
void CopyPictureKyufu(frmDocument& window, int16_t Index, uint8_t nLengthID) {
    PictureControl& rest = window.picKyufu[Index];
    rest.Visible = false;
    takeRestGlyph(window, rest, RestGlyph(window, nLengthID, 0));
    rest.Visible = true;
}
