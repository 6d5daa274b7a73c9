#pragma once
// A click on the five-line staff of the current row turned into a pitch (by the line ladder of
// the clef, then the row's key) and into the string and fret that play it.

#include <cstdint>

// Pitch under a click at (x, y) in twips; only y counts. False, with pitch -1, when the click lies
// below the ladder or the key moves the pitch below the lowest C.
bool GetPitchFromPos(float x, float y, int16_t& pitch);

// String number (1..6) and fret of the pitch under a click; false when there is no pitch, the
// fret finder refuses it or no string can play it.
bool FindStaffClickFret(float x, float y, int16_t& stringNo, int16_t& fret);

// String number that plays the pitch under a click; 0 when none.
int16_t GetFletFromPos(float x, float y);
