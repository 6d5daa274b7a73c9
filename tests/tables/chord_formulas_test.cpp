/*
 * Checks the chord formula list that quorim::EnumChordTable hands out one row at a time: rows 0 to
 * 25 return nonzero and fill a record with a type name and its tones, while row 26 and rows
 * outside the table return 0, which ends a listing. The fixture sets the library folder before
 * each test, and tonesText turns the first ten tones of a record into one string, so that a whole
 * row is compared at once. The last test goes round the binding and gives the exported function a
 * plain byte buffer, to see how far it writes.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <cstring>

#include "quorim_test_support.h"

namespace {

// The tones of a record as text: "0 P1*, 4 M3*, 7 P5*"; tones with semitones -1 left out.
QString tonesText(const quorim::ChordTableRecord& record) {
    QStringList tones;
    for (int k = 0; k < 10; ++k) {
        const quorim::ChordToneRec& tone = record.ChordTone[k];
        // Semitones of -1, not an empty name, mark an unused tone: the sixth tone of row 21 has 14
        // semitones and no name, so it stays in as "14 " with its trailing blank.
        if (tone.Tone == -1) continue;
        const QString mark = tone.Need == -1 ? QStringLiteral("*") : QString();
        tones << QStringLiteral("%1 %2%3").arg(tone.Tone).arg(tone.ToneName, mark);
    }
    return tones.join(u", ");
}

}  // namespace

using ChordFormulasTest = QuorimTest;

TEST_F(ChordFormulasTest, RowsGiveNameAndTones) {
    const struct {
        int32_t row;
        const char16_t* name;
        const char16_t* tones;
    } cases[] = {
        {0, u"Major", u"0 P1*, 4 M3*, 7 P5*"},
        {2, u"(#5)", u"0 P1*, 4 M3*, 8 m6*"},
        {5, u"dim", u"0 P1*, 3 m3*, 6 -5*, 9 M6*"},
        {8, u"13(♭9)", u"0 P1, 1 m9*, 4 M3*, 7 P5, 9 M13*, 10 m7*"},
        {14, u"7(#9)", u"0 P1, 3 m10*, 4 M3*, 7 P5*, 10 m7*"},
        // The sixth tone has no interval name and is not required.
        {21, u"△9", u"0 P1, 2 M9*, 4 M3*, 7 P5*, 11 M7*, 14 "},
        {25, u"m9", u"0 P1, 2 M9*, 3 m3*, 7 P5*, 10 m7*, 14 "},
    };
    for (const auto& c : cases) {
        quorim::ChordTableRecord record;
        EXPECT_EQ(quorim::EnumChordTable(record, c.row), -1);
        EXPECT_EQ(record.TypeName, QString::fromUtf16(c.name));
        EXPECT_EQ(tonesText(record), QString::fromUtf16(c.tones)) << c.row;
    }
}

// Major fills tones 0 to 2, so 3 to 9 must be blank. Blank is -1 here because 0 semitones already
// means the root, P1.
TEST_F(ChordFormulasTest, ToneRowsTheTypeDoesNotUseAreBlank) {
    quorim::ChordTableRecord record;
    quorim::EnumChordTable(record, 0);
    for (int k = 3; k < 10; ++k) {
        EXPECT_EQ(record.ChordTone[k].Tone, -1) << k;
        EXPECT_TRUE(record.ChordTone[k].ToneName.isEmpty()) << k;
        EXPECT_EQ(record.ChordTone[k].Need, 0) << k;
    }
}

// The end row has 0 semitones where an unused tone has -1, so tonesText would show it as ten
// nameless roots. A caller has to stop on the returned 0, not on the tones.
TEST_F(ChordFormulasTest, EndRowHasZeroTones) {
    quorim::ChordTableRecord record;
    EXPECT_EQ(quorim::EnumChordTable(record, 26), 0);
    EXPECT_EQ(record.TypeName, QStringLiteral("EOF"));
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(record.ChordTone[k].Tone, 0) << k;
        EXPECT_TRUE(record.ChordTone[k].ToneName.isEmpty()) << k;
        EXPECT_EQ(record.ChordTone[k].Need, 0) << k;
    }
}

TEST_F(ChordFormulasTest, TypesListedInTableOrder) {
    const QStringList expected = {
        QStringLiteral("Major"),  QStringLiteral("m"),     QStringLiteral("(#5)"),
        QStringLiteral("7"),      QStringLiteral("m7"),    QStringLiteral("dim"),
        QStringLiteral("11"),     QStringLiteral("13"),    QStringLiteral("13(♭9)"),
        QStringLiteral("6(9)"),   QStringLiteral("7sus4"), QStringLiteral("7sus6"),
        QStringLiteral("7(13)"),  QStringLiteral("7(#5)"), QStringLiteral("7(#9)"),
        QStringLiteral("7(-5)"),  QStringLiteral("7(♭9)"), QStringLiteral("9"),
        QStringLiteral("△11"),    QStringLiteral("△6"),    QStringLiteral("△7"),
        QStringLiteral("△9"),     QStringLiteral("m6(9)"), QStringLiteral("m6"),
        QStringLiteral("m7(-5)"), QStringLiteral("m9")};
    QStringList names;
    quorim::ChordTableRecord record;
    // Row 26 returns 0 and ends the loop before its name EOF is added, which leaves the 26 types
    // of rows 0 to 25.
    for (int32_t row = 0; quorim::EnumChordTable(record, row) != 0; ++row) names << record.TypeName;
    EXPECT_EQ(names, expected);
}

TEST_F(ChordFormulasTest, IdenticalRowsDifferOnlyInTheirNames) {
    // By position in the list these are 11 with △11, and 7sus6 with 7(13). Equal text means equal
    // semitones, interval names and required marks in all used tones.
    for (auto [a, b] : {std::pair{6, 18}, std::pair{11, 12}}) {
        quorim::ChordTableRecord first;
        quorim::ChordTableRecord second;
        quorim::EnumChordTable(first, a);
        quorim::EnumChordTable(second, b);
        EXPECT_NE(first.TypeName, second.TypeName);
        EXPECT_EQ(tonesText(first), tonesText(second));
    }
}

TEST_F(ChordFormulasTest, EleventhToneKeepsWhatTheCallerHad) {
    quorim::ChordTableRecord record;
    // Index 10 lies past the ten tones the library fills. It is set before the call, to values
    // that differ from a blank tone, so any overwriting by the binding shows.
    record.ChordTone[10] = {7, QStringLiteral("ﾃｽﾄ"), -1};
    quorim::EnumChordTable(record, 5);
    EXPECT_EQ(record.TypeName, QStringLiteral("dim"));
    EXPECT_EQ(record.ChordTone[10].Tone, 7);
    EXPECT_EQ(record.ChordTone[10].ToneName, QStringLiteral("ﾃｽﾄ"));
    EXPECT_EQ(record.ChordTone[10].Need, -1);
}

TEST_F(ChordFormulasTest, RowOutsideTheTableGivesAnEmptyRecordThatEndsTheList) {
    for (int32_t row : {-1, 27, 1000}) {
        quorim::ChordTableRecord record;
        // Old contents go in first: a binding that returned 0 but left the record alone would fail
        // the checks below.
        record.TypeName = QStringLiteral("stale");
        record.ChordTone[0] = {4, QStringLiteral("M3"), -1};
        EXPECT_EQ(quorim::EnumChordTable(record, row), 0) << row;
        EXPECT_TRUE(record.TypeName.isEmpty());
        EXPECT_EQ(record.ChordTone[0].Tone, 0);
        EXPECT_TRUE(record.ChordTone[0].ToneName.isEmpty());
        EXPECT_EQ(record.ChordTone[0].Need, 0);
    }
}

TEST(ChordFormulasRaw, LibraryWritesOnly172Bytes) {
    RawLibrary library;
    ASSERT_TRUE(library.loaded());
    auto* enumChordTable = library.function<int32_t(void*, int32_t)>("EnumChordTable");
    ASSERT_NE(enumChordTable, nullptr);
    for (int32_t row : {0, 21, 26, 27}) {
        unsigned char record[188];
        // The pattern makes writes visible: the 188 - 172 = 16 bytes at the end must still hold it
        // after an ordinary row, the end row and a row outside the table.
        std::memset(record, 0xAA, sizeof record);
        enumChordTable(record, row);
        for (int i = 172; i < 188; ++i)
            EXPECT_EQ(record[i], 0xAA) << "row " << row << " byte " << i;
    }
    // The name field is NUL-filled; the triangle is the two code page 932 bytes.
    unsigned char record[188];
    std::memset(record, 0xAA, sizeof record);
    enumChordTable(record, 21);
    // The 12 bytes are two for the triangle, the digit 9 and nine NULs. The literal is split
    // because a hex escape takes every hex digit that follows, so the 9 would otherwise become
    // part of \xA2.
    EXPECT_EQ(0, std::memcmp(record,
                             "\x81\xA2"
                             "9\0\0\0\0\0\0\0\0\0",
                             12));
}
