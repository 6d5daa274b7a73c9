// Key names: note name to pitch class and back.

#include <cstring>

#include "tables/quorim_api.h"
#include "tables/text_signs.h"

namespace {

struct KeyName {
    int32_t pitchClass;
    char name[5];  // 4 bytes padded with blanks
};

// There is deliberately no E# or B#.
constexpr KeyName kKeyIndexNames[] = {
    {0, "C   "},
    {1, "C#  "},
    {1, "D" QUORIM_FLAT " "},
    {2, "D   "},
    {3, "D#  "},
    {3, "E" QUORIM_FLAT " "},
    {4, "E   "},
    {4, "F" QUORIM_FLAT " "},
    {5, "F   "},
    {6, "F#  "},
    {6, "G" QUORIM_FLAT " "},
    {7, "G   "},
    {8, "G#  "},
    {8, "A" QUORIM_FLAT " "},
    {9, "A   "},
    {10, "A#  "},
    {10, "B" QUORIM_FLAT " "},
    {11, "B   "},
    {11, "C" QUORIM_FLAT " "},
};

// The written name of each pitch class: sharps for C#, F#, G#, flats for E♭ and B♭.
constexpr char kKeyNames[12][5] = {
    "C   ", "C#  ", "D   ", "E" QUORIM_FLAT " ", "E   ", "F   ", "F#  ",
    "G   ", "G#  ", "A   ", "B" QUORIM_FLAT " ", "B   ",
};

// Only three bytes are compared: "C" must come padded ("C  "), and a flat name fills all three.
constexpr size_t kComparedBytes = 3;

}  // namespace

extern "C" QUORIM_API int32_t GetKeyIndex(const char* name) {
    for (const KeyName& entry : kKeyIndexNames) {
        if (std::strncmp(entry.name, name, kComparedBytes) == 0) return entry.pitchClass;
    }
    return -1;
}

extern "C" QUORIM_API int32_t GetKey(int32_t pitchClass, char* name) {
    if (pitchClass >= 0 && pitchClass < 12) {
        std::memcpy(name, kKeyNames[pitchClass], 5);
    } else {
        std::memset(name, 0, 5);
    }
    return pitchClass;
}
