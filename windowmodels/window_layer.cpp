#include "windowmodels/window_layer.h"

#include "core/program_state.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/window_hooks.h"

namespace {

// The defaults keep no state, so one of each serves every run.
WindowHost& noWindowHost() {
    static NoWindowHost none;
    return none;
}
FrameCommands& noFrameCommands() {
    static NoFrameCommands none;
    return none;
}
PaletteWindows& noPaletteWindows() {
    static NoPaletteWindows none;
    return none;
}
RowDrawing& noRowDrawing() {
    static RowDrawing none;
    return none;
}

WindowServices& services() { return windowLayer().services; }

}  // namespace

WindowServices::WindowServices()
    : host(&noWindowHost()),
      commands(&noFrameCommands()),
      palette(&noPaletteWindows()),
      rowDrawing(&noRowDrawing()) {}

WindowLayer& windowLayer() { return layerState<WindowLayer>(); }

WindowHost& windowHost() { return *services().host; }
void setWindowHost(WindowHost* host) { services().host = host ? host : &noWindowHost(); }

FrameCommands& frameCommands() { return *services().commands; }
void setFrameCommands(FrameCommands* commands) {
    services().commands = commands ? commands : &noFrameCommands();
}

PaletteWindows& paletteWindows() { return *services().palette; }
void setPaletteWindows(PaletteWindows* windows) {
    services().palette = windows ? windows : &noPaletteWindows();
}

RowDrawing& rowDrawing() { return *services().rowDrawing; }
void setRowDrawing(RowDrawing* drawing) {
    services().rowDrawing = drawing ? drawing : &noRowDrawing();
}
