/*
 * Sets up the main window's row controls, menus and tool bar, then keeps them in step with the
 * current row. The number of measures is held in several places at once: the scroll bar, the
 * label, SyosetsuCount, the row's own record and the delete menus. A scroll by the user and the
 * activation of a row both update it through showSyosetsuCount and then rebuild the bar lines of
 * the current window, so DanIndex must already name the right row. The accessors at the end reach
 * the windows registered in the window layer.
 */
#include "windowmodels/frm_main.h"

#include "core/note_length.h"
#include "core/score_store.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/window_layer.h"

frmMain::frmMain() {
    setUpRowControls();
    setUpMenus();
    setUpToolBar();
}

// The scroll bar, the row buttons, the timer, the meter and the row layout menus.
void frmMain::setUpRowControls() {
    VScroll1.Min = 1;
    VScroll1.Max = 8;
    // The bar runs backwards, with the measure count being 9 minus the value. This 5 therefore
    // means 4 measures and has to agree with the "小節数:4" caption and the four delete items shown
    // at the start.
    VScroll1.Value = 5;
    VScroll1.Change = [this] { VScroll1_Change(); };
    // The index is captured by value, so each button keeps its own row number after the loop ends.
    for (int i = 0; i <= 9; ++i) optDanNo[i].Click = [this, i] { optDanNo_Click(i); };
    Timer1.Interval = 1000;
    labMeter.Caption = QStringLiteral("4/4");
    for (const Meter& m : kMeters) mnuSeteiMeter[m.code].Caption = MeterCaption(m);
    mnuSeteiMeter[22].Checked = true;
    mnuViewDrawNote.Caption = QStringLiteral("音符を描画する");
    mnuViewDrawNote.Checked = true;
    const char* layouts[] = {"リズム譜は５線譜の下", "リズム譜はTAB譜の下",
                             "TAB譜のみ、リズム譜はTAB譜の下", "TAB譜のみ、リズム譜はTAB譜の上",
                             "TAB譜のみ、リズム譜なし"};
    for (int i = 0; i <= 4; ++i) mnuSeteiPosRhythm[i].Caption = QString::fromUtf8(layouts[i]);
    mnuSeteiPosRhythm[0].Checked = true;
    mnuSeteiPosRhythm[1].Visible = false;
    for (int i = 0; i <= 4; ++i) mnuSeteiPosRhythm[i].Enabled = false;
    // Has to follow the check marks set above, because it derives rowLayout from them.
    SyncRowLayout();
}

// The menu items' captions and which start disabled or hidden.
void frmMain::setUpMenus() {
    struct Item {
        MenuItemControl& item;
        const char* caption;
    };
    const Item items[] = {
        {mnuProjectNew, "新規ﾌﾟﾛｼﾞｪｸﾄ(&R)"},
        {mnuFileNew, "新規作成(&N)"},
        {mnuFileOpen, "開く(&O)"},
        {mnuFileProjectOpen, "ﾌﾟﾛｼﾞｪｸﾄを開く(&J)"},
        {mnuFileProjectToGakufu, "ﾌﾟﾛｼﾞｪｸﾄから楽譜作成(&G)"},
        {mnuFileClose, "閉じる(&C)"},
        {mnuFileCloseAll, "すべて閉じる(&E)"},
        {mnuFileSave, "保存(&S)"},
        {mnuFileSaveAll, "すべて保存(&L)"},
        {mnuFileTABSave, "TABﾌｧｲﾙに保存する(&T)"},
        {mnuFileSaveAs, "名前を付けて楽譜を保存(&A)..."},
        {mnuFileProperties, "ﾌﾟﾛﾊﾟﾃｨ(&I)"},
        {mnuFilePageSetup, "ﾍﾟｰｼﾞ設定(&U)..."},
        {mnuFilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
        {mnuFilePrint, "印刷(&P)..."},
        {mnuFileExit, "終了(&X)"},
        {mnuEditAddProject, "ﾌﾟﾛｼﾞｪｸﾄに追加する(&A)"},
        {mnuEditDelProject, "ﾌﾟﾛｼﾞｪｸﾄから削除する(&D)"},
        {mnuEditFileProject, "ﾌﾟﾛｼﾞｪｸﾄﾌｧｲﾙを編集する。(&P)"},
        {mnuEditUndo, "元に戻す(&U)"},
        {mnuEditCut, "切り取り(&T)"},
        {mnuEditCopy, "ｺﾋﾟｰ(&C)"},
        {mnuEditPaste, "貼り付け(&P)"},
        {mnuEditPasteSpecial, "形式を選択して貼り付け(&S)..."},
        {mnuSeteiSyosetsu, "コード名称入力(&S)"},
        {mnuEditDeleteSyosetsu_Item, "小節の内容を削除する..."},
        {mnuEditGakufu, "楽譜作成(&G)"},
        {mnuEditGakufu2, "楽譜作成（五線譜のみ）（&F)"},
        {mnuEditItyou, "移調(&M)"},
        {mnuViewToolbar, "ﾂｰﾙ ﾊﾞｰ(&T)"},
        {mnuViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&B)"},
        {mnuViewRefresh, "最新の情報に更新(&R)"},
        {mnuViewOptions, "ｵﾌﾟｼｮﾝ(&O)..."},
        {mnuViewReDraw, "リズム譜を書きなおす"},
        {mnuViewMIDI, "MIDIで再生(&M)"},
        {mnuSeteiTAB, "TAB譜領域設定(&T)"},
        {mnuSeteiGakki_inf, "楽器(&G)..."},
        {mnuSeteiTuning, "チューニング変更(&U)..."},
        {mnuSeteiMeter_mnu, "拍子(&M)..."},
        {mnuSeteiKey, "Key(&K)..."},
        {mnuSeteiKyotsu, "共通設定(&C)..."},
        {menuWindowFlet, "フレット設定(&F)"},
        {mnuEditRepMark, "装飾設定(&R)"},
        {menuWindowProject, "ﾌﾟﾛｼﾞｪｸﾄ一覧(&P)"},
        {mnuWindowCascade, "重ねて表示(&C)"},
        {mnuWindowTileHorizontal, "上下に並べて表示(&H)"},
        {mnuWindowTileVertical, "左右に並べて表示(&V)"},
        {mnuWindowArrangeIcons, "ｱｲｺﾝの整列(&A)"},
        {mnuHelpManual, "ﾏﾆｭｱﾙ(&M)"},
        {mnuHelpContents, "目次(&C)"},
        {mnuHelpSearch, "ﾄﾋﾟｯｸの検索(&S)..."},
        {mnuHelpAbout, "ﾊﾞｰｼﾞｮﾝ情報(&A).."},
    };
    for (const Item& i : items) i.item.Caption = QString::fromUtf8(i.caption);
    for (MenuItemControl* item : {&mnuFileClose, &mnuFileCloseAll, &mnuFileSave, &mnuFileSaveAll,
                                  &mnuFileTABSave, &mnuFileSaveAs, &mnuEditAddProject,
                                  &mnuEditDelProject, &mnuEditFileProject, &mnuViewOptions}) {
        item->Enabled = false;
    }
    for (MenuItemControl* item :
         {&mnuFileProperties, &mnuFilePageSetup, &mnuFilePrintPreview, &mnuFilePrint, &mnuEditCut,
          &mnuEditPaste, &mnuEditPasteSpecial, &mnuViewReDraw, &mnuHelpContents, &mnuHelpSearch}) {
        item->Visible = false;
    }
    for (int i = 0; i <= 3; ++i) mnuFileMRU[i].Visible = false;
    mnuViewToolbar.Checked = true;
    mnuViewStatusBar.Checked = true;
    const char* gakki[] = {"Guiter", "Ukulele（Low-G）", "Ukulele(High-G)", "ベース",
                           "フラットマンドリン", "チャランゴ", "ベース（５弦）"};
    for (int i = 0; i <= 6; ++i) mnuSeteiGakki[i].Caption = QString::fromUtf8(gakki[i]);
    mnuSeteiGakki[0].Checked = true;
    const char* deletes[] = {"１小節目を削除する", "2小節目を削除する", "3小節目を削除する",
                             "4小節目を削除する", "5小節目を削除する", "6小節目を削除する",
                             "7小節目を削除する", "8小節目を削除する"};
    // The first four items are visible to match the starting count of 4; showSyosetsuCount changes
    // this later for both menus together.
    for (int i = 0; i <= 7; ++i) {
        mnuEditDeleteSyosetsu[i].Caption = QString::fromUtf8(deletes[i]);
        mnuEditDeleteSyosetsu[i].Visible = i < 4;
        menuPupDeleteSyousetsu[i].Visible = i < 4;
    }
}

// The tool bar's buttons and the status bar.
void frmMain::setUpToolBar() {
    struct Button {
        const char* key;
        const char* tip;
        bool twoState;
    };
    const Button buttons[] = {{"New", "新規作成", false},      {"Open", "開く", false},
                              {"Save", "保存", false},         {"", "", false},
                              {"Print", "印刷", false},        {"", "", false},
                              {"Cut", "切り取り", false},      {"Copy", "ｺﾋﾟｰ", false},
                              {"Paste", "貼り付け", false},    {"", "", false},
                              {"Text", "テキスト入力", false}, {"note", "音符の描画", true},
                              {"Pointer", "ポインター", true}, {"Erase", "消しゴム", true},
                              {"Kugiri", "小節幅変更", true},  {"", "", false},
                              {"Midi", "MIDIで再生", false},   {"Gakufu", "楽譜作成", false}};
    // The tool bar counts from 1 and the table from 0, so button 3 is table entry 2, "Save". The
    // bound 18 is the table's length and must change with it.
    for (int i = 1; i <= 18; ++i) {
        ToolButtonControl& b = tbToolBar[i];
        b.Key = QString::fromUtf8(buttons[i - 1].key);
        b.ToolTipText = QString::fromUtf8(buttons[i - 1].tip);
        b.TwoState = buttons[i - 1].twoState;
        b.Separator = b.Key.isEmpty();
    }
    // Saving starts disabled, like the file items above; ChgMenuEnable switches this button and
    // those items together.
    tbToolBar[3].Enabled = false;
    lblSyou.Caption = QStringLiteral("小節数:4");
    sbStatusBar.Caption = QStringLiteral("ｽﾃｰﾀｽ");
}

// Counts the windows whose caption marks them as a row, then switches the items that need an open
// row.
void frmMain::ChgMenuEnable(int16_t nStatus) {
    int open = 0;
    for (const frmDocument* w : loadedRowWindows()) {
        if (IsDanFormCaption(w->Caption)) ++open;
    }
    // A call to disable takes effect only when at most one row is open. With two open, closing one
    // returns here and leaves the menus usable for the other.
    if (nStatus != kTrue && open > 1) return;
    const bool enabled = nStatus != 0;
    tbToolBar[3].Enabled = enabled;
    for (MenuItemControl* item :
         {&mnuFileSave, &mnuFileSaveAll, &mnuFileTABSave, &mnuFileClose, &mnuFileCloseAll}) {
        item->Enabled = enabled;
    }
    // The project items follow only while a project is named, so a caller that also clears
    // ProjectFile has to call this method first.
    if (!state().ProjectFile.isEmpty()) {
        for (MenuItemControl* item :
             {&mnuEditAddProject, &mnuEditDelProject, &mnuEditFileProject}) {
            item->Enabled = enabled;
        }
    }
}

// Checks the one item whose code equals Index. For a code without an item, all check marks are
// cleared, while MeterType and the label keep their old values.
void frmMain::SetmenuMeter(int16_t Index) {
    const auto found = mnuSeteiMeter.find(Index);
    for (auto& [code, item] : mnuSeteiMeter) item.Checked = code == Index;
    if (found == mnuSeteiMeter.end()) return;
    state().MeterType = Index;
    labMeter.Caption = found->second.Caption;
}

namespace {
// Writes n into the current row's record as well as the shared count, so DanIndex must be right
// before the call. With n = 3, delete items 0 to 2 are visible in both menus and the rest are
// hidden.
void showSyosetsuCount(frmMain& main, int16_t n) {
    ScoreState& s = state();
    main.lblSyou.Caption = QStringLiteral("小節数:") + QString::number(n);
    s.SyosetsuCount = n;
    s.TabData[s.DanIndex].SyosetsuCnt = n;
    for (int i = 0; i <= 7; ++i) {
        main.mnuEditDeleteSyosetsu[i].Visible = i < n;
        main.menuPupDeleteSyousetsu[i].Visible = i < n;
    }
}

// Re-enables the scroll bar however the reload ends.
class ScrollBarDisabled {
public:
    explicit ScrollBarDisabled(ScrollBarControl& bar) : bar_(bar) { bar_.Enabled = false; }
    // Sets the bar to enabled whatever it was before, also when an exception leaves the reload.
    ~ScrollBarDisabled() { bar_.Enabled = true; }
    ScrollBarDisabled(const ScrollBarDisabled&) = delete;
    ScrollBarDisabled& operator=(const ScrollBarDisabled&) = delete;

private:
    ScrollBarControl& bar_;
};
}  // namespace

// Handles a count chosen by the user: it stores the count, reloads the settings, rebuilds the bar
// lines and refreshes the view. The bar stays disabled until the refresh is over, since the guard
// object lives to the end of the method.
void frmMain::VScroll1_Change() {
    const int16_t n = static_cast<int16_t>(9 - VScroll1.Value);
    showSyosetsuCount(*this, n);
    // The count is stored before this check, so when the check fails the new count is kept and
    // only the reload is skipped.
    if (!CheckDanForm(1)) return;
    ScrollBarDisabled disabled(VScroll1);
    LoadSettei();
    if (frmDocument* row = CurDanForm()) {
        // The repeat dots and lines are removed first, so LoadKugiliLine loads the elements anew
        // for the count just stored.
        row->UnLoadRepten();
        row->UnLoadKugiliLine();
        row->LoadKugiliLine();
    }
    mnuViewRefresh_Click();
}

// Shows the count a row already has, for ActivateProc. Unlike VScroll1_Change it neither reloads
// the settings nor refreshes the view itself. A count outside 1 to 8 is ignored, and the controls
// keep what they showed.
void frmMain::ShowSyosetsuCountOfRow(int16_t n) {
    if (n < 1 || n > 8) return;
    // Must be worked out before the next two statements, which make both comparisons equal.
    const bool changed = VScroll1.Value != 9 - n || state().SyosetsuCount != n;
    VScroll1.Value = 9 - n;
    showSyosetsuCount(*this, n);
    if (!changed) return;
    // LoadKugiliLine reads SyosetsuCount, so the lines can be rebuilt only after the new count is
    // stored.
    if (frmDocument* row = CurDanForm()) {
        row->UnLoadRepten();
        row->UnLoadKugiliLine();
        row->LoadKugiliLine();
    }
}

// Call it again after changing one of these check marks, because rowLayout does not follow them by
// itself. The first checked layout item wins; without one the code stays None.
void frmMain::SyncRowLayout() {
    rowLayout.staffDrawn = mnuViewDrawNote.Checked;
    rowLayout.code = RowLayoutCode::None;
    for (int i = mnuSeteiPosRhythm.lower; i <= mnuSeteiPosRhythm.upper; ++i) {
        if (!mnuSeteiPosRhythm[i].Checked) continue;
        // The codes start one above the item index, so item 0 gives code 1 and item 4 gives code
        // 5.
        rowLayout.code = static_cast<RowLayoutCode>(i + 1);
        break;
    }
}

// The button finds its window by comparing its Tag with the window captions, so the two must be
// kept equal. If none matches, the click does nothing.
void frmMain::optDanNo_Click(int i) {
    const QString caption = optDanNo[i].Tag;
    // Loops over a copy of the list: BringToFront activates a window, and ActivateProc closes one
    // bound to no row, which can change the list during the loop.
    const std::vector<frmDocument*> windows = loadedRowWindows();
    for (frmDocument* w : windows) {
        if (w->Caption == caption) w->BringToFront();
    }
}

// For callers that cannot go on without the main window. Code that can run without one uses
// frmMainInstance and tests for nullptr.
frmMain& mainWindow() {
    frmMain* main = windowLayer().windows.main;
    if (!main) throw std::logic_error("no main window");
    return *main;
}
frmMain* frmMainInstance() { return windowLayer().windows.main; }
void setFrmMainInstance(frmMain* window) { windowLayer().windows.main = window; }
VxCopy* vxCopyInstance() { return windowLayer().windows.copyDialog; }
void setVxCopyInstance(VxCopy* dialog) { windowLayer().windows.copyDialog = dialog; }
// May be nullptr when no picker is registered; LoadRepMark tests for this and then uses kind 0.
vxRepMark* vxRepMarkInstance() { return windowLayer().windows.markPicker; }
void setVxRepMarkInstance(vxRepMark* picker) { windowLayer().windows.markPicker = picker; }
