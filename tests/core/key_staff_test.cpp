#include "core/key_staff.h"

#include <gtest/gtest.h>

#include <QString>
#include <cstring>
#include <string>
#include <vector>

#include "core/quorim_binding.h"
#include "core/score_store.h"
#include "core/staff_click.h"

namespace {

constexpr uint8_t kSpace = 0;

class KeyStaffTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetState();
        ResetFivelineCache();
        quorim::setLibraryFolder(QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")));
        state().GakkiCode = 0;
        state().LineCnt = 5;
        state().SyosetsuCount = 4;
        state().DanKey[0] = "C";
    }

    static void useKey(const QString& key, int16_t heonFlag = 0) {
        state().DanKey[state().DanIndex] = key;
        state().HeonFlag = heonFlag;
    }

    // Staff data of string 1 of a scratch note sounding pitch.
    static FivelineMarks marksOf(int16_t pitch, OnpuRec* kept = nullptr) {
        OnpuRec note;
        FivelineMarks marks;
        GetFivelinePos(note, 0, pitch, 100, marks);
        if (kept) *kept = note;
        return marks;
    }

    static void clearMemories() {
        state().RinjiMemo1.fill(0);
        state().RinjiMemo2.fill(0);
    }
};

// ---------------------------------------------------------------- key signature of a pitch

TEST_F(KeyStaffTest, SetKeyOnpuMovesTheLettersOfTheSignature) {
    struct Case {
        QString key;
        int16_t pitch;
        int16_t result;
    };
    const Case cases[] = {
        {"D", 17, 18},
        {"D", 12, 13},
        {"D", 19, 19},
        {"Bm", 5, 6},
        {"B♭", 11, 10},
        {"B♭", 16, 15},
        {"B♭", 9, 9},
        {"Gm", 23, 22},
        {"C", 17, 17},
        {"Am", 11, 11},
        // Seven sharps raise every white key once: E becomes F, never F#.
        {"C#", 4, 5},
        {"C#", 5, 6},
        {"C#", 11, 12},
        {"A#m", 0, 1},
        {"C#", 1, 1},
        // Seven flats lower every white key once: F becomes E, never E♭.
        {"C♭", 5, 4},
        {"C♭", 4, 3},
        {"C♭", 12, 11},
        {"A♭m", 11, 10},
        {"C♭", 10, 10},
        {"G♭", 5, 5},
        {"G♭", 0, -1},
        // Names that are no key change nothing.
        {"H", 17, 17},
        {"", 17, 17},
        {"D ", 17, 17},
        {"d", 17, 17},
        {"D#", 17, 17},
    };
    for (const Case& c : cases) {
        useKey(c.key);
        int16_t pitch = c.pitch;
        SetKeyOnpu(pitch);
        EXPECT_EQ(pitch, c.result) << c.key.toStdString() << " " << c.pitch;
    }
}

// Every key, major and minor, in either clef: a click on each step of the staff gives the step's
// natural pitch moved a semitone when the signature names its letter (F♯ major's E becomes E♯).
TEST_F(KeyStaffTest, EveryKeyMovesTheLettersOfItsSignatureInEitherClef) {
    const struct {
        const char16_t* major;
        const char16_t* minor;
        const char* sharpened;
        const char* flattened;
    } keys[] = {
        {u"C", u"Am", "", ""},          {u"G", u"Em", "F", ""},
        {u"D", u"Bm", "FC", ""},        {u"A", u"F#m", "FCG", ""},
        {u"E", u"C#m", "FCGD", ""},     {u"B", u"G#m", "FCGDA", ""},
        {u"F#", u"D#m", "FCGDAE", ""},  {u"C#", u"A#m", "FCGDAEB", ""},
        {u"F", u"Dm", "", "B"},         {u"B♭", u"Gm", "", "BE"},
        {u"E♭", u"Cm", "", "BEA"},      {u"A♭", u"Fm", "", "BEAD"},
        {u"D♭", u"B♭m", "", "BEADG"},   {u"G♭", u"E♭m", "", "BEADGC"},
        {u"C♭", u"A♭m", "", "BEADGCF"},
    };
    // The natural pitches of the steps -9..18 of each clef, top down.
    const int16_t treble[] = {47, 45, 43, 41, 40, 38, 36, 35, 33, 31, 29, 28, 26, 24,
                              23, 21, 19, 17, 16, 14, 12, 11, 9,  7,  5,  4,  2,  0};
    const int16_t bass[] = {38, 36, 35, 33, 31, 29, 28, 26, 24, 23, 21, 19, 17, 16,
                            14, 12, 11, 9,  7,  5,  4,  2,  0,  0,  0,  0,  0,  0};
    const char letters[] = "C?D?EF?G?A?B";
    // Staff top 1000 twips, line spacing 100: a click is read 217.5 twips lower.
    state().DanPos[0].Area5Sen.Top = 1000;
    state().DanPos[0].Interval5Sen = 100;
    for (const auto& key : keys) {
        for (const char16_t* name : {key.major, key.minor}) {
            for (int16_t clef : {0, 1}) {
                useKey(QString::fromUtf16(name), clef);
                for (int k = -9; k <= 18; ++k) {
                    const int16_t natural = (clef == 0 ? treble : bass)[k + 9];
                    const char letter = letters[natural % 12];
                    const int expected = natural + (std::strchr(key.sharpened, letter) ? 1 : 0) -
                                         (std::strchr(key.flattened, letter) ? 1 : 0);
                    int16_t pitch = 99;
                    const bool found = GetPitchFromPos(0, 1000 + 50.0f * k - 1 - 217.5f, pitch);
                    const std::string where = QString::fromUtf16(name).toStdString() +
                                              (clef ? " bass" : " treble") + " step " +
                                              std::to_string(k);
                    // A flat key lowers the lowest C below every table.
                    EXPECT_EQ(found, expected >= 0) << where;
                    if (expected >= 0) {
                        EXPECT_EQ(pitch, expected) << where;
                    }
                }
            }
        }
    }
}

TEST_F(KeyStaffTest, SetKeyOnpuReadsTheCurrentRowsKey) {
    state().DanKey[3] = "G";
    state().DanKey[4] = "F";
    state().DanIndex = 4;
    int16_t pitch = 23;
    SetKeyOnpu(pitch);
    EXPECT_EQ(pitch, 22);
}

// ---------------------------------------------------------------- accidental memories

TEST_F(KeyStaffTest, SharpNaturalSharpWithinAMeasure) {
    struct Step {
        int flag;
        int16_t pitch;
        int16_t drawn;
        int16_t natural;
    };
    const std::vector<Step> sharps = {
        {-1, 13, 1, 0}, {0, 12, 0, -1}, {-1, 13, 1, 0}, {-1, 13, 0, 0}, {0, 14, 0, 0}};
    clearMemories();
    for (size_t i = 0; i < sharps.size(); ++i) {
        int16_t natural = 0;
        EXPECT_EQ(CheckRinji1(sharps[i].flag, sharps[i].pitch, natural), sharps[i].drawn) << i;
        EXPECT_EQ(natural, sharps[i].natural) << i;
    }
    // Flats are remembered at the letter they lower.
    const std::vector<Step> flats = {
        {-1, 10, 1, 0}, {-1, 10, 0, 0}, {0, 11, 0, -1}, {-1, 10, 1, 0}};
    clearMemories();
    for (size_t i = 0; i < flats.size(); ++i) {
        int16_t natural = 0;
        EXPECT_EQ(CheckRinji2(flats[i].flag, flats[i].pitch, natural), flats[i].drawn) << i;
        EXPECT_EQ(natural, flats[i].natural) << i;
    }
    EXPECT_EQ(state().RinjiMemo2[11], 1);
    EXPECT_EQ(state().RinjiMemo1[12], 0) << "the sharps are not touched";
}

TEST_F(KeyStaffTest, SignsAtTheEndsOfTheMemoriesAreDrawnWithoutOne) {
    clearMemories();
    int16_t natural = 0;
    // A sharp on pitch 0 and a flat on pitch 50 have no letter in the memories.
    EXPECT_EQ(CheckRinji1(-1, 0, natural), 1);
    EXPECT_EQ(CheckRinji1(-1, 0, natural), 1);
    EXPECT_EQ(CheckRinji2(-1, 50, natural), 1);
    EXPECT_EQ(CheckRinji2(-1, 50, natural), 1);
    EXPECT_EQ(CheckRinji1(0, 51, natural), 0);
    EXPECT_EQ(CheckRinji2(0, -1, natural), 0);
    EXPECT_EQ(natural, 0);
    const BArray<int16_t, 0, 50> untouched{};
    EXPECT_EQ(state().RinjiMemo1, untouched);
    EXPECT_EQ(state().RinjiMemo2, untouched);
}

// ---------------------------------------------------------------- respelling

TEST_F(KeyStaffTest, SwapAccidentalSpellingMovesBetweenTheTwoLetters) {
    struct Case {
        int16_t line;
        uint8_t sign;
        int16_t swappedLine;
        uint8_t swappedSign;
    };
    const Case cases[] = {
        {5, kSignOnLine | kSignSharp, 4, kSpace | kSignFlat},  // C# on line 5 -> D♭ above it
        {4, kSignFlat, 5, kSignOnLine | kSignSharp},
        {8, kSpace | kSignSharp, 8, kSignOnLine | kSignFlat},  // C# below line 8 -> D♭ on it
        {8, kSignOnLine | kSignFlat, 8, kSignSharp},
        {3, kSignOnLine, 3, kSignOnLine},  // no sign: nothing changes
        {3, kSignSharp | 0x01, 3, kSignOnLine | kSignFlat | 0x01},
    };
    for (const Case& c : cases) {
        int16_t line = c.line;
        uint8_t sign = c.sign;
        SwapAccidentalSpelling(line, sign);
        EXPECT_EQ(line, c.swappedLine) << c.line << "/" << int(c.sign);
        EXPECT_EQ(sign, c.swappedSign) << c.line << "/" << int(c.sign);
    }
}

// ---------------------------------------------------------------- staff positions

struct PosCase {
    const char* key;
    int16_t heonFlag;
    int16_t pitch;
    int16_t line;
    int16_t raised;
    int16_t sharp;
    int16_t flat;
};

void expectMarks(const PosCase& c, const FivelineMarks& m) {
    const std::string what =
        std::string(c.key) + (c.heonFlag ? " bass " : " treble ") + std::to_string(c.pitch);
    EXPECT_TRUE(m.onStaff) << what;
    EXPECT_EQ(m.line, c.line) << what;
    EXPECT_EQ(m.raised, c.raised) << what;
    EXPECT_EQ(m.sharp, c.sharp) << what;
    EXPECT_EQ(m.flat, c.flat) << what;
    EXPECT_EQ(m.natural, 0) << what;
}

TEST_F(KeyStaffTest, StaffPositionsOfKeysAndClefs) {
    const PosCase cases[] = {
        // The note below the leading tone is written as the flatted leading tone in major keys.
        {"C", 0, 10, 5, 0, 0, -1},
        {"C", 0, 22, 2, -1, 0, -1},
        {"C", 0, 34, -2, 0, 0, -1},
        {"C", 0, 1, 8, 0, -1, 0},
        {"C", 0, 11, 5, 0, 0, 0},
        {"C", 0, 12, 5, -1, 0, 0},
        {"C", 0, 36, -2, -1, 0, 0},
        // Minor keys keep the library's spelling.
        {"Am", 0, 10, 6, -1, -1, 0},
        // F major: E♭ from the first tonic on, D# below it.
        {"F", 0, 15, 4, -1, 0, -1},
        {"F", 0, 3, 8, -1, -1, 0},
        {"F", 0, 10, 5, 0, 0, 0},
        {"F", 0, 11, 5, 0, -1, 0},
        {"G", 0, 5, 7, -1, 0, -1},
        {"G", 0, 6, 7, -1, 0, 0},
        // Seven sharps and seven flats.
        {"C#", 0, 12, 5, -1, 0, -1},
        {"C#", 0, 11, 5, 0, 0, -1},
        {"A#m", 0, 12, 5, -1, 0, -1},
        {"C♭", 0, 4, 7, -1, 0, 0},
        {"C♭", 0, 5, 7, -1, -1, 0},
        {"C♭", 0, 21, 2, -1, 0, -1},
        {"A♭m", 0, 21, 2, 0, -1, 0},
        {"C♭", 0, 9, 6, -1, -1, 0},  // below the first tonic the rule does not reach
        {"G♭", 0, 11, 5, -1, 0, 0},
        {"G♭", 0, 12, 5, -1, -1, 0},
        {"E♭m", 0, 12, 5, -1, -1, 0},
        // Bass clef (bass and five-string bass).
        {"C", -1, 0, 6, -1, 0, 0},
        {"C", -1, 2, 5, 0, 0, 0},
        {"C", -1, 4, 5, -1, 0, 0},
        {"C", -1, 36, -5, 0, 0, 0},
        {"C", -1, 10, 3, -1, 0, -1},
        // Above the table's 36: an octave above the pitch twelve below.
        {"C", 0, 37, -2, -1, -1, 0},
        {"C", 0, 50, -6, -1, 0, 0},
        {"D", -1, 45, -7, -1, 0, 0},
    };
    for (const PosCase& c : cases) {
        useKey(QString::fromUtf8(c.key), c.heonFlag);
        clearMemories();
        expectMarks(c, marksOf(c.pitch));
    }
}

TEST_F(KeyStaffTest, TheLeadingToneRuleNeverMakesTwoPitchesLookAlike) {
    const char* keys[] = {"C", "G",  "D",  "A",  "E",  "B",  "F#", "C#",
                          "F", "B♭", "E♭", "A♭", "D♭", "G♭", "C♭"};
    for (const char* key : keys) {
        for (int16_t clef : {int16_t{0}, int16_t{-1}}) {
            useKey(QString::fromUtf8(key), clef);
            OnpuRec notes[37];
            for (int16_t p = 0; p <= 36; ++p) marksOf(p, &notes[p]);
            for (int p = 0; p <= 36; ++p) {
                for (int q = p + 1; q <= 36; ++q) {
                    EXPECT_FALSE(notes[p].Line5Sen[1] == notes[q].Line5Sen[1] &&
                                 notes[p].Sign5Sen[1] == notes[q].Sign5Sen[1])
                        << key << " clef " << clef << ": pitches " << p << " and " << q;
                }
            }
        }
    }
}

// A pitch above the table's last (36) stands an octave above the pitch twelve below it, seven
// half lines higher, with the same sign: as the table's own octaves do, in every key and clef.
TEST_F(KeyStaffTest, PitchesAboveTheTableStandAnOctaveAboveTheirPitchClass) {
    const auto halves = [](const OnpuRec& note) {
        return 2 * note.Line5Sen[1] - ((note.Sign5Sen[1] & kSignOnLine) != 0 ? 1 : 0);
    };
    const char* keys[] = {"C",  "G",  "D",  "A",  "E",  "B",  "F#", "C#", "F",
                          "B♭", "E♭", "A♭", "D♭", "G♭", "C♭", "Am", "B♭m"};
    for (const char* key : keys) {
        for (int16_t clef : {int16_t{0}, int16_t{-1}}) {
            useKey(QString::fromUtf8(key), clef);
            for (int16_t p = 25; p <= 50; ++p) {
                OnpuRec note;
                OnpuRec below;
                clearMemories();
                EXPECT_TRUE(marksOf(p, &note).onStaff);
                marksOf(static_cast<int16_t>(p - 12), &below);
                EXPECT_EQ(halves(note), halves(below) - 7) << key << " clef " << clef << " " << p;
                EXPECT_EQ(note.Sign5Sen[1] & (kSignSharp | kSignFlat),
                          below.Sign5Sen[1] & (kSignSharp | kSignFlat))
                    << key << " clef " << clef << " " << p;
            }
        }
    }
    // Frets 21 and 22 of the guitar's top string (49 and 50) come down to 37 and 38, the C# and
    // D an octave above those of the fourth space and the second line: off the top line.
    useKey("C");
    state().DanPos[0].Area5Sen.Top = 1000;
    state().DanPos[0].Interval5Sen = 100;
    OnpuRec note;
    FivelineMarks m;
    const double topLine = GetOnpuTop(note, 0, 1, m);  // F on the top line
    EXPECT_EQ(m.line, 0);
    EXPECT_DOUBLE_EQ(GetOnpuTop(note, 0, 22, m), GetOnpuTop(note, 0, 10, m) - 3.5 * 100);
    EXPECT_LT(GetOnpuTop(note, 0, 22, m), topLine);
    EXPECT_LT(GetOnpuTop(note, 0, 22, m), GetOnpuTop(note, 0, 21, m));
}

TEST_F(KeyStaffTest, FSharpAndCSharpMajorKeepTheNoteBelowTheLeadingTone) {
    const PosCase cases[] = {
        {"F#", 0, 16, 4, -1, 0, -1},  // E, a semitone below the signature's E#
        {"F#", 0, 17, 3, 0, 0, -1},   // F, a semitone below the signature's F#
        {"C#", 0, 23, 2, -1, 0, -1},  // B
        {"C#", 0, 24, 1, 0, 0, -1},   // C
        {"C#", 0, 35, -2, 0, 0, -1},
    };
    for (const PosCase& c : cases) {
        useKey(QString::fromUtf8(c.key), c.heonFlag);
        clearMemories();
        expectMarks(c, marksOf(c.pitch));
    }
}

TEST_F(KeyStaffTest, KeysThatAreNoKeyAreDrawnAsC) {
    for (const char* name : {"X", "", "D#", "C ", "c", "F♭"}) {
        for (int16_t p = 0; p <= 50; ++p) {
            useKey("C");
            OnpuRec expected;
            marksOf(p, &expected);
            useKey(QString::fromUtf8(name));
            OnpuRec actual;
            marksOf(p, &actual);
            EXPECT_EQ(actual.Line5Sen[1], expected.Line5Sen[1]) << name << " " << p;
            EXPECT_EQ(actual.Sign5Sen[1], expected.Sign5Sen[1]) << name << " " << p;
        }
    }
}

TEST_F(KeyStaffTest, EmptyKeyAtTheFirstUseStillFetchesATable) {
    useKey("");
    const FivelineMarks m = marksOf(10);
    EXPECT_EQ(m.line, 5);
    EXPECT_EQ(m.flat, -1);
}

TEST_F(KeyStaffTest, OffsetOfTheHeadAndItsTop) {
    state().DanPos[0].Area5Sen.Top = 1000;
    state().DanPos[0].Interval5Sen = 75;
    useKey("C");
    OnpuRec note;
    FivelineMarks m;
    // Pitch 12 stands on line 5: 5 x 75 less half a spacing.
    EXPECT_DOUBLE_EQ(GetFivelinePos(note, 2, 12, 75, m), 337.5);
    EXPECT_EQ(note.Pitch5Sen[3], 12);
    EXPECT_EQ(note.Line5Sen[3], 5);
    EXPECT_EQ(note.Sign5Sen[3], kSignOnLine);
    // Guitar string 2 open is 23, the B on line 2; fret 14 gives 37, which comes down to 25, a
    // C# in the space below line 1.
    EXPECT_DOUBLE_EQ(GetOnpuTop(note, 1, 0, m), 2 * 75 - 37.5 + 1000 - 10);
    EXPECT_EQ(m.line, 2);
    EXPECT_DOUBLE_EQ(GetOnpuTop(note, 1, 14, m), 1 * 75 + 1000 - 10);
    EXPECT_EQ(m.sharp, -1);
    EXPECT_EQ(note.Pitch5Sen[2], 25);
}

TEST_F(KeyStaffTest, AccidentalsAcrossTheNotesOfAMeasure) {
    struct Step {
        int16_t pitch;
        int16_t sharp;
        int16_t flat;
        int16_t natural;
    };
    struct Case {
        const char* key;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"C", {{13, -1, 0, 0}, {12, 0, 0, -1}, {13, -1, 0, 0}}},
        {"C", {{13, -1, 0, 0}, {13, 0, 0, 0}}},
        {"C", {{10, 0, -1, 0}, {11, 0, 0, -1}}},
        // Signs are relative to the signature: in G an F is flatted, a later F# natural.
        {"G", {{17, 0, -1, 0}, {18, 0, 0, -1}}},
    };
    for (const Case& c : cases) {
        useKey(c.key);
        clearMemories();
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const FivelineMarks m = marksOf(c.steps[i].pitch);
            EXPECT_EQ(m.sharp, c.steps[i].sharp) << c.key << " note " << i;
            EXPECT_EQ(m.flat, c.steps[i].flat) << c.key << " note " << i;
            EXPECT_EQ(m.natural, c.steps[i].natural) << c.key << " note " << i;
        }
    }
}

TEST_F(KeyStaffTest, PitchesWithoutAStaffPositionLeaveTheMemoriesAlone) {
    for (int16_t pitch : {int16_t{-1}, int16_t{51}, int16_t{271}}) {
        clearMemories();
        state().RinjiMemo1[50] = 1;
        state().RinjiMemo2[0] = 1;
        OnpuRec note;
        note.Pitch5Sen[1] = 13;
        note.Line5Sen[1] = 5;
        note.Sign5Sen[1] = kSignOnLine | kSignSharp;
        FivelineMarks m;
        EXPECT_EQ(GetFivelinePos(note, 0, pitch, 100, m), 0) << pitch;
        EXPECT_FALSE(m.onStaff) << pitch;
        EXPECT_EQ(m.sharp, 0);
        EXPECT_EQ(m.flat, 0);
        EXPECT_EQ(m.natural, 0);
        EXPECT_EQ(note.Pitch5Sen[1], 0) << "no stale position is kept";
        EXPECT_EQ(note.Line5Sen[1], 0);
        EXPECT_EQ(note.Sign5Sen[1], 0);
        EXPECT_EQ(state().RinjiMemo1[50], 1);
        EXPECT_EQ(state().RinjiMemo2[0], 1);
    }
}

// ---------------------------------------------------------------- stored staff data

class StoredStaffDataTest : public KeyStaffTest {
protected:
    // Row r gets one measure with one note sounding pitch on string 1 and pitch2 on string 2.
    static OnpuRec& noteOfRow(int row) {
        SyosetsuRec& m = state().TabData[row].SyosetsuData[0];
        m.OnpuCount = 1;
        return m.OnpuData[1];
    }
    static FivelineMarks draw(OnpuRec& note, int16_t pitch) {
        clearMemories();
        FivelineMarks m;
        GetFivelinePos(note, 0, pitch, 100, m);
        return m;
    }
};

TEST_F(StoredStaffDataTest, ARespellingSurvivesRedrawsUnderTheSameKey) {
    useKey("C");
    OnpuRec& note = noteOfRow(0);
    draw(note, 13);  // C#, on line 5
    SwapAccidentalSpelling(note.Line5Sen[1], note.Sign5Sen[1]);
    FivelineMarks m = draw(note, 13);
    EXPECT_EQ(m.line, 4);
    EXPECT_EQ(m.raised, 0);
    EXPECT_EQ(m.flat, -1);
    EXPECT_EQ(m.sharp, 0);

    // Another pitch on the string works the position out again.
    m = draw(note, 14);
    EXPECT_EQ(m.line, 4);
    EXPECT_EQ(m.raised, 0);
    EXPECT_EQ(m.flat, 0);
}

TEST_F(StoredStaffDataTest, AKeyChangeWorksOutTheWholeCurrentRowAgain) {
    useKey("C");
    OnpuRec& current = noteOfRow(0);
    OnpuRec& other = noteOfRow(1);
    draw(current, 18);
    draw(other, 18);
    SwapAccidentalSpelling(current.Line5Sen[1], current.Sign5Sen[1]);
    const OnpuRec otherBefore = other;

    useKey("G");
    // Drawing any note under the new key clears the stored data of the current row only.
    OnpuRec scratch;
    draw(scratch, 30);
    EXPECT_EQ(current.Pitch5Sen[1], 0);
    EXPECT_EQ(current.Line5Sen[1], 0);
    EXPECT_EQ(current.Sign5Sen[1], 0);
    EXPECT_EQ(other, otherBefore);

    const FivelineMarks m = draw(current, 18);
    EXPECT_EQ(m.line, 3);
    EXPECT_EQ(m.sharp, 0);
    EXPECT_EQ(m.flat, 0);
}

TEST_F(StoredStaffDataTest, ANoteFromAnotherKeyOrClefIsWorkedOutAgain) {
    struct Case {
        const char* name;
        const char* fromKey;
        int16_t fromClef;
        bool respelled;
        int16_t pitch;
    };
    // The note is worked out under one key and clef, then drawn in row 0 under C, treble, whose
    // table is already in use: as a pasted note, a copied measure or a file would bring it.
    const Case cases[] = {
        {"F# from G", "G", 0, false, 18},          {"B♭ from F", "F", 0, false, 10},
        {"C# from D", "D", 0, false, 13},          {"C from the bass clef", "C", -1, false, 12},
        {"respelled E# from E", "E", 0, true, 17},
    };
    for (const Case& c : cases) {
        useKey("C");
        OnpuRec expected;
        draw(expected, c.pitch);

        useKey(c.fromKey, c.fromClef);
        OnpuRec foreign;
        draw(foreign, c.pitch);
        if (c.respelled) SwapAccidentalSpelling(foreign.Line5Sen[1], foreign.Sign5Sen[1]);

        useKey("C");
        OnpuRec warmUp;
        draw(warmUp, 0);  // the table of C is current again
        OnpuRec& note = noteOfRow(0);
        note = foreign;
        draw(note, c.pitch);
        EXPECT_EQ(note.Line5Sen[1], expected.Line5Sen[1]) << c.name;
        EXPECT_EQ(note.Sign5Sen[1], expected.Sign5Sen[1]) << c.name;
    }
}

TEST_F(StoredStaffDataTest, ClearedDataOfTheLowestCIsWorkedOutAgain) {
    useKey("C");
    OnpuRec& note = noteOfRow(0);  // all zero, as the clearing leaves it
    const FivelineMarks m = draw(note, 0);
    EXPECT_EQ(m.line, 8);
    EXPECT_EQ(note.Line5Sen[1], 8);
}

}  // namespace
