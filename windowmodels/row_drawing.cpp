#include "windowmodels/row_drawing.h"

namespace {
RowDrawing* registered = nullptr;
}

RowDrawing& rowDrawing() {
    static RowDrawing nothing;
    return registered ? *registered : nothing;
}

void setRowDrawing(RowDrawing* drawing) { registered = drawing; }
