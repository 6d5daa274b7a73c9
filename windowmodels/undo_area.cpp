/*
 * Keeps one undo copy per row, together with a record of the window it was taken in. Taking a copy
 * stores both, and restoring checks the record before the row is overwritten and its window
 * rebuilt.
 */
#include "windowmodels/undo_area.h"

#include "core/program_state.h"
#include "core/score_store.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/vx_set_flet.h"

namespace {

using CopyOwner = UnDoOwner;

BArray<CopyOwner, 0, kMaxDan>& owners() { return programState().editing.unDoOwners; }

}  // namespace

void TakeUnDoCopy(const DanRec& copy) {
    ScoreState& s = state();
    s.UnDoArea[s.DanIndex] = copy;
    const frmDocument* row = CurDanForm();
    owners()[s.DanIndex] = {true, row ? row->WindowId() : 0,
                            row ? row->labRecoverySeq.Caption : QString()};
}

bool UnDoCopyValid() {
    const ScoreState& s = state();
    const CopyOwner& owner = owners()[s.DanIndex];
    const frmDocument* row = CurDanForm();
    // Both the window's id and its labRecoverySeq caption must match, so a copy taken under
    // another caption is refused even in the same window.
    return owner.valid && row && owner.window == row->WindowId() &&
           owner.seq == row->labRecoverySeq.Caption;
}

void InvalidateUnDoArea(int16_t dan) {
    if (BArray<CopyOwner, 0, kMaxDan>::contains(dan)) owners()[dan] = {};
}

bool RestoreUnDoArea() {
    if (!UnDoCopyValid()) return false;
    ScoreState& s = state();
    // The palette is told before the row's notes are overwritten, while its selection still refers
    // to the old ones.
    if (VxSetFlet* palette = vxSetFletInstance()) {
        palette->EndSelection();
        palette->NotesReplaced(s.DanIndex, -1);
    }
    s.TabData[s.DanIndex] = s.UnDoArea[s.DanIndex];
    frmDocument& window = currentRowWindow();
    // The measure count may differ: the main window's scroll bar follows the row, as on
    // activation, and re-lays the bar lines.
    const int16_t count = s.TabData[s.DanIndex].SyosetsuCnt;
    // The scroll bar runs opposite to the count: 4 measures give the value 5.
    if (count >= 1 && count <= kMaxSyosetsu) mainWindow().VScroll1.setValue(9 - count);
    // If another row window is current by now, the rebuild is skipped; the data is already
    // restored, hence true.
    if (CurDanForm() != &window) return true;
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
