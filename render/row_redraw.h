#pragma once
// The row redraw that every change of a row ends in: the live layer of the current row (fret
// labels, rest pictures, column labels, key signature) is placed again from the score store and,
// while RhythmReDraw is -1, the row picture is erased and drawn again measure by measure.
//
// Drawing lets the window system run between notes. The only user action it guards against is
// the closing of the row window, which sets AbortFlag: the drawing then stops. A flag that no
// drawing consumed (a window closed while nothing was drawn, or after the last check) is cleared
// when a drawing starts and when the outermost drawing call returns, so it never stops the next
// row's drawing.
//
// The row window shows what was drawn once, when the outermost drawing call returns: its
// Refresh only marks it while a row is drawn, and the window drawn is refreshed at the end,
// unless it closed meanwhile.

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

#include "windowmodels/redraw_scope.h"

class frmDocument;

// WholeRow: the picture of every measure; CurrentMeasure: that of measure SyosetsuIndex. The live
// layer of the whole row is rebuilt either way; a one-measure redraw leaves the controls of the
// other measures in place (only stacked again) when placing them would write what they hold.
void ReDrawTAB(RedrawScope sFunc);

// Erases the picture of window (the current row window), the whole row or measure
// SyosetsuIndex, and draws it again. False when drawing stopped.
bool PutRhythm(frmDocument& window, RedrawScope sFunc);

// Draws measure syosetsu of the current row, after the row head: flag -1 all its notes, any other
// value its last note only. True when drawn, false when drawing stopped, no value when there was
// nothing to draw (no notes, or no staff notes and no rhythm line in the layout).
std::optional<bool> PutSyosetsu(int16_t syosetsu, int16_t flag);

// The screen's horizontal and vertical twips per pixel.
void GetTwipsPerPixel(float& x, float& y);

// True while a row is being drawn (ReDrawTAB, PutRhythm or PutSyosetsu is running).
bool IsRowDrawing();

// Runs a task at once when no row is being drawn, else when the outermost drawing call has
// returned, however it returned (an exception too), in the order the tasks came.
void RunAfterDrawing(std::function<void()> task);

// The row window releases itself through this (RunAfterDrawing). Events handled while a row is
// drawn may close the window, but they never delete it under the drawing loop (a deleteLater
// posted then would be carried out by the drawing's own next yield).
void ReleaseAfterDrawing(std::function<void()> release);
