/*
 * Checks both directions between key names and pitch classes 0 to 11: GetKeyIndex finds the number
 * of a blank-padded name or -1, and GetKey writes the name of a number. The first tests use the
 * binding and its strings, the last one calls the exported GetKey on a char buffer to pin the
 * exact bytes.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "quorim_test_support.h"

using KeyNamesTest = QuorimTest;

TEST_F(KeyNamesTest, KeyIndexOfPaddedNames) {
    const struct {
        const char16_t* name;
        int32_t pitchClass;
    } cases[] = {
        {u"C", 0},
        {u"C#", 1},
        {u"D♭", 1},
        {u"D", 2},
        {u"D#", 3},
        {u"E♭", 3},
        {u"E", 4},
        {u"F♭", 4},
        {u"F", 5},
        {u"F#", 6},
        {u"G♭", 6},
        {u"G", 7},
        {u"G#", 8},
        {u"A♭", 8},
        {u"A", 9},
        {u"A#", 10},
        {u"B♭", 10},
        {u"B", 11},
        {u"C♭", 11},
        // No E# or B#; only a flat fills all three compared bytes, so a minor name with a flat
        // finds its root and every other minor name finds nothing.
        {u"E#", -1},
        {u"B#", -1},
        {u"Am", -1},
        {u"F#m", -1},
        {u"E♭m", 3},
        {u"B♭m", 10},
        {u"A♭m", 8},
        {u"c", -1},
        {u"H", -1},
        {u"", -1},
    };
    for (const auto& c : cases) {
        const QString name = QString::fromUtf16(c.name).leftJustified(6, u' ');
        EXPECT_EQ(quorim::GetKeyIndex(name), c.pitchClass) << name.toStdString();
    }
}

TEST_F(KeyNamesTest, UnpaddedNamesDifferFromTheBlankOfTheTable) {
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C")), -1);
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C#")), -1);
    // Two blanks complete the three bytes compared, so this is the shortest form of C that is
    // found.
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C  ")), 0);
    EXPECT_EQ(quorim::GetKeyIndex(QString()), -1);
}

// A flat sign takes two bytes, so "E♭ " has three characters where "C#  " has four. Each pitch
// class has one spelling here: 3 gives E♭, although GetKeyIndex also takes D#.
TEST_F(KeyNamesTest, KeyNamesArePaddedToFourBytes) {
    const char16_t* expected[12] = {u"C   ", u"C#  ", u"D   ", u"E♭ ",  u"E   ", u"F   ",
                                    u"F#  ", u"G   ", u"G#  ", u"A   ", u"B♭ ",  u"B   "};
    for (int32_t pc = 0; pc < 12; ++pc) {
        QString name = QStringLiteral("stale");
        EXPECT_EQ(quorim::GetKey(pc, name), pc);
        EXPECT_EQ(name, QString::fromUtf16(expected[pc])) << pc;
    }
}

// The number comes back unchanged even when it has no name, so only the empty name tells a caller
// that the look-up failed.
TEST_F(KeyNamesTest, PitchClassOutsideTheTableGivesAnEmptyName) {
    for (int32_t pc : {-1, 12, 99}) {
        QString name = QStringLiteral("stale");
        EXPECT_EQ(quorim::GetKey(pc, name), pc);
        EXPECT_TRUE(name.isEmpty()) << pc;
    }
}

TEST(KeyNamesRaw, GetKeyWritesExactlyFiveBytes) {
    RawLibrary library;
    ASSERT_TRUE(library.loaded());
    auto* getKey = library.function<int32_t(int32_t, char*)>("GetKey");
    ASSERT_NE(getKey, nullptr);

    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(getKey(3, buffer), 3);
    // Five bytes are written: E, the two of the flat sign, one blank and the closing NUL. The
    // three x after them must survive.
    EXPECT_EQ(0, std::memcmp(buffer, "E\x81\xF3 \0xxx", 8));

    std::memset(buffer, 'x', sizeof buffer);
    EXPECT_EQ(getKey(12, buffer), 12);
    // A number outside the table still writes all five bytes, as NULs.
    EXPECT_EQ(0, std::memcmp(buffer, "\0\0\0\0\0xxx", 8));
}
