#pragma once
// Chord names of the current row: the two chord labels of each measure, placed above the staff
// or above the TAB lines at the height the measure chooses, and the transposition of a row, which
// moves its frets and chord names up by the same number of semitones.

#include <cstdint>

// Caption, place and visibility of labChord(base + 1) and labChord(base + 2), the chord names of
// measure syosetsu (base = 2 x syosetsu), from the layout of row dan.
void SetChordLabel(int16_t dan, int16_t syosetsu, int16_t base);

// Raises the fret of every sounding string (a rest is left as it is) and every chord name of the
// current row by shift semitones (0 or more). When a shift above 0 would take a sounding fret past
// the palette's last fret, where it could be neither shown nor edited, says so and changes
// nothing; the result is then false. Nothing is redrawn here.
bool ChgKeyChord(int16_t shift);
