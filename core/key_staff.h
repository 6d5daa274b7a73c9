#pragma once
// Keys and the five-line staff: the key signature applied to a pitch, the staff line and
// accidental of each sounding string of a note under the row's key and clef, and the memories
// of the accidentals already drawn in the measure.

#include <cstdint>

#include "core/score_store.h"

// Sign5Sen weights: the head stands on its line (clear: in the space below it), sharp sign,
// flat sign. Signs are relative to the key signature.
constexpr uint8_t kSignOnLine = 0x80, kSignSharp = 0x40, kSignFlat = 0x20;

// Pitches that have a staff position (the bounds of the staff cache and the accidental memories).
constexpr int16_t kLowestStaffPitch = 0, kHighestStaffPitch = 50;
inline bool HasStaffPosition(int pitch) {
    return pitch >= kLowestStaffPitch && pitch <= kHighestStaffPitch;
}

// Sharps and flats of a key name ("C" … "C#m", "B♭", "E♭m"); false for a name that is no key,
// which counts as C.
bool KeySignatureOf(const QString& keyName, int& sharps, int& flats);

// Raises or lowers a pitch by the key signature of the current row (DanKey(DanIndex)).
void SetKeyOnpu(int16_t& pitch);

// Staff data of one string of a note. The flags are -1/0.
struct FivelineMarks {
    int16_t line = 0;     // 0 the top line, 4 the bottom line, 5.. below, -1.. above
    int16_t raised = 0;   // the head stands on its line
    int16_t flat = 0;     // draw a flat sign
    int16_t sharp = 0;    // draw a sharp sign
    int16_t natural = 0;  // draw a natural sign
    bool onStaff = true;  // false: the pitch has no staff position; nothing else is set
};

// Line and accidentals of string index stringIndex of a note sounding pitch, under the current
// row's key and clef, with the measure's accidental memories. The note keeps the staff data it is
// given (Pitch5Sen, Line5Sen, Sign5Sen) while they fit its pitch, key and clef, so that a
// respelling chosen by the user survives; otherwise they are worked out again. Returns the
// offset in twips of the head's top from the top staff line.
double GetFivelinePos(OnpuRec& note, int16_t stringIndex, int16_t pitch, int16_t spacing,
                      FivelineMarks& marks);

// Top in twips of the head picture of a string stopped at a fret, on the current row's staff.
double GetOnpuTop(OnpuRec& note, int16_t stringIndex, uint8_t fret, FivelineMarks& marks);

// Accidental memories of the measure being drawn: 1 when the sign of the flag is to be drawn.
// A clear flag on a letter that carried the sign earlier in the measure sets natural to -1.
int16_t CheckRinji1(int flag, int16_t pitch, int16_t& natural);  // sharps
int16_t CheckRinji2(int flag, int16_t pitch, int16_t& natural);  // flats

// The other spelling of a note written with a sharp or flat sign: a sharp becomes the flat of the
// letter above, a flat the sharp of the letter below. Nothing changes without a sign.
void SwapAccidentalSpelling(int16_t& line, uint8_t& sign);

// Forgets the staff table of the last key and clef, so the next use fetches it again.
void ResetFivelineCache();
