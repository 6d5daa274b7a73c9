#pragma once
// Chord names such as C, Am7, F#m, B♭7 or E♭△7: a root letter, an optional accidental ("#", "♯",
// "♭" or a "b" as typed on a keyboard) and a chord type. Root look-ups go through the table
// library.

#include <QString>
#include <cstdint>

// Splits a chord name into the root as GetChord takes it (pitch class + 12) and the type
// ("Major" when the name has none). A name that does not start with a note name the tables know
// ("H7", "e", "") has no root: the result is false and root is -1, so GetChord finds nothing.
bool SplitChordName(const QString& name, int32_t& root, QString& type);

// result = the name moved up by shift semitones (0 to 12); the new root is written as GetKey
// writes it (C#, E♭, F#, G#, B♭ for the black keys). A name without a known root comes back
// unchanged.
void TransChordName(const QString& name, QString& result, int16_t shift);
