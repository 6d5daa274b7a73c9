#include "render/beam_groups.h"

#include <vector>

#include "core/note_length.h"
#include "core/vb_conversions.h"
#include "render/rhythm_notes.h"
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

// Links each note that carries beams of that level to the next such note within a beamed beat
// (or across a beat start that the note joins): the beam of that level runs between them.
void linkShortNotes(int16_t m, int level, YokoBarList& links,
                    const BeatOnpuCountList& BeatOnpuCount) {
    const int n = measure(m).OnpuCount;
    const auto isShort = [level](const OnpuRec& x) { return BeamsOfValue(valueCode(x)) >= level; };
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

// A note the beams meet: neither a rest nor a whole note, on a marked string.
bool stemmed(const OnpuRec& n) {
    const int code = valueCode(n);
    return code != kZen && !isRest(n) && FirstMarkedString(n) != 0;
}

// The first-beam groups of a measure: each run of linked notes with the note that ends it.
struct BeamGroup {
    int first;
    int last;
};
std::vector<BeamGroup> beamGroups(int16_t m, const YokoBarList& link) {
    const int n = measure(m).OnpuCount;
    std::vector<BeamGroup> groups;
    for (int i = 1; i <= n; ++i) {
        if (link[i] != -1) continue;
        const int first = i;
        while (i < n && link[i] == -1) ++i;
        groups.push_back({first, i});
    }
    return groups;
}

// A group whose beam would meet fewer than two stems has none, and its notes keep their own
// flags; every other note a beam reaches is drawn with a plain stem, never with a flag too.
void settleGroups(int16_t m, YokoBarLists& lists) {
    for (const BeamGroup& group : beamGroups(m, lists.YokoBarLink)) {
        int stems = 0;
        for (int k = group.first; k <= group.last; ++k) stems += stemmed(note(m, k)) ? 1 : 0;
        for (int k = group.first; k <= group.last; ++k) {
            const int code = valueCode(note(m, k));
            if (lists.DrawOnpuType[k] == kZen && code != kZen) continue;  // merged into a triplet
            if (stems >= 2) {
                lists.DrawOnpuType[k] = kShibu;
                continue;
            }
            lists.YokoBarLink[k] = 0;
            lists.YokoBar16Link[k] = 0;
            lists.YokoBar32Link[k] = 0;
            lists.DrawOnpuType[k] = static_cast<int16_t>(code);
        }
    }
}

// One beam level above the first: the links of its beams and the lists of its stubs.
struct BeamLevel {
    int level;
    const YokoBarList& links;
    YokoBarList& toNext;    // -1 at k: note k's beam of this level is a stub toward note k + 1
    YokoBarList& toBefore;  // -1 at k: note k + 1's is a stub toward note k
};

// A note that carries a beam of a level but shares it with neither neighbour gets it as a stub
// toward a neighbour of its group: the side where the beam of the level below runs on, and where
// it runs both ways, toward the note it shares its eighth (its sixteenth, for the third beam)
// with. So a sixteenth beside eighths is read as a sixteenth.
void setStubs(int16_t m, YokoBarLists& lists) {
    const int n = measure(m).OnpuCount;
    std::vector<int> start(static_cast<size_t>(n) + 2, 0);  // ticks before each note
    for (int k = 1; k <= n; ++k) start[k + 1] = start[k] + ticks(note(m, k));

    BeamLevel second{2, lists.YokoBar16Link, lists.YokoBarHook16Futen, lists.YokoBarHookFuten16};
    BeamLevel third{3, lists.YokoBar32Link, lists.YokoBarHook32Futen, lists.YokoBarHookFuten32};
    for (const BeamGroup& g : beamGroups(m, lists.YokoBarLink)) {
        const auto stemBetween = [&](int from, int to) {
            for (int k = from; k <= to; ++k) {
                if (stemmed(note(m, k))) return true;
            }
            return false;
        };
        for (BeamLevel* level : {&second, &third}) {
            const int unit = GetOnpuLength(level->level == 2 ? kHachibu : kJurokubu, 0);
            for (int k = g.first; k <= g.last; ++k) {
                if (!stemmed(note(m, k)) || BeamsOfValue(valueCode(note(m, k))) < level->level)
                    continue;
                if ((k > g.first && level->links[k - 1] == -1) ||
                    (k < g.last && level->links[k] == -1)) {
                    continue;
                }
                bool left = stemBetween(g.first, k - 1);
                bool right = stemBetween(k + 1, g.last);
                if (level->level == 3) {
                    // A third beam's stub lies under a second beam or stub.
                    left = left && (second.links[k - 1] == -1 || second.toBefore[k - 1] == -1);
                    right = right && (second.links[k] == -1 || second.toNext[k] == -1);
                }
                if (left && right) right = start[k] % unit == 0;
                if (right) {
                    level->toNext[k] = -1;
                } else if (left) {
                    level->toBefore[k - 1] = -1;
                }
            }
        }
    }
}

}  // namespace

int16_t GetBeatLength() {
    // A compound meter's beat is a dotted quarter.
    const uint8_t attr = isCompoundMeter(state().MeterType) ? kAttrDottedMask : 0;
    return static_cast<int16_t>(GetOnpuLength(kShibu, attr));
}

int BeamsOfValue(int code) {
    switch (code) {
        case kHachibu:
        case kRenpu4:
            return 1;
        case kJurokubu:
        case kRenpu8:
            return 2;
        case kSanjuniBu:
            return 3;
        default:
            return 0;
    }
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
    int sixteenthRun = 0;  // position in a run of triplet sixteenths
    for (int i = 1; i <= n; ++i) {
        OnpuRec& cur = note(m, i);
        const int v = valueCode(cur);
        if (v == kRenpu8) {
            // Triplet sixteenths: three to an eighth, the middle one marked; they keep the beat
            // grouping, so six to a beat share one beam.
            sixteenthRun = sixteenthRun % 3 + 1;
            cur.RenpuPos = static_cast<uint8_t>(sixteenthRun);
            putBit(cur, kAttrRenpuMiddleMask, sixteenthRun == 2);
            if (sixteenthRun == 2) cur.RenpuMark = 255;
        } else {
            sixteenthRun = 0;
        }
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
            // keeps its own flag unless a beam from the note before that still reaches it.
            beamable = false;
            YokoBarLink[j - 1] = 0;
            const bool endsGroup = j >= 3 && YokoBarLink[j - 2] == -1;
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
    linkShortNotes(m, 2, YokoBar16Link, BeatOnpuCount);
}

void SetYokoBar32(int16_t m, YokoBarList& YokoBar32Link, const BeatOnpuCountList& BeatOnpuCount) {
    linkShortNotes(m, 3, YokoBar32Link, BeatOnpuCount);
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

    // In the compound meters a beat that holds a quarter is not beamed.
    beamed = false;
    start = 1;
    for (int i = 1; i <= n && !isSimpleMeter(state().MeterType);) {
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

    settleGroups(m, lists);
    setStubs(m, lists);
}
