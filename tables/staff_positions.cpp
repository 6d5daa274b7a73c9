// Five-line staff positions of 37 chromatic pitches for 15 keys and two clefs, with the sharp or
// flat sign each pitch needs against the key signature. A minor key uses its relative major.

#include <array>
#include <cstring>

#include "tables/quorim_api.h"
#include "tables/text_signs.h"

namespace {

struct StaffEntry {
    int32_t line;  // 0 the top line, 4 the bottom line, 5.. ledger lines below, -1.. above
    int32_t a;     // 1 on the line, 0 in the space below it
    int32_t b;     // 1 drawn with a sharp sign
    int32_t c;     // 1 drawn with a flat sign
};

using StaffTable = std::array<StaffEntry, kQuorimStaffEntries>;

struct KeySpec {
    const char* major;  // code page 932
    const char* minor;
    int sharps;
    int flats;
};

constexpr int kKeyCount = 15;
constexpr KeySpec kKeys[kKeyCount] = {
    {"C", "Am", 0, 0},
    {"G", "Em", 1, 0},
    {"D", "Bm", 2, 0},
    {"A", "F#m", 3, 0},
    {"E", "C#m", 4, 0},
    {"B", "G#m", 5, 0},
    {"F#", "D#m", 6, 0},
    {"C#", "A#m", 7, 0},
    {"F", "Dm", 0, 1},
    {"B" QUORIM_FLAT, "Gm", 0, 2},
    {"E" QUORIM_FLAT, "Cm", 0, 3},
    {"A" QUORIM_FLAT, "Fm", 0, 4},
    {"D" QUORIM_FLAT, "B" QUORIM_FLAT "m", 0, 5},
    {"G" QUORIM_FLAT, "E" QUORIM_FLAT "m", 0, 6},
    {"C" QUORIM_FLAT, "A" QUORIM_FLAT "m", 0, 7},
};

// Letters as diatonic steps above C: C 0, D 1, E 2, F 3, G 4, A 5, B 6.
constexpr int kSharpOrder[7] = {3, 0, 4, 1, 5, 2, 6};  // F C G D A E B
constexpr int kFlatOrder[7] = {6, 2, 5, 1, 4, 0, 3};   // B E A D G C F
// For each pitch class: the letter of the white key at or just below it, and whether it is black.
constexpr int kLetterBelow[12] = {0, 0, 1, 1, 2, 3, 3, 4, 4, 5, 5, 6};
constexpr bool kBlack[12] = {false, true,  false, true,  false, false,
                             true,  false, true,  false, true,  false};

constexpr bool inFirst(const int (&order)[7], int count, int letter) {
    for (int i = 0; i < count; ++i) {
        if (order[i] == letter) return true;
    }
    return false;
}

constexpr StaffEntry staffEntry(const KeySpec& key, bool bass, int pitch) {
    const int pitchClass = pitch % 12;
    const int octave = pitch / 12;
    const int x = kLetterBelow[pitchClass];
    auto sharped = [&](int letter) { return inFirst(kSharpOrder, key.sharps, letter); };
    auto flatted = [&](int letter) { return inFirst(kFlatOrder, key.flats, letter); };

    int written = x;  // may be 7: a B written as the C of the next octave
    int b = 0;
    int c = 0;
    if (!kBlack[pitchClass]) {
        const bool eOrB = (x == 2 || x == 6);
        if (eOrB && flatted((x + 1) % 7)) {
            written = x + 1;  // F♭ or C♭
        } else {
            c = sharped(x) ? 1 : 0;
            b = flatted(x) ? 1 : 0;
        }
    } else if (flatted(x + 1)) {
        written = x + 1;  // the flat of the letter above, under the signature
    } else {
        b = sharped(x) ? 0 : 1;  // the sharp of the letter below
    }

    const int step = 7 * octave + written + (bass ? 5 : 0);
    return {8 - step / 2, step % 2, b, c};
}

constexpr std::array<StaffTable, kKeyCount> buildTables(bool bass) {
    std::array<StaffTable, kKeyCount> tables{};
    for (int k = 0; k < kKeyCount; ++k) {
        for (int i = 0; i < kQuorimStaffEntries; ++i) tables[k][i] = staffEntry(kKeys[k], bass, i);
    }
    return tables;
}

constexpr std::array<StaffTable, kKeyCount> kTrebleTables = buildTables(false);
constexpr std::array<StaffTable, kKeyCount> kBassTables = buildTables(true);

// The key name must match a whole name; anything else gets C major.
int keyTableIndex(const char* keyName) {
    for (int k = 0; k < kKeyCount; ++k) {
        if (std::strcmp(keyName, kKeys[k].major) == 0 || std::strcmp(keyName, kKeys[k].minor) == 0)
            return k;
    }
    return 0;
}

int32_t writeTable(const std::array<StaffTable, kKeyCount>& tables, const char* keyName,
                   int32_t* out) {
    const StaffTable& table = tables[keyTableIndex(keyName)];
    for (const StaffEntry& entry : table) {
        *out++ = entry.line;
        *out++ = entry.a;
        *out++ = entry.b;
        *out++ = entry.c;
    }
    return 0;
}

}  // namespace

extern "C" QUORIM_API int32_t GetFivelinePosTable(const char* keyName, int32_t* table) {
    return writeTable(kTrebleTables, keyName, table);
}

extern "C" QUORIM_API int32_t GetFivelinePosTable2(const char* keyName, int32_t* table) {
    return writeTable(kBassTables, keyName, table);
}
