/*
 * Carries out the settings and view commands of the main window. Most handlers change plain data,
 * either the shared score state or the checked and enabled flags of the menu items, and then have
 * the rows that depend on it drawn again. State and check marks are separate copies of the same
 * choice, so a handler that changes one has to change the other. Commands that need an open row
 * return early without one, while a change of string count is refused as long as rows are open.
 */
#include "mainwindow/settings_menus.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <exception>
#include <stdexcept>

#include "core/messages.h"
#include "core/score_store.h"
#include "documents/row_windows.h"
#include "documents/settings_file.h"
#include "mainwindow/common_settings_dialog.h"
#include "mainwindow/row_dialogs.h"
#include "mainwindow/tuning_dialog.h"
#include "platform/accessible_controls.h"
#include "platform/window_services.h"
#include "rowwindow/guarded_handler.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/open_row_windows.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

namespace {

constexpr int16_t kMinFontSize = 1;
constexpr int16_t kMaxFontSize = 72;

// Every open row is laid out again in the layout now chosen: its positions read from that
// layout's settings, its picture, labels, bar lines and chord names placed anew, so that none
// keeps the places of the old layout over the new background; its measures keep their widths, as
// the row saves them. Each row is drawn once; the current row stays current.
void layOutOpenRowsAgain() {
    // Without a row there is nothing to lay out.
    if (loadedRowWindows().empty()) return;
    LoadSetteiDrawingRows(nullptr, RowsRedrawn::All, MeasurePlaces::Kept);
}

}  // namespace

// Maps a menu position to its instrument code, line count and flag. Position and code are not
// interchangeable: item 5 has code 21. The line count is one less than the number of strings, so 5
// stands for six strings and 3 for four.
GakkiItem GakkiItemOf(int item) {
    switch (item) {
        case 0:
            return {0, 5, 0};
        case 1:
            return {1, 3, 0};
        case 2:
            return {2, 3, 0};
        case 3:
            return {3, 3, 1};
        case 4:
            return {4, 3, 0};
        case 5:
            return {21, 4, 0};
        case 6:
            return {22, 4, 1};
        default:
            // The click handler calls this before it touches any state, so a bad index changes
            // nothing.
            throw std::out_of_range("instrument item");
    }
}

QString StringCountMessage(int16_t lineCnt) {
    if (lineCnt == 5) return QStringLiteral("@0001");
    if (lineCnt == 3) return QStringLiteral("@0002");
    return QStringLiteral("@0038");
}

// Lists the changes barred from the current string count, not the one asked for: 5 names the
// changes from six strings, 3 those from four, and any other value those from five.
QString InstrumentChangeMessage(int16_t lineCnt) {
    QString strings = QStringLiteral("５弦から６弦、５弦から４弦");
    if (lineCnt == 5) strings = QStringLiteral("６弦から４弦、６弦から５弦");
    if (lineCnt == 3) strings = QStringLiteral("４弦から６弦、４弦から５弦");
    return QStringLiteral("TAB譜を開いている間は、%1への楽器の変更はできません。").arg(strings);
}

// Returns true when the change is refused and the user has already been told, so the caller only
// has to stop. Instruments with equal line counts may be swapped while rows are open: items 1 and
// 2 both have 3 and pass.
bool RefuseStringCountChange(int16_t newLineCnt) {
    const int16_t lineCnt = state().LineCnt;
    if (newLineCnt == lineCnt || !CheckDanForm(1)) return false;
    ShowMsg(InstrumentChangeMessage(lineCnt));
    return true;
}

// Accepts whole numbers only: " 12 " gives 12, while an empty text, "12.5", "0" and "73" give no
// value. The range is checked on the int, before the cast to 16 bits could cut anything off.
std::optional<int16_t> FontSizeFromText(const QString& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < kMinFontSize || value > kMaxFontSize) return std::nullopt;
    return static_cast<int16_t>(value);
}

void ShowBadFontSize() {
    ShowMsg(QStringLiteral("フォントサイズは1から72までの数で入力してください。"));
}

// The returned layout has no parent yet; adding it to a dialog's layout hands over ownership.
QBoxLayout* okCancelRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

void runGuarded(const std::function<void()>& handler) {
    RunGuardedHandler(handler);
    // The main window is looked up only after the handler has run, and without one the sync is
    // skipped.
    if (frmMain* main = frmMainInstance()) main->SyncControls();
}

void mnuSeteiGakki_Click(int index) {
    const GakkiItem item = GakkiItemOf(index);
    if (RefuseStringCountChange(item.lineCnt)) return;
    ScoreState& s = state();
    frmMain& main = mainWindow();
    // The old values are kept because PutIniGakki takes no arguments and the new ones must be in
    // the state before it runs. Going from item 0 to item 5 sets the code from 0 to 21 and the
    // line count from 5 to 4; a failed write puts back 0 and 5, along with the index, the flag and
    // the check mark.
    const int16_t gakkiIndex = s.GakkiIndex;
    const int16_t gakkiCode = s.GakkiCode;
    const int16_t lineCnt = s.LineCnt;
    const int16_t heonFlag = s.HeonFlag;
    for (int i = main.mnuSeteiGakki.lower; i <= main.mnuSeteiGakki.upper; ++i) {
        main.mnuSeteiGakki[i].Checked = i == index;
    }
    s.GakkiIndex = static_cast<int16_t>(index);
    s.GakkiCode = item.gakkiCode;
    s.LineCnt = item.lineCnt;
    s.HeonFlag = item.heonFlag;
    if (PutIniGakki()) return;
    // Not stored: the instrument stays the one the file holds, as the next reload would read.
    for (int i = main.mnuSeteiGakki.lower; i <= main.mnuSeteiGakki.upper; ++i) {
        main.mnuSeteiGakki[i].Checked = i == gakkiIndex;
    }
    s.GakkiIndex = gakkiIndex;
    s.GakkiCode = gakkiCode;
    s.LineCnt = lineCnt;
    s.HeonFlag = heonFlag;
}

void mnuSeteiTuning_Click() {
    if (!CheckDanForm(1)) return;
    execRowDialog<VxTuning>(mainWidget());
    // Runs whatever the dialog's outcome, which is not looked at here.
    mainWindow().mnuViewRefresh_Click();
}

void mnuSeteiMeter_Click(int meterCode) {
    mainWindow().SetmenuMeter(static_cast<int16_t>(meterCode));
}

void mnuSeteiKey_Click() {
    if (!CheckDanForm(1)) return;
    frameCommands().showKeyDialog();
    mainWindow().mnuViewRefresh_Click();
}

void mnuSeteiPosRhythm_Click(int index) {
    frmMain& main = mainWindow();
    for (int i = main.mnuSeteiPosRhythm.lower; i <= main.mnuSeteiPosRhythm.upper; ++i) {
        main.mnuSeteiPosRhythm[i].Checked = i == index;
    }
    main.SyncRowLayout();
    // Layout codes start at 1 while menu positions start at 0, so the first item gives RhythmPos
    // 1. It must be set before the rows are laid out again, since they take their positions from
    // the layout now chosen.
    state().RhythmPos = static_cast<int16_t>(index + 1);
    layOutOpenRowsAgain();
}

void mnuViewDrawNote_Click() {
    frmMain& main = mainWindow();
    const bool drawNotes = !main.mnuViewDrawNote.Checked;
    main.mnuViewDrawNote.Checked = drawNotes;
    main.SyncRowLayout();
    // The row layout can be chosen only while staff notes are not drawn.
    for (int i = main.mnuSeteiPosRhythm.lower; i <= main.mnuSeteiPosRhythm.upper; ++i) {
        main.mnuSeteiPosRhythm[i].Enabled = !drawNotes;
    }
    // Redraws the current row only; other open rows keep their picture until they are drawn
    // themselves.
    mnuViewReDraw_Click();
}

void mnuViewReDraw_Click() {
    if (!CheckDanForm(1)) return;
    frmDocument* row = CurDanForm();
    // An open row does not guarantee a current one. Both early returns stand before the window is
    // hidden, so neither leaves it hidden.
    if (row == nullptr) return;
    loadVxSetFlet().SetVisible(false);
    row->PutRhythm(RedrawScope::WholeRow);
    loadVxSetFlet().SetVisible(true);
}

// Unlike the tuning and key commands, this one works with no row open.
void mnuSeteiKyotsu_Click() { execRowDialog<VxKytsuSetei>(mainWidget()); }

void mnuSeteiSyosetsu_Click() {
    if (!CheckDanForm(1)) return;
    frameCommands().showMeasureChordsDialog();
}

// Flips the plain menu item and touches no widget; there is no SyncControls call here, so that is
// left to the caller, as runGuarded does after its handler.
void mnuViewToolbar_Click() {
    MenuItemControl& item = mainWindow().mnuViewToolbar;
    item.Checked = !item.Checked;
}

void mnuViewStatusBar_Click() {
    MenuItemControl& item = mainWindow().mnuViewStatusBar;
    item.Checked = !item.Checked;
}

void mnuViewOptions_Click() {
    ShowMsg(QStringLiteral("ただいま製作中につきしばらくお待ちください。m（_ _）m"));
}
