#pragma once
// The editor's binding to the table library libQuorim.so. The library is loaded from the
// program's own folder at the first call of one of its functions, and each function is looked up
// by name at its first call. Text goes to and comes from the library as code page 932.

#include <QString>
#include <array>
#include <cstdint>
#include <stdexcept>

namespace quorim {

// The library or one of its functions cannot be found; what() is a text a caller can show.
class QuorimError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 37 pitches of four Longs each: line, a (on the line), b (sharp sign), c (flat sign).
using FivelinePosTable = std::array<std::array<int32_t, 4>, 37>;

// One tone of a chord type: semitones above the root, interval name, -1 when it must be present.
struct ChordToneRec {
    int32_t Tone = 0;
    QString ToneName;  // at most 6 characters
    int32_t Need = 0;
};

// The editor-side view of the 188-byte record EnumChordTable fills. The library writes TypeName
// and tones 0 to 9; tone 10 keeps what the caller had.
struct ChordTableRecord {
    QString TypeName;  // at most 10 characters
    std::array<ChordToneRec, 11> ChordTone;
};

// Folder that holds libQuorim.so; default QCoreApplication::applicationDirPath().
void setLibraryFolder(const QString& folder);

// Pitch class 0..11 of a note name (compared on its first three bytes; callers pad with blanks
// to 6 characters), or -1.
int32_t GetKeyIndex(const QString& name);
// name receives the blank-padded name of the pitch class ("E♭ ", "F#  "), or "" outside 0..11;
// returns the pitch class.
int32_t GetKey(int32_t pitchClass, QString& name);
// Frets of strings 1 to 4 of form 0..4 of a chord (root = pitch class + 12, type name padded with
// blanks to 10 characters); -1 when found, 0 (frets untouched) otherwise.
int32_t GetChord(int32_t root, const QString& typeName, int32_t form,
                 std::array<int32_t, 4>& frets);
// Staff positions of a key (the key name unchanged): treble clef, then bass clef. Returns 0.
int32_t GetFivelinePosTable(const QString& keyName, FivelinePosTable& table);
int32_t GetFivelinePosTable2(const QString& keyName, FivelinePosTable& table);
// Row 0..26 of the chord formula table; 0 at the end row "EOF", else -1.
int32_t EnumChordTable(ChordTableRecord& record, int32_t row);

}  // namespace quorim
