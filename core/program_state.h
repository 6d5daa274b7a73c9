#pragma once
// The process-wide state of the editor in one owner: the score, the editing state kept beside
// it, the drawing under way, the windows the program keeps and the hooks through which the
// layers above core make windows and run commands. resetState() gives the start state of all
// of it and of the platform layer's own (platform/platform_state.h); constant tables and memos
// of constant data stay with their code. What else a process keeps, and the reset does not
// reach, the README lists.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/score_store.h"

// The windows are reached by pointer only; none is owned here.
class frmMain;
class frmDocument;
class VxCopy;
class vxRepMark;
class VxSetFlet;
class GakufuWindow;
class RowDrawing;
class RowWindow;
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
struct Services {
    std::function<VxSetFlet*()> makePalette;
    std::function<frmDocument*()> makeRowWindow;
    std::function<GakufuWindow*()> makeScoreWindow;
    // Runs a main-menu command by its name; false when none ran.
    std::function<bool(const QString&)> runCommand;
    // Picks the TAB area at a point of the current row, in twips.
    std::function<void(float, float)> pickTabArea;
    std::function<void()> showMeasureCopyDialog;
    // Whether a form of that name is loaded.
    std::function<bool(const QString&)> isFormLoaded;
    std::function<void()> hideScoreToolWindows;
    // Set by the main window: runs after every event handler of a row window (the main window
    // shows its state again), and after a row window closed.
    std::function<void()> afterRowHandler;
    std::function<void()> rowWindowClosed;
    // The Key dialog for the current row's key, and the measure dialog; both modal.
    std::function<void()> showKeyDialog;
    std::function<void()> showMeasureChordsDialog;
    // Starts a program of the about box; none: it is started detached.
    std::function<bool(const QString& program)> startProgram;
    // The text dialog of a new or double-clicked text label of a row window.
    std::function<void(RowWindow&, int)> showTextDialog;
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
    GakufuWindow* score = nullptr;
    std::vector<frmDocument*> rows;  // loaded row windows, in load order
};

// The window a row's undo copy was taken in: its address and its recovery number, which no
// other window of the run shares, so a new window at a freed address is not taken for the old.
struct UnDoOwner {
    bool valid = false;
    const frmDocument* window = nullptr;  // compared only
    QString seq;
};

// The staff lines and signs of every pitch under the key and clef of the row drawn last.
struct StaffOfKey {
    static constexpr int kHighestPitch = 50;
    bool built = false;
    QString keyName;
    int16_t clef = 0;
    BArray<int16_t, 0, kHighestPitch> line;
    BArray<uint8_t, 0, kHighestPitch> flags;
};

// Editing state kept beside the score.
struct EditingState {
    bool clipFilled = false;  // ClipOnpu holds a copied column
    const frmDocument* repMarkWindow = nullptr;
    int16_t repMarkIndex = 0;
    BArray<UnDoOwner, 0, kMaxDan> unDoOwners;
    int busyDepth = 0;
    int paletteKeptHidden = 0;
    bool composing = false;  // the score window is being composed
    StaffOfKey staffOfKey;
};

// A row drawing under way: its nesting depth, the window it draws and the tasks left for its end.
struct RowDrawingQueue {
    int depth = 0;
    frmDocument* drawnWindow = nullptr;
    std::vector<std::function<void()>> afterDrawing;
};

struct ProgramState {
    ScoreState score;
    EditingState editing;
    RowDrawingQueue drawing;
    ProgramWindows windows;
    Services services;
    double twipsPerPixelX = 15.0;
    double twipsPerPixelY = 15.0;
};

ProgramState& programState();

// A layer above core whose state holds types of its own registers how to reset it, once; the
// reset runs it after the core state is new.
void registerStateReset(void (*reset)());
inline Services& services() { return programState().services; }
