/*
 * Builds a working row of the score in memory. The constructor resets the global score state and
 * installs its own main window, palette, drawing and message service in the program's global
 * hooks; open then goes through settings, instrument, layout, row window, background and bar lines
 * in that order. Failures of the loaders are noticed by the message boxes they show, which are
 * collected as texts. The destructor takes the hooks out before the objects behind them go.
 */
#include "render/offscreen_row.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/key_staff.h"
#include "core/score_store.h"
#include "core/tuning.h"
#include "documents/settings_file.h"
#include "render/font_substitutions.h"
#include "render/glyph_pictures.h"
#include "render/render_row_drawing.h"
#include "render/row_picture.h"
#include "windowmodels/row_controls.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"

namespace {

const QString kIniName = QStringLiteral("Morvel.ini");

// Instrument menu items whose staff takes the bass clef: bass and five-string bass.
bool IsBassClefItem(int16_t gakkiIndex) { return gakkiIndex == 3 || gakkiIndex == 6; }

// The program state as a fresh start has it, written over the state in place: remaking the
// state (over a MB) for every row costs a drawing's time where rows are opened one after
// another, as the fuzzer does.
void freshState() {
    static const ScoreState* const fresh = new ScoreState();
    state() = *fresh;
}

}  // namespace

// A window that is current already, as openRowWindow makes it, is not activated a second time.
void OffscreenRowWindow::Show() {
    Visible = true;
    if (CurDanForm() != this) ActivateProc();
}

void OffscreenRowWindow::BringToFront() { ActivateProc(); }

// A refused query leaves the window registered and current. Otherwise Form_Unload still runs as a
// registered window, and the current window is cleared only if it is this one.
bool OffscreenRowWindow::Unload() {
    if (!Form_QueryUnload()) return false;
    Form_Unload();
    Visible = false;
    unregisterRowWindow(this);
    if (CurDanForm() == this) SetCurDanForm(nullptr);
    return true;
}

// The leading :: calls the free loader; without it the method would call itself forever.
void OffscreenMainWindow::LoadSettei() { ::LoadSettei(); }

int CollectedMessages::show(const QString& text, int style, const QString&) {
    texts << text;
    return msgbox::defaultAnswer(style);
}

OffscreenRow::OffscreenRow() : drawing_(std::make_unique<RenderRowDrawing>()) {
    freshState();
    applyStartDefaults();
    ResetFivelineCache();
    msgbox::setService(&messages_);
    setFrmMainInstance(&main_);
    setVxSetFletInstance(nullptr);
    setPaletteWindows(&palette_);
    setRowDrawing(drawing_.get());
    main_.VScroll1.Min = 1;
    main_.VScroll1.Max = 8;
    // The scroll bar runs against the measure count: 1 measure gives 8, 4 give 5 and 8 give 1, so
    // counts of 1 to 8 stay in its range.
    main_.VScroll1.Value = 9 - state().SyosetsuCount;
}

// The row window goes first, while the hooks its destruction may use are still installed. The
// hooks are cleared next, because the members they point to are destroyed after this body.
OffscreenRow::~OffscreenRow() {
    window_.reset();
    setRowDrawing(nullptr);
    setVxSetFletInstance(nullptr);
    setPaletteWindows(nullptr);
    setFrmMainInstance(nullptr);
    msgbox::setService(nullptr);
    freshState();
}

// Another instrument goes into a copy of the settings, so that the loader reads it as the
// editor would after the instrument menu wrote it.
bool OffscreenRow::useSettingsFolder(const OffscreenRowOptions& options, const QDir& folder,
                                     QString& error) {
    ScoreState& s = state();
    QString settingsFolder = s.WorkFolder;
    if (options.instrument) {
        settingsCopy_ = std::make_unique<QTemporaryDir>();
        const QString copy = settingsCopy_->filePath(kIniName);
        if (!settingsCopy_->isValid() || !QFile::copy(folder.absoluteFilePath(kIniName), copy)) {
            error = QStringLiteral("cannot copy %1").arg(folder.absoluteFilePath(kIniName));
            return false;
        }
        // QFile::copy carries the permissions over, so the copy of a read-only file could not be
        // written without this.
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        settingsFolder = settingsCopy_->path();
    }
    // The folder changes before PutIniGakki, so that the instrument goes into the copy; WorkFolder
    // still names the program folder.
    QDir::setCurrent(settingsFolder);
    if (options.instrument) {
        s.GakkiCode = *options.instrument;
        PutIniGakki();
    }
    return true;
}

// Takes any new message as a failure. With before 2 and three texts kept, only the third goes into
// error.
bool OffscreenRow::failedWithMessages(qsizetype before, const QString& what, QString& error) const {
    if (messages_.texts.size() == before) return false;
    error = what + QStringLiteral(": ") + messages_.texts.mid(before).join(QLatin1Char('\n'));
    return true;
}

// A new row window on row 0.
void OffscreenRow::openRowWindow() {
    ScoreState& s = state();
    window_ = std::make_unique<OffscreenRowWindow>();
    OffscreenRowWindow& w = *window_;
    // Made current before Form_Load, so that code reached from the load finds this window.
    SetCurDanForm(&w);
    w.Caption = QStringLiteral("1段目");
    w.Form_Load();
    LoadGlyphPictures(w);
    w.BindRow(0, QStringLiteral("none"));
    s.DanIndex = 0;
    s.TabData[0].SyosetsuCnt = s.SyosetsuCount;
    main_.optDanNo[0].Visible = true;
    main_.optDanNo[0].Tag = w.Caption;
    // A flag left at -1 would count as a closing window and stop the first drawing.
    s.AbortFlag = kFalse;
}

// Layout and file are checked before any state changes; a later failure leaves the state partly
// set. window() may be used only once this has succeeded, since the row window does not exist
// before openRowWindow.
bool OffscreenRow::open(const OffscreenRowOptions& options, QString& error) {
    const int16_t layout = options.layout;
    if (layout != 1 && layout != 3 && layout != 4 && layout != 5) {
        error = QStringLiteral("layout %1 is not one of 1, 3, 4, 5").arg(layout);
        return false;
    }
    const QDir folder(options.folder);
    if (!folder.exists(kIniName)) {
        error = QStringLiteral("%1 not found").arg(folder.absoluteFilePath(kIniName));
        return false;
    }
    ScoreState& s = state();
    s.WorkFolder = folder.absolutePath();
    s.LastFolder = s.WorkFolder;
    if (!useSettingsFolder(options, folder, error)) return false;

    // The program start: font sizes, instrument and tunings.
    InstallFontSubstitutions();
    qsizetype before = messages_.texts.size();
    ::LoadSettei();
    if (failedWithMessages(before, kIniName, error)) return false;
    // Reads GakkiIndex, so it has to follow the load: 3 or 6 gives 1, other values 0.
    s.HeonFlag = IsBassClefItem(s.GakkiIndex) ? 1 : 0;
    StringList openStrings;
    GetTuningPitch(openStrings);

    main_.mnuViewDrawNote.Checked = layout == 1;
    // Layout codes count from 1 and menu items from 0: layout 4 checks item 3. SyncRowLayout has
    // to follow the checks.
    for (int i = 0; i <= 4; ++i) main_.mnuSeteiPosRhythm[i].Checked = i == layout - 1;
    main_.SyncRowLayout();

    openRowWindow();
    SetRhythmPosFromLayout();
    // Counted anew, so that the second load is judged by its own messages.
    before = messages_.texts.size();
    ::LoadSettei();
    if (failedWithMessages(before, kIniName, error)) return false;
    s.DanKey[0] = QStringLiteral("C");
    s.SyosetsuIndex = 0;

    OffscreenRowWindow& w = *window_;
    w.picTABAutoSize = true;
    before = messages_.texts.size();
    // A background that cannot be read shows up as a message here, and the window is then never
    // shown.
    ClearTabImage(RedrawScope::WholeRow);
    if (failedWithMessages(before, GetTabBmpName(), error)) return false;
    w.Show();
    w.LoadKugiliLine();
    return true;
}
