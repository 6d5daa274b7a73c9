/*
 * Sets up the main window's controls and handles its measure-count scroll bar, meter menu, row
 * buttons and file menu states. The chosen measure count and meter go into the shared score state.
 * A new count also refreshes the current row window when one passes the check. The pointers to the
 * main window and two dialogs are registered from outside and only stored here.
 */
#include "core/frm_main.h"

#include "core/frm_document.h"
#include "core/row_window_lookups.h"
#include "core/row_window_registry.h"
#include "core/score_store.h"

namespace {
frmMain* mainInstance = nullptr;
VxCopy* copyDialog = nullptr;
vxRepMark* markPicker = nullptr;
}  // namespace

frmMain::frmMain() {
    VScroll1.Min = 1;
    VScroll1.Max = 8;
    VScroll1.Value = 5;
    // Attached after the range and value are set, so setting them cannot run the handler during
    // construction.
    VScroll1.Change = [this] { VScroll1_Change(); };
    for (int i = 0; i <= 9; ++i) optDanNo[i].Click = [this, i] { optDanNo_Click(i); };
    Timer1.Interval = 1000;
    labMeter.Caption = QStringLiteral("4/4");
    // The tens digit of a code stands for two, three or four beats, the units digit for the
    // column: 0 is over 2, 1 over 8 with three eighths to a beat, 2 over 4. So 12 is 3/4 and 21 is
    // 12/8.
    const std::pair<int, const char*> meters[] = {{0, "2/2"},  {1, "6/8"},   {2, "2/4"},
                                                  {10, "3/2"}, {11, "9/8"},  {12, "3/4"},
                                                  {20, "4/2"}, {21, "12/8"}, {22, "4/4"}};
    for (const auto& [code, caption] : meters) mnuSeteiMeter[code].Caption = caption;
    mnuViewDrawNote.Caption = QStringLiteral("音符を描画する");
    mnuViewDrawNote.Checked = true;
    const char* layouts[] = {"リズム譜は５線譜の下", "リズム譜はTAB譜の下",
                             "TAB譜のみ、リズム譜はTAB譜の下", "TAB譜のみ、リズム譜はTAB譜の上",
                             "TAB譜のみ、リズム譜なし"};
    for (int i = 0; i <= 4; ++i) mnuSeteiPosRhythm[i].Caption = QString::fromUtf8(layouts[i]);
    mnuSeteiPosRhythm[0].Checked = true;
    mnuSeteiPosRhythm[1].Visible = false;
}

void frmMain::ChgMenuEnable(int16_t nStatus) {
    int open = 0;
    for (const frmDocument* w : loadedRowWindows()) {
        if (IsDanFormCaption(w->Caption)) ++open;
    }
    // With two row windows loaded a status of 0 changes nothing; a single one does not stop the
    // items from being disabled.
    if (nStatus != kTrue && open > 1) return;
    const bool enabled = nStatus != 0;
    tbToolBarSave.Enabled = enabled;
    for (MenuItemControl* item :
         {&mnuFileSave, &mnuFileSaveAll, &mnuFileTABSave, &mnuFileClose, &mnuFileCloseAll}) {
        item->Enabled = enabled;
    }
    if (!state().ProjectFile.isEmpty()) {
        for (MenuItemControl* item :
             {&mnuEditAddProject, &mnuEditDelProject, &mnuEditFileProject}) {
            item->Enabled = enabled;
        }
    }
}

void frmMain::SetmenuMeter(int16_t Index) {
    const auto found = mnuSeteiMeter.find(Index);
    for (auto& [code, item] : mnuSeteiMeter) item.Checked = code == Index;
    // An unknown code leaves no item checked but keeps the former meter and label.
    if (found == mnuSeteiMeter.end()) return;
    state().MeterType = Index;
    labMeter.Caption = found->second.Caption;
}

void frmMain::VScroll1_Change() {
    ScoreState& s = state();
    // The bar runs upside down: position 1 means 8 measures, 8 means 1, and the initial 5 means 4.
    const int16_t n = static_cast<int16_t>(9 - VScroll1.Value);
    lblSyou.Caption = QStringLiteral("小節数:") + QString::number(n);
    s.SyosetsuCount = n;
    s.TabData[s.DanIndex].SyosetsuCnt = n;
    for (int i = 0; i <= 7; ++i) {
        mnuEditDeleteSyosetsu[i].Visible = i < n;
        menuPupDeleteSyousetsu[i].Visible = i < n;
    }
    // Without a suitable row window the count is still stored; only the redrawing is skipped.
    if (!CheckDanForm(1)) return;
    // Locked until the refresh is done, so the user cannot move the bar in the middle of it.
    VScroll1.Enabled = false;
    LoadSettei();
    if (frmDocument* row = s.CurDanForm) {
        row->UnLoadRepten();
        row->UnLoadKugiliLine();
        row->LoadKugiliLine();
    }
    mnuViewRefresh_Click();
    VScroll1.Enabled = true;
}

void frmMain::optDanNo_Click(int i) {
    const QString caption = optDanNo[i].Tag;
    // A copy of the list, so a registry change while windows come to the front cannot disturb the
    // loop.
    const std::vector<frmDocument*> windows = loadedRowWindows();
    for (frmDocument* w : windows) {
        if (w->Caption == caption) w->BringToFront();
    }
}

// For callers that need the window to exist; frmMainInstance returns null instead of throwing.
frmMain& mainWindow() {
    if (!mainInstance) throw std::logic_error("no main window");
    return *mainInstance;
}
frmMain* frmMainInstance() { return mainInstance; }
void setFrmMainInstance(frmMain* window) { mainInstance = window; }
VxCopy* vxCopyInstance() { return copyDialog; }
void setVxCopyInstance(VxCopy* dialog) { copyDialog = dialog; }
vxRepMark* vxRepMarkInstance() { return markPicker; }
void setVxRepMarkInstance(vxRepMark* picker) { markPicker = picker; }
