#pragma once
// One row of the score without a screen, for the command-line tools and the benchmarks: a main
// window, a note palette and a row window whose controls are plain data, row 0 bound to the row
// window, the settings read from a program folder by the real loader and the real row drawing
// installed. Only one OffscreenRow may live at a time; it takes over the state of the program.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/message_box.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"

class RenderRowDrawing;
class QDir;
class QTemporaryDir;

class OffscreenRowWindow : public frmDocument {
public:
    void Show() override;
    void BringToFront() override;
    // Closes as the real window does: AbortFlag is set first, then the close handling runs and
    // the window leaves the row windows. The object itself stays until its owner deletes it.
    bool Unload() override;
    void ShowTextDialog(int) override {}
};

class OffscreenMainWindow : public frmMain {
public:
    void LoadSettei() override;
    void mnuViewRefresh_Click() override {}
    void SaveRecoveryTabFile() override {}
    bool SaveTabFile() override { return false; }
    void menuWindowFlet_Click() override {}
    void mnuEditRepMark_Click() override {}
    void menuWindowProject_Click() override {}
    void SaveImgFile() override {}
    void tbToolBar_ButtonClick(const QString&) override {}
    void mnuViewMIDI_Click() override {}
    void UnloadToolWindows() override {}
    bool GakufuIsActive() override { return false; }
    bool ShowOpen() override { return false; }
    bool ShowSave() override { return false; }
    bool ShowPrinter() override { return false; }
};

class OffscreenPalette : public VxSetFlet {
public:
    void SetFletPosNo(int16_t, int16_t) override {}
    void ClearFlet() override {}
    void Unload() override {}
};

// The one palette of the row, without aid windows.
class OffscreenPaletteWindows : public NoPaletteWindows {
public:
    VxSetFlet* makePalette() override { return &palette; }
    OffscreenPalette palette;
};

// Every message box is answered with its default button and its text kept.
class CollectedMessages : public msgbox::MessageBoxService {
public:
    int show(const QString& text, int style, const QString& title) override;
    QStringList texts;
};

struct OffscreenRowOptions {
    QString folder;      // the program folder: Morvel.ini and the row background bitmaps
    int16_t layout = 1;  // 1 staff with notes, 3 rhythm below the TAB, 4 above it, 5 no rhythm
    std::optional<int16_t> instrument;  // instrument code in place of the settings file's
};

class OffscreenRow {
public:
    OffscreenRow();
    ~OffscreenRow();
    OffscreenRow(const OffscreenRow&) = delete;
    OffscreenRow& operator=(const OffscreenRow&) = delete;

    // Reads the settings and opens the row window of row 0 with its background, glyphs and bar
    // lines, as a new row of the editor is opened. The current folder becomes the folder the
    // settings are read from. False, with error set, when the layout is not one of 1, 3, 4, 5 or
    // the settings or the background cannot be read.
    bool open(const OffscreenRowOptions& options, QString& error);

    OffscreenRowWindow& window() { return *window_; }
    OffscreenMainWindow& main() { return main_; }
    // The texts of the message boxes shown so far.
    CollectedMessages& messages() { return messages_; }

private:
    bool useSettingsFolder(const OffscreenRowOptions& options, const QDir& folder, QString& error);
    // True, with error set to what and the texts, when message boxes were shown since before.
    bool failedWithMessages(qsizetype before, const QString& what, QString& error) const;
    void openRowWindow();

    OffscreenMainWindow main_;
    OffscreenPaletteWindows palette_;
    CollectedMessages messages_;
    std::unique_ptr<RenderRowDrawing> drawing_;
    std::unique_ptr<OffscreenRowWindow> window_;
    std::unique_ptr<QTemporaryDir> settingsCopy_;
};
