#pragma once
// What the window models ask of the layers above them: the main window that holds the row
// windows, its commands and dialogs, and the note palette with its aid windows. Each is an
// interface the upper layers implement and install at start, and tests replace with their
// doubles. Until then the one in use is the do-nothing one below it: nothing is made and no
// command runs. They are kept, not owned, with the program's state (window_layer.h), so
// resetState() puts the defaults back.

#include <QString>

#include "windowmodels/window_placement.h"

class frmDocument;
class QObject;
class VxSetFlet;

// The main window as the host of the row windows.
class WindowHost {
public:
    virtual ~WindowHost() = default;
    // A new row window, or nullptr where none can be made.
    virtual frmDocument* makeRowWindow() = 0;
    // Runs after every event handler of a row window (the main window shows its state again).
    virtual void afterRowHandler() = 0;
    virtual void rowWindowClosed() = 0;
    // Where a tool window may go: the screen and what it must not cover.
    virtual WindowRoom toolWindowRoom(const QObject* placed) = 0;
};

class NoWindowHost : public WindowHost {
public:
    frmDocument* makeRowWindow() override { return nullptr; }
    void afterRowHandler() override {}
    void rowWindowClosed() override {}
    WindowRoom toolWindowRoom(const QObject*) override { return {}; }
};

// The main window's commands and dialogs as the row windows and the dialogs reach them.
class FrameCommands {
public:
    virtual ~FrameCommands() = default;
    // Runs a main-menu command by its name; false when none ran.
    virtual bool runCommand(const QString& name) = 0;
    // Picks the TAB area at a point of the current row, in twips.
    virtual void pickTabArea(float x, float y) = 0;
    virtual void showMeasureCopyDialog() = 0;
    // The Key dialog for the current row's key, and the measure dialog; both modal.
    virtual void showKeyDialog() = 0;
    virtual void showMeasureChordsDialog() = 0;
    // Starts a program of the about box: the file itself, without arguments and never through a
    // shell; false when it could not be started.
    virtual bool startProgram(const QString& program) = 0;
};

class NoFrameCommands : public FrameCommands {
public:
    bool runCommand(const QString&) override { return false; }
    void pickTabArea(float, float) override {}
    void showMeasureCopyDialog() override {}
    void showKeyDialog() override {}
    void showMeasureChordsDialog() override {}
    bool startProgram(const QString&) override { return false; }
};

// The note palette and the aid windows it opens (triplet options, chord search, piano keyboard).
class PaletteWindows {
public:
    virtual ~PaletteWindows() = default;
    // A new palette, or nullptr where none can be made.
    virtual VxSetFlet* makePalette() = 0;
    virtual void showTripletOptions(VxSetFlet& palette, bool open) = 0;
    virtual void showChordSearch(VxSetFlet& palette) = 0;
    virtual void showPianoKeyboard(VxSetFlet& palette) = 0;
    // Closes every aid window; runs when the palette is unloaded.
    virtual void closeAidWindows() = 0;
};

class NoPaletteWindows : public PaletteWindows {
public:
    VxSetFlet* makePalette() override { return nullptr; }
    void showTripletOptions(VxSetFlet&, bool) override {}
    void showChordSearch(VxSetFlet&) override {}
    void showPianoKeyboard(VxSetFlet&) override {}
    void closeAidWindows() override {}
};

// The services in use, never none. Installing nullptr puts the do-nothing default back.
WindowHost& windowHost();
void setWindowHost(WindowHost* host);
FrameCommands& frameCommands();
void setFrameCommands(FrameCommands* commands);
PaletteWindows& paletteWindows();
void setPaletteWindows(PaletteWindows* windows);
