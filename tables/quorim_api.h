#pragma once
// The six entry points of libQuorim.so, shared by the library and the editor's binding.
// All text is code page 932; fixed-width names are padded with blanks.

#include <stdint.h>

#define QUORIM_API __attribute__((visibility("default")))

// Bytes EnumChordTable writes: type name (12), then ten tones of 16 bytes each.
inline constexpr int kQuorimChordRecordBytes = 172;
inline constexpr int kQuorimChordNameBytes = 12;
inline constexpr int kQuorimChordTones = 10;
inline constexpr int kQuorimChordToneBytes = 16;
// Within a tone: semitones (int32), interval name (8 bytes, NUL-ended), required (int32, -1/0).
inline constexpr int kQuorimToneSemitonesAt = 0;
inline constexpr int kQuorimToneNameAt = 4;
inline constexpr int kQuorimToneNameBytes = 8;
inline constexpr int kQuorimToneRequiredAt = 12;
// Entries of a staff-position table, four int32 each (line, a, b, c).
inline constexpr int kQuorimStaffEntries = 37;

extern "C" {

// Writes row 0..26 of the chord formula table into record (172 bytes); 0 at the end row "EOF".
QUORIM_API int32_t EnumChordTable(void* record, int32_t row);
// Writes the frets of strings 1 to 4 of one form (0..4) of a chord, the root given as pitch
// class + 12 and the type name compared over its first 10 bytes; -1 found, 0 (nothing written)
// otherwise.
QUORIM_API int32_t GetChord(int32_t root, const char* typeName, int32_t form, int32_t* frets);
// Writes the 37 x 4 staff-position table of a key name for the bass clef; returns 0.
QUORIM_API int32_t GetFivelinePosTable2(const char* keyName, int32_t* table);
// The same for the treble clef.
QUORIM_API int32_t GetFivelinePosTable(const char* keyName, int32_t* table);
// Writes the 4-byte blank-padded name of a pitch class and a NUL (5 bytes) into name; returns
// the pitch class.
QUORIM_API int32_t GetKey(int32_t pitchClass, char* name);
// Pitch class 0..11 of a note name compared on its first three bytes, or -1.
QUORIM_API int32_t GetKeyIndex(const char* name);

}  // extern "C"
