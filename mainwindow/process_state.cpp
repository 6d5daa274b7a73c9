/*
 * Puts the shared state in order before any window exists: resetState() has to run first, because
 * the defaults and both folders are written into the state it leaves.
 */
#include "mainwindow/process_state.h"

#include "core/score_store.h"
#include "core/twips.h"
#include "render/font_substitutions.h"
#include "render/render_row_drawing.h"

void PrepareProcessState(const QString& workFolder, double twipsPerPixelX, double twipsPerPixelY) {
    resetState();
    applyStartDefaults();
    state().WorkFolder = workFolder;
    state().LastFolder = workFolder;
    SetTwipsPerPixel(twipsPerPixelX, twipsPerPixelY);
    InstallFontSubstitutions();
    InstallRowDrawing();
}
