#include "render/measure_passes.h"

#include <QImage>
#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

#include "core/score_store.h"
#include "render/beams.h"
#include "render/rhythm_glyphs.h"
#include "render/rhythm_notes.h"
#include "render/row_picture.h"
#include "render/slurs.h"
#include "render/staff_notes.h"
#include "render/stem_glyphs.h"
#include "render/window_events.h"
#include "windowmodels/edit_notes.h"
#include "windowmodels/frm_document.h"

namespace {

bool closing() { return RowWindowClosing(); }

// How a pass ends when it stops: the flag has done its work.
std::optional<bool> stopped() {
    state().AbortFlag = kFalse;
    return false;
}

// Lets the window system run; false when the row window closed meanwhile. Nothing may touch the
// window after a close, so every yield of a pass is followed by this check.
bool yieldToWindows() {
    LetWindowSystemRun();
    return !closing();
}

// One transfer into the row picture: nothing is drawn when the row window is closing; false then
// and when the drawing failed.
template <typename Draw>
bool transfer(Draw draw) {
    if (closing()) return false;
    try {
        frmDocument& window = currentRowWindow();
        QImage& lead = GetTabDC();
        draw(window, lead);
        ReleaseTabDC();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// After each beam: stop when the row window is closing, else burn the beam in.
bool beamTransferred() {
    if (closing()) return false;
    try {
        PutImgYokoBar(currentRowWindow());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

OnpuRec& noteAt(int16_t m, int16_t n) {
    ScoreState& s = state();
    return s.TabData[s.DanIndex].SyosetsuData[m].OnpuData[n];
}

// The neighbour of slot n + 1; past the last slot an empty note.
const OnpuRec& nextNote(int16_t m, int16_t n) {
    static const OnpuRec none;
    return n < kMaxOnpu ? noteAt(m, static_cast<int16_t>(n + 1)) : none;
}

bool tiedOrSlurred(const OnpuRec& note) {
    return (note.OnpuAttr & (kAttrTieMask | kAttrSlurMask)) != 0;
}

// The first index from `from` on whose entry is not -1 (the last note of a run of -1).
int16_t endOfRun(const YokoBarList& list, int16_t from) {
    int16_t i = from;
    while (i < kMaxOnpu && list[i] == kTrue) ++i;
    return i;
}

// Every run of -1 in a list that starts within the group g..e: its first note and the note that
// ends it, which is at most e (a beam of the group ends with the group's first beam).
std::vector<std::pair<int16_t, int16_t>> runsWithin(const YokoBarList& list, int16_t g, int16_t e) {
    std::vector<std::pair<int16_t, int16_t>> runs;
    for (int16_t i = g; i < e;) {
        if (list[i] != kTrue) {
            ++i;
            continue;
        }
        const int16_t end = std::min(endOfRun(list, i), e);
        runs.emplace_back(i, end);
        i = end;
    }
    return runs;
}

// The notes a pass draws (from `first` to the measure's last) and the beat and beam grouping of
// the measure. True to go on; no value when the measure is empty; false (the pass has stopped)
// when the row window closed during the first yield.
struct PassStart {
    int16_t first = 0;
    int16_t count = 0;
    YokoBarLists lists;
};

std::optional<bool> startPass(int16_t m, int16_t flag, PassStart& pass) {
    ScoreState& s = state();
    pass.count = s.TabData[s.DanIndex].SyosetsuData[m].OnpuCount;
    if (pass.count == 0) return std::nullopt;
    if (flag == kTrue) {
        pass.first = 1;
        if (!yieldToWindows()) return stopped();
    } else {
        pass.first = pass.count;
    }
    SetBeatFlag(m);
    MakeYokoBarGroup(m, pass.lists);
    SplitYokoBarByStem(m, pass.lists);
    return true;
}

// Beams from the second-last note on when only the last note is drawn.
bool drawBeams(int16_t m, int16_t flag, PassStart& pass) {
    const int16_t firstBeam =
        flag == kTrue ? int16_t{1} : std::max<int16_t>(static_cast<int16_t>(pass.count - 1), 1);
    return PutSyosetsuYokoBar(m, firstBeam, pass.count, pass.lists);
}

}  // namespace

bool RowWindowClosing() {
    const ScoreState& s = state();
    return s.AbortFlag == kTrue || CurDanForm() == nullptr;
}

std::optional<bool> PutSyosetsuOnpu(int16_t m, int16_t flag) {
    PassStart pass;
    if (const std::optional<bool> started = startPass(m, flag, pass); started != true) {
        return started;
    }
    const int16_t dan = state().DanIndex;

    // Heads, ledger lines and accidentals.
    for (int16_t n = pass.first; n <= pass.count; ++n) {
        if (IsKyufu(noteAt(m, n))) {
            for (int str = 1; str <= kMaxStrings; ++str) ClearStaffPosition(noteAt(m, n), str);
            continue;
        }
        CopyTieOnpu(dan, m, n);
        Put5SenOnpu(noteAt(m, n));
        if (!yieldToWindows()) return stopped();
        const bool drawn = transfer([](frmDocument& window, QImage& lead) {
            PutImgRhythmNote(window, lead);
            PutImgSharp(window, lead);
            PutImgFlat(window, lead);
            PutImgNatural(window, lead);
        });
        if (!drawn) return stopped();
    }

    // Stems, with their flags where no beam takes them.
    for (int16_t n = pass.first; n <= pass.count; ++n) {
        OnpuRec& note = noteAt(m, n);
        if (IsKyufu(note)) continue;
        const auto glyph = static_cast<uint8_t>(pass.lists.DrawOnpuType[n]);
        if ((note.OnpuAttr & kAttrStemDownMask) == 0) {
            PutTateBarB(note, 1, glyph);
        } else {
            PutTateBarA(note, 1, glyph);
        }
        if (!yieldToWindows()) return stopped();
    }

    // Ties and slurs to the note before.
    for (int16_t n = pass.first; n <= pass.count; ++n) {
        OnpuRec& note = noteAt(m, n);
        if (IsKyufu(note)) continue;
        const bool arc = tiedOrSlurred(note);
        if (arc) PutSlar(dan, m, n, note);
        if (!yieldToWindows()) return stopped();
        const bool drawn = transfer([arc](frmDocument& window, QImage&) {
            if (arc) PutImgSlar(window);
        });
        if (!drawn) return stopped();
    }

    if (!drawBeams(m, flag, pass)) return stopped();

    // Triplet marks stand over the stem and beam of their middle note, so they come last: placed
    // with the heads they would take the stem of the drawing before (none on the first one).
    for (int16_t n = pass.first; n <= pass.count; ++n) {
        OnpuRec& note = noteAt(m, n);
        if (IsKyufu(note) || (note.OnpuAttr & kAttrRenpuMiddleMask) == 0) continue;
        Put3ren(note, noteAt(m, static_cast<int16_t>(n - 1)), nextNote(m, n));
        if (!transfer([](frmDocument& window, QImage& lead) { PutImgRhythmNote(window, lead); })) {
            return stopped();
        }
    }
    return true;
}

std::optional<bool> PutSyosetsuRhythm(int16_t m, int16_t flag) {
    PassStart pass;
    if (const std::optional<bool> started = startPass(m, flag, pass); started != true) {
        return started;
    }
    const int16_t dan = state().DanIndex;

    for (int16_t n = pass.first; n <= pass.count; ++n) {
        OnpuRec& note = noteAt(m, n);
        if (IsKyufu(note)) continue;
        PutRhythmOnpu(note, pass.lists.DrawOnpuType[n]);
        Put3ren(note, noteAt(m, static_cast<int16_t>(n - 1)), nextNote(m, n));
        const bool arc = tiedOrSlurred(note);
        if (arc) PutSlar(dan, m, n, note);
        if (!yieldToWindows()) return stopped();
        const bool drawn = transfer([arc](frmDocument& window, QImage& lead) {
            PutImgRhythmNote(window, lead);
            if (arc) PutImgSlar(window);
        });
        if (!drawn) return stopped();
    }

    if (!drawBeams(m, flag, pass)) return stopped();
    return true;
}

bool PutSyosetsuYokoBar(int16_t m, int16_t first, int16_t last, const YokoBarLists& lists) {
    int16_t i = first;
    while (i <= last) {
        // Stem lines and beams let the window system run; a closed window is never drawn on.
        if (closing()) return false;
        if (lists.YokoBarLink[i] != kTrue) {
            if (lists.DrawOnpuType[i] != kZen) PutTateLine(noteAt(m, i));
            ++i;
            continue;
        }
        const int16_t g = i;
        const int16_t e = endOfRun(lists.YokoBarLink, i);
        const std::optional<double> slope = PutYokoBar1st(m, g, e);
        if (!beamTransferred()) return false;
        i = static_cast<int16_t>(e + 1);
        // A group without a first beam (fewer than two stemmed notes) has no further beam or hook
        // to run along it.
        if (!slope) continue;

        using Further = void (*)(int16_t, int16_t, int16_t, double);
        const std::pair<const YokoBarList*, Further> beams[] = {
            {&lists.YokoBar16Link, PutYokoBar2nd}, {&lists.YokoBar32Link, PutYokoBar3rd}};
        for (const auto& [list, put] : beams) {
            for (const auto& [k, k2] : runsWithin(*list, g, e)) {
                put(m, k, k2, *slope);
                if (!beamTransferred()) return false;
            }
        }
        const std::pair<const YokoBarList*, int16_t> hooks[] = {
            {&lists.YokoBarHook16Futen, kHook16Futen},
            {&lists.YokoBarHookFuten16, kHookFuten16},
            {&lists.YokoBarHook32Futen, kHook32Futen},
            {&lists.YokoBarHookFuten32, kHookFuten32}};
        for (const auto& [list, kind] : hooks) {
            // Each entry is a stub of its own, between the note and the next.
            for (int16_t k = g; k < e; ++k) {
                if ((*list)[k] != kTrue) continue;
                PutYokoBarHook(m, k, static_cast<int16_t>(k + 1), kind, *slope);
                if (!beamTransferred()) return false;
            }
        }
    }
    return true;
}
