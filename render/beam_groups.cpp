#include "render/beam_groups.h"

#include "core/note_length.h"
#include "core/vb_conversions.h"
#include "windowmodels/strings_and_frets.h"

namespace {

SyosetsuRec& measure(int16_t m) {
    ScoreState& s = state();
    return s.TabData[s.DanIndex].SyosetsuData[m];
}

OnpuRec& note(int16_t m, int i) { return measure(m).OnpuData[i]; }

// The first sounding string decides a column's value and length; string 1 when none sounds.
int leadString(const OnpuRec& n) { return GetKyufuString(n) + 1; }

int valueCode(const OnpuRec& n) { return n.OnpuType[leadString(n)]; }
int ticks(const OnpuRec& n) { return n.OnpuTick[leadString(n)]; }
bool isRest(const OnpuRec& n) { return valueCode(n) >= 20; }

bool hasBit(const OnpuRec& n, uint8_t mask) { return (n.OnpuAttr & mask) != 0; }
void putBit(OnpuRec& n, uint8_t mask, bool on) {
    n.OnpuAttr =
        on ? static_cast<uint8_t>(n.OnpuAttr | mask) : static_cast<uint8_t>(n.OnpuAttr & ~mask);
}

bool isCompoundMeter(int16_t meter) { return meter == 1 || meter == 11 || meter == 21; }

bool isSimpleMeter(int16_t meter) {
    return meter == 0 || meter == 2 || meter == 10 || meter == 12 || meter == 20 || meter == 22;
}

// Clears every beam of the beat that starts at note first, up to the next beat start; returns
// that next beat start (or one past the last note).
int unbeamBeat(int16_t m, int first, YokoBarLists& lists) {
    const int n = measure(m).OnpuCount;
    int k = first;
    for (; k <= n; ++k) {
        if (k > first && hasBit(note(m, k), kAttrBeatHeadMask)) break;
        lists.YokoBarLink[k] = 0;
        lists.YokoBar16Link[k] = 0;
        lists.YokoBarHook16Futen[k] = 0;
        lists.YokoBarHookFuten16[k] = 0;
        lists.YokoBar32Link[k] = 0;
        lists.YokoBarHook32Futen[k] = 0;
        lists.YokoBarHookFuten32[k] = 0;
        lists.DrawOnpuType[k] = static_cast<int16_t>(valueCode(note(m, k)));
    }
    return k;
}

// Links each note of value code `longest` or shorter to the next such note within a beamed beat
// (or across a beat start that the note joins): the beam of that level runs between them.
void linkShortNotes(int16_t m, int longest, YokoBarList& links,
                    const BeatOnpuCountList& BeatOnpuCount) {
    const int n = measure(m).OnpuCount;
    const auto isShort = [longest](const OnpuRec& x) {
        const int code = valueCode(x);
        return code >= longest && code <= kSanjuniBu;
    };
    bool beamable = false;
    for (int i = 1; i <= n; ++i) {
        const OnpuRec& cur = note(m, i);
        if (hasBit(cur, kAttrBeatHeadMask)) beamable = BeatOnpuCount[cur.BeatNo] > 1;
        if (!beamable || i == n || !isShort(cur)) continue;
        const OnpuRec& next = note(m, i + 1);
        if (isShort(next)) links[i] = -1;
        if (hasBit(next, kAttrBeatHeadMask) && !hasBit(cur, kAttrJoinBeamMask)) links[i] = 0;
    }
}

// The hooks of one beam level between note i - 1 and note i: a note of value code `code` beside
// a dotted note of the next longer value (an eighth for sixteenths, a sixteenth for
// thirty-seconds).
void setHooks(int16_t i, int16_t m, int code, YokoBarList& hookBeforeDotted,
              YokoBarList& hookAfterDotted) {
    const OnpuRec& cur = note(m, i);
    const OnpuRec& before = note(m, i - 1);  // slot 0 for the first note: never matches
    const int dotted = code - 1;
    if (hasBit(cur, kAttrDottedMask) && valueCode(cur) == dotted && valueCode(before) == code) {
        hookBeforeDotted[i - 1] = -1;
    }
    if (hasBit(before, kAttrDottedMask) && valueCode(before) == dotted && valueCode(cur) == code) {
        hookAfterDotted[i - 1] = -1;
    }
}

}  // namespace

int16_t GetBeatLength() {
    // A compound meter's beat is a dotted quarter.
    const uint8_t attr = isCompoundMeter(state().MeterType) ? kAttrDottedMask : 0;
    return static_cast<int16_t>(GetOnpuLength(kShibu, attr));
}

void SetBeatFlag(int16_t m) {
    const int n = measure(m).OnpuCount;
    const int beat = GetBeatLength();
    putBit(note(m, 1), kAttrBeatHeadMask, true);

    int total = 0;
    int sinceBeat = 0;
    int group = 0;
    for (int i = 1; i <= n; ++i) {
        OnpuRec& cur = note(m, i);
        sinceBeat += ticks(cur);
        total += ticks(cur);
        cur.BeatNo = static_cast<uint8_t>(group);
        if (i < kMaxOnpu) putBit(note(m, i + 1), kAttrBeatHeadMask, false);
        if (total % beat == 0) {
            if (i < kMaxOnpu) putBit(note(m, i + 1), kAttrBeatHeadMask, true);
            ++group;
            sinceBeat = 0;
        } else if (sinceBeat >= beat) {
            ++group;
            sinceBeat -= beat;
        }
    }

    // Triplets of codes 7 and 8: the first note starts its triplet, the second is its middle.
    int previous = 0;
    for (int i = 1; i <= n; ++i) {
        OnpuRec& cur = note(m, i);
        const int v = valueCode(cur);
        if (v != kRenpu4 && v != kRenpu2) {
            previous = v;
            continue;
        }
        if (v != previous) {
            cur.RenpuPos = 1;
            previous = v;
        } else if (hasBit(note(m, i - 1), kAttrBeatHeadMask)) {
            cur.RenpuPos = 2;
        } else {
            cur.RenpuPos = 3;
            previous = 99;  // a following note of the same code starts a new triplet
        }
        switch (cur.RenpuPos) {
            case 1:
                putBit(cur, kAttrBeatHeadMask, true);
                putBit(cur, kAttrRenpuMiddleMask, false);
                break;
            case 2:
                putBit(cur, kAttrBeatHeadMask, false);
                putBit(cur, kAttrRenpuMiddleMask, true);
                cur.RenpuMark = (cur.RenpuType == 1 || cur.RenpuType == 2) ? 0 : 255;
                break;
            default:
                putBit(cur, kAttrBeatHeadMask, false);
                putBit(cur, kAttrRenpuMiddleMask, false);
                break;
        }
    }
}

void MakeYokoBarGroup(int16_t m, YokoBarLists& lists) {
    const int n = measure(m).OnpuCount;
    BeatOnpuCountList beatOnpuCount{};
    int group = 0;
    int previous = 0;
    for (int i = 1; i <= n; ++i) {
        const OnpuRec& cur = note(m, i);
        if (cur.BeatNo != previous) {
            ++group;
            beatOnpuCount[group] = 0;
            previous = cur.BeatNo;
        }
        if (!isRest(cur)) ++beatOnpuCount[group];
    }

    lists = YokoBarLists{};
    SplitYokoBarByBeat(m, lists.DrawOnpuType, lists.YokoBarLink, beatOnpuCount);
    SetYokoBar16(m, lists.YokoBar16Link, beatOnpuCount);
    SetYokoBar32(m, lists.YokoBar32Link, beatOnpuCount);
    for (int i = 1; i <= n; ++i) {
        SetYokoBarHook(static_cast<int16_t>(i), m, lists);
        SetYokoBar3ren(static_cast<int16_t>(i), m, lists.DrawOnpuType, lists.YokoBarLink);
    }
}

void SplitYokoBarByBeat(int16_t m, YokoBarList& DrawOnpuType, YokoBarList& YokoBarLink,
                        const BeatOnpuCountList& BeatOnpuCount) {
    const int n = measure(m).OnpuCount;
    const int beat = GetBeatLength();
    bool beamable = false;
    int sinceBeat = 0;
    for (int j = 1; j <= n; ++j) {
        const OnpuRec& cur = note(m, j);
        if (hasBit(cur, kAttrBeatHeadMask)) {
            sinceBeat = 0;
            beamable = BeatOnpuCount[cur.BeatNo] > 1;
        }
        sinceBeat += ticks(cur);
        if (sinceBeat > beat) {
            // The note runs past the end of the beat: no beam reaches it, and the note before it
            // keeps its own flag. A note that starts on the beat leaves the note before ending
            // the beamed group of the previous beat: a beam already reaches it, so no flag.
            beamable = false;
            YokoBarLink[j - 1] = 0;
            const bool endsGroup =
                hasBit(cur, kAttrBeatHeadMask) && j >= 3 && YokoBarLink[j - 2] == -1;
            DrawOnpuType[j - 1] =
                endsGroup ? int16_t{kShibu} : static_cast<int16_t>(valueCode(note(m, j - 1)));
        }
        if (beamable) {
            YokoBarLink[j] = -1;
            if (j == n ||
                (hasBit(note(m, j + 1), kAttrBeatHeadMask) && !hasBit(cur, kAttrJoinBeamMask))) {
                YokoBarLink[j] = 0;
            }
        }
        DrawOnpuType[j] = (YokoBarLink[j] == -1 || beamable) ? int16_t{kShibu}
                                                             : static_cast<int16_t>(valueCode(cur));
    }
}

void SetYokoBar16(int16_t m, YokoBarList& YokoBar16Link, const BeatOnpuCountList& BeatOnpuCount) {
    linkShortNotes(m, kJurokubu, YokoBar16Link, BeatOnpuCount);
}

void SetYokoBar32(int16_t m, YokoBarList& YokoBar32Link, const BeatOnpuCountList& BeatOnpuCount) {
    linkShortNotes(m, kSanjuniBu, YokoBar32Link, BeatOnpuCount);
}

void SetYokoBarHook(int16_t i, int16_t m, YokoBarLists& lists) {
    setHooks(i, m, kJurokubu, lists.YokoBarHook16Futen, lists.YokoBarHookFuten16);
    setHooks(i, m, kSanjuniBu, lists.YokoBarHook32Futen, lists.YokoBarHookFuten32);
}

void SetYokoBar3ren(int16_t i, int16_t m, YokoBarList& DrawOnpuType, YokoBarList& YokoBarLink) {
    const OnpuRec& cur = note(m, i);
    const int v = valueCode(cur);
    if (v == kRenpu2) {
        DrawOnpuType[i] = kShibu;
        YokoBarLink[i] = 0;
        return;
    }
    if (v != kRenpu4) return;
    switch (cur.RenpuType) {
        case 0:  // three equal notes, beamed together
            DrawOnpuType[i] = kShibu;
            YokoBarLink[i] = (i != measure(m).OnpuCount && cur.RenpuPos != 3) ? -1 : 0;
            break;
        case 1:  // long, short
            DrawOnpuType[i] = cur.RenpuPos == 3 ? kHachibu : cur.RenpuPos == 2 ? kZen : kShibu;
            YokoBarLink[i] = 0;
            break;
        case 2:  // short, long
            DrawOnpuType[i] = cur.RenpuPos == 3 ? kShibu : cur.RenpuPos == 2 ? kZen : kHachibu;
            YokoBarLink[i] = 0;
            break;
        default:  // standard: the beat grouping stands
            break;
    }
}

void SplitYokoBarByStem(int16_t m, YokoBarLists& lists) {
    const int n = measure(m).OnpuCount;

    // A beat whose stems point both ways loses its beams.
    bool beamed = false;
    bool down = false;
    int start = 1;
    for (int i = 1; i <= n;) {
        const OnpuRec& cur = note(m, i);
        if (hasBit(cur, kAttrBeatHeadMask)) {
            beamed = false;
            start = i;
            if (lists.YokoBarLink[i] == -1) {
                down = hasBit(cur, kAttrStemDownMask);
                beamed = true;
            }
        }
        if (beamed && hasBit(cur, kAttrStemDownMask) != down) {
            i = unbeamBeat(m, start, lists);
            continue;
        }
        ++i;
    }

    if (isSimpleMeter(state().MeterType)) return;

    // In the compound meters a beat that holds a quarter is not beamed.
    beamed = false;
    start = 1;
    for (int i = 1; i <= n;) {
        const OnpuRec& cur = note(m, i);
        if (hasBit(cur, kAttrBeatHeadMask)) {
            beamed = false;
            start = i;
            if (lists.YokoBarLink[i] == -1) beamed = true;
        }
        if (beamed && valueCode(cur) == kShibu) {
            i = unbeamBeat(m, start, lists);
            continue;
        }
        ++i;
    }
}
