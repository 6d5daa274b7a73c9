#pragma once
// What the window layers keep for the process: the windows the program keeps, the row drawing
// under way and the services through which the layers above make windows and run commands. It is
// made new by resetState() with the rest of the program's state (core/program_state.h).

#include <functional>
#include <vector>

class frmMain;
class frmDocument;
class VxCopy;
class vxRepMark;
class VxSetFlet;
class RowDrawing;
class WindowHost;
class FrameCommands;
class PaletteWindows;

// The services the upper layers install at start and tests replace with their doubles, none
// owned. Each points at its do-nothing default until one is installed, never at nothing
// (window_hooks.h, row_drawing.h).
struct WindowServices {
    WindowServices();
    WindowHost* host;
    FrameCommands* commands;
    PaletteWindows* palette;
    RowDrawing* rowDrawing;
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
