#pragma once
// The live layer of the current row window: the fret-number label of each string of a note, the
// rest picture of each rest and the transparent column label over every note or rest. Placing a
// control also records its rectangle in the note, where the editing and clicking code finds it.

#include <cstdint>

#include "platform/control_array.h"
#include "platform/controls.h"

class frmDocument;
struct OnpuRec;

// labPos(i) for string s + 1 (s from 0) of the note at x (twips); with s = LineCnt also the
// note's column label. The note belongs to measure SyosetsuIndex of the current row.
void SetLabPos(OnpuRec& note, int16_t i, int16_t s, float x);

// picKyufu(i) for the rest in slot n of measure m at x (twips), and its column label. s is
// always 0 (the rest lies on string 1).
void SetKyufuPos(int16_t m, int16_t i, int16_t n, int16_t s, float x);

// The column label of note k of measure m, centred over picKyufu(i) (kind not 0, a rest) or
// labPos(i) (kind 0).
void SetLabInxPos(int16_t k, int16_t i, int16_t m, int16_t kind);

// Stacks the controls of note n of measure m again as placing it stacks them, and changes
// nothing else: the next LineCnt + 1 fret labels after labels and the column label for a note,
// the next rest picture after rests and the column label for a rest. Counts them on.
void RestackNoteControls(frmDocument& window, const OnpuRec& note, int16_t m, int16_t n,
                         int16_t& labels, int16_t& rests);

// The glyph of a rest of code nLengthID (21 whole to 25 sixteenth; any other code shows a
// sixteenth rest), with its dot when nAttr has the dotted bit.
const PictureControl& RestGlyph(const frmDocument& window, uint8_t nLengthID, uint8_t nAttr);

// picKyufu(Index) takes the picture and height of the undotted rest glyph of code nLengthID, and
// its width where the glyph is wider than the element.
void CopyPictureKyufu(frmDocument& window, int16_t Index, uint8_t nLengthID);

// A hidden element of the array, the one with the highest index (element 0 counts too); when
// every element is shown, a new one is loaded (a hidden copy of element 0).
template <typename T>
int16_t GetFreeCtlIndex(ControlArray<T>& array) {
    int free = -1;
    const int count = array.count();
    for (int i = 0; i < count; ++i) {
        if (array.exists(i) && !array[i].Visible) free = i;
    }
    if (free >= 0) return static_cast<int16_t>(free);
    array.load(count).Visible = false;
    return static_cast<int16_t>(count);
}
