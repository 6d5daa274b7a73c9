/*
 * Checks the tables that place semitones on the staff, one function for each clef, for major and
 * minor key names. Entry n of a table is the tone n semitones above a C, held as a line number and
 * three flags a, b and c. The tests get their tables from table(), then compare rows written in a
 * compact text form, single entries, or whole tables of two keys with each other.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "quorim_test_support.h"

namespace {

using Entry = std::array<int32_t, 4>;  // line, a, b, c

enum class Clef { Treble, Bass };

// The result is 0 for unknown key names too, as UnknownNamesGiveCMajor relies on, so it cannot
// tell whether the key was found.
quorim::FivelinePosTable table(Clef clef, const QString& key) {
    quorim::FivelinePosTable t{};
    const int32_t result = clef == Clef::Treble ? quorim::GetFivelinePosTable(key, t)
                                                : quorim::GetFivelinePosTable2(key, t);
    EXPECT_EQ(result, 0);
    return t;
}

// Entries written as the table stores them: letter or "*", sign, digit, a, b, c ("C-5000").
std::vector<Entry> stored(const QString& entries) {
    // Each entry is six characters with one blank between entries: "*08110" gives {8, 1, 1, 0} and
    // "C-5000" gives {-5, 0, 0, 0}. The leading letter is for the reader and is not compared.
    std::vector<Entry> out;
    for (const QString& e : entries.split(u' ')) {
        const int32_t digit = e.at(2).digitValue();
        out.push_back({e.at(1) == u'-' ? -digit : digit, e.at(3).digitValue(), e.at(4).digitValue(),
                       e.at(5).digitValue()});
    }
    return out;
}

void expectEntries(const quorim::FivelinePosTable& t, int first, const QString& entries) {
    const std::vector<Entry> expected = stored(entries);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(t[first + i], expected[i]) << "entry " << first + i;
    }
}

const QStringList kMajorKeys = {QStringLiteral("C"),  QStringLiteral("G"),  QStringLiteral("D"),
                                QStringLiteral("A"),  QStringLiteral("E"),  QStringLiteral("B"),
                                QStringLiteral("F#"), QStringLiteral("C#"), QStringLiteral("F"),
                                QStringLiteral("B♭"), QStringLiteral("E♭"), QStringLiteral("A♭"),
                                QStringLiteral("D♭"), QStringLiteral("G♭"), QStringLiteral("C♭")};
// Kept in step with kMajorKeys: the name at each index is the relative minor of the major key
// there, such as Am for C, D#m for F# and A♭m for C♭. A key added to one list needs its partner at
// the same place in the other.
const QStringList kMinorKeys = {
    QStringLiteral("Am"),  QStringLiteral("Em"),  QStringLiteral("Bm"),  QStringLiteral("F#m"),
    QStringLiteral("C#m"), QStringLiteral("G#m"), QStringLiteral("D#m"), QStringLiteral("A#m"),
    QStringLiteral("Dm"),  QStringLiteral("Gm"),  QStringLiteral("Cm"),  QStringLiteral("Fm"),
    QStringLiteral("B♭m"), QStringLiteral("E♭m"), QStringLiteral("A♭m")};

}  // namespace

using StaffPositionsTest = QuorimTest;

TEST_F(StaffPositionsTest, TellingRows) {
    // Line numbers fall as the pitch rises, and two neighbouring letters share one number, told
    // apart by a: C is 8 with 0, D is 8 with 1, E is 7 with 0. Counted as twice the line less a,
    // each letter is one step lower.
    expectEntries(table(Clef::Treble, QStringLiteral("C")), 0,
                  QStringLiteral("C08000 *08010 D08100 *08110 E07000 F07100 *07110 G06000 *06010 "
                                 "A06100 *06110 B05000 C05100 *05110 D04000"));
    expectEntries(table(Clef::Treble, QStringLiteral("G♭")), 0,
                  QStringLiteral("C08010 *08100 D08110 *07000 E07010 F07100 *06000 G06010 *06100 "
                                 "A06110 *05000 B05100 C05110 *04000 D04010"));
    const quorim::FivelinePosTable bass = table(Clef::Bass, QStringLiteral("C"));
    expectEntries(bass, 0, QStringLiteral("C06100 *06110 D05000 *05010 E05100"));
    // Entry 36 is the C three octaves up, 21 letters higher. Twice the line less a goes from 2 * 6
    // - 1 = 11 at entry 0 to -10, which is line -5 with a = 0.
    expectEntries(bass, 36, QStringLiteral("C-5000"));
}

// In these cases b is 1 for a tone a semitone above what the signature gives at that place, and c
// is 1 for one a semitone below: in G, F lies below the signature's F#, and in F, B lies above its
// B♭.
TEST_F(StaffPositionsTest, SingleEntries) {
    const struct {
        Clef clef;
        const char16_t* key;
        int entry;
        Entry expected;
    } cases[] = {
        {Clef::Treble, u"C", 10, {6, 1, 1, 0}},   // A#
        {Clef::Treble, u"G", 5, {7, 1, 0, 1}},    // F against the sharp
        {Clef::Treble, u"G", 6, {7, 1, 0, 0}},    // F# under the signature
        {Clef::Treble, u"F", 10, {5, 0, 0, 0}},   // B♭ under the signature
        {Clef::Treble, u"F", 11, {5, 0, 1, 0}},   // B against the flat
        {Clef::Treble, u"F", 3, {8, 1, 1, 0}},    // foreign black key as D#
        {Clef::Treble, u"G♭", 11, {5, 1, 0, 0}},  // B written as C♭
        {Clef::Treble, u"G♭", 12, {5, 1, 1, 0}},
        {Clef::Treble, u"C♭", 4, {7, 1, 0, 0}},  // E written as F♭
        {Clef::Treble, u"C♭", 5, {7, 1, 1, 0}},
        {Clef::Treble, u"C#", 12, {5, 1, 0, 1}},  // C, never B#
        {Clef::Treble, u"C", 36, {-2, 1, 0, 0}},
        {Clef::Bass, u"C", 36, {-5, 0, 0, 0}},
        {Clef::Bass, u"B♭", 34, {-4, 1, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(table(c.clef, QString::fromUtf16(c.key))[c.entry], c.expected)
            << QString::fromUtf16(c.key).toStdString() << " entry " << c.entry;
    }
}

TEST_F(StaffPositionsTest, MinorKeysUseTheirRelativeMajor) {
    for (Clef clef : {Clef::Treble, Clef::Bass}) {
        for (int k = 0; k < kMajorKeys.size(); ++k) {
            // The index k pairs the two lists, and the whole tables must agree, not just some
            // entries.
            EXPECT_EQ(table(clef, kMinorKeys[k]), table(clef, kMajorKeys[k]))
                << kMinorKeys[k].toStdString();
        }
    }
}

TEST_F(StaffPositionsTest, EveryKeyHasATableOfItsOwn) {
    // A name the library does not know falls back to C major, so a duplicate shows a lost key.
    for (Clef clef : {Clef::Treble, Clef::Bass}) {
        for (int i = 0; i < kMajorKeys.size(); ++i) {
            // Starting at i + 1 compares each pair of keys once, 105 pairs for the 15 keys in each
            // clef.
            for (int j = i + 1; j < kMajorKeys.size(); ++j) {
                EXPECT_NE(table(clef, kMajorKeys[i]), table(clef, kMajorKeys[j]))
                    << kMajorKeys[i].toStdString() << " " << kMajorKeys[j].toStdString();
            }
        }
    }
}

TEST_F(StaffPositionsTest, UnknownNamesGiveCMajor) {
    // Names must match exactly: a lower-case g or a letter b in place of the flat sign is not
    // recognised.
    for (const QString& name : {QStringLiteral("C "), QStringLiteral("g"), QStringLiteral("H"),
                                QStringLiteral("Gb"), QString()}) {
        EXPECT_EQ(table(Clef::Treble, name), table(Clef::Treble, QStringLiteral("C")))
            << name.toStdString();
        EXPECT_EQ(table(Clef::Bass, name), table(Clef::Bass, QStringLiteral("C")))
            << name.toStdString();
    }
}
