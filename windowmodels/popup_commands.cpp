#include "windowmodels/popup_commands.h"

#include <QString>
#include <optional>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "windowmodels/edit_notes.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/place_note.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_mouse.h"
#include "windowmodels/strings_and_frets.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

namespace {

frmDocument* currentRow() { return CurDanForm(); }

void saveRecovery() {
    if (currentRow()) mainWindow().SaveRecoveryTabFile();
}

// The palette's update button off, the selection kept for the palette's own commands.
void updateOff(VxSetFlet& palette) {
    palette.cmdUpdate.Enabled = false;
    palette.ControlsChanged();
}

void toggle(CheckBoxControl VxSetFlet::*box) {
    if (!currentRow()) return;
    VxSetFlet& palette = loadVxSetFlet();
    CheckBoxControl& check = palette.*box;
    check.setValue(check.Value == 1 ? 0 : 1);
    if (vxSetFletInstance() == &palette) updateOff(palette);
}

// Places NowOnpu as a new note at the string-line marker of the current row, the place the
// palette keeps in BeforeX and BeforeY. False when the note is empty, the drawing was stopped or
// the row went away.
bool placeAtMarker(VxSetFlet& palette) {
    ScoreState& s = state();
    if (IsEmptyOnpu(s.NowOnpu)) return false;
    const LabelControl& marker = currentRow()->labFletEdit;
    palette.setBefore(marker.Left, marker.Top);
    AddNewOnpu(palette.BeforeX.Caption.toFloat(), palette.BeforeY.Caption.toFloat());
    if (!currentRow()) return false;
    const std::optional<bool> drawn = rowDrawing().PutSyosetsu(s.SyosetsuIndex, 0);
    // A layout that draws nothing is no failure; only a stopped drawing is.
    return !(drawn.has_value() && !*drawn) && currentRow();
}

}  // namespace

void menuPupRhythm_Click(int index) {
    if (!currentRow() || index < 0 || index > 6) return;
    GetFletLineNo();
    loadVxSetFlet().SetRyhthm(static_cast<int16_t>(index));
    state().NewOnpuFlag = 0;
    saveRecovery();
}

void menuPupFletNo_Click(int index) {
    ScoreState& s = state();
    if (!currentRow() || index < 0 || index > 23) return;
    const int16_t str = GetFletLineNo();
    if (str == 0) return;
    const bool newNote = s.NewOnpuFlag != 0;
    VxSetFlet& palette = loadVxSetFlet();
    if (!newNote && !palette.selectedNote()) return;
    // The palette scrolls its fret window itself when the fret lies outside it, keeping the
    // frets of the note's other strings; a plain scroll would clear them.
    palette.SetFletPosNo(str, static_cast<int16_t>(index));
    if (vxSetFletInstance() != &palette || !currentRow()) return;
    if (newNote) {
        s.NewOnpuFlag = 0;
        if (!placeAtMarker(palette)) return;
    } else if (!palette.UpdateProc()) {
        return;
    }
    saveRecovery();
}

void menuPupFlet_Clear_Click() { menuPupFletNo_Click(0); }

namespace {
void semitone(const char* sign) {
    if (!currentRow()) return;
    const int16_t str = GetStringOfPress();
    loadVxSetFlet().SetBityoseiNote(str, QString::fromLatin1(sign));
    if (currentRow()) rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
}
}  // namespace

void menuPupNoteAugu_Click() { semitone("+"); }
void menuPupNoteFlat_Click() { semitone("-"); }

void menuPupNoteAttr_Click() {
    ScoreState& s = state();
    if (!currentRow()) return;
    VxSetFlet& palette = loadVxSetFlet();
    const PaletteSelection* sel = palette.selectedNote();
    if (!sel || sel->rest) return;
    const int16_t m = sel->syosetsu;
    const int16_t n = sel->onpu;
    const int16_t str = GetStringOfPress();
    if (str >= 1 && str <= s.LineCnt + 1) {
        SwapSignNotation(s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[n], str);
    }
    s.SyosetsuIndex = m;
    rowDrawing().ReDrawTAB(RedrawScope::CurrentMeasure);
    if (vxSetFletInstance() == &palette) updateOff(palette);
}

void menuPupNoteFuten_Click() { toggle(&VxSetFlet::chkFuten); }
void menuPupNoteSlar_Click() { toggle(&VxSetFlet::chkSlar); }
void menuPupNoteSlar2_Click() { toggle(&VxSetFlet::chkSlar2); }
void menuPupNoteFubi_Click() { toggle(&VxSetFlet::chkDownUp); }
void menuPupNoteFubiRenketsu_Click() { toggle(&VxSetFlet::chkRenhaku); }

void menuPupNoteChgKyufu_Click() {
    if (!currentRow()) return;
    loadVxSetFlet().ChgNote2Kyufu();
}

void menuPupNoteCopy_Click() {
    ScoreState& s = state();
    s.ClipOnpu = s.NowOnpu;
    programState().editing.clipFilled = true;
    if (VxSetFlet* palette = vxSetFletInstance()) updateOff(*palette);
}

void menuPupNotePaste_Click() {
    ScoreState& s = state();
    if (!currentRow() || !programState().editing.clipFilled || IsEmptyOnpu(s.ClipOnpu)) return;
    VxSetFlet& palette = loadVxSetFlet();
    s.NowOnpu = s.ClipOnpu;
    // At the string-line marker: a right press on the marker itself leaves the last press where
    // it was, which may be another measure.
    if (!placeAtMarker(palette)) return;
    if (vxSetFletInstance() == &palette) updateOff(palette);
}

void menuPupDeleteSyousetsu_Click(int index) {
    if (!CheckDanForm(1) || !currentRow()) return;
    if (index < 0 || index >= state().SyosetsuCount) return;
    ClearSyosetsu(static_cast<int16_t>(index));
}

void mnuEditCopy_Click() {
    if (!CheckDanForm(1)) return;
    frameCommands().showMeasureCopyDialog();
}

void mnuEditUndo_Click() {
    if (!CheckDanForm(1) || !currentRow()) return;
    RestoreUnDoArea();
}

void mnuEditNotProvided_Click() {
    ShowMsg(QStringLiteral("ただいま製作中につきしばらくお待ちください。m（_ _）m"));
}

void SetRepMarkIndex(const frmDocument* window, int16_t index) {
    programState().editing.repMarkWindow = window ? window->WindowId() : 0;
    programState().editing.repMarkIndex = index;
}

void menuPupRepDel_Click() {
    frmDocument* row = currentRow();
    const EditingState& e = programState().editing;
    if (!row || row->WindowId() != e.repMarkWindow || !row->picRepMark.exists(e.repMarkIndex) ||
        e.repMarkIndex < 1) {
        return;
    }
    // A deleted mark is gone from the row; a hidden one would still be a mark of it.
    row->picRepMark.unload(e.repMarkIndex);
}
