#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <optional>
#include <vector>

#include "quorim_test_support.h"

namespace {

using Frets = std::array<int32_t, 4>;
constexpr Frets kUntouched = {777, 777, 777, 777};

QString typeName(const char16_t* name) { return QString::fromUtf16(name).leftJustified(10, u' '); }

// The form as found, or nullopt when GetChord gives 0; then the frets must be left alone.
std::optional<Frets> chord(int32_t root, const QString& type, int32_t form) {
    Frets frets = kUntouched;
    const int32_t result = quorim::GetChord(root, type, form, frets);
    if (result == 0) {
        EXPECT_EQ(frets, kUntouched) << "frets written by a failed look-up";
        return std::nullopt;
    }
    EXPECT_EQ(result, -1);
    return frets;
}

}  // namespace

using ChordFingeringsTest = QuorimTest;

TEST_F(ChordFingeringsTest, FormsMovedToTheRootAndOrderedUpTheNeck) {
    const std::optional<Frets> none;
    const struct {
        int32_t root;
        const char16_t* type;
        std::array<std::optional<Frets>, 5> forms;
    } cases[] = {
        {12,
         u"Major",
         {Frets{3, 0, 0, 0}, Frets{3, 3, 4, 5}, Frets{7, 8, 7, 5}, Frets{7, 8, 7, 9},
          Frets{10, 12, 12, 12}}},
        // The exchange ordering is not stable: the G form, stored after the F form, ends first.
        {14,
         u"Major",
         {Frets{0, 2, 2, 2}, Frets{5, 2, 2, 2}, Frets{5, 5, 6, 7}, Frets{9, 10, 9, 7},
          Frets{9, 10, 9, 11}}},
        {23,
         u"Major",
         {Frets{2, 2, 3, 4}, Frets{6, 7, 6, 4}, Frets{6, 7, 6, 8}, Frets{9, 11, 11, 11},
          Frets{14, 11, 11, 11}}},
        // Empty forms sort at the root's fret.
        {21, u"m", {Frets{0, 0, 0, 2}, Frets{3, 5, 4, 2}, Frets{7, 8, 9, 9}, none, none}},
        {12,
         u"m9",
         {Frets{5, 3, 3, 3}, Frets{6, 6, 7, 7}, Frets{10, 10, 10, 8}, none, Frets{13, 11, 14, 12}}},
        // Equal frets are not exchanged: the empty form stays after the D# form.
        {12,
         u"13(♭9)",
         {Frets{1, 0, 1, 2}, Frets{4, 5, 4, 3}, Frets{7, 6, 9, 6}, Frets{12, 9, 10, 9}, none}},
        // Above B the forms are moved on by an octave: the C form lies at fret 15.
        {24,
         u"Major",
         {Frets{3, 3, 4, 5}, Frets{7, 8, 7, 5}, Frets{7, 8, 7, 9}, Frets{10, 12, 12, 12},
          Frets{15, 12, 12, 12}}},
        {13,
         u"△7",
         {Frets{3, 1, 1, 1}, Frets{4, 4, 5, 5}, Frets{8, 8, 8, 6}, Frets{11, 9, 12, 10}, none}},
    };
    for (const auto& c : cases) {
        for (int32_t form = 0; form < 5; ++form) {
            EXPECT_EQ(chord(c.root, typeName(c.type), form), c.forms[form])
                << "root " << c.root << " form " << form;
        }
    }
}

TEST_F(ChordFingeringsTest, EveryFormulaTypeCanBeFingered) {
    quorim::ChordTableRecord record;
    int row = 0;
    while (quorim::EnumChordTable(record, row) != 0) {
        EXPECT_TRUE(chord(12, record.TypeName.leftJustified(10, u' '), 0).has_value())
            << record.TypeName.toStdString();
        ++row;
    }
    EXPECT_EQ(row, 26);
}

TEST_F(ChordFingeringsTest, TypeNameIsComparedOnItsFirstTenBytes) {
    // Without the blanks the sixth byte is a NUL, not the table's blank.
    EXPECT_EQ(chord(12, QStringLiteral("Major"), 0), std::nullopt);
    // Padded to 10 characters the name is 11 bytes; the first 10 are the table's.
    EXPECT_TRUE(chord(12, typeName(u"13(♭9)"), 0).has_value());
    EXPECT_TRUE(chord(12, typeName(u"△11"), 0).has_value());
    EXPECT_EQ(chord(12, typeName(u"maj7"), 0), std::nullopt);
    EXPECT_EQ(chord(12, QString(), 0), std::nullopt);
}

TEST_F(ChordFingeringsTest, RootBelowCOrFormOutsideTheRangeFindsNothing) {
    for (int32_t root : {std::numeric_limits<int32_t>::min(), -1, 0, 11}) {
        EXPECT_EQ(chord(root, typeName(u"Major"), 0), std::nullopt) << root;
    }
    for (int32_t form : {-1, 5, 100}) {
        EXPECT_EQ(chord(12, typeName(u"Major"), form), std::nullopt) << form;
    }
}

TEST_F(ChordFingeringsTest, TheHighestRootsAreMovedWithoutOverflow) {
    constexpr int32_t top = std::numeric_limits<int32_t>::max();
    EXPECT_EQ(chord(top, typeName(u"Major"), 0), (Frets{top - 21, top - 21, top - 20, top - 19}));
    EXPECT_EQ(chord(top, typeName(u"Major"), 4), (Frets{top - 9, top - 12, top - 12, top - 12}));
    EXPECT_EQ(chord(top, typeName(u"m"), 4), std::nullopt);
}
