#include "windowmodels/row_drawing.h"

#include "core/program_state.h"

RowDrawing& rowDrawing() {
    static RowDrawing nothing;
    RowDrawing* registered = services().rowDrawing;
    return registered ? *registered : nothing;
}

void setRowDrawing(RowDrawing* drawing) { services().rowDrawing = drawing; }
