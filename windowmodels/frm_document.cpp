/*
 * Builds the control data of a row window, ties the window to a row, and loads, hides and unloads
 * its run-time controls as notes and annotations change. The loading methods take counts and
 * measures from the shared state under DanIndex and hand the placing to rowDrawing(), so the
 * window must first be made current: ActivateProc sets the id, the row index, the measure count
 * and the pool counts in that order. Closing runs Form_QueryUnload, which can refuse, and then
 * Form_Unload, whose steps go on after a failure. AsCurrentRow switches rows for one call without
 * activating a window.
 */
#include "windowmodels/frm_document.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "core/messages.h"
#include "core/program_state.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/undo_area.h"
#include "windowmodels/vx_set_flet.h"

namespace {

void size(ControlBox& c, double width, double height) {
    c.Width = width;
    c.Height = height;
}

// Element 0 stays because it is the template, so an array holding nothing else is left alone. The
// count is read before the loop, since unloading changes it.
template <typename T>
void unloadRunTime(ControlArray<T>& array) {
    const int count = array.count();
    for (int i = 1; i < count; ++i) array.unload(i);
}

// Keeps the elements loaded, so their indexes still hold when they are shown again.
template <typename T>
void hideRunTime(ControlArray<T>& array) {
    const int count = array.count();
    for (int i = 1; i < count; ++i) array[i].Visible = false;
}

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// Every row window alive in the process, whatever the state's resets, and the last id given.
std::vector<frmDocument*>& liveWindows() {
    static std::vector<frmDocument*> windows;
    return windows;
}

// The first id is 1, which leaves 0 free to mean "no window" in CurDanFormId. An id is not handed
// out again when its window goes, so a stale id cannot name a later window.
int32_t nextWindowId() {
    static int32_t last = 0;
    return ++last;
}

}  // namespace

frmDocument::frmDocument() : windowId_(nextWindowId()) {
    picTAB.move(0, 0, 9615, 4455);
    picTAB.Visible = true;
    imgLeadFrame.move(60, 60, 9375, 4245);
    imgLeadFrame.Visible = true;
    picSave.move(8220, 120, 1095, 1275);
    labRecoverySeq.move(120, 4680, 1215, 195);
    labRecoverySeq.Caption = QStringLiteral("RecoverySeq");
    labAsisto.move(2820, 300, 30, 2655);
    labAsisto.BackColor = QColor(128, 128, 255);
    labFletEdit.move(2760, 2580, 195, 195);
    lineBeemTate = {7380, 300, 7380, 1380, 1, false, {}, 0};
    lineBeemYoko = {6960, 840, 7860, 840, 1, false, {}, 0};
    pic5Sen_Hosoku.move(2460, 1020, 315, 495);

    size(pic1Kyufu, 255, 135);
    size(pic2Kyufu, 255, 135);
    size(pic4Kyufu, 195, 435);
    size(pic8Kyufu, 135, 255);
    size(pic16Kyufu, 195, 315);
    size(pic1Kyufu_futen, 300, 135);
    size(pic2Kyufu_futen, 300, 135);
    size(pic4Kyufu_futen, 210, 435);
    size(pic8Kyufu_futen, 165, 255);
    size(pic16Kyufu_futen, 210, 315);
    size(pic2note, 150, 150);
    size(pic2note_futen, 270, 195);
    size(pic4note, 150, 150);
    size(pic4note_futen, 270, 150);
    for (PictureControl* c : {&pic0Up_2, &pic4up_2}) size(*c, 195, 435);
    for (PictureControl* c :
         {&pic8Up_2, &pic16Up_2, &pic8Down_2, &pic16Down_2, &pic32Up_2, &pic32Down_2}) {
        size(*c, 315, 435);
    }
    for (PictureControl* c : {&pic8Up_futen, &pic8Up_2_futen, &pic16Up_2_futen, &pic32Up_2_futen}) {
        size(*c, 375, 435);
    }
    size(pic3renUp, 555, 255);
    size(pic3renDown, 555, 255);
    size(picToon, 555, 1155);
    size(picHeon, 495, 555);
    size(picTABstring, 435, 735);
    size(picSenyo, 255, 315);
    size(picToCoda, 675, 435);
    size(picCoda, 915, 435);
    size(picDS, 555, 255);
    size(picDC, 555, 255);
    size(picRep1, 1395, 255);
    size(picRep2, 1395, 255);
    size(picRepEnd, 315, 255);
    size(picSwing, 915, 435);

    for (int m = 0; m <= 7; ++m) {
        size(labInx[m][0], 150, 2655);
        labInx[m][0].BackColor = QColor(128, 128, 255);
    }
    LabelControl& pos = labPos[0];
    size(pos, 300, 330);
    pos.Caption = QStringLiteral("55");
    pos.font = {QStringLiteral("Times New Roman"), 14.25, true};
    pos.BackColor = QColor(255, 0, 0);
    size(picKyufu[0], 195, 315);
    LabelControl& chord = labChord[0];
    size(chord, 915, 195);
    chord.Caption = QStringLiteral("Gm7(♭5)");
    chord.font = {QStringLiteral("ＭＳ Ｐ明朝"), 9.75, true};
    lineKugiri[0] = {1620, 240, 1620, 960, 1, false, {}, 0};
    for (int m = 0; m <= 8; ++m) size(labKugiri[m], 135, 135);
    size(picRepten[0], 135, 315);
    LabelControl& text = labText[0];
    size(text, 465, 195);
    text.Caption = QStringLiteral("TEXT");
    text.font = {QStringLiteral("ＭＳ Ｐゴシック"), 9.75, false};
    size(picRepMark[0], 555, 255);
    size(picKey[0], 165, 450);
    size(picSharp[0], 165, 390);
    size(picFlat[0], 165, 405);
    size(picNatural[0], 105, 330);
    size(picNote[0], 195, 555);
    // Elements 1 to 6 are loaded here once and belong to the window's design, so unloadRunTime
    // must not be used on picNote: it would remove them.
    for (int i = 1; i <= 5; ++i) picNote.load(i);
    size(picNote.load(6), 615, 255);
    size(picTate[0], 195, 435);
    size(picSlar[0], 315, 165);

    // Comes after the set-up above, so the window is listed with its controls already in place.
    // CurDanForm searches this list; the destructor takes the window out of both lists again.
    liveWindows().push_back(this);
    registerRowWindow(this);
}

// Looks the stored id up among the live windows instead of keeping a pointer, so a window
// destroyed in the meantime gives nullptr and not a dangling address.
frmDocument* CurDanForm() {
    const int32_t id = state().CurDanFormId;
    if (id == 0) return nullptr;
    for (frmDocument* window : liveWindows()) {
        if (window->WindowId() == id) return window;
    }
    return nullptr;
}

void SetCurDanForm(frmDocument* window) { state().CurDanFormId = window ? window->WindowId() : 0; }

frmDocument& currentRowWindow() {
    frmDocument* row = CurDanForm();
    if (!row) throw std::logic_error("no current row window");
    return *row;
}

// Clears CurDanFormId only when it names this window, so destroying another row's window leaves
// the current row in place.
frmDocument::~frmDocument() {
    unregisterRowWindow(this);
    if (state().CurDanFormId == windowId_) state().CurDanFormId = 0;
    auto& live = liveWindows();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

// BindRow stores the index it is given unchecked; an index outside 0 to 9 becomes -1 here. Callers
// test for a negative result before they use it as a subscript of TabData or optDanNo.
int frmDocument::RowIndex() const { return rowNo_ >= 0 && rowNo_ <= 9 ? rowNo_ : -1; }

void frmDocument::BindRow(int index, const QString& file) {
    rowNo_ = index;
    BindFile(file);
}

// Tag is rebuilt from rowNo_, which is why BindRow sets the number first. Row 3 with the file
// "none" gives "03none".
void frmDocument::BindFile(const QString& file) {
    file_ = file;
    Tag = RowDigits() + file;
}

QString frmDocument::RowDigits() const { return twoDigits(rowNo_); }

void frmDocument::SetRecoverySeq(int n) {
    RecoverySeq = n;
    labRecoverySeq.Caption = QString::number(n);
}

void frmDocument::ActivateProc() {
    ScoreState& s = state();
    SetCurDanForm(this);
    const int index = RowIndex();
    if (index < 0) {
        Unload();
        return;
    }
    // Must come before the measure count is shown: ShowSyosetsuCountOfRow stores the count in
    // TabData[DanIndex], and with the old index it would overwrite the count of the row being
    // left.
    s.DanIndex = static_cast<int16_t>(index);
    // The row keeps its own bar-line positions: only the count follows it.
    mainWindow().ShowSyosetsuCountOfRow(s.TabData[s.DanIndex].SyosetsuCnt);
    // Each window has its own pools, but LabPosMax and KyufuMax are shared. Without this,
    // LoadFletPos and LoadKyufu would number new controls after those of the window that was
    // current before.
    GetControlCount();
    if (VxSetFlet* palette = tryLoadVxSetFlet()) palette->ClearFlet();
    if (!labAsisto.Visible) {
        labAsisto.Visible = true;
        labAsisto.Transparent = true;
        labAsisto.Top = 0;
        labAsisto.Height = Height;
    }
    selectOption(mainWindow().optDanNo, s.DanIndex);
}

// Element 0 is the template, so the highest index is one less than the count: 13 labels give
// LabPosMax 12.
void frmDocument::GetControlCount() {
    state().LabPosMax = static_cast<int16_t>(labPos.count() - 1);
    state().KyufuMax = static_cast<int16_t>(picKyufu.count() - 1);
}

void frmDocument::Form_Load() {
    ScoreState& s = state();
    mainWindow().ChgMenuEnable(kTrue);
    s.LabPosWidth = CInt(labPos[0].Width);
    labPos[0].font.Size = s.FletFontSize;
    labChord[0].font.Size = s.ChordFontSize;
    lineBeemTate.Y1 = 0;
    lineBeemTate.Y2 = ScaleHeight;
    lineBeemYoko.X1 = 0;
    lineBeemYoko.X2 = ScaleWidth;
}

namespace {
// Runs one closing step; a step that fails is skipped.
template <typename F>
void ignoringErrors(F&& step) {
    // Each step is wrapped on its own, so a failure ends that step and the next one still runs. A
    // return inside the lambda likewise leaves only the step, not the calling method.
    try {
        step();
    } catch (...) {
    }
}
}  // namespace

// The initialisers save the old row before the body replaces it. The index goes straight into
// TabData, so the caller must have checked it, as Form_QueryUnload does. LabPosMax and KyufuMax
// are not switched: code run under this object must not rely on them matching the window.
AsCurrentRow::AsCurrentRow(frmDocument& window, int index)
    : window_(window),
      previous_(CurDanForm()),
      previousIndex_(state().DanIndex),
      previousCount_(state().SyosetsuCount) {
    ScoreState& s = state();
    SetCurDanForm(&window);
    s.DanIndex = static_cast<int16_t>(index);
    s.SyosetsuCount = s.TabData[index].SyosetsuCnt;
}

AsCurrentRow::~AsCurrentRow() {
    ScoreState& s = state();
    // With no previous row, or with this window as the previous one, nothing is put back and the
    // window stays current with the index given.
    if (previous_ == &window_ || previous_ == nullptr) return;
    // The saved pointer is only compared with the open windows before it is used, because its
    // window may have been closed during the call.
    const auto& open = loadedRowWindows();
    if (std::find(open.begin(), open.end(), previous_) == open.end()) return;
    SetCurDanForm(previous_);
    s.DanIndex = previousIndex_;
    s.SyosetsuCount = previousCount_;
}

bool frmDocument::Form_QueryUnload() {
    ScoreState& s = state();
    // A window that still has the default caption was not given a row, so no question is asked for
    // it.
    if (s.AskSaveFlag == kTrue && Caption != QStringLiteral("frmDocument")) {
        const QString question = Caption + QStringLiteral("をTABﾌｧｲﾙに保存しますか？");
        if (ShowMsg(question, QStringLiteral("36")) == 6) {
            const int index = RowIndex();
            if (index >= 0) {
                // The last row closes with the project: a row saved now is not added to it.
                const QString project = s.ProjectFile;
                // Clearing the project name before the save keeps SaveTabFile from seeing the
                // project. It is put back below only if the save fails; after a successful save it
                // stays empty.
                if (!CheckDanForm(2)) s.ProjectFile.clear();
                bool saved = false;
                ignoringErrors([&] {
                    // Saved as its own row; activating it again would bring the tool windows
                    // back.
                    AsCurrentRow current(*this, index);
                    // If this throws, saved stays false and the close is refused, just as when the
                    // user cancels. The AsCurrentRow object is destroyed on the way out, so the
                    // previous row returns in that case too.
                    saved = mainWindow().SaveTabFile();
                });
                // A cancelled or failed save keeps the row and its recovery file.
                if (!saved) {
                    s.ProjectFile = project;
                    return false;
                }
            }
        }
    }
    // Reached only when the close goes on, so a refused close leaves AbortFlag and the row's
    // button as they were.
    s.AbortFlag = kTrue;
    // The window's own button, whichever row is current.
    const int index = RowIndex();
    if (index >= 0) mainWindow().optDanNo[index].Visible = false;
    return true;
}

void frmDocument::Form_Unload() {
    ScoreState& s = state();
    // Runs before the step that clears ProjectFile, because ChgMenuEnable changes the project
    // items only while a project is named.
    ignoringErrors([] { mainWindow().ChgMenuEnable(kFalse); });
    ignoringErrors([&s] {
        if (CheckDanForm(2)) return;
        mainWindow().UnloadToolWindows();
        s.ProjectFile.clear();
    });
    // A window still without its caption was never a row: it has no recovery file to delete.
    if (s.AskSaveFlag == kTrue && Caption == QStringLiteral("frmDocument")) return;
    ignoringErrors([this] {
        if (RowIndex() < 0) return;
        InvalidateUnDoArea(static_cast<int16_t>(RowIndex()));
        // A later window of this row is another row: no insert goes on from this one's notes.
        if (VxSetFlet* palette = vxSetFletInstance()) {
            palette->NotesReplaced(static_cast<int16_t>(RowIndex()), -1);
        }
    });
    // The window's own recovery file, whichever row is current, once no copy of it being
    // written can bring it back.
    ignoringErrors([this, &s] {
        // A negative number means none was given, so there is no file to remove. Number 7 leads to
        // "#rec07.tab" in the Recovery folder.
        if (RecoverySeq < 0) return;
        finishPendingWork();
        const QString name =
            QStringLiteral("#rec") + twoDigits(RecoverySeq) + QStringLiteral(".tab");
        QFile::remove(QDir(s.WorkFolder).filePath(QStringLiteral("Recovery/") + name));
    });
}

// The new marker gets the number after the present count: with 3 markers loaded it becomes number
// 4 and its place records measure, 4 and type. A measure outside 0 to 7 is ignored without an
// error.
void frmDocument::LoadInx(int16_t nSyNo, int16_t nType) {
    if (nSyNo < 0 || nSyNo > 7) return;
    ControlArray<ColumnMarker>& markers = labInx[nSyNo];
    const int16_t n = static_cast<int16_t>(GetLabInxCount(nSyNo) + 1);
    ColumnMarker& marker = markers.load(n);
    marker.place = {nSyNo, n, nType};
    marker.bringToFront();
    marker.Top = 0;
    marker.Height = Height;
}

// Missing markers are added one at a time until nIndex exists: with 2 loaded, asking for 5 loads
// 3, 4 and 5, all with the type passed in. The range check must stay ahead of the loop, since
// LoadInx does nothing for a bad measure and the loop would then never end.
ColumnMarker& frmDocument::GetLabInx(int16_t nSyNo, int16_t nIndex, int16_t nType) {
    if (nSyNo < 0 || nSyNo > 7 || nIndex < 1 || nIndex > kMaxOnpu) {
        throw ControlArrayError("column marker " + std::to_string(nSyNo) + "/" +
                                std::to_string(nIndex) + " does not exist");
    }
    ControlArray<ColumnMarker>& markers = labInx[nSyNo];
    while (!markers.exists(nIndex)) LoadInx(nSyNo, nType);
    return markers[nIndex];
}

// The note must already be counted in OnpuCount, since that count is the subscript of the note
// being placed. One label is loaded per string from 0 to LineCnt: with LineCnt 5 and LabPosMax 12,
// the labels are 13 to 18.
void frmDocument::LoadFletPos(int16_t nSyNo, float nLeftPos) {
    ScoreState& s = state();
    LoadInx(nSyNo, 0);
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[nSyNo];
    for (int16_t str = 0; str <= s.LineCnt; ++str) {
        ++s.LabPosMax;
        labPos.load(s.LabPosMax);
        rowDrawing().SetLabPos(measure.OnpuData[measure.OnpuCount], s.LabPosMax, str, nLeftPos);
        measure.DrawFlag = 0;
        s.SyosetsuIndex = nSyNo;
    }
}

// As in LoadFletPos, the rest must already be counted in OnpuCount. KyufuMax is raised first,
// because the load, the picture copy and the placing all use the new index.
void frmDocument::LoadKyufu(int16_t nSyNo, float nLeftPos, uint8_t nLengthID) {
    ScoreState& s = state();
    LoadInx(nSyNo, 1);
    ++s.KyufuMax;
    picKyufu.load(s.KyufuMax);
    CopyPictureKyufu(s.KyufuMax, nLengthID);
    const int16_t count = s.TabData[s.DanIndex].SyosetsuData[nSyNo].OnpuCount;
    rowDrawing().SetKyufuPos(nSyNo, s.KyufuMax, count, 0, nLeftPos);
}

void frmDocument::ReLoadLabPos() {
    // Only what is missing: elements already loaded stay as they are.
    for (int i = 1; i <= state().LabPosMax; ++i) {
        if (!labPos.exists(i)) labPos.load(i);
    }
    for (int i = 1; i <= state().KyufuMax; ++i) {
        if (!picKyufu.exists(i)) picKyufu.load(i);
    }
}

// Fills gaps from the note counts in the store, so these must be up to date before the call.
// Markers already loaded are not touched.
void frmDocument::ReLoadLabInx() {
    const ScoreState& s = state();
    for (int m = 0; m < s.SyosetsuCount && m <= 7; ++m) {
        const int16_t count = s.TabData[s.DanIndex].SyosetsuData[m].OnpuCount;
        for (int k = 1; k <= count; ++k) {
            if (!labInx[m].exists(k)) labInx[m].load(k).bringToFront();
        }
    }
}

void frmDocument::InVisibleLabPos() {
    hideRunTime(labPos);
    hideRunTime(picKyufu);
}

void frmDocument::InVisibleLabInx() {
    for (auto& markers : labInx) hideRunTime(markers);
}

// LabPosMax and KyufuMax keep their values, which lets ReLoadLabPos load the same number of
// controls again afterwards.
void frmDocument::UnloadLabPos() {
    unloadRunTime(labPos);
    unloadRunTime(picKyufu);
}

// With nSts -1, a measure outside 0 to 7 unloads nothing; it does not fall through to unloading
// every measure.
void frmDocument::UnloadLabInx(int16_t nSyoNo, int16_t nSts) {
    if (nSts == kTrue) {
        if (nSyoNo >= 0 && nSyoNo <= 7) unloadRunTime(labInx[nSyoNo]);
        return;
    }
    for (auto& markers : labInx) unloadRunTime(markers);
}

// The old labels go first, so each index is free when it is loaded again. Measure 2 gets labels 5
// and 6, and SetChordLabel receives the base index 4.
void frmDocument::LoadChord() {
    const ScoreState& s = state();
    UnLoadChord();
    for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
        labChord.load(2 * m + 1);
        labChord.load(2 * m + 2);
        rowDrawing().SetChordLabel(s.DanIndex, m, static_cast<int16_t>(2 * m));
    }
}

void frmDocument::UnLoadChord() { unloadRunTime(labChord); }

// Loads the line elements only when none are there, and places them on each call. Four measures
// need 1 + 3 + 24 = 28 elements counting the template; measure 3 uses 22 to 27. When the measure
// count has changed, the repeat dots are unloaded along with the lines.
void frmDocument::LoadKugiliLine() {
    const ScoreState& s = state();
    // The elements match the row's measures: 3 for the opening line and 6 per measure.
    const int wanted = 1 + 3 + 6 * s.SyosetsuCount;
    if (lineKugiri.count() > 1 && lineKugiri.count() != wanted) {
        UnLoadRepten();
        UnLoadKugiliLine();
    }
    const bool loaded = lineKugiri.count() > 1;
    if (!loaded) {
        for (int i = 1; i <= 3; ++i) lineKugiri.load(i);
    }
    rowDrawing().PutKugiriLineTop(s.DanIndex, 0, 1);
    int16_t k = 4;
    for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
        if (!loaded) {
            for (int i = k; i <= k + 5; ++i) lineKugiri.load(i);
        }
        // A measure without the flag still has its six elements loaded, and k moves on regardless,
        // so the index 4 + 6m holds for the measures after it.
        if (s.TabData[s.DanIndex].SyosetsuData[m].KugiriFlag == kTrue) {
            rowDrawing().PutKugiriLine(s.DanIndex, m, k);
        }
        k = static_cast<int16_t>(k + 6);
    }
}

void frmDocument::UnLoadKugiliLine() { unloadRunTime(lineKugiri); }
void frmDocument::UnLoadRepten() { unloadRunTime(picRepten); }
void frmDocument::UnLoadKey() { unloadRunTime(picKey); }

void frmDocument::LoadTextBox(int16_t nFunc) {
    const int n = labText.count();
    // The count includes the template, so 32767 texts give n = 32768, which is refused.
    if (n > kMaxRowTexts) {
        ShowMsg(QStringLiteral("この段にはテキストがすでに %1 個あり、これ以上は置けません。"
                               "TABファイルに書けるのは 1 段に %1 個までです。")
                    .arg(kMaxRowTexts));
        return;
    }
    LabelControl& text = labText.load(n);
    text.Top = state().LastMouseY;
    text.Left = state().LastMouseX;
    text.Caption.clear();
    text.Visible = true;
    text.bringToFront();
    if (nFunc == 1) ShowTextDialog(n);
}

void frmDocument::LoadRepMark() {
    // Deleted marks leave gaps: the next index, after the highest, is what must fit.
    const int n = picRepMark.ubound() + 1;
    if (n > kMaxRowMarks) {
        ShowMsg(QStringLiteral("この段には記号をこれ以上置けません。"
                               "1 段に置けるのは、消した記号も含めて %1 個までです。")
                    .arg(kMaxRowMarks));
        return;
    }
    picRepMark.load(n);
    vxRepMark* picker = vxRepMarkInstance();
    // Without an open picker the kind is 0, and a Tag that is not a number also gives 0.
    const int16_t kind = picker ? static_cast<int16_t>(picker->frmRep.Tag.toInt()) : 0;
    CopyPictureRepMark(static_cast<int16_t>(n), kind);
    PictureControl& mark = picRepMark[n];
    mark.Top = state().LastMouseY;
    mark.Left = state().LastMouseX;
    mark.Visible = true;
    mark.bringToFront();
    if (picker) selectOption(picker->optRep, 9);
}

// This and the wrappers below pass the window itself, so they work on the window they are called
// on. Calls such as SetChordLabel pass only the row and indexes instead.
void frmDocument::CopyPictureKyufu(int16_t index, uint8_t restCode) {
    rowDrawing().CopyPictureKyufu(*this, index, restCode);
}
void frmDocument::CopyPictureRepMark(int16_t index, int16_t kind) {
    rowDrawing().CopyPictureRepMark(*this, index, kind);
}
void frmDocument::CopyPictureRhythm(uint8_t lengthId, uint8_t attr) {
    rowDrawing().CopyPictureRhythm(*this, lengthId, attr);
}
void frmDocument::CopyPicture3ren(int16_t func) { rowDrawing().CopyPicture3ren(*this, func); }
bool frmDocument::CopyPictureTate(uint8_t lengthId, uint8_t attr) {
    return rowDrawing().CopyPictureTate(*this, lengthId, attr);
}
void frmDocument::CopyPictureNote(uint8_t lengthId, int16_t index, uint8_t attr) {
    rowDrawing().CopyPictureNote(*this, lengthId, index, attr);
}
bool frmDocument::PutRhythm(RedrawScope sFunc) { return rowDrawing().PutRhythm(*this, sFunc); }
void frmDocument::PutTAB() { rowDrawing().PutTAB(*this); }
void frmDocument::PutImgRhythmNote(QImage& lead) { rowDrawing().PutImgRhythmNote(*this, lead); }
void frmDocument::PutImgBitBlt(QImage& lead, PictureControl& o) {
    rowDrawing().PutImgBitBlt(*this, lead, o);
}
void frmDocument::PutImgStretchBlt(QImage& lead, PictureControl& o) {
    rowDrawing().PutImgStretchBlt(*this, lead, o);
}
