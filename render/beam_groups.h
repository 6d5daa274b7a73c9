#pragma once
// Beats and beams of one measure of the current row: which notes start a beat, where triplets
// sit, which notes are joined by first, second and third beams or hooks, and which stem glyph each
// note is drawn with. Pure logic on the score store; nothing is drawn here.

#include <cstdint>

#include "core/score_store.h"
#include "platform/bounded_array.h"

// One element per note slot of a measure (element 0 belongs to no note).
using YokoBarList = BArray<int16_t, 0, kMaxOnpu>;

// Non-rest notes per beat group, indexed by the group number (BeatNo).
using BeatOnpuCountList = BArray<int16_t, 0, 128>;

// The work lists of one drawing pass of one measure.
struct YokoBarLists {
    YokoBarList DrawOnpuType;        // value code of the stem or flag glyph
    YokoBarList YokoBarLink;         // -1: a first beam runs on to the next note
    YokoBarList YokoBar16Link;       // -1: a second beam runs on to the next note
    YokoBarList YokoBarHook16Futen;  // -1: note k's second beam is a stub toward note k + 1
    YokoBarList YokoBarHookFuten16;  // -1: note k + 1's second beam is a stub toward note k
    YokoBarList YokoBar32Link;       // -1: a third beam runs on to the next note
    YokoBarList YokoBarHook32Futen;  // -1: note k's third beam is a stub toward note k + 1
    YokoBarList YokoBarHookFuten32;  // -1: note k + 1's third beam is a stub toward note k
};

// Ticks of one beat under MeterType: a dotted quarter in 6/8, 9/8 and 12/8, a quarter otherwise
// (an unknown meter code is grouped by quarters).
int16_t GetBeatLength();

// Beams a note of this value code carries: one for eighths and triplet eighths, two for
// sixteenths and triplet sixteenths, three for thirty-seconds; none for longer notes and rests.
int BeamsOfValue(int code);

// Writes BeatNo, the beat-start and triplet-middle bits, RenpuPos and RenpuMark of measure m.
void SetBeatFlag(int16_t m);

// Clears and fills the lists for measure m (after SetBeatFlag).
void MakeYokoBarGroup(int16_t m, YokoBarLists& lists);

// The steps of MakeYokoBarGroup, in its order.
void SplitYokoBarByBeat(int16_t m, YokoBarList& DrawOnpuType, YokoBarList& YokoBarLink,
                        const BeatOnpuCountList& BeatOnpuCount);
// Second beams join sixteenths, triplet sixteenths and thirty-seconds, third beams
// thirty-seconds only.
void SetYokoBar16(int16_t m, YokoBarList& YokoBar16Link, const BeatOnpuCountList& BeatOnpuCount);
void SetYokoBar32(int16_t m, YokoBarList& YokoBar32Link, const BeatOnpuCountList& BeatOnpuCount);
void SetYokoBar3ren(int16_t i, int16_t m, YokoBarList& DrawOnpuType, YokoBarList& YokoBarLink);

// Removes the beams of beats whose stems point both ways and, in 6/8, 9/8 and 12/8, of beats that
// hold a quarter; then settles the groups left (a beam meets at least two stems, and every note it
// meets has a plain stem) and gives each note the stubs of the beams it shares with no neighbour.
void SplitYokoBarByStem(int16_t m, YokoBarLists& lists);
