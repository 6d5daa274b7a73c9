#include "windowmodels/window_layer.h"

#include "core/program_state.h"

WindowLayer& windowLayer() { return layerState<WindowLayer>(); }
