#pragma once
// The fingerings of a chord name that sound that chord on the current instrument's strings. The
// chord table holds fingerings of four strings tuned A E C G (string 1 first, as the ukulele is);
// on any other tuning a fingering is offered only where its strings sound the chord's tones and
// no other.

#include <QString>
#include <array>
#include <cstdint>

// Frets of strings 1 to 6 (element 0 is string 1); strings past the table's four are open.
using ChordFrets = std::array<uint8_t, 6>;

enum class ChordFingering {
    Found,        // frets hold the fingering
    NoSuchForm,   // the chord is in the table, but it has no such form that fits
    Unknown,      // no chord of that name in the table
    NotOnTuning,  // the table has the chord, but none of its forms sounds it on this tuning
};

// Form `form` (0 to 4) of the chord name's fingerings that fit the current tuning: on the
// table's own tuning the table's form of that number, on any other the form-th of the table's
// forms that sound the chord.
ChordFingering FingerChord(const QString& name, int form, ChordFrets& frets);

// A type name of the formula table without the blanks and NULs that pad it.
QString ChordTypeName(QString name);

// Says why the chord name has no fingering on the current tuning.
QString ChordNotOnTuningText(const QString& name);
