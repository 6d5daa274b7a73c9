/*
 * Sets up the signs of a row's key signature as controls, then burns them, the "TAB" letters and,
 * in one layout, a clef into the row picture. SetKeyMark has to come before either burning
 * function, since it replaces the signs of the previous key. Both burning functions share
 * drawRowHead and differ only in whether window events run between the steps. The current row and
 * its positions come from the shared score state, so the window passed in must be the current row
 * window.
 */
#include "render/row_head.h"

#include <exception>

#include "core/key_staff.h"
#include "core/messages.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "render/burn_in.h"
#include "render/layout_kind.h"
#include "render/row_picture.h"
#include "render/window_events.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"

namespace {

// Offsets of the seven signs in half staff spacings, in signature order.
constexpr int kSharpTreble[7] = {-1, 2, -2, 1, 4, 0, 3};
// Each entry is the treble one plus 2, less 7 (an octave) where that would pass 4: the fifth sharp
// gives 4 + 2 - 7 = -1.
constexpr int kSharpBass[7] = {1, 4, 0, 3, -1, 2, -2};
constexpr int kFlatTreble[7] = {3, 0, 4, 1, -2, 2, -1};
constexpr int kFlatBass[7] = {-2, 2, -1, 3, 0, 4, 1};

}  // namespace

double KeyMarkOffset(int k, bool flat, bool bassClef, int16_t spacing) {
    const int* column =
        flat ? (bassClef ? kFlatBass : kFlatTreble) : (bassClef ? kSharpBass : kSharpTreble);
    // k outside 1..7 would read past the table. Halves go to the even number: with spacing 75, a
    // column value of 1 gives 37.5, so 38, and 3 gives 112.5, so 112.
    return RoundHalfEven(column[k - 1] * spacing / 2.0);
}

void SetKeyMark() {
    const ScoreState& s = state();
    frmDocument& window = *CurDanForm();
    window.UnLoadKey();

    int sharps = 0, flats = 0;
    KeySignatureOf(s.DanKey[s.DanIndex], sharps, flats);
    // A key without signs takes the sharp glyph for the template, and the loop below then runs
    // zero times.
    const bool flat = flats > 0;
    PictureControl& templ = window.picKey[0];
    const PictureControl& glyph = flat ? window.picFlat[0] : window.picSharp[0];
    // Done before the loop, which gives the loaded signs no picture or height of their own.
    templ.Picture = glyph.Picture;
    templ.Height = glyph.Height;

    // The signs stand on the staff; a layout without one shows none.
    if (!IsStaffLayout()) return;

    const DanPosRec& pos = s.DanPos[s.DanIndex];
    const bool bass = s.HeonFlag != 0;
    const int n = flat ? flats : sharps;
    for (int k = 1; k <= n; ++k) {
        // Serves as both control index and sign number, so UnLoadKey must have left only the
        // template, element 0.
        const int i = window.picKey.count();
        PictureControl& sign = window.picKey.load(i);
        const double lift = flat ? 4 * sign.Height / 9 : sign.Height / 3;
        sign.Top = pos.Area5Sen.Top + KeyMarkOffset(i, flat, bass, pos.Interval5Sen) - lift;
        // The first sign stands one sign width left of the TAB area, the second at its edge.
        sign.Left = pos.AreaTab.Left + (i - 2) * sign.Width;
        sign.Visible = true;
    }
}

namespace {

// The row head drawn into the row picture; with letWindowsRun the window system runs before each
// glyph, as during a redraw.
bool drawRowHead(frmDocument& window, bool letWindowsRun) {
    const auto yield = [letWindowsRun] {
        if (letWindowsRun) LetWindowSystemRun();
    };
    try {
        yield();
        const ScoreState& s = state();
        const DanPosRec& pos = s.DanPos[s.DanIndex];
        QImage& lead = window.picTAB.Picture;
        const double letterWidth = window.picTABstring.Width;

        if (mainWindow().rowLayout.code == RowLayoutCode::StaffRhythmBelowStaff) {
            const bool bass = s.HeonFlag != 0;
            PictureControl& clef = bass ? window.picHeon : window.picToon;
            // PutImgBitBlt skips a hidden control and hides it again after drawing, so it is shown
            // anew each time.
            clef.Visible = true;
            clef.Left = 1.8 * letterWidth;
            clef.Top = pos.Area5Sen.Top - (bass ? 0.7 : 2.5) * pos.Interval5Sen;
            yield();
            PutImgBitBlt(window, lead, clef);
        }

        PictureControl& letters = window.picTABstring;
        // Six TAB lines are one spacing taller: the letters stay in their middle.
        letters.Top =
            pos.AreaTab.Top - 0.2 * pos.IntervalTab + (s.LineCnt == 5 ? pos.IntervalTab : 0);
        letters.Visible = true;
        letters.Left = 1.8 * letters.Width;
        yield();
        PutImgBitBlt(window, lead, letters);

        window.Refresh();
        window.picToon.Visible = false;
        window.picTABstring.Visible = false;
        PutKey(window, lead);
        // Refreshes the current row window, not the parameter; with none it throws, which ends
        // below as a failure.
        ReleaseTabDC();
        return true;
    } catch (const std::exception&) {
        // Events run by yield may have begun closing the window; the failure is then returned
        // without a message.
        if (state().AbortFlag != kTrue) ShowMsg(QStringLiteral("Lead Error !!"));
        return false;
    }
}

}  // namespace

bool PutImgInitForm(frmDocument& window) { return drawRowHead(window, true); }

bool PutRowHeadAtOnce(frmDocument& window) { return drawRowHead(window, false); }
