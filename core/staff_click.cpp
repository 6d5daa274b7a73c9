#include "core/staff_click.h"

#include <array>

#include "core/key_staff.h"
#include "core/score_store.h"
#include "core/tuning.h"
#include "core/vb_math.h"

namespace {

// Natural pitches of the ladder steps k = -9..18, half a line spacing apart, top down.
constexpr int kFirstStep = -9;
constexpr std::array<int16_t, 28> kTrebleLadder = {
    47, 45, 43, 41, 40, 38, 36, 35, 33, 31, 29, 28, 26, 24,
    23, 21, 19, 17, 16, 14, 12, 11, 9,  7,  5,  4,  2,  0,
};
constexpr std::array<int16_t, 28> kBassLadder = {
    38, 36, 35, 33, 31, 29, 28, 26, 24, 23, 21, 19, 17, 16,
    14, 12, 11, 9,  7,  5,  4,  2,  0,  0,  0,  0,  0,  0,
};

// The ladder is read at the click moved down by this many twips.
constexpr double kClickOffset = 277.5 - 60;

}  // namespace

bool GetPitchFromPos(float /*x*/, float y, int16_t& pitch) {
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    const auto& ladder = s.HeonFlag == 0 ? kTrebleLadder : kBassLadder;
    const int16_t clickY = CInt(static_cast<double>(y) + kClickOffset);
    const float top = pos.Area5Sen.Top;
    const float halfSpacing = static_cast<float>(pos.Interval5Sen) / 2.0f;

    pitch = -1;
    for (size_t i = 0; i < ladder.size(); ++i) {
        const float threshold = top + static_cast<float>(kFirstStep + int(i)) * halfSpacing;
        if (threshold > clickY) {
            pitch = ladder[i];
            break;
        }
    }
    if (pitch == -1) return false;
    SetKeyOnpu(pitch);
    // Flat keys lower the lowest C below the staff tables.
    if (pitch < 0) {
        pitch = -1;
        return false;
    }
    return true;
}

bool FindStaffClickFret(float x, float y, int16_t& stringNo, int16_t& fret) {
    PitchList pitches;
    if (!GetPitchFromPos(x, y, pitches[0])) return false;
    PitchList strings;
    PitchList frets;
    int16_t count = 1;
    if (!SetFletFromPitch(count, pitches, strings, frets) || count == 0) return false;
    stringNo = static_cast<int16_t>(strings[0] + 1);
    fret = frets[0];
    return true;
}

int16_t GetFletFromPos(float x, float y) {
    int16_t stringNo = 0, fret = 0;
    return FindStaffClickFret(x, y, stringNo, fret) ? stringNo : int16_t{0};
}
