/*
 * Hands out the registered drawing, or a shared do-nothing one, so callers need no null check.
 */
#include "windowmodels/row_drawing.h"

#include "windowmodels/window_layer.h"

RowDrawing& rowDrawing() {
    static RowDrawing nothing;
    RowDrawing* registered = services().rowDrawing;
    return registered ? *registered : nothing;
}

void setRowDrawing(RowDrawing* drawing) { services().rowDrawing = drawing; }
