#pragma once
// What the window layers keep for the process: the windows the program keeps, the row drawing
// under way and the hooks through which the layers above make windows and run commands. It is
// made new by resetState() with the rest of the program's state (core/program_state.h).

#include <QString>
#include <functional>
#include <vector>

class frmMain;
class frmDocument;
class VxCopy;
class vxRepMark;
class VxSetFlet;
class RowDrawing;
class QObject;
struct WindowRoom;

// The aid windows the palette opens (triplet options, chord search, piano keyboard), installed
// by the window layer; each is empty until then.
struct PaletteAidWindows {
    std::function<void(VxSetFlet&, bool open)> triplets;
    std::function<void(VxSetFlet&)> chord;
    std::function<void(VxSetFlet&)> piano;
    // Closes every aid window; runs when the palette is unloaded.
    std::function<void()> unload;
};

// The hooks the upper layers install at start and tests replace with their doubles. Each is
// empty by default: nothing is made and no command runs until a layer installs its own.
struct WindowServices {
    std::function<VxSetFlet*()> makePalette;
    std::function<frmDocument*()> makeRowWindow;
    // Runs a main-menu command by its name; false when none ran.
    std::function<bool(const QString&)> runCommand;
    // Picks the TAB area at a point of the current row, in twips.
    std::function<void(float, float)> pickTabArea;
    std::function<void()> showMeasureCopyDialog;
    // Set by the main window: runs after every event handler of a row window (the main window
    // shows its state again), and after a row window closed.
    std::function<void()> afterRowHandler;
    std::function<void()> rowWindowClosed;
    // The Key dialog for the current row's key, and the measure dialog; both modal.
    std::function<void()> showKeyDialog;
    std::function<void()> showMeasureChordsDialog;
    // Starts a program of the about box; none: it is started detached.
    std::function<bool(const QString& program)> startProgram;
    PaletteAidWindows paletteAids;
    // Where a tool window may go: the screen and what it must not cover (window_placement.h).
    std::function<WindowRoom(const QObject*)> toolWindowRoom;
    RowDrawing* rowDrawing = nullptr;  // none: the drawing does nothing
};

// The windows the program keeps, none owned.
struct ProgramWindows {
    frmMain* main = nullptr;
    VxCopy* copyDialog = nullptr;
    vxRepMark* markPicker = nullptr;
    VxSetFlet* palette = nullptr;
    std::vector<frmDocument*> rows;  // loaded row windows, in load order
};

// A row drawing under way: its nesting depth, the window it draws and the tasks left for its end.
struct RowDrawingQueue {
    int depth = 0;
    frmDocument* drawnWindow = nullptr;
    std::vector<std::function<void()>> afterDrawing;
};

struct WindowLayer {
    ProgramWindows windows;
    RowDrawingQueue drawing;
    WindowServices services;
};

WindowLayer& windowLayer();
inline WindowServices& services() { return windowLayer().services; }
