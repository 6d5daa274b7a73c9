/*
 * Keeps the row window's run-time controls in step with the notes in the score data and sets the
 * layout and edit state of a new row. Fret labels and rest pictures are numbered from 1 through
 * the whole row, while column markers are numbered per measure. Index lookup and loading count
 * notes by the same rule, so a change to one must be made in the other.
 */
#include "windowmodels/row_controls.h"

#include <algorithm>

#include "core/score_store.h"
#include "core/vb_conversions.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"

void GetLabInxTag(const ColumnMarker& label, int16_t& syosetsu, int16_t& onpu, int16_t& restFlag) {
    syosetsu = label.place.measure;
    onpu = label.place.note;
    restFlag = label.place.kind;
    state().SyosetsuIndex = syosetsu;
}

int16_t GetLabInxCount(int16_t m) {
    // The window has marker arrays for measures 0 to 7 only; element 0 matches no note, hence the
    // minus one.
    if (m < 0 || m > 7) return 0;
    return static_cast<int16_t>(currentRowWindow().labInx[m].count() - 1);
}

// Counts up to and including note q. With LineCnt 5, a first measure of note, rest, note gives 12
// for its third note: labels 7 to 12 are its own. Pass r = 1 only for a rest.
int16_t GetCtlIndexOfOnpu(int16_t m, int16_t q, int16_t r) {
    const ScoreState& s = state();
    const DanRec& dan = s.TabData[s.DanIndex];
    int rests = 0;
    int labels = 0;
    for (int p = 0; p <= m; ++p) {
        const SyosetsuRec& measure = dan.SyosetsuData[p];
        const int last = p < m ? measure.OnpuCount : std::min<int>(q, measure.OnpuCount);
        for (int k = 1; k <= last; ++k) {
            if (IsKyufu(measure.OnpuData[k])) {
                ++rests;
            } else {
                labels += s.LineCnt + 1;
            }
        }
    }
    return static_cast<int16_t>(r == 1 ? rests : labels);
}

void SyncRowControls() {
    ScoreState& s = state();
    frmDocument& window = currentRowWindow();
    const DanRec& row = s.TabData[s.DanIndex];
    int labels = 0;
    int rests = 0;
    for (int m = 0; m < s.SyosetsuCount; ++m) {
        const SyosetsuRec& measure = row.SyosetsuData[m];
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            if (IsKyufu(measure.OnpuData[n])) {
                ++rests;
            } else {
                labels += s.LineCnt + 1;
            }
        }
        // Later measures have no markers, but their notes still need labels and pictures, so they
        // are counted before this skip.
        if (m > 7) continue;
        ControlArray<ColumnMarker>& markers = window.labInx[m];
        while (markers.ubound() > measure.OnpuCount) markers.unload(markers.ubound());
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            if (!markers.exists(n)) window.LoadInx(static_cast<int16_t>(m), 0);
        }
    }
    // Surplus labels and pictures stay loaded, so the maxima stored below may exceed what the
    // notes need.
    for (int i = 1; i <= labels; ++i) {
        if (!window.labPos.exists(i)) window.labPos.load(i);
    }
    for (int i = 1; i <= rests; ++i) {
        if (!window.picKyufu.exists(i)) window.picKyufu.load(i);
    }
    s.LabPosMax = static_cast<int16_t>(window.labPos.ubound());
    s.KyufuMax = static_cast<int16_t>(window.picKyufu.ubound());
}

void AddTextBox() { currentRowWindow().LoadTextBox(1); }

void AddRepMark() { currentRowWindow().LoadRepMark(); }

void SetRhythmPosFromLayout() {
    const RowLayoutCode code = mainWindow().rowLayout.newRowCode();
    if (code != RowLayoutCode::None) state().RhythmPos = static_cast<int16_t>(code);
}

QString GetTabBmpName() {
    SetRhythmPosFromLayout();
    switch (mainWindow().rowLayout.newRowCode()) {
        case RowLayoutCode::StaffRhythmBelowStaff:
            return QStringLiteral("TABn1.bmp");
        case RowLayoutCode::TabOnlyRhythmBelow:
            return QStringLiteral("TABn2.bmp");
        case RowLayoutCode::TabOnlyRhythmAbove:
            return QStringLiteral("TABn3.bmp");
        // None also ends here, with RhythmPos unchanged.
        default:
            return QString();
    }
}

void InitEditFlag() {
    ScoreState& s = state();
    s.AskSaveFlag = kTrue;
    s.LabPosMax = 0;
    s.KyufuMax = 0;
    s.HanonMode = 1;
}
