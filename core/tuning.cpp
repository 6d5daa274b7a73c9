#include "core/tuning.h"

#include <array>

#include "core/score_store.h"
#include "core/vb_math.h"

namespace {

struct Tuning {
    int16_t code;
    std::array<int16_t, 6> strings;  // string 1 first; 0 where the string does not exist
};

constexpr Tuning kTunings[] = {
    {0, {28, 23, 19, 14, 9, 4}},    // guitar
    {1, {21, 16, 12, 7, 0, 0}},     // ukulele, low G
    {2, {21, 16, 12, 19, 0, 0}},    // ukulele, high G
    {3, {19, 14, 9, 4, 0, 0}},      // bass
    {4, {28, 21, 14, 7, 0, 0}},     // flat mandolin
    {6, {26, 21, 18, 14, 9, 2}},    // Open-D
    {7, {26, 23, 19, 14, 7, 2}},    // Open-G
    {8, {28, 25, 21, 16, 9, 4}},    // Open-A
    {9, {28, 23, 20, 16, 11, 4}},   // Open-E
    {10, {28, 23, 18, 14, 9, 2}},   // Open-D69
    {11, {26, 23, 18, 14, 9, 2}},   // Open-D6
    {12, {28, 23, 19, 14, 9, 2}},   // Dropped-D
    {13, {26, 21, 19, 14, 9, 2}},   // Modal-D
    {14, {26, 21, 14, 14, 9, 2}},   // Unison-D
    {21, {28, 21, 16, 24, 19, 0}},  // charango
    {22, {23, 19, 14, 9, 4, 0}},    // five-string bass
};

// User tunings: code, class in UserTuning, number of strings.
struct UserTuningCode {
    int16_t code;
    int tuningClass;
    int strings;
};
constexpr UserTuningCode kUserTunings[] = {{97, 2, 5}, {98, 0, 4}, {99, 1, 6}};

constexpr int kTunedStrings = 6;  // elements 0..5 are filled

bool InStaffRange(int pitch) {
    if (state().HeonFlag != 0) return pitch >= kBassLowPitch && pitch <= kBassHighPitch;
    return pitch >= kTrebleLowPitch && pitch <= kTrebleHighPitch;
}

}  // namespace

void GetTuningPitch(StringList& openStrings) {
    ScoreState& s = state();
    bool known = false;
    for (const Tuning& t : kTunings) {
        if (t.code != s.GakkiCode) continue;
        for (int i = 0; i < kTunedStrings; ++i) openStrings[i] = t.strings[i];
        known = true;
    }
    for (const UserTuningCode& u : kUserTunings) {
        if (u.code != s.GakkiCode) continue;
        for (int i = 0; i < kTunedStrings; ++i) {
            openStrings[i] = i < u.strings ? s.UserTuning[u.tuningClass][i] : int16_t{0};
        }
        known = true;
    }
    if (!known) {
        for (int i = 0; i < kTunedStrings; ++i) openStrings[i] = s.NowTuning[i];
    }
    for (int i = 0; i < kTunedStrings; ++i) s.NowTuning[i] = openStrings[i];
}

int16_t GetOnpuPitch(int16_t stringIndex, uint8_t fret) {
    StringList openStrings;
    GetTuningPitch(openStrings);
    int pitch = openStrings[stringIndex] + fret;
    if (pitch > 36) pitch -= 12;
    return CInt(pitch);
}

bool FindFletString(const StringList& openStrings, StringList& used, int16_t pitch,
                    int16_t& stringIndex, int16_t& fret, int16_t lowestFret) {
    const int lineCnt = state().LineCnt;
    for (int i = 0; i <= lineCnt; ++i) {
        if (used[i] != 0 || pitch < openStrings[i] + lowestFret) continue;
        stringIndex = static_cast<int16_t>(i);
        fret = CInt(pitch - openStrings[i]);
        // Lower strings are closed too, so that later, higher pitches go to higher strings.
        for (int j = i; j <= lineCnt; ++j) used[j] = -1;
        return true;
    }
    return false;
}

bool SetFletFromPitch(int16_t& count, PitchList& pitches, PitchList& stringIndexes,
                      PitchList& frets) {
    StringList openStrings;
    GetTuningPitch(openStrings);
    for (int j = 0; j < count; ++j) {
        if (!InStaffRange(pitches[j])) return false;
    }

    StringList used;
    bool anyFailed = false;
    for (int j = 0; j < count; ++j) {
        if (!FindFletString(openStrings, used, pitches[j], stringIndexes[j], frets[j], 0)) {
            anyFailed = true;
        }
    }
    if (!anyFailed) return true;

    // Second pass: each pitch first asks for a fret of 4 or more, then for any fret; a pitch that
    // still finds no string is dropped from the lists.
    used.fill(0);
    int j = 0;
    while (j < count) {
        if (FindFletString(openStrings, used, pitches[j], stringIndexes[j], frets[j], 4) ||
            FindFletString(openStrings, used, pitches[j], stringIndexes[j], frets[j], 0)) {
            ++j;
            continue;
        }
        for (int k = j; k + 1 < count; ++k) {
            pitches[k] = pitches[k + 1];
            stringIndexes[k] = stringIndexes[k + 1];
            frets[k] = frets[k + 1];
        }
        --count;
    }
    return true;
}
