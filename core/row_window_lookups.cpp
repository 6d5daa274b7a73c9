/*
 * Answers short questions about the rows, notes and clicks of the editor, and carries the answers
 * to the row window or the palette. Most functions read the shared ScoreState and either the
 * current row window or the list of loaded ones. Several also write: they move the string cursor,
 * scroll or set the palette, or change fields such as RhythmPos and NowOnpu. Strings run from 1 to
 * LineCnt + 1, and a string sounds when its Exist entry is 255.
 */
#include "core/row_window_lookups.h"

#include <algorithm>

#include "core/frm_document.h"
#include "core/frm_main.h"
#include "core/key_staff.h"
#include "core/row_window_registry.h"
#include "core/score_store.h"
#include "core/shared_helpers.h"
#include "core/staff_click.h"
#include "core/vx_set_flet.h"

namespace {

// Value of the leading digits of a text; a text that starts with no digit reads 0.
int16_t leadingValue(const QString& text) {
    int value = 0;
    for (const QChar c : text) {
        // isDigit() also accepts digits of other scripts, such as full-width ones, whose codes lie
        // above '9'; the arithmetic below holds only for ASCII digits.
        if (!c.isDigit() || c.unicode() > '9') break;
        value = value * 10 + (c.unicode() - '0');
        // Stopping here keeps a long run of digits from overflowing; the result is then held at
        // 32767.
        if (value > 32767) break;
    }
    return static_cast<int16_t>(std::min(value, 32767));
}

}  // namespace

void GetLabInxTag(const ColumnMarker& label, int16_t& syosetsu, int16_t& onpu, int16_t& restFlag) {
    syosetsu = label.place.measure;
    onpu = label.place.note;
    restFlag = label.place.kind;
    state().SyosetsuIndex = syosetsu;
}

int16_t GetLabInxCount(int16_t m) {
    if (m < 0 || m > 7) return 0;
    return static_cast<int16_t>(currentRowWindow().labInx[m].count() - 1);
}

int16_t GetCtlIndexOfOnpu(int16_t m, int16_t q, int16_t r) {
    const ScoreState& s = state();
    const DanRec& dan = s.TabData[s.DanIndex];
    int rests = 0;
    int labels = 0;
    for (int p = 0; p <= m; ++p) {
        const SyosetsuRec& measure = dan.SyosetsuData[p];
        // Measures before m count in full, measure m only up to note q. A q past the end counts
        // the whole measure.
        const int last = p < m ? measure.OnpuCount : std::min<int>(q, measure.OnpuCount);
        for (int k = 1; k <= last; ++k) {
            if (IsKyufu(measure.OnpuData[k])) {
                ++rests;
            } else {
                // Each sounding column takes one label for every string. With four strings, two
                // notes and a rest before it, a note gets labels 9 to 12, and 12 is returned; the
                // rest adds only to the other count.
                labels += s.LineCnt + 1;
            }
        }
    }
    return static_cast<int16_t>(r == 1 ? rests : labels);
}

bool CheckDanForm(int n) {
    int count = 0;
    for (const frmDocument* w : loadedRowWindows()) {
        if (IsDanFormCaption(w->Caption) && ++count >= n) return true;
    }
    return false;
}

int16_t GetLastDanNo() {
    const auto& windows = loadedRowWindows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        const QString& caption = (*it)->Caption;
        if (!IsDanFormCaption(caption)) continue;
        // "3段目" has the suffix right after its first character, so one digit is read; "12段目" does
        // not, so two are.
        const int digits = caption.mid(1) == QStringLiteral("段目") ? 1 : 2;
        return leadingValue(caption.left(digits));
    }
    return 0;
}

std::vector<int16_t> OpenRowIndexes() {
    std::vector<int16_t> rows;
    for (const frmDocument* w : loadedRowWindows()) {
        const int index = w->RowIndex();
        if (IsDanFormCaption(w->Caption) && index >= 0) rows.push_back(static_cast<int16_t>(index));
    }
    return rows;
}

int16_t GetKyufuString(const OnpuRec& note) {
    for (int str = 1; str <= state().LineCnt + 1; ++str) {
        if (note.Exist[str] == 255) return static_cast<int16_t>(str - 1);
    }
    return 0;
}

void AddTextBox() { currentRowWindow().LoadTextBox(1); }

void AddRepMark() { currentRowWindow().LoadRepMark(); }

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
    // The low end is fitted first and the high end second, so the highest fret wins when the span
    // is too wide. Frets 0 and 17 with the bar at 4 give 1, then 17 - 14 = 3.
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
        // String k lies at top + (k - 1) * step, and its band reaches half a step to either side.
        // With top 100 and step 60, string 2 lies at 160 and takes clicks between 130 and 190.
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
    if (!mainWindow().mnuViewDrawNote.Checked) return 0;
    int lowest = 0;  // strings that do not sound count as line 0
    for (int str = 1; str <= s.LineCnt + 1; ++str) {
        if (note.Exist[str] != 255) continue;
        FivelineMarks marks;
        GetOnpuTop(note, static_cast<int16_t>(str - 1), note.Flet[str], marks);
        lowest = std::max<int>(lowest, marks.line);
    }
    const bool down = lowest < 3;
    SetBit(s.NowOnpu.OnpuAttr, kAttrStemDown, down);
    return down ? 1 : 0;
}

void SetFletFrom5Sen(float x, float y) {
    int16_t stringNo = 0;
    int16_t fret = 0;
    if (!FindStaffClickFret(x, y, stringNo, fret)) return;
    // The palette counts its positions from 1, so fret 0 is sent as 1.
    loadVxSetFlet().SetFletPosNo(stringNo, static_cast<int16_t>(fret + 1));
}

QString GetTabBmpName() {
    ScoreState& s = state();
    const frmMain& main = mainWindow();
    // Staff drawing outranks the checked layout item, so this test must come first.
    if (main.mnuViewDrawNote.Checked || main.mnuSeteiPosRhythm[0].Checked) {
        s.RhythmPos = 1;
        return QStringLiteral("TABn1.bmp");
    }
    if (main.mnuSeteiPosRhythm[2].Checked) {
        s.RhythmPos = 3;
        return QStringLiteral("TABn2.bmp");
    }
    // Both items share one bitmap, so RhythmPos becomes 4 for the last item too, not its index +
    // 1.
    if (main.mnuSeteiPosRhythm[3].Checked || main.mnuSeteiPosRhythm[4].Checked) {
        s.RhythmPos = 4;
        return QStringLiteral("TABn3.bmp");
    }
    // RhythmPos keeps its earlier value here.
    return QString();
}

void InitEditFlag() {
    ScoreState& s = state();
    s.AskSaveFlag = kTrue;
    s.LabPosMax = 0;
    s.KyufuMax = 0;
    s.HanonMode = 1;
}
