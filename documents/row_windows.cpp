#include "documents/row_windows.h"

#include <algorithm>
#include <vector>

#include "core/messages.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "documents/settings_file.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/undo_area.h"

namespace {

constexpr int kMaxRows = 10;

bool isLoaded(const frmDocument* window) {
    const auto& windows = loadedRowWindows();
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

// The main window's active child window: the score window, a row window, or none.
struct ActiveChild {
    bool gakufu = false;
    frmDocument* row = nullptr;
    bool exists() const { return gakufu || row != nullptr; }
};

// When the active row closes, the window opened last becomes the active one.
ActiveChild activeChild() {
    if (mainWindow().GakufuIsActive()) return {true, nullptr};
    frmDocument* current = CurDanForm();
    if (current != nullptr && isLoaded(current)) return {false, current};
    const auto& windows = loadedRowWindows();
    if (windows.empty()) return {};
    frmDocument* next = windows.back();
    next->BringToFront();
    return {false, next};
}

// Windows of every kind that a pass over the active child may have to close.
int openWindowCount() { return static_cast<int>(loadedRowWindows().size()) + 1; }

// Closes a new window that cannot be used, without the save question.
void discardNewWindow(frmDocument* window) {
    ScoreState& s = state();
    const int16_t ask = s.AskSaveFlag;
    s.AskSaveFlag = 0;
    window->Unload();
    s.AskSaveFlag = ask;
}

}  // namespace

bool RowLimitReached() { return GetLastDanNo() + 1 > kMaxRows; }

void LoadSetteiDrawingRows(const frmDocument* drawnByCaller, RowsRedrawn which,
                           MeasurePlaces places) {
    ScoreState& s = state();
    // What the reload sets of a row: its layout, and the bar line and repeat flags of its
    // measures.
    struct Laid {
        frmDocument* window;
        int index;
        DanPosRec layout;
        std::vector<std::pair<int16_t, BArray<int16_t, 0, 7>>> bars;
    };
    auto laidOut = [&](frmDocument* window, int index) {
        Laid laid{window, index, s.DanPos[index], {}};
        for (const SyosetsuRec& m : s.TabData[index].SyosetsuData)
            laid.bars.emplace_back(m.KugiriFlag, m.SyosetsuFlag);
        return laid;
    };
    std::vector<Laid> before;
    for (frmDocument* window : loadedRowWindows()) {
        const int index = window->RowIndex();
        if (window != drawnByCaller && index >= 0) before.push_back(laidOut(window, index));
    }
    frmDocument* const current = CurDanForm();
    LoadSettei();
    bool drawn = false;
    for (const Laid& was : before) {
        if (!isLoaded(was.window)) continue;
        if (places == MeasurePlaces::Kept) {
            BArray<PosRect, 0, kMaxSyosetsu>& measures = s.DanPos[was.index].SyosetsuPos;
            for (int m = measures.lower; m <= measures.upper; ++m) {
                measures[m].Left = was.layout.SyosetsuPos[m].Left;
                measures[m].Width = was.layout.SyosetsuPos[m].Width;
            }
        }
        const Laid now = laidOut(was.window, was.index);
        const bool same = now.layout == was.layout && now.bars == was.bars;
        if (same && which == RowsRedrawn::Changed) continue;
        // Drawn as the row's own refresh draws it; the drawing shows the row in front.
        const AsCurrentRow asCurrent(*was.window, was.index);
        drawn = true;
        was.window->UnLoadRepten();
        was.window->UnLoadKugiliLine();
        was.window->LoadKugiliLine();
        rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
        if (isLoaded(was.window)) was.window->LoadChord();
    }
    // The current row comes to the front again, unless it is a new one its caller shows.
    if (drawn && current != nullptr && isLoaded(current) && current->Visible) {
        current->BringToFront();
    }
}

frmDocument* LoadNewDoc() {
    ScoreState& s = state();
    frmMain& main = mainWindow();
    s.DanCount = GetLastDanNo() + 1;
    if (RowLimitReached()) {
        ShowMsg(QStringLiteral("@0029"), QStringLiteral("0"));
        return nullptr;
    }
    frmDocument* window = createRowWindow();
    SetCurDanForm(window);
    window->Form_Load();
    window->Caption = QString::number(s.DanCount) + QStringLiteral("段目");
    // A child window that opens maximised keeps the place the window system gives it.
    const bool moved = window->WindowState != 2;
    if (moved) {
        window->Left = (s.DanCount - 1) * 400.0;
        window->Top = (s.DanCount - 1) * 400.0;
    }
    window->BindRow(s.DanCount - 1, QStringLiteral("none"));
    s.DanIndex = static_cast<int16_t>(window->RowIndex());

    InvalidateUnDoArea(s.DanIndex);
    DanRec& row = s.TabData[s.DanIndex];
    row.SyosetsuCnt = s.SyosetsuCount;
    // RepStartFlag stays as an earlier row of this index left it.
    for (int m = row.SyosetsuData.lower; m <= row.SyosetsuData.upper; ++m) {
        row.SyosetsuData[m] = SyosetsuRec{};
    }
    main.optDanNo[s.DanIndex].Visible = true;
    main.optDanNo[s.DanIndex].Tag = window->Caption;
    s.AbortFlag = 0;
    window->SetRecoverySeq(s.RecoveryNo);
    ++s.RecoveryNo;

    SetRhythmPosFromLayout();
    main.LoadSettei();
    s.DanKey[s.DanIndex] = QStringLiteral("C");
    s.SyosetsuIndex = 0;

    window->picTABAutoSize = true;
    if (!rowDrawing().LoadTabPicture(*window)) {
        discardNewWindow(window);
        return nullptr;
    }
    if (moved) {
        window->Height = window->picTAB.Height + 26.6 * TwipsPerPixelX();
        window->Width = window->picTAB.Width;
    }
    window->picTAB.Left = 0;
    window->picTAB.Top = 0;
    window->imgLeadFrame.Left = 0;
    window->imgLeadFrame.Top = 0;
    window->imgLeadFrame.Width = main.ScaleWidth;
    window->imgLeadFrame.Height = main.ScaleHeight;
    window->Show();
    // A new row shows its clef, TAB letters and key signature at once, not from its first
    // redraw on.
    rowDrawing().PutRowHead(*window);
    return window;
}

frmDocument* DoFileNew() {
    InitEditFlag();
    frmDocument* window = LoadNewDoc();
    if (window == nullptr) return nullptr;
    window->LoadKugiliLine();
    if (state().ProjectLoading != kTrue) {
        mainWindow().menuWindowFlet_Click();
        mainWindow().mnuEditRepMark_Click();
    }
    return window;
}

bool InitDoc() {
    std::vector<frmDocument*> rows;
    for (frmDocument* window : loadedRowWindows()) {
        if (IsDanFormCaption(window->Caption)) rows.push_back(window);
    }
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (!isLoaded(*it)) continue;
        // The close handling deletes the recovery file of the current row: make it this one.
        (*it)->BringToFront();
        if (!(*it)->Unload()) return false;
    }
    ScoreState& s = state();
    for (int i = s.TabData.lower; i <= s.TabData.upper; ++i) s.TabData[i] = DanRec{};
    s.DanCount = 0;
    return true;
}

void mnuFileNew_Click() {
    ScoreState& s = state();
    s.WizardMode = 0;
    if (!s.ProjectFile.isEmpty()) {
        DoFileNew();
    } else {
        mainWindow().CheckSetei();
    }
}

void mnuFileClose_Click() {
    if (frmDocument* window = CurDanForm()) window->Unload();
}

void mnuFileCloseAll_Click() {
    ScoreState& s = state();
    if (ShowMsg(QStringLiteral("@0031"), QStringLiteral("36")) != 6) {
        if (ShowMsg(QStringLiteral("@0032"), QStringLiteral("36")) == 6) s.AskSaveFlag = 0;
    }
    const int n = openWindowCount();
    for (int pass = 0; pass < 2 * n; ++pass) {
        const ActiveChild child = activeChild();
        if (!child.exists()) break;
        if (child.gakufu) {
            mainWindow().CloseGakufu();
        } else if (IsDanFormCaption(child.row->Caption) ||
                   child.row->Caption == QStringLiteral("frmDocument")) {
            // A row whose save was cancelled or failed stays, and so do the rows after it.
            if (!child.row->Unload()) break;
        }
    }
    s.AskSaveFlag = kTrue;
}

void mnuFileSaveAll_Click() {
    if (ShowMsg(QStringLiteral("@0034"), QStringLiteral("36")) != 6) return;
    const int n = openWindowCount();
    for (int pass = 0; pass < n; ++pass) {
        const ActiveChild child = activeChild();
        if (!child.exists()) break;
        if (child.row != nullptr && IsDanFormCaption(child.row->Caption) && !child.row->Unload()) {
            break;
        }
    }
}
