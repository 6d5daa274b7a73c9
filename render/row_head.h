#pragma once
// The head of a row: the clef of the five-line staff (treble or bass), the "TAB" letters beside
// the TAB lines and the key signature, up to seven sharps or flats placed as picKey controls.

#include <cstdint>

class frmDocument;

// Offset in twips of accidental k (1..7, in signature order) of a key signature from the top
// staff line, for staff line spacing spacing; downward positive.
double KeyMarkOffset(int k, bool flat, bool bassClef, int16_t spacing);

// Rebuilds picKey(1..n) of the current row window for the key of the current row (DanKey):
// the old signs are unloaded and the template takes the sharp or flat glyph. Layouts without a
// staff get no signs.
void SetKeyMark();

// Burns the clef (layout item 0 only), the "TAB" letters and the visible key signature signs into
// the row picture. A failure shows "Lead Error !!" unless the row window is closing; false then.
bool PutImgInitForm(frmDocument& window);
// The same without letting the window system run: for a row window still being made.
bool PutRowHeadAtOnce(frmDocument& window);
