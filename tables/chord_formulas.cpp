// Chord formulas: the chord types with the intervals that make them up, listed row by row.

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>

#include "tables/quorim_api.h"
#include "tables/text_signs.h"

namespace {

// Semitones count up from the root, and the interval name tells apart what the number cannot: 9 is
// "M6" in one row and "M13" in another.
struct Tone {
    int32_t semitones;
    const char* name;  // at most 3 bytes
    bool required;
};

// An initializer_list does not own its tones. The braces in kFormulas give it arrays that live as
// long as the table; a FormulaSource filled from a local list would be left pointing at dead
// memory.
struct FormulaSource {
    const char* name;
    std::initializer_list<Tone> tones;
};

// The position here is the row number callers pass, so inserting or moving a formula renumbers
// those after it. The names are not padded: GetChord compares 10 bytes, so "m" must be filled up
// with nine blanks before it is found there.
const FormulaSource kFormulas[] = {
    {"Major", {{0, "P1", true}, {4, "M3", true}, {7, "P5", true}}},
    {"m", {{0, "P1", true}, {3, "m3", true}, {7, "P5", true}}},
    {"(#5)", {{0, "P1", true}, {4, "M3", true}, {8, "m6", true}}},
    {"7", {{0, "P1", true}, {4, "M3", true}, {7, "P5", true}, {10, "m7", true}}},
    {"m7", {{0, "P1", true}, {3, "m3", true}, {7, "P5", true}, {10, "m7", true}}},
    {"dim", {{0, "P1", true}, {3, "m3", true}, {6, "-5", true}, {9, "M6", true}}},
    {"11",
     {{0, "P1", false},
      {2, "M9", true},
      {4, "M3", false},
      {5, "P11", true},
      {7, "P5", true},
      {10, "m7", true}}},
    {"13",
     {{0, "P1", false},
      {2, "M9", true},
      {4, "M3", true},
      {7, "P5", false},
      {9, "M6", true},
      {10, "m7", true}}},
    {"13(" QUORIM_FLAT "9)",
     {{0, "P1", false},
      {1, "m9", true},
      {4, "M3", true},
      {7, "P5", false},
      {9, "M13", true},
      {10, "m7", true}}},
    {"6(9)",
     {{0, "P1", false}, {2, "M9", true}, {4, "M3", true}, {7, "P5", true}, {9, "M6", true}}},
    {"7sus4", {{0, "P1", true}, {5, "P4", true}, {7, "P5", true}, {10, "m7", true}}},
    {"7sus6",
     {{0, "P1", true}, {4, "M3", true}, {7, "P5", false}, {9, "M6", true}, {10, "m7", true}}},
    {"7(13)",
     {{0, "P1", true}, {4, "M3", true}, {7, "P5", false}, {9, "M6", true}, {10, "m7", true}}},
    {"7(#5)", {{0, "P1", true}, {4, "M3", true}, {8, "m6", true}, {10, "m7", true}}},
    {"7(#9)",
     {{0, "P1", false}, {3, "m10", true}, {4, "M3", true}, {7, "P5", true}, {10, "m7", true}}},
    {"7(-5)", {{0, "P1", true}, {4, "M3", true}, {6, "-5", true}, {10, "m7", true}}},
    {"7(" QUORIM_FLAT "9)",
     {{0, "P1", false}, {1, "m9", true}, {4, "M3", true}, {7, "P5", true}, {10, "m7", true}}},
    {"9", {{0, "P1", false}, {2, "M9", true}, {4, "M3", true}, {7, "P5", true}, {10, "m7", true}}},
    {QUORIM_TRIANGLE "11",
     {{0, "P1", false},
      {2, "M9", true},
      {4, "M3", false},
      {5, "P11", true},
      {7, "P5", true},
      {10, "m7", true}}},
    {QUORIM_TRIANGLE "6", {{0, "P1", true}, {4, "M3", true}, {7, "P5", true}, {9, "M6", true}}},
    {QUORIM_TRIANGLE "7", {{0, "P1", true}, {4, "M3", true}, {7, "P5", true}, {11, "M7", true}}},
    {QUORIM_TRIANGLE "9",
     {{0, "P1", false},
      {2, "M9", true},
      {4, "M3", true},
      {7, "P5", true},
      {11, "M7", true},
      {14, "", false}}},
    {"m6(9)",
     {{0, "P1", false},
      {2, "M9", true},
      {3, "m3", true},
      {7, "P5", true},
      {9, "M6", true},
      {14, "", false}}},
    {"m6", {{0, "P1", true}, {3, "m3", true}, {7, "P5", true}, {9, "M6", true}}},
    {"m7(-5)", {{0, "P1", true}, {3, "m3", true}, {6, "-5", true}, {10, "m7", true}}},
    {"m9",
     {{0, "P1", false},
      {2, "M9", true},
      {3, "m3", true},
      {7, "P5", true},
      {10, "m7", true},
      {14, "", false}}},
};

// One past the last formula, whose rows are 0 to 25. The assertion stops the build when a formula
// is added or removed without changing this number.
constexpr int32_t kEndRow = 26;
static_assert(std::size(kFormulas) == kEndRow);
constexpr char kEndName[] = "EOF";

// Copied bytewise, since the target is a plain byte buffer that must not be written through an
// int32_t pointer. The value lands in the machine's own byte order.
void putLong(unsigned char* at, int32_t value) { std::memcpy(at, &value, sizeof value); }

// Keeps at most 11 bytes of a chord name and 7 of a tone name, cutting the rest. The field must be
// zero beforehand, as nothing here ends the text.
void putText(unsigned char* at, const char* text, size_t fieldBytes) {
    std::memcpy(at, text,
                std::min(std::strlen(text), fieldBytes - 1));  // NUL from the zeroed buffer
}

// One row in the layout callers read: a tone the row does not have is semitones -1.
void writeRow(unsigned char* out, const FormulaSource& row) {
    putText(out, row.name, kQuorimChordNameBytes);
    auto tone = row.tones.begin();
    for (int k = 0; k < kQuorimChordTones; ++k) {
        // Tone 2 starts at 12 + 2 * 16 = 44, with its name at 48 and its required flag at 56. The
        // last, tone 9, starts at 156 and ends at 172, the full record.
        unsigned char* at = out + kQuorimChordNameBytes + k * kQuorimChordToneBytes;
        // "Major" fills slots 0 to 2, and slots 3 to 9 get -1 with name and flag left zero. The
        // mark is needed because 0 semitones is a real tone, the root.
        if (tone == row.tones.end()) {
            putLong(at + kQuorimToneSemitonesAt, -1);
            continue;
        }
        putLong(at + kQuorimToneSemitonesAt, tone->semitones);
        putText(at + kQuorimToneNameAt, tone->name, kQuorimToneNameBytes);
        putLong(at + kQuorimToneRequiredAt, tone->required ? -1 : 0);
        ++tone;
    }
}

}  // namespace

// A caller counts up from row 0 until the result is 0: rows 0 to 25 return -1, row 26 returns 0.
// The record is written in every case, so it must have room for 172 bytes even when the result is
// 0.
extern "C" QUORIM_API int32_t EnumChordTable(void* record, int32_t row) {
    // Built in a buffer of our own and copied whole: the caller's record beyond these 172 bytes
    // (its eleventh tone) is never touched.
    unsigned char buffer[kQuorimChordRecordBytes] = {};
    // Row 26 passes this test on purpose of the end record: it gets the name "EOF", while 27 or -1
    // gets an empty one.
    if (row < 0 || row > kEndRow) {
        // An all-zero record with result 0, so that a reader stops.
        std::memcpy(record, buffer, sizeof buffer);
        return 0;
    }
    if (row < kEndRow) {
        writeRow(buffer, kFormulas[row]);
    } else {
        // The end row's tones stay all zero: semitones 0, not -1.
        putText(buffer, kEndName, kQuorimChordNameBytes);
    }
    std::memcpy(record, buffer, sizeof buffer);
    // The result is read from the name just written, so a formula called "EOF" would end a
    // caller's loop early.
    return std::strcmp(reinterpret_cast<const char*>(buffer), kEndName) == 0 ? 0 : -1;
}
