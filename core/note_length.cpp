/*
 * Works out note lengths in ticks, 96 to a whole note, and note widths on the row. Measure length
 * and note width depend on the current meter in the score state; an unknown meter gives 0 for
 * both.
 */
#include "core/note_length.h"

#include "core/score_store.h"
#include "core/vb_conversions.h"
#include "core/vb_math.h"

namespace {

bool isTriplet(int code) { return code >= kRenpu8 && code <= kRenpu2; }

struct NoteValue {
    int code;
    double ticks;  // undotted length
    int divisor;   // parts of a whole-note width
};

// Ticks times divisor is 96 in each entry; codes 21 to 25 repeat the values of 0 to 4.
constexpr NoteValue kNoteValues[] = {
    {0, 96, 1},  {1, 48, 2},  {2, 24, 4},  {3, 12, 8},  {4, 6, 16},  {5, 3, 32},  {6, 4, 24},
    {7, 8, 12},  {8, 16, 6},  {21, 96, 1}, {22, 48, 2}, {23, 24, 4}, {24, 12, 8}, {25, 6, 16},
};

const NoteValue* findNoteValue(int code) {
    for (const NoteValue& v : kNoteValues) {
        if (v.code == code) return &v;
    }
    return nullptr;
}

}  // namespace

const Meter* FindMeter(int code) {
    for (const Meter& m : kMeters) {
        if (m.code == code) return &m;
    }
    return nullptr;
}

QString MeterCaption(const Meter& meter) {
    return QStringLiteral("%1/%2").arg(meter.upper).arg(meter.lower);
}

double GetOnpuLength(int code, uint8_t attr) {
    const NoteValue* value = findNoteValue(code);
    if (!value) return 0;
    double length = value->ticks;
    // A dot doubles a triplet but adds half to other notes, so 24 ticks become 36.
    if (GetBit(attr, kAttrDotted)) length = isTriplet(code) ? length * 2 : length + length / 2;
    return length;
}

double GetSyosetsuLength() {
    const Meter* m = FindMeter(state().MeterType);
    if (!m) return 0;
    return m->upper * (96.0 / m->lower);
}

double GetOnpuWidth(int32_t measureWidth, uint8_t code, uint8_t attr) {
    const Meter* m = FindMeter(state().MeterType);
    if (!m) return 0;
    // The width of a whole note: a 3/4 measure 3000 wide gives 4000.
    const double a = RoundHalfEven(static_cast<double>(measureWidth) / m->upper * m->lower);
    const NoteValue* value = findNoteValue(code);
    const int d = value ? value->divisor : 0;
    // The extra part narrows shorter notes: a quarter gets 4000 / 5 = 800. An unknown code has
    // divisor 0 and so takes the full width.
    const int e = (code == 0 || code == 21) ? 1 : d + 1;
    double width = a / e;
    if (GetBit(attr, kAttrDotted)) width += a / (2.0 * e);
    return width;
}
