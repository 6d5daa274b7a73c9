#pragma once
// Open strings of every instrument and tuning, the pitch of a stopped string, and the reverse:
// the string and fret on which a pitch (or a chord of pitches) is played.
// Pitches are semitones above the lowest C of the staff tables (12 is middle C).

#include <cstdint>

#include "platform/bounded_array.h"

// One Integer per string index 0..6 (index 0 is string 1, the top TAB line; 6 is never filled).
using StringList = BArray<int16_t, 0, 6>;
// The pitch, string-index and fret lists of SetFletFromPitch (at most seven entries).
using PitchList = BArray<int16_t, 0, 6>;

// Lowest and highest pitch the fret finder accepts on the treble and on the bass staff.
constexpr int16_t kTrebleLowPitch = 7, kTrebleHighPitch = 35;
constexpr int16_t kBassLowPitch = 4, kBassHighPitch = 33;

// Fills elements 0..5 with the open strings of the current GakkiCode and copies them into
// NowTuning. Codes without a tuning of their own keep (and give) the current NowTuning.
void GetTuningPitch(StringList& openStrings);

// Pitch of a string index (0..6) stopped at a fret; above 36 it comes down one octave, once.
int16_t GetOnpuPitch(int16_t stringIndex, uint8_t fret);

// Places one pitch on the first free string (from string 1) whose open pitch lies at least
// lowestFret semitones below it; that string and every lower string become used (-1).
bool FindFletString(const StringList& openStrings, StringList& used, int16_t pitch,
                    int16_t& stringIndex, int16_t& fret, int16_t lowestFret);

// Places pitches 0..count-1 (ascending) on distinct strings. False, with nothing written, when a
// pitch lies outside the range of the staff in use (HeonFlag). Otherwise true; pitches that no
// string can take are dropped and count is lowered, so elements 0..count-1 are the placed ones.
bool SetFletFromPitch(int16_t& count, PitchList& pitches, PitchList& stringIndexes,
                      PitchList& frets);
