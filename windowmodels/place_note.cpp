#include "windowmodels/place_note.h"

#include <algorithm>

#include "core/messages.h"
#include "core/note_length.h"
#include "core/score_store.h"
#include "core/vb_math.h"
#include "windowmodels/frm_document.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/vx_set_flet.h"

namespace {

constexpr int kLeadIn = 300;           // measure start to its first note
constexpr int kAccidentalRoom = 30;    // before a note whose head carries an accidental
constexpr int kShiftedHeadRoom = 100;  // a head shifted sideways

int widthOf(int32_t measureWidth, uint8_t code, uint8_t attr) {
    return static_cast<int>(RoundHalfEven(GetOnpuWidth(measureWidth, code, attr)));
}

}  // namespace

int OnpuLengthTicks(const OnpuRec& note) {
    for (int s = 1; s <= state().LineCnt + 1; ++s) {
        if (note.Exist[s] == 255) return note.OnpuTick[s];
    }
    return note.OnpuTick[1];
}

bool SyosetsuHasRoom(const SyosetsuRec& measure) {
    if (measure.OnpuCount >= kMaxOnpu) return false;
    int sum = 0;
    for (int k = 1; k <= measure.OnpuCount; ++k) sum += OnpuLengthTicks(measure.OnpuData[k]);
    return sum < GetSyosetsuLength();
}

bool IsEmptyOnpu(const OnpuRec& note) {
    for (int k = 1; k <= state().LineCnt + 1; ++k) {
        if (note.Exist[k] == 255) return false;
    }
    return (note.OnpuAttr & (kAttrTieMask | kAttrSlurMask)) == 0;
}

void AddNewOnpu(float x, [[maybe_unused]] float y) {
    ScoreState& s = state();
    if (IsEmptyOnpu(s.NowOnpu)) return;
    if (s.DanPos[s.DanIndex].IntervalTab <= 0) {
        ShowMsg(QStringLiteral("@0018"), QStringLiteral("0"));
        return;
    }
    int16_t syosetsu = 0;
    int16_t onpuLeft = 0;
    if (!AddOnpuAtPos(x, syosetsu, onpuLeft)) return;
    s.SyosetsuIndex = syosetsu;
    if (IsKyufu(s.NowOnpu)) {
        currentRowWindow().LoadKyufu(syosetsu, onpuLeft, s.NowOnpu.OnpuType[1]);
    } else {
        currentRowWindow().LoadFletPos(syosetsu, onpuLeft);
    }
    if (s.RecoveryFlag == kTrue) mainWindow().SaveRecoveryTabFile();
}

bool AddOnpuAtPos(float x, int16_t& syosetsu, int16_t& onpuLeft) {
    ScoreState& s = state();
    int16_t m = 0;
    if (!GetSyosetsuFromX(x, m)) return false;
    if (!CheckSyosetsuFull(m)) return false;
    loadVxSetFlet().SetUnDoArea();
    SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
    const int16_t n = ++measure.OnpuCount;
    measure.OnpuData[n] = s.NowOnpu;
    measure.OnpuData[n].OnpuNo = n;
    syosetsu = m;
    onpuLeft = GetOnpuLeft(m, n);
    return true;
}

bool GetSyosetsuFromX(float x, int16_t& syosetsu) {
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    for (int16_t m = static_cast<int16_t>(s.SyosetsuCount - 1); m >= 0; --m) {
        if (pos.SyosetsuPos[m].Left < x) {
            syosetsu = m;
            return true;
        }
    }
    return false;
}

bool CheckSyosetsuFull(int16_t& syosetsu) {
    ScoreState& s = state();
    const DanRec& dan = s.TabData[s.DanIndex];
    s.AddSyosetsuIndex = syosetsu;
    if (!SyosetsuHasRoom(dan.SyosetsuData[syosetsu])) {
        if (syosetsu >= s.SyosetsuCount - 1) {
            ShowMsg(QStringLiteral("@0003"), QStringLiteral("0"));
            return false;
        }
        if (ShowMsg(QStringLiteral("@0003\r\n@0004"), QStringLiteral("36")) != 6) return false;
        // The next measure takes the note even when it is full too, up to the slots it has.
        const int16_t next = static_cast<int16_t>(syosetsu + 1);
        if (dan.SyosetsuData[next].OnpuCount >= kMaxOnpu) {
            ShowMsg(QStringLiteral("@0003"), QStringLiteral("0"));
            return false;
        }
        syosetsu = next;
        s.AddSyosetsuIndex = next;
    }
    if (s.AddSyosetsuIndex != s.SyosetsuIndex) s.RecoveryFlag = kTrue;
    return true;
}

namespace {

// The room note i of the measure takes before the next note: its widest sounding string, with
// the room of accidentals.
int noteRoom(const SyosetsuRec& measure, int i, int32_t w, int strings) {
    const OnpuRec& note = measure.OnpuData[i];
    const OnpuRec& before = measure.OnpuData[i - 1];
    int widest = 0;
    for (int str = 1; str <= strings; ++str) {
        int width = 0;
        if (note.Exist[str] == 255) {
            width = widthOf(w, note.OnpuType[str], note.OnpuAttr);
            if (note.RinjiMark == 255 && (before.OnpuType[1] < 4 || before.OnpuType[1] > 23)) {
                width += kAccidentalRoom;
            }
            if (note.ShiftMark == 255 && measure.OnpuData[i + 1].RinjiMark == 255) {
                width += kAccidentalRoom;
            }
        }
        if (str == 1 && (note.OnpuAttr & kAttrTieMask)) {
            width = widthOf(w, note.OnpuType[1], note.OnpuAttr);
        }
        widest = std::max(widest, width);
    }
    return widest;
}

// The room slot q takes before its head, for its accidental or shifted head.
int headRoom(const OnpuRec& target) {
    int x = 0;
    if (target.Exist[1] == 255) {
        if (target.RinjiMark == 255) x += kAccidentalRoom;
        if (target.ShiftMark == 255) x += kShiftedHeadRoom + kAccidentalRoom;
    }
    return x;
}

// A measure holds as many notes of any length as the file or the palette gives it, so the
// notes may run far past the measure. Notes that would start past the end of the row are drawn
// closer together, to end there: they stay in sight, and in reach of the drawing, which adds
// its offsets to a note's left in 16-bit twips.
constexpr int64_t kMaxNoteLeft = 24000;
constexpr int64_t kLastNoteRoom = kLeadIn;  // as much room before the row's end as after its start

// The lefts of slots 1..last of measure p: each after the room of the notes before it.
void measureLefts(int16_t p, int16_t last, BArray<int16_t, 1, kMaxOnpu>& lefts) {
    const ScoreState& s = state();
    const DanPosRec& pos = s.DanPos[s.DanIndex];
    const SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[p];
    const int32_t w = pos.SyosetsuPos[p].Width - kLeadIn;
    const int64_t base = int64_t{pos.SyosetsuPos[p].Left} + kLeadIn;
    int64_t wide[kMaxOnpu + 1] = {};
    int64_t running = 0;
    int64_t farthest = base;
    for (int16_t q = 1; q <= last; ++q) {
        wide[q] = base + running + headRoom(measure.OnpuData[q]);
        farthest = std::max(farthest, wide[q]);
        if (q < last) running += noteRoom(measure, q, w, s.LineCnt + 1);
    }
    // A row whose end is not laid out (before its first measure) has only the drawing's limit.
    const int16_t end = pos.SyosetsuPos[s.SyosetsuCount].Left;
    const bool rowLaidOut = end > pos.SyosetsuPos[0].Left;
    const int64_t reach = std::min(kMaxNoteLeft, rowLaidOut ? int64_t{end} : kMaxNoteLeft);
    // A measure that starts farther out than the drawing reaches keeps its notes where it
    // reaches, off the picture as the measure is.
    auto twips = [](int64_t x) {
        return static_cast<int16_t>(std::clamp<int64_t>(x, -kMaxNoteLeft, kMaxNoteLeft));
    };
    if (farthest <= std::max(reach, base)) {
        for (int16_t q = 1; q <= last; ++q) lefts[q] = twips(wide[q]);
        return;
    }
    const int64_t limit = std::max(base, rowLaidOut ? reach - kLastNoteRoom : reach);
    // Scaled about the first note's place; a measure that starts past the limit keeps its notes
    // at its start.
    const int64_t start = std::min(base, std::max(limit, int64_t{pos.SyosetsuPos[p].Left}));
    const int64_t room = std::max<int64_t>(0, limit - start);
    for (int16_t q = 1; q <= last; ++q) {
        const int64_t spread = std::max<int64_t>(1, farthest - base);
        lefts[q] = twips(start + (wide[q] - base) * room / spread);
    }
}

}  // namespace

int16_t GetOnpuLeft(int16_t p, int16_t q) {
    // Laid out with every note of the measure, so that it agrees with GetOnpuLefts.
    const int16_t count = state().TabData[state().DanIndex].SyosetsuData[p].OnpuCount;
    BArray<int16_t, 1, kMaxOnpu> lefts;
    measureLefts(p, std::max(q, count), lefts);
    return lefts[q];
}

void GetOnpuLefts(int16_t p, int16_t last, BArray<int16_t, 1, kMaxOnpu>& lefts) {
    const int16_t count = state().TabData[state().DanIndex].SyosetsuData[p].OnpuCount;
    BArray<int16_t, 1, kMaxOnpu> all;
    measureLefts(p, std::max(last, count), all);
    for (int16_t q = 1; q <= last; ++q) lefts[q] = all[q];
}
