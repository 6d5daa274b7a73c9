#include "windowmodels/undo_area.h"

#include "core/program_state.h"
#include "core/score_store.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/vx_set_flet.h"

namespace {

using CopyOwner = UnDoOwner;

BArray<CopyOwner, 0, kMaxDan>& owners() { return programState().editing.unDoOwners; }

}  // namespace

void TakeUnDoCopy(const DanRec& copy) {
    ScoreState& s = state();
    s.UnDoArea[s.DanIndex] = copy;
    owners()[s.DanIndex] = {true, s.CurDanForm,
                            s.CurDanForm ? s.CurDanForm->labRecoverySeq.Caption : QString()};
}

bool UnDoCopyValid() {
    const ScoreState& s = state();
    const CopyOwner& owner = owners()[s.DanIndex];
    return owner.valid && s.CurDanForm && owner.window == s.CurDanForm &&
           owner.seq == s.CurDanForm->labRecoverySeq.Caption;
}

void InvalidateUnDoArea(int16_t dan) {
    if (BArray<CopyOwner, 0, kMaxDan>::contains(dan)) owners()[dan] = {};
}

void ResetUnDoCopies() { owners().fill({}); }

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
        if (m > 7) continue;
        ControlArray<ColumnMarker>& markers = window.labInx[m];
        while (markers.ubound() > measure.OnpuCount) markers.unload(markers.ubound());
        for (int n = 1; n <= measure.OnpuCount; ++n) {
            if (!markers.exists(n)) window.LoadInx(static_cast<int16_t>(m), 0);
        }
    }
    for (int i = 1; i <= labels; ++i) {
        if (!window.labPos.exists(i)) window.labPos.load(i);
    }
    for (int i = 1; i <= rests; ++i) {
        if (!window.picKyufu.exists(i)) window.picKyufu.load(i);
    }
    s.LabPosMax = static_cast<int16_t>(window.labPos.ubound());
    s.KyufuMax = static_cast<int16_t>(window.picKyufu.ubound());
}

bool RestoreUnDoArea() {
    if (!UnDoCopyValid()) return false;
    ScoreState& s = state();
    if (VxSetFlet* palette = vxSetFletInstance()) {
        palette->EndSelection();
        palette->NotesReplaced(s.DanIndex, -1);
    }
    s.TabData[s.DanIndex] = s.UnDoArea[s.DanIndex];
    frmDocument& window = currentRowWindow();
    // The measure count may differ: the main window's scroll bar follows the row, as on
    // activation, and re-lays the bar lines.
    const int16_t count = s.TabData[s.DanIndex].SyosetsuCnt;
    if (count >= 1 && count <= kMaxSyosetsu) mainWindow().VScroll1.setValue(9 - count);
    if (state().CurDanForm != &window) return true;
    window.UnloadLabInx();
    SyncRowControls();
    window.UnLoadRepten();
    window.UnLoadKugiliLine();
    window.LoadKugiliLine();
    rowDrawing().PutKugiriAll();
    window.LoadChord();
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
    return true;
}
