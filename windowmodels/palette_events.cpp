// The change handlers of the palette's controls: fret and effect rows, the fret window, note
// values, rests, the pages, the tie and slur boxes and the start of a drag of the preview.

#include "core/score_store.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

void VxSetFlet::optFlet_Click(int16_t stringNo, int16_t index) {
    (void)index;
    unshown_[stringNo] = false;  // the user's choice replaces a fret the window could not show
    // Silent refreshes too, on every string: the preview and buffer always follow the rows.
    FletPosClick();
}

void VxSetFlet::optFlet_MouseDown(int16_t stringNo, int16_t index) {
    if (optFlet[stringNo][index].Value) FletPosClick();
}

void VxSetFlet::HScroll1_Change() {
    ClearFlet2();
    SetFletCaption(static_cast<int16_t>(HScroll1.Value));
}

void VxSetFlet::optEfect_Click(int16_t stringNo, int16_t index) {
    (void)stringNo;
    if (index >= 1 && index <= 3) chkSlar2.setValue(1);
    QuickUpdate();
    ControlsChanged();
}

void VxSetFlet::optLen_Click(int16_t index) {
    if (index >= 0 && index <= 4) {
        state().NowRhythm = index;
        Show3renOption(false);
    } else {
        Show3renOption(true);
    }
    chkFuten.setValue(0);
    QuickUpdate();
    ControlsChanged();
}

void VxSetFlet::optKyufu_Click(int16_t index) {
    frmKyufu.Tag = QString::number(index);
    const auto glyphs = restPreviews();
    for (PictureControl* glyph : glyphs) glyph->Visible = false;
    if (index >= 0 && index <= 4) {
        PictureControl& shown = *glyphs[static_cast<size_t>(index)];
        shown.Top = index <= 2 ? labPos[1].Top : labPos[2].Top;
        shown.Left = labPos[1].Left + labPos[1].Width / 2;
        shown.Visible = true;
    }
    ControlsChanged();
}

void VxSetFlet::tabOnpu_Click(int previousTab) {
    // The effects page has no mode of its own: what the page before it set up stays in force
    // while it is shown and after it is left.
    if (tabOnpu.Tab == 3 || previousTab == 3) return;
    setUpPage(tabOnpu.Tab);
}

void VxSetFlet::setUpPage(int page) {
    if (page == 1) {
        for (LabelControl& label : labPos) label.Visible = false;
        frmKyufu.Enabled = true;
        optKyufu_Click(static_cast<int16_t>(frmKyufu.Tag.toInt()));
        cmdClear.Enabled = false;
        cmdDelete_kyf.Visible = true;
        cmdDelete_kyf.move(cmdClear.Left, cmdClear.Top);
        cmdUpdate_kyf.Visible = true;
        cmdUpdate_kyf.move(cmdUpdate.Left, cmdUpdate.Top);
        cmdDelete_kyf.bringToFront();
        cmdUpdate_kyf.bringToFront();
        ControlsChanged();
        return;
    }
    frmKyufu.Enabled = false;
    for (PictureControl* glyph : restPreviews()) glyph->Visible = false;
    FletPosClick();
    cmdAdd.Enabled = true;
    cmdClear.Enabled = true;
    cmdInsert[0].Enabled = true;
    cmdInsert[1].Enabled = true;
    cmdDelete_kyf.Visible = false;
    cmdUpdate_kyf.Visible = false;
    ControlsChanged();
}

void VxSetFlet::chkSlar_Click() {
    if (chkSlar.Value == 0) {
        for (int s = 1; s <= kMaxStrings; ++s) selectOption(optEfect[s], 0);
    }
    QuickUpdate();
    ControlsChanged();
}

void VxSetFlet::chkSlar2_Click() {
    if (chkSlar2.Value == 0) {
        for (int s = 1; s <= kMaxStrings; ++s) selectOption(optEfect[s], 0);
    }
    QuickUpdate();
    ControlsChanged();
}

bool VxSetFlet::StartDrag() {
    if (tabOnpu.Tab == 1) {
        SetNoteData_kyf();
        return true;
    }
    if (noteRowsEmpty()) return false;
    SetNoteData();
    cmdUpdate.Enabled = false;
    ControlsChanged();
    return true;
}

void VxSetFlet::Show3renOption(bool open) { paletteWindows().showTripletOptions(*this, open); }

void VxSetFlet::cmdChord_Click() { paletteWindows().showChordSearch(*this); }

void VxSetFlet::cmdPiano_Click() { paletteWindows().showPianoKeyboard(*this); }
