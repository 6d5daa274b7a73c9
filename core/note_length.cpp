#include "core/note_length.h"

#include "core/score_store.h"
#include "core/shared_helpers.h"
#include "core/vb_math.h"

namespace {

struct Meter {
    int16_t code;
    int upper;
    int lower;
};

// Beats and beat note of every meter code.
constexpr Meter kMeters[] = {
    {0, 2, 2}, {1, 6, 8}, {2, 2, 4}, {10, 3, 2}, {11, 9, 8},
    {12, 3, 4}, {20, 4, 2}, {21, 12, 8}, {22, 4, 4},
};

const Meter* findMeter(int16_t code) {
    for (const Meter& m : kMeters) {
        if (m.code == code) return &m;
    }
    return nullptr;
}

bool isTriplet(int code) { return code >= kRenpu8 && code <= kRenpu2; }

}  // namespace

double GetOnpuLength(int code, uint8_t attr) {
    double length = 0;
    switch (code) {
        case 0: case 21: length = 96; break;
        case 1: case 22: length = 48; break;
        case 2: case 23: length = 24; break;
        case 3: case 24: length = 12; break;
        case 4: case 25: length = 6; break;
        case 5: length = 3; break;
        case 6: length = 4; break;
        case 7: length = 8; break;
        case 8: length = 16; break;
        default: return 0;
    }
    if (GetBit(attr, kAttrDotted)) length = isTriplet(code) ? length * 2 : length + length / 2;
    return length;
}

double GetSyosetsuLength() {
    const Meter* m = findMeter(state().MeterType);
    if (!m) return 0;
    return m->upper * (96.0 / m->lower);
}

double GetOnpuWidth(int32_t measureWidth, uint8_t code, uint8_t attr) {
    const Meter* m = findMeter(state().MeterType);
    if (!m) return 0;
    const double a = RoundHalfEven(static_cast<double>(measureWidth) / m->upper * m->lower);
    int d = 0;
    switch (code) {
        case 0: case 21: d = 1; break;
        case 1: case 22: d = 2; break;
        case 2: case 23: d = 4; break;
        case 3: case 24: d = 8; break;
        case 4: case 25: d = 16; break;
        case 5: d = 32; break;
        case 6: d = 24; break;
        case 7: d = 12; break;
        case 8: d = 6; break;
        default: d = 0; break;
    }
    const int e = (code == 0 || code == 21) ? 1 : d + 1;
    double width = a / e;
    if (GetBit(attr, kAttrDotted)) width += a / (2.0 * e);
    return width;
}
