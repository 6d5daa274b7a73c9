/*
 * Checks that a chord name splits into a root number and a type, and that transposing moves the
 * root by semitones while keeping the type text. Roots run from C = 12 to B = 23, and -1 means
 * none. Each test walks a table of names, and roots that fail to split also go through the
 * fingering lookup.
 */
#include "core/chord_name.h"

#include <gtest/gtest.h>

#include "core/quorim_binding.h"

namespace {

class ChordNameTest : public ::testing::Test {
protected:
    void SetUp() override {
        quorim::setLibraryFolder(QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")));
    }
};

}  // namespace

TEST_F(ChordNameTest, SplitGivesRootForGetChordAndType) {
    const struct {
        const char16_t* name;
        int32_t root;
        const char16_t* type;
    } cases[] = {
        {u"Am7", 21, u"m7"},   {u"C", 12, u"Major"},        {u"F#m", 18, u"m"},
        {u"C♯7", 13, u"7"},    {u"B♭m", 22, u"m"},          {u"E♭△7", 15, u"△7"},
        {u"C♭", 23, u"Major"}, {u"Gm7(-5)", 19, u"m7(-5)"},
        // A "b" typed after the root letter is its flat.
        {u"Bb", 22, u"Major"}, {u"Ebm7", 15, u"m7"}, {u"Cb", 23, u"Major"},
        {u"C7b5", 12, u"7b5"},
    };
    for (const auto& c : cases) {
        // 0 lies outside the expected roots, so an output left unwritten fails the check.
        int32_t root = 0;
        QString type;
        EXPECT_TRUE(SplitChordName(QString::fromUtf16(c.name), root, type));
        EXPECT_EQ(root, c.root) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(type, QString::fromUtf16(c.type));
    }
}

TEST_F(ChordNameTest, NameWithoutAKnownRootHasNoRoot) {
    const struct {
        const char16_t* name;
        const char16_t* type;
    } cases[] = {
        {u"H7", u"7"}, {u"E#", u"Major"}, {u"am", u"m"}, {u"", u"Major"}, {u"△7", u"7"},
    };
    // A failed split still writes both outputs: "H7" gives -1 and "7", and the empty name gives -1
    // and "Major".
    for (const auto& c : cases) {
        int32_t root = 0;
        QString type;
        EXPECT_FALSE(SplitChordName(QString::fromUtf16(c.name), root, type));
        EXPECT_EQ(root, -1) << QString::fromUtf16(c.name).toStdString();
        EXPECT_EQ(type, QString::fromUtf16(c.type));
        // With no root there is no fingering either.
        std::array<int32_t, 4> frets = {7, 7, 7, 7};
        // The type is padded with spaces to ten characters, and the sevens show that a result of 0
        // leaves the frets untouched.
        EXPECT_EQ(quorim::GetChord(root, type.leftJustified(10, u' '), 0, frets), 0);
        EXPECT_EQ(frets, (std::array<int32_t, 4>{7, 7, 7, 7}));
    }
}

// Roots wrap within the octave: B♭7 up 2 is 22 + 2 = 24, which comes back to 12, C7. Even a shift
// of 0 respells the root, so D# becomes E♭.
TEST_F(ChordNameTest, TransposeWritesTheNewRootAsTheTablesDo) {
    const struct {
        const char16_t* name;
        int16_t shift;
        const char16_t* result;
    } cases[] = {
        {u"Am", 3, u"Cm"},
        {u"B♭7", 2, u"C7"},
        {u"G", 6, u"C#"},
        {u"D♭m", 1, u"Dm"},
        {u"C♯", 0, u"C#"},
        {u"A♭", 4, u"C"},
        {u"F#m7(-5)", 11, u"Fm7(-5)"},
        {u"D#", 0, u"E♭"},
        {u"B", 12, u"B"},
        {u"C", 10, u"B♭"},
        {u"E△7", 1, u"F△7"},
        {u"Bb", 2, u"C"},
        {u"Ebm", 0, u"E♭m"},
        {u"Ab7", 2, u"B♭7"},
        {u"Fm7b5", 2, u"Gm7b5"},
    };
    for (const auto& c : cases) {
        QString result;
        TransChordName(QString::fromUtf16(c.name), result, c.shift);
        EXPECT_EQ(result, QString::fromUtf16(c.result))
            << QString::fromUtf16(c.name).toStdString() << " by " << c.shift;
    }
}

TEST_F(ChordNameTest, TransposeLeavesANameWithoutARootUnchanged) {
    for (const char16_t* name : {u"H7", u"E#m", u"x", u"", u"N.C."}) {
        for (int16_t shift : {0, 5, 12}) {
            // The old text must be overwritten with the name, even an empty one.
            QString result = QStringLiteral("stale");
            TransChordName(QString::fromUtf16(name), result, shift);
            EXPECT_EQ(result, QString::fromUtf16(name)) << shift;
        }
    }
}
