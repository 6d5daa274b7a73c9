#include "render/measure_passes.h"

#include <QImage>
#include <algorithm>
#include <exception>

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

// The first run of -1 within g..e: its first note k and the note k2 that ends it.
bool firstRun(const YokoBarList& list, int16_t g, int16_t e, int16_t& k, int16_t& k2) {
    for (int16_t i = g; i <= e; ++i) {
        if (list[i] == kTrue) {
            k = i;
            k2 = endOfRun(list, i);
            return true;
        }
    }
    return false;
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
    YokoBarLists& l = pass.lists;
    return PutSyosetsuYokoBar(m, firstBeam, pass.count, l.YokoBarLink, l.YokoBar16Link,
                              l.YokoBarHook16Futen, l.YokoBarHookFuten16);
}

}  // namespace

bool RowWindowClosing() {
    const ScoreState& s = state();
    return s.AbortFlag == kTrue || s.CurDanForm == nullptr;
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

bool PutSyosetsuYokoBar(int16_t m, int16_t first, int16_t last, YokoBarList& YokoBarLink,
                        YokoBarList& YokoBar16Link, YokoBarList& YokoBarHook16Futen,
                        YokoBarList& YokoBarHookFuten16) {
    int16_t i = first;
    while (i <= last) {
        // Stem lines and beams let the window system run; a closed window is never drawn on.
        if (closing()) return false;
        if (YokoBarLink[i] != kTrue) {
            PutTateLine(noteAt(m, i));
            ++i;
            continue;
        }
        const int16_t g = i;
        const int16_t e = endOfRun(YokoBarLink, i);
        const std::optional<double> slope = PutYokoBar1st(m, g, e);
        if (!beamTransferred()) return false;
        i = static_cast<int16_t>(e + 1);
        // A group without a first beam (fewer than two stemmed notes) has no second beam or hook
        // to run along it.
        if (!slope) continue;

        // Only the first run of each kind within the group is drawn.
        int16_t k = 0;
        int16_t k2 = 0;
        if (firstRun(YokoBar16Link, g, e, k, k2)) {
            PutYokoBar2nd(m, k, k2, *slope);
            if (!beamTransferred()) return false;
        }
        if (firstRun(YokoBarHook16Futen, g, e, k, k2)) {
            PutYokoBarHook(m, k, k2, 0, *slope);
            if (!beamTransferred()) return false;
        }
        if (firstRun(YokoBarHookFuten16, g, e, k, k2)) {
            PutYokoBarHook(m, k, k2, 1, *slope);
            if (!beamTransferred()) return false;
        }
    }
    return true;
}
