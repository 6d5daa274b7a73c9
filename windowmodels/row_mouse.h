#pragma once
// What the mouse tools of a row window work out without a widget: whether a press lies in the
// staff area, the ledger-line cursor, the string under the last press, a bar-line handle's drop
// and the swap of a staff note between its sharp and flat notation.

#include <cstdint>

class frmDocument;
struct DanPosRec;
struct OnpuRec;

// True when y (twips) lies in the staff area of the current row: above the TAB area's top less
// 277.5 twips. x is not used.
bool Area5ScopeCheck(float x, float y);

// Places or hides the ledger-line cursor pic5Sen_Hosoku of the window for a pointer at x, y:
// shown above or below the five-line staff, hidden over it.
void Area5HosokuLine(frmDocument& window, float x, float y);

// The string under the last press (LastMouseX, LastMouseY): in the staff area the string that
// plays the pitch at that height, elsewhere the string whose TAB line lies under the press
// (which also moves the string-line cursor there). 0 when none.
int16_t GetStringOfPress();

// Moves the closing bar line of measure k (handle k) of a row of syosetsuCount measures to x:
// measure k ends there, measure k + 1 starts there and keeps its end; the handle of the last
// measure moves the row's end, no further than rowLimit. x is clamped between the bar lines
// beside it, so the measures stay in order, and where neither measure beside it grows past
// kMaxMeasureWidth, and never at 0 (a file's "settings' place"), so the row can be saved and
// read again. False, with
// nothing changed, for a handle that names no measure or a layout whose bar lines are out of
// order.
bool MoveKugiri(DanPosRec& pos, int16_t syosetsuCount, int16_t k, double x, double rowLimit);

// Moves the staff head of string s (1..6) between its sharp and its flat notation: one staff
// step up or down, the accidental flags swapped. A head without either flag stays as it is.
void SwapSignNotation(OnpuRec& note, int s);
