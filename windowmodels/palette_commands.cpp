// The palette's commands: the selected note, add, insert, update, clear, undo and the two
// commands of the rests page, with the recovery file after each change of a stored note.

#include <optional>

#include "core/note_length.h"
#include "core/score_store.h"
#include "core/vb_conversions.h"
#include "windowmodels/edit_notes.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/place_note.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/strings_and_frets.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/vx_set_flet.h"

namespace {

// Commands go on after a drawing, a message box or a file write only while the palette and a
// current row are still there: those run the event loop, which may close windows.
bool stillThere(const VxSetFlet* palette) {
    return vxSetFletInstance() == palette && CurDanForm() != nullptr;
}

void saveRecovery() {
    if (CurDanForm()) mainWindow().SaveRecoveryTabFile();
}

}  // namespace

void VxSetFlet::SelectColumn(const ColumnMarker& marker, int16_t markerIndex) {
    const ScoreState& s = state();
    const int m = marker.place.measure;
    const int n = marker.place.note;
    const bool rest = marker.place.kind != 0;
    if (m >= s.SyosetsuCount || n < 1 || n > s.TabData[s.DanIndex].SyosetsuData[m].OnpuCount) {
        return;
    }
    selection_ = {true, s.DanIndex, CurDanForm(), static_cast<int16_t>(m), static_cast<int16_t>(n),
                  rest};
    insertAnchor_ = selection_;
    if (!rest) {
        // The page first: its set-up clears the boxes, which must show the loaded note's.
        cmdUpdate.Enabled = false;
        tabOnpu.setTab(0);
        SetNowData(static_cast<int16_t>(m), static_cast<int16_t>(n));
        MoveVxSetForm(markerIndex, 0);
        cmdUpdate.Enabled = true;
    } else {
        cmdUpdate.Enabled = false;
        SetNowData_kyf(static_cast<int16_t>(m), static_cast<int16_t>(n));
        MoveVxSetForm(markerIndex, 0);
        cmdDelete_kyf.Enabled = true;
        cmdUpdate_kyf.Enabled = true;
        // 更新 on the notes page turns the rest into the palette's note.
        cmdUpdate.Enabled = true;
        const bool fromEffects = tabOnpu.Tab == 3;
        tabOnpu.setTab(1);
        // Leaving the effects page sets nothing up, which would hide the selected rest's
        // 更新 and 削除.
        if (fromEffects) setUpPage(1);
    }
    ControlsChanged();
}

namespace {

// The note still stands in the current row window's store at its place.
bool inCurrentRow(const PaletteSelection& sel) {
    const ScoreState& s = state();
    if (!sel.active || sel.dan != s.DanIndex || sel.window != CurDanForm() || !CurDanForm()) {
        return false;
    }
    if (sel.syosetsu < 0 || sel.syosetsu >= s.SyosetsuCount) return false;
    const SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[sel.syosetsu];
    return sel.onpu >= 1 && sel.onpu <= measure.OnpuCount;
}

}  // namespace

const PaletteSelection* VxSetFlet::selectedNote() const {
    const ScoreState& s = state();
    const PaletteSelection& sel = selection_;
    if (!inCurrentRow(sel)) return nullptr;
    const SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[sel.syosetsu];
    if (IsKyufu(measure.OnpuData[sel.onpu]) != sel.rest) return nullptr;
    return &selection_;
}

const PaletteSelection* VxSetFlet::insertAnchor() const {
    return inCurrentRow(insertAnchor_) ? &insertAnchor_ : nullptr;
}

void VxSetFlet::NoteRemoved(int16_t m, int16_t q) {
    const ScoreState& s = state();
    PaletteSelection& a = insertAnchor_;
    // The anchor's note, or one before it, is gone: its place names another note now.
    if (a.dan == s.DanIndex && a.syosetsu == m && a.onpu >= q) a.active = false;
}

void VxSetFlet::NotesReplaced(int16_t dan, int16_t m) {
    PaletteSelection& a = insertAnchor_;
    if (a.dan == dan && (m < 0 || a.syosetsu == m)) a.active = false;
}

void VxSetFlet::EndSelection() {
    selection_.active = false;
    cmdUpdate.Enabled = false;
    cmdDelete_kyf.Enabled = false;
    cmdUpdate_kyf.Enabled = false;
    ControlsChanged();
}

void VxSetFlet::SetUnDoArea() {
    const ScoreState& s = state();
    TakeUnDoCopy(s.TabData[s.DanIndex]);
}

bool VxSetFlet::UpdateProc() {
    const PaletteSelection* sel = selectedNote();
    if (!sel) {
        EndSelection();
        return false;
    }
    ScoreState& s = state();
    const int16_t m = sel->syosetsu;
    const int16_t n = sel->onpu;
    int16_t nChk = kFalse;
    UpdateNoteData(m, n, nChk);
    cmdUpdate.Enabled = false;
    if (nChk == kFalse) {
        EndSelection();
        DeleteOnpu(m, n);
        ReNumberOnpu();
    } else if (selection_.rest && !IsKyufu(s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[n])) {
        selection_.rest = false;  // the rest became a note
    }
    SyncRowControls();
    s.SyosetsuIndex = m;
    ControlsChanged();
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
    return true;
}

void VxSetFlet::QuickUpdate() {
    if (QuickUpdateFlag != kTrue || !cmdUpdate.Enabled) return;
    const PaletteSelection* sel = selectedNote();
    if (!sel) {
        EndSelection();
        return;
    }
    if (sel->rest) return;  // a rest changes on 更新 only
    if (UpdateProc() && stillThere(this)) saveRecovery();
}

bool VxSetFlet::noteRowsEmpty() const {
    for (int s = 1; s <= kMaxStrings; ++s) {
        if (!optFlet[s][0].Value) return false;
    }
    return chkSlar.Value != 1;
}

void VxSetFlet::cmdAdd_Click() {
    ScoreState& s = state();
    // The fret rows decide on every page, the rests page too.
    if (noteRowsEmpty()) {
        rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
        return;
    }
    // A rest when the rests page is shown.
    if (tabOnpu.Tab == 1) {
        SetNoteData_kyf();
    } else {
        SetNoteData();
    }
    const PosRect& end = s.DanPos[s.DanIndex].SyosetsuPos[s.SyosetsuIndex + 1];
    setBefore(end.Left, end.Top);
    AddNewOnpu(end.Left, end.Top);
    if (!stillThere(this)) return;
    MoveVxSetForm(GetLabInxCount(s.SyosetsuIndex), 0);
    const std::optional<bool> drawn = rowDrawing().PutSyosetsu(s.SyosetsuIndex, 0);
    if (!drawn.value_or(false) || !stillThere(this)) return;
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
}

void VxSetFlet::cmdInsert_Click(int index) {
    const PaletteSelection* anchor = insertAnchor();
    if (!anchor) {
        EndSelection();
        return;
    }
    ScoreState& s = state();
    // The notes page inserts the palette's note; every other page the rest chosen.
    const bool rest = tabOnpu.Tab != 0;
    if (rest) {
        SetNoteData_kyf();
    } else {
        SetNoteData();
    }
    if (IsEmptyOnpu(s.NowOnpu)) {
        rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
        return;
    }
    const int16_t m = anchor->syosetsu;
    const int16_t after = static_cast<int16_t>(index == 0 ? anchor->onpu - 1 : anchor->onpu);
    DanRec& row = s.TabData[s.DanIndex];
    // The new note's place in the row's order of notes, which the re-flow keeps.
    int order = after + 1;
    for (int p = 0; p < m; ++p) order += row.SyosetsuData[p].OnpuCount;

    const DanRec before = row;
    if (!InsertOnpu(m, after)) return;  // refused with a message; nothing changed
    if (vxSetFletInstance() != this) return;
    TakeUnDoCopy(before);
    EndSelection();
    ReNumberOnpu();

    int16_t landed = m;
    int16_t slot = 0;
    for (int p = 0; p < s.SyosetsuCount; ++p) {
        const int count = row.SyosetsuData[p].OnpuCount;
        if (order <= count) {
            landed = static_cast<int16_t>(p);
            slot = static_cast<int16_t>(order);
            break;
        }
        order -= count;
    }
    if (slot == 0) return;
    if (rest) {
        UpdateKyufuData(landed, slot);
    } else {
        int16_t nChk = kFalse;
        UpdateNoteData(landed, slot, nChk);
    }
    SyncRowControls();
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
}

void VxSetFlet::cmdUpdate_Click() {
    if (!UpdateProc() || !stillThere(this)) return;
    saveRecovery();
    if (frmDocument* row = CurDanForm()) row->labAsisto.Transparent = true;
}

void VxSetFlet::cmdClear_Click() {
    const PaletteSelection* sel = selectedNote();
    if (cmdUpdate.Enabled && sel && !sel->rest) {
        // Off first, so that the clearing applies nothing at once; the update then finds an
        // empty palette and deletes the note.
        cmdUpdate.Enabled = false;
        ClearFlet();
        cmdUpdate_Click();
        return;
    }
    ClearFlet();
}

void VxSetFlet::cmdUndo_Click() {
    if (!RestoreUnDoArea() || !stillThere(this)) return;
    saveRecovery();
}

const PaletteSelection* VxSetFlet::selectedRest() {
    const PaletteSelection* sel = selectedNote();
    if (sel && sel->rest) return sel;
    EndSelection();
    return nullptr;
}

void VxSetFlet::cmdUpdate_kyf_Click() {
    const PaletteSelection* sel = selectedRest();
    if (!sel) return;
    ScoreState& s = state();
    const int16_t m = sel->syosetsu;
    SetNoteData_kyf();
    // Only the rest's own fields change: string 1, the marks of strings 2 to 4 and its dot.
    OnpuRec& note = s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[sel->onpu];
    const OnpuRec& now = s.NowOnpu;
    note.Exist[1] = now.Exist[1];
    note.Flet[1] = now.Flet[1];
    note.OnpuType[1] = now.OnpuType[1];
    note.OnpuTick[1] = now.OnpuTick[1];
    for (int str = 2; str <= 4; ++str) note.Exist[str] = now.Exist[str];
    SetBit(note.OnpuAttr, kAttrDotted, false);  // the rest's length is undotted
    cmdDelete_kyf.Enabled = false;
    cmdUpdate_kyf.Enabled = false;
    cmdUpdate.Enabled = false;
    s.SyosetsuIndex = m;
    ControlsChanged();
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
    if (stillThere(this)) saveRecovery();
}

void VxSetFlet::cmdDelete_kyf_Click() {
    const PaletteSelection* sel = selectedRest();
    if (!sel) return;
    ScoreState& s = state();
    const int16_t m = sel->syosetsu;
    const int16_t n = sel->onpu;
    OnpuRec& note = s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[n];
    for (int str = 1; str <= s.LineCnt + 1; ++str) note.Exist[str] = 0;
    EndSelection();
    DeleteOnpu(m, n);
    ReNumberOnpu();
    SyncRowControls();
    s.SyosetsuIndex = m;
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
    if (stillThere(this)) saveRecovery();
}

void VxSetFlet::SetBityoseiNote(int16_t nLine, const QString& sFlag) {
    const PaletteSelection* sel = selectedNote();
    if (sel && !sel->rest && nLine >= 1 && nLine <= state().LineCnt + 1) {
        ScoreState& s = state();
        OnpuRec& note = s.TabData[s.DanIndex].SyosetsuData[sel->syosetsu].OnpuData[sel->onpu];
        if (sFlag == QLatin1String("-")) {
            if (note.Flet[nLine] > 0) --note.Flet[nLine];
        } else if (note.Flet[nLine] < kLastPaletteFret) {
            ++note.Flet[nLine];
        }
    }
    cmdUpdate.Enabled = false;
    ControlsChanged();
}

void VxSetFlet::ChgNote2Kyufu() {
    const PaletteSelection* sel = selectedNote();
    if (!sel || sel->rest) {
        cmdUpdate.Enabled = false;
        ControlsChanged();
        return;
    }
    ScoreState& s = state();
    const int16_t m = sel->syosetsu;
    OnpuRec& note = s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[sel->onpu];
    const int str = GetKyufuString(note) + 1;
    const int code = note.OnpuType[str];
    EndSelection();
    if (code >= kSanjuniBu) return;  // thirty-second, triplet values and rests stay
    // String 1 carries the rest, which makes the whole record a rest; the other strings keep
    // their marks and frets, the attributes and triplet fields stay. The rest takes the length
    // of the value it came from: a string 1 that did not sound holds no length of this note.
    note.Exist[1] = 255;
    note.OnpuType[1] = static_cast<uint8_t>(code + 21);
    note.OnpuTick[1] = note.OnpuTick[str];
    SyncRowControls();
    s.SyosetsuIndex = m;
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
}

void DropPaletteNote(float x, float y) {
    ScoreState& s = state();
    AddNewOnpu(x, y);
    if (!CurDanForm()) return;
    loadVxSetFlet().MoveVxSetForm(GetLabInxCount(s.SyosetsuIndex), 0);
    rowDrawing().PutSyosetsu(s.SyosetsuIndex, 0);
}
