/*
 * Checks how the notes of one measure are divided into beats and joined by beams. Each case
 * describes its notes briefly, writes them into the global score state and runs the grouping
 * functions over it. The results come back in two places: beat numbers, triplet positions and
 * attribute bits in the note records, beams and stubs in the returned lists. Both count notes from
 * 1, and the records must be read before the next case resets the state.
 */
#include "render/beam_groups.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/note_length.h"
#include "core/score_store.h"

namespace {

// Bits of OnpuAttr that the cases set themselves. The grouping sets 0x02 and 0x10 in the same
// byte, and the tests read those back.
constexpr uint8_t kDot = 0x20;
constexpr uint8_t kJoin = 0x08;
constexpr uint8_t kDown = 0x04;

struct NoteSpec {
    // In the cases 1 is a half, 2 a quarter, 3 an eighth, 4 a sixteenth and 5 a thirty-second; 6
    // to 8 are triplet notes and 24 is an eighth rest.
    int code;
    uint8_t attr = 0;
    uint8_t renpuType = 0;
};

// Measure 0 of row 0 of a four-string score holding the notes, each on string 1 (a rest code
// makes it a rest).
void fillMeasure(int16_t meter, const std::vector<NoteSpec>& notes) {
    // The score state is global, so without the reset notes and flags of the previous case would
    // remain.
    resetState();
    ScoreState& s = state();
    s.LineCnt = 3;
    s.MeterType = meter;
    SyosetsuRec& measure = s.TabData[0].SyosetsuData[0];
    measure.OnpuCount = static_cast<int16_t>(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        // The notes start at element 1, so the vector's index is shifted by one here and in the
        // accessors below.
        OnpuRec& n = measure.OnpuData[static_cast<int>(i) + 1];
        n.OnpuNo = static_cast<int16_t>(i + 1);
        n.Exist[1] = 255;
        n.Flet[1] = 1;
        n.OnpuType[1] = static_cast<uint8_t>(notes[i].code);
        // The length depends on the attribute as well as the code, so a dotted note takes up more
        // of its beat.
        n.OnpuTick[1] = static_cast<uint8_t>(GetOnpuLength(notes[i].code, notes[i].attr));
        n.OnpuAttr = notes[i].attr;
        n.RenpuType = notes[i].renpuType;
        // Preset to a value other than 0, so that the triplet cases can tell a merged middle note,
        // whose mark becomes 0, from one left alone.
        n.RenpuMark = 255;
    }
}

// Runs the steps in their required order: the beat flags first, then the beams, and last the split
// by stem direction, which works on the lists the grouping has filled. Beat numbers and attribute
// bits stay in the global state and last only until the next call.
YokoBarLists prepare(int16_t meter, const std::vector<NoteSpec>& notes) {
    fillMeasure(meter, notes);
    YokoBarLists lists;
    SetBeatFlag(0);
    MakeYokoBarGroup(0, lists);
    SplitYokoBarByStem(0, lists);
    return lists;
}

// The index counts from 1. The reference points into the global state, so the next prepare()
// changes what it shows.
OnpuRec& noteAt(int i) { return state().TabData[0].SyosetsuData[0].OnpuData[i]; }

// Elements 1..n of a list.
std::vector<int> listSlots(const YokoBarList& list, size_t n) {
    std::vector<int> out;
    for (size_t i = 1; i <= n; ++i) out.push_back(list[static_cast<int>(i)]);
    return out;
}

std::vector<int> beatNumbers(size_t n) {
    std::vector<int> out;
    for (size_t i = 1; i <= n; ++i) out.push_back(noteAt(static_cast<int>(i)).BeatNo);
    return out;
}

// Gives 1 for each note that starts a group, marked by bit 0x02, and 0 for the others.
std::vector<int> beatStarts(size_t n) {
    std::vector<int> out;
    for (size_t i = 1; i <= n; ++i)
        out.push_back((noteAt(static_cast<int>(i)).OnpuAttr & 0x02) != 0);
    return out;
}

std::vector<NoteSpec> repeat(NoteSpec note, int count) {
    return std::vector<NoteSpec>(count, note);
}

// One row of the table; every vector after the meter has one entry per note, rests included.
struct GroupCase {
    const char* name;
    // A code, not a time signature: the rows use 22 for 4/4, 0 for 2/2 and 1 for 6/8.
    int16_t meter;
    std::vector<NoteSpec> notes;
    std::vector<int> beatNo;
    // The shape to draw. A note whose beam replaces its flag becomes 2, like a quarter, while one
    // that keeps its flag keeps its code: a beamed eighth is 2, a lone one 3. A rest keeps its
    // code unless a beam spans it.
    std::vector<int> drawOnpuType;
    // A -1 at note k means the first beam runs on from k to k + 1; a 0 ends it there or means
    // there is none.
    std::vector<int> link;
    // The same for the second beam, which needs sixteenths or shorter on both sides.
    std::vector<int> link16;
};

}  // namespace

TEST(BeamGroups, BeatsAndBeamsTable) {
    // A beat is 24 ticks in 4/4 and 36 in 6/8, with 12 to an eighth and 6 to a sixteenth. A note
    // belongs to the beat it starts in: after three sixteenths an eighth starts at 18 and ends at
    // 30, so it counts to beat 0 but keeps its flag, and the sixteenth after it is in beat 1. The
    // third sixteenth ends its beam, so it is drawn without a flag although its link is 0.
    const std::vector<GroupCase> cases = {
        {"4/4 eight eighths: four beamed pairs",
         22,
         repeat({3}, 8),
         {0, 0, 1, 1, 2, 2, 3, 3},
         {2, 2, 2, 2, 2, 2, 2, 2},
         {-1, 0, -1, 0, -1, 0, -1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"4/4 eighths joined across the beats",
         22,
         {{3}, {3, kJoin}, {3}, {3, kJoin}, {3}, {3, kJoin}, {3}, {3, kJoin}},
         {0, 0, 1, 1, 2, 2, 3, 3},
         {2, 2, 2, 2, 2, 2, 2, 2},
         {-1, -1, -1, -1, -1, -1, -1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"2/2 groups by quarters like 4/4",
         0,
         repeat({3}, 8),
         {0, 0, 1, 1, 2, 2, 3, 3},
         {2, 2, 2, 2, 2, 2, 2, 2},
         {-1, 0, -1, 0, -1, 0, -1, 0},
         {0, 0, 0, 0, 0, 0, 0, 0}},
        {"6/8 six eighths: two groups of three",
         1,
         repeat({3}, 6),
         {0, 0, 0, 1, 1, 1},
         {2, 2, 2, 2, 2, 2},
         {-1, -1, 0, -1, -1, 0},
         {0, 0, 0, 0, 0, 0}},
        {"6/8 quarter and eighth are not beamed",
         1,
         {{2}, {3}, {3}, {3}, {3}},
         {0, 0, 1, 1, 1},
         {2, 3, 2, 2, 2},
         {0, 0, -1, -1, 0},
         {0, 0, 0, 0, 0}},
        {"one note and a rest in a beat keeps its flag",
         22,
         {{3}, {24}, {2}},
         {0, 0, 1},
         {3, 24, 2},
         {0, 0, 0},
         {0, 0, 0}},
        {"6/8 eighth, eighth rest, eighth: the beam spans the rest",
         1,
         {{3}, {24}, {3}},
         {0, 0, 0},
         {2, 2, 2},
         {-1, -1, 0},
         {0, 0, 0}},
        {"4/4 eighth then quarter: the eighth keeps its own flag",
         22,
         {{3}, {2}, {3}},
         {0, 0, 1},
         {3, 2, 3},
         {0, 0, 0},
         {0, 0, 0}},
        {"4/4 two sixteenths then a quarter: the beam reaches the second, so no flag",
         22,
         {{4}, {4}, {2}},
         {0, 0, 0},
         {2, 2, 2},
         {-1, 0, 0},
         {-1, 0, 0}},
        {"4/4 three sixteenths then an eighth across the beat: the third has no flag",
         22,
         {{4}, {4}, {4}, {3}, {4}, {3}},
         {0, 0, 0, 0, 1, 1},
         {2, 2, 2, 3, 4, 3},
         {-1, -1, 0, 0, 0, 0},
         {-1, -1, 0, 0, 0, 0}},
        {"4/4 a sixteenth and a rest before an eighth across the beat: no beam, own flag",
         22,
         {{4}, {24}, {3}},
         {0, 0, 0},
         {4, 24, 3},
         {0, 0, 0},
         {0, 0, 0}},
        {"4/4 eighths then a half on the beat: the last eighth ends its beam without a flag",
         22,
         {{3}, {3}, {1}},
         {0, 0, 1},
         {2, 2, 1},
         {-1, 0, 0},
         {0, 0, 0}},
        {"4/4 eighths joined into a half on the beat: the join is cut, no flag",
         22,
         {{3}, {3, kJoin}, {1}},
         {0, 0, 1},
         {2, 2, 1},
         {-1, 0, 0},
         {0, 0, 0}},
        {"4/4 lone eighth before a half on the beat keeps its flag",
         22,
         {{2}, {24}, {3}, {1}},
         {0, 1, 1, 2},
         {2, 24, 3, 1},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"four sixteenths: first beam over all, second between each pair",
         22,
         repeat({4}, 4),
         {0, 0, 0, 0},
         {2, 2, 2, 2},
         {-1, -1, -1, 0},
         {-1, -1, -1, 0}},
        {"sixteenths do not carry a second beam into the next beat",
         22,
         repeat({4}, 8),
         {0, 0, 0, 0, 1, 1, 1, 1},
         {2, 2, 2, 2, 2, 2, 2, 2},
         {-1, -1, -1, 0, -1, -1, -1, 0},
         {-1, -1, -1, 0, -1, -1, -1, 0}},
        {"stems up then down in one beat: the beat loses its beams",
         22,
         {{3}, {3, kDown}, {3}, {3}},
         {0, 0, 1, 1},
         {3, 3, 2, 2},
         {0, 0, -1, 0},
         {0, 0, 0, 0}},
        {"all stems down keep their beams",
         22,
         {{3, kDown}, {3, kDown}},
         {0, 0},
         {2, 2},
         {-1, 0},
         {0, 0}},
        {"4/4 half then eighths: beat numbers grow by one",
         22,
         {{1}, {3}, {3}, {3}, {3}},
         {0, 1, 1, 2, 2},
         {1, 2, 2, 2, 2},
         {0, -1, 0, -1, 0},
         {0, 0, 0, 0, 0}},
        {"4/4 twenty-four triplet sixteenths: four groups of six with second beams",
         22,
         repeat({6}, 24),
         {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3},
         std::vector<int>(24, 2),
         {-1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, 0,
          -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, 0},
         {-1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, 0,
          -1, -1, -1, -1, -1, 0, -1, -1, -1, -1, -1, 0}},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(c.name);
        const YokoBarLists lists = prepare(c.meter, c.notes);
        const size_t n = c.notes.size();
        EXPECT_EQ(beatNumbers(n), c.beatNo);
        EXPECT_EQ(listSlots(lists.DrawOnpuType, n), c.drawOnpuType);
        EXPECT_EQ(listSlots(lists.YokoBarLink, n), c.link);
        EXPECT_EQ(listSlots(lists.YokoBar16Link, n), c.link16);
    }
}

TEST(BeamGroups, HooksBetweenSixteenthAndDottedEighth) {
    // Each pair fills a beat, 18 + 6 ticks and then 6 + 18, so the first beam joins notes 1 and 2,
    // and 3 and 4. The hook list differs by which of the two comes first.
    YokoBarLists lists = prepare(22, {{3, kDot}, {4}, {4}, {3, kDot}});
    EXPECT_EQ(listSlots(lists.YokoBarHookFuten16, 4), (std::vector<int>{-1, 0, 0, 0}));
    EXPECT_EQ(listSlots(lists.YokoBarHook16Futen, 4), (std::vector<int>{0, 0, -1, 0}));
    EXPECT_EQ(listSlots(lists.YokoBarLink, 4), (std::vector<int>{-1, 0, -1, 0}));
    // Element 0 belongs to no note and must stay untouched.
    EXPECT_EQ(lists.YokoBarHookFuten16[0], 0);
}

// A note with a beam of a level it shares with no neighbour carries it as a stub: toward the
// side where the beam below it runs on, or, where it runs both ways, toward the note it shares
// its eighth (for a third beam its sixteenth) with. Lists from note 1; the stub lists hold -1 at
// k for a stub between notes k and k + 1.
TEST(BeamGroups, StubsOfBeamsSharedWithNoNeighbour) {
    struct Case {
        const char* name;
        int16_t meter;
        std::vector<NoteSpec> notes;
        // A -1 at k is a stub on note k, pointing to note k + 1.
        std::vector<int> toNext16;
        // A -1 at k is a stub on note k + 1, pointing back to note k. For 16 8 16 the entry at 2
        // is therefore the stub of the third note.
        std::vector<int> toBefore16;
        // The same two directions for the third beam.
        std::vector<int> toNext32;
        std::vector<int> toBefore32;
    };
    // In the 6/8 row the first sixteenth starts at tick 12, right on an eighth, and shares that
    // eighth with the note after it, so its stub points forward. The last one starts at 30 and
    // ends the group at 36, so its stub can only point back. In 32 16 32 8 the second beam is
    // shared by the first three notes, which leaves stubs at the third level only.
    const std::vector<Case> cases = {
        {"16 8 16: the first toward the eighth, the last back to it",
         22,
         {{4}, {3}, {4}},
         {-1, 0, 0},
         {0, -1, 0},
         {0, 0, 0},
         {0, 0, 0}},
        {"16, rest, 8: the sixteenth's stub toward the rest and the eighth",
         22,
         {{4}, {25}, {3}},
         {-1, 0, 0},
         {0, 0, 0},
         {0, 0, 0},
         {0, 0, 0}},
        {"dotted eighth and sixteenth, sixteenth and dotted eighth",
         22,
         {{3, kDot}, {4}, {4}, {3, kDot}},
         {0, 0, -1, 0},
         {-1, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"6/8 8 16 8 16: the middle sixteenth starts its eighth, the last ends the group",
         1,
         {{3}, {4}, {3}, {4}},
         {0, -1, 0, 0},
         {0, 0, -1, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"32 16 32 8: third-beam stubs on both thirty-seconds, under the second beam",
         22,
         {{5}, {4}, {5}, {3}},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {-1, 0, 0, 0},
         {0, -1, 0, 0}},
        {"16 32 8 32: the first thirty-second back to the sixteenth, the last under its own stub",
         22,
         {{4}, {5}, {3}, {5}},
         {0, 0, 0, 0},
         {0, 0, -1, 0},
         {0, 0, 0, 0},
         {-1, 0, -1, 0}},
        {"four sixteenths share every beam: no stub",
         22,
         repeat({4}, 4),
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 0, 0, 0}},
        {"a sixteenth with its own flag has no stub",
         22,
         {{4}, {2}, {2}, {2}, {3}, {4}},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0},
         {0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const YokoBarLists lists = prepare(c.meter, c.notes);
        const size_t n = c.notes.size();
        // The lists named with the number first hold the stubs toward the next note, those with
        // Futen first the stubs toward the note before.
        EXPECT_EQ(listSlots(lists.YokoBarHook16Futen, n), c.toNext16);
        EXPECT_EQ(listSlots(lists.YokoBarHookFuten16, n), c.toBefore16);
        EXPECT_EQ(listSlots(lists.YokoBarHook32Futen, n), c.toNext32);
        EXPECT_EQ(listSlots(lists.YokoBarHookFuten32, n), c.toBefore32);
    }
}

TEST(BeamGroups, TripletPositionsAndGlyphs) {
    struct Case {
        const char* name;
        // The third value of a note is its triplet type: 0 for three equal notes, 1 for long and
        // short, 2 for short and long, 3 for the standard form.
        std::vector<NoteSpec> notes;
        // The place within the triplet, starting again at 1 after every third note.
        std::vector<int> renpuPos;
        // 1 where bit 0x10 is set, on the second note of each triplet.
        std::vector<int> middleBit;
        std::vector<int> drawOnpuType;
        std::vector<int> link;
        // Stays at the preset 255 unless the middle note is merged, which makes it 0.
        int middleMark;  // RenpuMark of note 2
    };
    // With code 7 and type 1 the middle note disappears into the long one: it is drawn as 0, the
    // long note as 2 and the short one as 3, with no beam. The type has no such effect on triplet
    // sixteenths: code 6 with type 1 keeps all six notes and one beam over them, though their
    // positions still count in threes.
    const std::vector<Case> cases = {
        {"three equal notes are beamed together",
         repeat({7, 0, 0}, 3),
         {1, 2, 3},
         {0, 1, 0},
         {2, 2, 2},
         {-1, -1, 0},
         255},
        {"long, short: no beam, the middle merged",
         repeat({7, 0, 1}, 3),
         {1, 2, 3},
         {0, 1, 0},
         {2, 0, 3},
         {0, 0, 0},
         0},
        {"short, long", repeat({7, 0, 2}, 3), {1, 2, 3}, {0, 1, 0}, {3, 0, 2}, {0, 0, 0}, 0},
        {"standard keeps the beat grouping",
         repeat({7, 0, 3}, 3),
         {1, 2, 3},
         {0, 1, 0},
         {2, 2, 2},
         {-1, -1, 0},
         255},
        {"six notes make two triplets",
         repeat({7, 0, 0}, 6),
         {1, 2, 3, 1, 2, 3},
         {0, 1, 0, 0, 1, 0},
         {2, 2, 2, 2, 2, 2},
         {-1, -1, 0, -1, -1, 0},
         255},
        {"triplet sixteenths: marked in threes, beamed by the beat",
         repeat({6, 0, 1}, 6),
         {1, 2, 3, 1, 2, 3},
         {0, 1, 0, 0, 1, 0},
         {2, 2, 2, 2, 2, 2},
         {-1, -1, -1, -1, -1, 0},
         255},
        {"half-note triplets are never beamed",
         repeat({8, 0, 0}, 3),
         {1, 2, 3},
         {0, 1, 0},
         {2, 2, 2},
         {0, 0, 0},
         255},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const YokoBarLists lists = prepare(22, c.notes);
        const size_t n = c.notes.size();
        std::vector<int> pos, middle;
        for (size_t i = 1; i <= n; ++i) {
            pos.push_back(noteAt(static_cast<int>(i)).RenpuPos);
            middle.push_back((noteAt(static_cast<int>(i)).OnpuAttr & 0x10) != 0);
        }
        EXPECT_EQ(pos, c.renpuPos);
        EXPECT_EQ(middle, c.middleBit);
        // Only the first note of each triplet of quarters or halves starts a group; triplet
        // sixteenths keep the beat's.
        for (size_t i = 1; i <= n; ++i) {
            // The only row with code 6 has six notes, which make a single beat, so just the first
            // one starts a group.
            const bool sixteenths = c.notes[0].code == 6;
            const bool start = sixteenths ? i == 1 : c.renpuPos[i - 1] == 1;
            EXPECT_EQ(beatStarts(n)[i - 1], static_cast<int>(start));
        }
        EXPECT_EQ(listSlots(lists.DrawOnpuType, n), c.drawOnpuType);
        EXPECT_EQ(listSlots(lists.YokoBarLink, n), c.link);
        // Note 2 is the middle of the first triplet, and every row has at least three notes.
        EXPECT_EQ(noteAt(2).RenpuMark, c.middleMark);
    }
}

TEST(BeamGroups, FullMeasureWritesNoSlotPastTheLast) {
    // 24 sixteenths fill past 4/4; the grouping still stays inside the 24 slots.
    EXPECT_NO_THROW(prepare(22, repeat({4}, 24)));
    // 24 sixteenths of 6 ticks make 144; the last starts at 138, and 138 / 24 gives beat 5. Beat
    // numbers thus go on past the four beats of the meter.
    EXPECT_EQ(noteAt(24).BeatNo, 5);
    // Every note asks to be joined to the next, even the last, which has none after it.
    EXPECT_NO_THROW(prepare(1, repeat({3, kJoin}, 24)));
}

TEST(BeamGroups, UnknownMeterGroupsByQuarters) {
    // None of these codes has a beat length of its own, so the quarter of 24 ticks applies and
    // four eighths make two pairs.
    for (int16_t meter : {int16_t{3}, int16_t{-1}, int16_t{99}}) {
        SCOPED_TRACE(meter);
        const YokoBarLists lists = prepare(meter, repeat({3}, 4));
        EXPECT_EQ(GetBeatLength(), 24);
        EXPECT_EQ(beatNumbers(4), (std::vector<int>{0, 0, 1, 1}));
        EXPECT_EQ(listSlots(lists.YokoBarLink, 4), (std::vector<int>{-1, 0, -1, 0}));
    }
}

TEST(BeamGroups, BeatLengthByMeter) {
    // 36 ticks are three eighths, the beat of compound meters; in this table the codes ending in 1
    // have it.
    const std::pair<int16_t, int16_t> cases[] = {{0, 24},  {1, 36},  {2, 24},  {10, 24}, {11, 36},
                                                 {12, 24}, {20, 24}, {21, 36}, {22, 24}};
    for (auto [meter, beat] : cases) {
        // Only the meter is set, as the beat length is looked up without any notes.
        state().MeterType = meter;
        EXPECT_EQ(GetBeatLength(), beat) << meter;
    }
}
