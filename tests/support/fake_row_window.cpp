/*
 * Stands in for the program's windows, dialogs and row drawing: calls are logged or counted, and
 * dialogs and drawing take their answers from queues filled beforehand. FakeWindows ties the parts
 * together. Its restart resets the score state, then installs its members and itself as the
 * program's instances and hosts; openRow binds, loads and shows a row window, in that order. It
 * owns the row windows and palettes it makes.
 */
#include "support/fake_row_window.h"

#include "core/score_store.h"
#include "windowmodels/row_window_registry.h"

std::unique_ptr<FakeRowWindow> FakeRowWindow::bound(int dan) {
    auto window = std::make_unique<FakeRowWindow>();
    window->Caption = QString::number(dan + 1) + QStringLiteral("段目");
    window->BindRow(dan, QStringLiteral("none"));
    return window;
}

void FakeRowWindow::Show() {
    ++shown;
    Visible = true;
    // Showing the current window again does not activate it a second time, whereas BringToFront
    // activates on each call.
    if (CurDanForm() != this) ActivateProc();
}

void FakeRowWindow::BringToFront() {
    ++broughtToFront;
    ActivateProc();
}

bool FakeRowWindow::Unload() {
    // A refusal ends here, before Form_Unload runs and the window leaves the registry.
    if (!Form_QueryUnload()) return false;
    Form_Unload();
    unloaded = true;
    Visible = false;
    unregisterRowWindow(this);
    if (CurDanForm() == this) SetCurDanForm(nullptr);
    return true;
}

void FakeMainWindow::SaveRecoveryTabFile() {
    calls.push_back("SaveRecoveryTabFile");
    ++RecoveryWrites;
    state().RecoveryFlag = 0;
}

void FakeMainWindow::UnloadToolWindows() {
    calls.push_back("UnloadToolWindows");
    unloadVxSetFlet();
}

int FakeMainWindow::count(const QString& call) const {
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

bool FakeMainWindow::showDialog(const QString& name) {
    calls.push_back(name);
    // Each dialog uses up one queued name; an empty name or an empty queue counts as cancelled.
    // With one name queued, the first dialog gives true and the second false.
    dlgCommonDialog.FileName = dialogAnswers.empty() ? QString() : dialogAnswers.front();
    if (!dialogAnswers.empty()) dialogAnswers.pop_front();
    return !dlgCommonDialog.FileName.isEmpty();
}

std::optional<bool> RecordingRowDrawing::PutSyosetsu(int16_t syosetsu, int16_t flag) {
    calls.push_back({"PutSyosetsu", {double(syosetsu), double(flag)}, {}});
    // With nothing queued the drawing succeeds; a queued result, nullopt included, is used once.
    if (putSyosetsuResults.empty()) return true;
    const auto result = putSyosetsuResults.front();
    putSyosetsuResults.pop_front();
    return result;
}

void RecordingRowDrawing::SetLabPos(OnpuRec& note, int16_t index, int16_t stringIndex, float x) {
    (void)note;
    calls.push_back({"SetLabPos", {double(index), double(stringIndex), x}, {}});
}

std::vector<RecordingRowDrawing::Call> RecordingRowDrawing::named(const QString& name) const {
    std::vector<Call> out;
    for (const Call& c : calls) {
        if (c.name == name) out.push_back(c);
    }
    return out;
}

FakeWindows::FakeWindows() { restart(); }

void FakeWindows::restart() {
    resetState();
    setFrmMainInstance(&main);
    setRowDrawing(&drawing);
    setVxCopyInstance(&copyDialog);
    setVxRepMarkInstance(&markPicker);
    setWindowHost(this);
    setFrameCommands(this);
    setPaletteWindows(this);
}

FakeWindows::~FakeWindows() {
    rows.clear();
    resetState();
}

FakeRowWindow& FakeWindows::openRow(int dan) {
    rows.push_back(FakeRowWindow::bound(dan));
    // The vector holds pointers, so this reference outlives its growth when more rows open.
    FakeRowWindow& window = *rows.back();
    window.Form_Load();
    window.Show();
    main.optDanNo[dan].Visible = true;
    main.optDanNo[dan].Tag = window.Caption;
    return window;
}

FakePalette& FakeWindows::palette() { return static_cast<FakePalette&>(loadVxSetFlet()); }

frmDocument* FakeWindows::makeRowWindow() {
    if (!newRow) return nullptr;
    rows.push_back(newRow());
    return rows.back().get();
}

VxSetFlet* FakeWindows::makePalette() {
    palettes.push_back(std::make_unique<FakePalette>());
    return palettes.back().get();
}

bool FakeWindows::runCommand(const QString& name) {
    record(QStringLiteral("runCommand ") + name);
    return false;
}

void FakeWindows::pickTabArea(float x, float y) {
    record(QStringLiteral("pickTabArea %1 %2").arg(x).arg(y));
}

bool FakeWindows::startProgram(const QString& program) {
    record(QStringLiteral("startProgram ") + program);
    return !startFails;
}

void FakeWindows::record(const QString& command) {
    commands << command;
    // The command is already in the list when the callback runs, so the callback can look it up
    // there.
    if (onCommand) onCommand(command);
}
