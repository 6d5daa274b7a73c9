#pragma once
// Placing the current-note buffer NowOnpu as the new last note of a measure of the current row,
// and the note layout rule: the x of a note inside its measure.

#include <cstdint>

#include "core/score_store.h"

// Length of a note in ticks: OnpuTick of its first sounding string, or of string 1 when none
// sounds.
int OnpuLengthTicks(const OnpuRec& note);

// True while a measure takes one more note: fewer than 24 notes whose lengths add up to less
// than the measure length.
bool SyosetsuHasRoom(const SyosetsuRec& measure);

// True for a note with nothing in it: no string of the instrument sounds, no tie carries a
// length on string 1 and no slur starts or ends on it. Such a note is never placed.
bool IsEmptyOnpu(const OnpuRec& note);

// Places NowOnpu into the measure under x (twips) of the current row, with the capacity check,
// the undo copy, the row window's controls and the recovery file. An empty NowOnpu places
// nothing and says nothing.
void AddNewOnpu(float x, float y);

// Writes NowOnpu as the last note of the measure under x (or the next one, if the user agrees);
// true with the measure and the note's x when written, false (outs unset) when not.
bool AddOnpuAtPos(float x, int16_t& syosetsu, int16_t& onpuLeft);

// The measure whose start lies left of x; false when x lies at or left of measure 0.
bool GetSyosetsuFromX(float x, int16_t& syosetsu);

// True when the note may go into the measure passed back (which may be the next one).
bool CheckSyosetsuFull(int16_t& syosetsu);

// x (twips) of note slot q of measure p of the current row.
int16_t GetOnpuLeft(int16_t p, int16_t q);

// GetOnpuLeft of the note slots 1 to last of measure p, in one walk over the measure: the left
// of slot n in lefts[n].
void GetOnpuLefts(int16_t p, int16_t last, BArray<int16_t, 1, kMaxOnpu>& lefts);
