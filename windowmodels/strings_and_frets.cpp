/*
 * Links notes and mouse presses to strings and frets. Strings run from 1 to LineCnt + 1, and one
 * sounds when its Exist is 255. Presses are read against the current row's layout, and their
 * result goes to the row's string cursor or to the palette, which is loaded on demand.
 */
#include "windowmodels/strings_and_frets.h"

#include <algorithm>

#include "core/key_staff.h"
#include "core/score_store.h"
#include "core/staff_click.h"
#include "core/vb_conversions.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/vx_set_flet.h"

int16_t GetKyufuString(const OnpuRec& note) {
    for (int str = 1; str <= state().LineCnt + 1; ++str) {
        if (note.Exist[str] == 255) return static_cast<int16_t>(str - 1);
    }
    return 0;
}

void ScrollFletToOnpu(const OnpuRec& note) {
    int lo = 0;
    int hi = 0;
    bool any = false;
    for (int str = 1; str <= state().LineCnt + 1; ++str) {
        if (note.Exist[str] != 255) continue;
        const int fret = note.Flet[str];
        lo = any ? std::min(lo, fret) : fret;
        hi = any ? std::max(hi, fret) : fret;
        any = true;
    }
    if (!any) return;
    ScrollBarControl& scroll = loadVxSetFlet().HScroll1;
    int v = scroll.Value;
    // A window starting at v shows frets v - 1 to v + 14. With v = 5 and frets 3 to 7, v becomes
    // 4; when the frets span too much, the second test lets the highest fret win.
    if (v > lo) v = lo + 1;
    if (v + 14 < hi) v = hi - 14;
    scroll.setValue(v);
}

int16_t GetFletLineNo() {
    ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    const double top = pos.AreaTab.Top;
    const double step = pos.IntervalTab;
    const double y = s.LastMouseY;
    int16_t found = 0;
    for (int16_t k = 1; k <= kMaxStrings; ++k) {
        // Each band is one step high and centred on its string line: with top 1000 and step 100,
        // string 2 takes 1050 to 1150, both ends excluded.
        if (top + (k - 1.5) * step < y && y < top + (k - 0.5) * step) {
            found = k;
            break;
        }
    }
    // A band past the instrument's strings is no string.
    if (found > s.LineCnt + 1) return 0;
    if (found >= 1) {
        LabelControl& cursor = currentRowWindow().labFletEdit;
        cursor.Top = top + (found - 1) * step - cursor.Height / 2;
        cursor.Left = s.LastMouseX - cursor.Width / 2;
        cursor.Visible = true;
    }
    return found;
}

int16_t SetTateBarDir(OnpuRec& note) {
    ScoreState& s = state();
    if (!mainWindow().rowLayout.staffDrawn) return 0;
    int lowest = 0;  // strings that do not sound count as line 0
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        if (note.Exist[str] != 255) continue;
        FivelineMarks marks;
        GetOnpuTop(note, static_cast<int16_t>(str - 1), note.Flet[str], marks);
        lowest = std::max<int>(lowest, marks.line);
    }
    const bool down = lowest < 3;
    // The bit goes into NowOnpu, not into the note passed in.
    SetBit(s.NowOnpu.OnpuAttr, kAttrStemDown, down);
    return down ? 1 : 0;
}

void SetFletFrom5Sen(float x, float y) {
    int16_t stringNo = 0;
    int16_t fret = 0;
    if (!FindStaffClickFret(x, y, stringNo, fret)) return;
    loadVxSetFlet().SetFletPosNo(stringNo, static_cast<int16_t>(fret + 1));
}
