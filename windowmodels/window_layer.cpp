/*
 * Hands out the services installed by the upper layers, through pointers kept in the window layer.
 * The getters dereference unchecked, which holds because the constructor and setters put a default
 * in place of null. An installed object must outlive its use here.
 */
#include "windowmodels/window_layer.h"

#include "core/program_state.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/window_hooks.h"

namespace {

// The defaults keep no state, so one of each serves every run.
template <class Default>
Default* none() {
    // One instance per Default type, made at first use and untouched by resetState(), so a new
    // layer can point at it again.
    static Default service;
    return &service;
}

WindowServices& services() { return windowLayer().services; }

}  // namespace

WindowServices::WindowServices()
    : host(none<NoWindowHost>()),
      commands(none<NoFrameCommands>()),
      palette(none<NoPaletteWindows>()),
      rowDrawing(none<RowDrawing>()) {}

WindowLayer& windowLayer() { return layerState<WindowLayer>(); }

WindowHost& windowHost() { return *services().host; }
void setWindowHost(WindowHost* host) { services().host = host ? host : none<NoWindowHost>(); }

FrameCommands& frameCommands() { return *services().commands; }
void setFrameCommands(FrameCommands* commands) {
    services().commands = commands ? commands : none<NoFrameCommands>();
}

PaletteWindows& paletteWindows() { return *services().palette; }
void setPaletteWindows(PaletteWindows* windows) {
    services().palette = windows ? windows : none<NoPaletteWindows>();
}

RowDrawing& rowDrawing() { return *services().rowDrawing; }
void setRowDrawing(RowDrawing* drawing) {
    // RowDrawing is its own default, without a separate do-nothing subclass.
    services().rowDrawing = drawing ? drawing : none<RowDrawing>();
}
