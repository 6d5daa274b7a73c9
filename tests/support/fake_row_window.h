#pragma once
// Faithful doubles of the row window, the note palette, the main window and the row drawing.
// They keep the controls, counts, tags and positions exactly as the shared window code leaves
// them, and record what only a real window or the renderer would do.

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

class FakeRowWindow : public frmDocument {
public:
    // A row window bound to row `dan`: caption "N段目", tag "NNnone".
    static std::unique_ptr<FakeRowWindow> bound(int dan);

    void Show() override;          // shown; activates when not the current row
    void BringToFront() override;  // activates
    bool Unload() override;        // the close handling, then leaves the loaded windows
    void ShowTextDialog(int index) override { textDialogs.push_back(index); }

    int shown = 0;
    int broughtToFront = 0;
    bool unloaded = false;
    std::vector<int> textDialogs;
};

class FakePalette : public VxSetFlet {
public:
    struct FletPos {
        int stringNo;
        int fretPlus1;
    };
    void SetFletPosNo(int16_t stringNo, int16_t fretPlus1) override {
        selected.push_back({stringNo, fretPlus1});
    }
    void ClearFlet() override { ++cleared; }
    void Unload() override { ++unloaded; }
    void SetVisible(bool visible) override {
        VxSetFlet::SetVisible(visible);
        visibility.push_back(visible);
    }

    std::vector<FletPos> selected;
    std::vector<bool> visibility;  // every SetVisible, in order
    int cleared = 0;
    int unloaded = 0;
};

class FakeMainWindow : public frmMain {
public:
    void LoadSettei() override { calls.push_back("LoadSettei"); }
    void mnuViewRefresh_Click() override { calls.push_back("mnuViewRefresh_Click"); }
    // Writing the recovery file clears the flag, as the real writer does.
    void SaveRecoveryTabFile() override;
    // The save succeeds unless saveFails is set (a cancelled dialog or a failed write).
    bool SaveTabFile() override {
        calls.push_back("SaveTabFile");
        return !saveFails;
    }
    bool saveFails = false;
    void menuWindowFlet_Click() override { calls.push_back("menuWindowFlet_Click"); }
    void mnuEditRepMark_Click() override { calls.push_back("mnuEditRepMark_Click"); }
    void menuWindowProject_Click() override { calls.push_back("menuWindowProject_Click"); }
    void SaveImgFile() override { calls.push_back("SaveImgFile"); }
    void tbToolBar_ButtonClick(const QString& key) override {
        calls.push_back("tbToolBar_ButtonClick " + key);
    }
    void mnuViewMIDI_Click() override { calls.push_back("mnuViewMIDI_Click"); }
    void UnloadToolWindows() override;
    bool GakufuIsActive() override { return gakufuActive; }
    // The common dialog answers with the queued file names ("" = cancelled).
    bool ShowOpen() override { return showDialog("ShowOpen"); }
    bool ShowSave() override { return showDialog("ShowSave"); }
    bool ShowPrinter() override { return showDialog("ShowPrinter"); }
    void Show() override { calls.push_back("Show"); }
    void CheckSetei() override { calls.push_back("CheckSetei"); }
    // Closing the score window makes a row the active window again.
    void CloseGakufu() override {
        calls.push_back("CloseGakufu");
        gakufuActive = false;
    }

    int count(const QString& call) const;

    std::vector<QString> calls;
    std::deque<QString> dialogAnswers;
    bool gakufuActive = false;

private:
    bool showDialog(const QString& name);
};

// Records every drawing call; PutSyosetsu answers from a script (default: drawn, true).
class RecordingRowDrawing : public RowDrawing {
public:
    struct Call {
        QString name;
        std::vector<double> args;
        QString text;
    };
    // Throws as a drawing that meets a row it cannot lay out, while reDrawFailures is above 0.
    void ReDrawTAB(RedrawScope sFunc) override {
        calls.push_back({"ReDrawTAB", {}, {}});
        redrawScopes.push_back(sFunc);
        if (reDrawFailures > 0) {
            --reDrawFailures;
            throw std::runtime_error("column marker 0/0 does not exist");
        }
    }
    std::optional<bool> PutSyosetsu(int16_t syosetsu, int16_t flag) override;
    void PutKugiriAll() override { calls.push_back({"PutKugiriAll", {}, {}}); }
    void PutKugiriLineTop(int16_t dan, int16_t syosetsu, int16_t base) override {
        calls.push_back({"PutKugiriLineTop", {double(dan), double(syosetsu), double(base)}, {}});
    }
    void PutKugiriLine(int16_t dan, int16_t syosetsu, int16_t base) override {
        calls.push_back({"PutKugiriLine", {double(dan), double(syosetsu), double(base)}, {}});
    }
    void SetChordLabel(int16_t dan, int16_t syosetsu, int16_t base) override {
        calls.push_back({"SetChordLabel", {double(dan), double(syosetsu), double(base)}, {}});
    }
    void SetLabPos(OnpuRec& note, int16_t index, int16_t stringIndex, float x) override;
    void SetKyufuPos(int16_t syosetsu, int16_t index, int16_t onpu, int16_t stringIndex,
                     float x) override {
        calls.push_back({"SetKyufuPos",
                         {double(syosetsu), double(index), double(onpu), double(stringIndex), x},
                         {}});
    }
    void SetKeyMark() override { calls.push_back({"SetKeyMark", {}, {}}); }
    void CopyPictureKyufu(frmDocument&, int16_t index, uint8_t restCode) override {
        calls.push_back({"CopyPictureKyufu", {double(index), double(restCode)}, {}});
    }
    void CopyPictureRepMark(frmDocument& window, int16_t index, int16_t kind) override {
        window.picRepMark[index].Tag = QString::number(kind);
        calls.push_back({"CopyPictureRepMark", {double(index), double(kind)}, {}});
    }

    // Calls of that name, in order.
    std::vector<Call> named(const QString& name) const;

    std::vector<Call> calls;
    std::vector<RedrawScope> redrawScopes;  // of each ReDrawTAB call
    std::deque<std::optional<bool>> putSyosetsuResults;
    int reDrawFailures = 0;
};

// Everything a test of the score code needs: the zero state, a main window, a palette made on
// first use, a recording drawing, no row window until a test says how one is made, and the main
// window's commands and dialogs recorded. Installed as the window services; undone when it goes
// out of scope.
class FakeWindows : public NoWindowHost, public NoFrameCommands, public NoPaletteWindows {
public:
    FakeWindows();
    ~FakeWindows();
    FakeWindows(const FakeWindows&) = delete;
    FakeWindows& operator=(const FakeWindows&) = delete;

    // The zero state again with these windows installed, as a new run of the program starts.
    void restart();

    // Opens a row window bound to row `dan` and makes it the current row.
    FakeRowWindow& openRow(int dan);
    // The palette (made when not loaded yet).
    FakePalette& palette();

    // The window services: a row window made by newRow, a FakePalette, and every command and
    // dialog asked for recorded in commands ("showKeyDialog", "startProgram /bin/x") and then
    // handed to onCommand.
    frmDocument* makeRowWindow() override;
    VxSetFlet* makePalette() override;
    bool runCommand(const QString& name) override;
    void pickTabArea(float x, float y) override;
    void showMeasureCopyDialog() override { record(QStringLiteral("showMeasureCopyDialog")); }
    void showKeyDialog() override { record(QStringLiteral("showKeyDialog")); }
    void showMeasureChordsDialog() override { record(QStringLiteral("showMeasureChordsDialog")); }
    // Succeeds unless startFails is set.
    bool startProgram(const QString& program) override;

    // How the row windows the score code opens are made: none while it is empty. Each one made
    // is kept in rows.
    std::function<std::unique_ptr<FakeRowWindow>()> newRow;
    static std::unique_ptr<FakeRowWindow> plainRow() { return std::make_unique<FakeRowWindow>(); }
    QStringList commands;
    std::function<void(const QString& command)> onCommand;
    bool startFails = false;

    FakeMainWindow main;
    RecordingRowDrawing drawing;
    VxCopy copyDialog;
    vxRepMark markPicker;
    std::vector<std::unique_ptr<FakeRowWindow>> rows;
    std::vector<std::unique_ptr<FakePalette>> palettes;  // every palette made

private:
    void record(const QString& command);
};
