#include "core/key_staff.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "core/quorim_binding.h"
#include "core/score_store.h"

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

}  // namespace
