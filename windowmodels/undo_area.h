#pragma once
// The one-level undo of a row: the copy of the row taken before the last note placement, kept
// valid only for the row window it was taken in. A copy is never valid before one was taken in
// that window, so undo can neither empty a row nor bring in a row of an earlier window.

#include <cstdint>

struct DanRec;

// Keeps copy as the undo copy of the current row, taken in the current row window.
void TakeUnDoCopy(const DanRec& copy);
// True when the current row has an undo copy taken in the current row window.
bool UnDoCopyValid();
// Forgets the undo copy of row dan: call when a row is created, read from a file or closed.
void InvalidateUnDoArea(int16_t dan);

// Copies the undo copy back over the current row and rebuilds the row window's controls, its
// measure count, bar lines and chord labels, then redraws the whole row. Ends the palette's
// selection. False, with nothing changed, when there is no valid copy.
bool RestoreUnDoArea();
