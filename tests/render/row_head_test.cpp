#include "render/row_head.h"

#include <gtest/gtest.h>

#include <vector>

#include "staff_row_fixture.h"
#include "support/scripted_message_box.h"

namespace {

class RowHeadTest : public StaffRowTest {
protected:
    void useKey(const QString& key, int16_t heonFlag = 0) {
        state().DanKey[0] = key;
        state().HeonFlag = heonFlag;
    }
    int signCount() const { return row->picKey.count() - 1; }
};

TEST_F(RowHeadTest, KeySignatureSignsByKey) {
    struct Case {
        QString key;
        int16_t heonFlag;
        int count;
        bool flat;
        std::vector<double> offsets;  // from the top staff line, in signature order
    };
    const double s = kStaffSpacing;
    const Case cases[] = {
        {"C", 0, 0, false, {}},
        {"Am", 0, 0, false, {}},
        {"", 0, 0, false, {}},
        {"H", 0, 0, false, {}},
        {"F", 0, 1, true, {1.5 * s}},
        {"F", -1, 1, true, {-s}},
        {"E", 0, 4, false, {-s / 2, s, -s, s / 2}},
        {"C#", 0, 7, false, {-s / 2, s, -s, s / 2, 2 * s, 0, 1.5 * s}},
        {"A#m", -1, 7, false, {s / 2, 2 * s, 0, 1.5 * s, -s / 2, s, -s}},
        {"C♭", 0, 7, true, {1.5 * s, 0, 2 * s, s / 2, -s, s, -s / 2}},
        {"E♭m", -1, 6, true, {-s, s, -s / 2, 1.5 * s, 0, 2 * s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key.toStdString() + (c.heonFlag ? " bass" : " treble"));
        useKey(c.key, c.heonFlag);
        SetKeyMark();
        const PictureControl& glyph = c.flat ? row->picFlat[0] : row->picSharp[0];
        EXPECT_EQ(row->picKey[0].Picture, glyph.Picture);
        EXPECT_EQ(row->picKey[0].Height, glyph.Height);
        ASSERT_EQ(signCount(), c.count);
        const double lift = c.flat ? 4 * glyph.Height / 9 : glyph.Height / 3;
        for (int k = 1; k <= c.count; ++k) {
            const PictureControl& sign = row->picKey[k];
            EXPECT_TRUE(sign.Visible);
            EXPECT_EQ(sign.Picture, glyph.Picture);
            EXPECT_DOUBLE_EQ(sign.Top, kStaffTop + c.offsets[k - 1] - lift) << k;
            EXPECT_EQ(sign.Left, kTabLeft + (k - 2) * 165) << k;
        }
    }
}

// Every key of both modes in both clefs: its signs are the first letters of F C G D A E B
// (sharps) or B E A D G C F (flats), each standing at its letter's place on the staff.
TEST_F(RowHeadTest, EveryKeyHasTheSignsOfItsLetters) {
    struct Key {
        const char* major;
        const char* minor;
        const char* letters;
        bool flat;
    };
    const Key keys[] = {
        {"G", "Em", "F", false},         {"D", "Bm", "FC", false},
        {"A", "F#m", "FCG", false},      {"E", "C#m", "FCGD", false},
        {"B", "G#m", "FCGDA", false},    {"F#", "D#m", "FCGDAE", false},
        {"C#", "A#m", "FCGDAEB", false}, {"F", "Dm", "B", true},
        {"B♭", "Gm", "BE", true},        {"E♭", "Cm", "BEA", true},
        {"A♭", "Fm", "BEAD", true},      {"D♭", "B♭m", "BEADG", true},
        {"G♭", "E♭m", "BEADGC", true},   {"C♭", "A♭m", "BEADGCF", true},
    };
    // Half staff spacings below the top of the staff area, by letter.
    auto place = [](QChar letter, bool bass) {
        const int step = QStringLiteral("GFEDCBA").indexOf(letter);  // downwards from G
        if (!bass) return step - 2;  // treble: E on 0, F and G above it
        return letter == u'A' || letter == u'B' ? step - 7 : step;  // bass: A and B above G
    };
    const double s = kStaffSpacing;
    for (const Key& k : keys) {
        for (const char* name : {k.major, k.minor}) {
            for (int16_t bass : {0, -1}) {
                SCOPED_TRACE(std::string(name) + (bass ? " bass" : " treble"));
                useKey(QString::fromUtf8(name), bass);
                SetKeyMark();
                const QString letters = QString::fromLatin1(k.letters);
                ASSERT_EQ(signCount(), letters.size());
                const PictureControl& glyph = k.flat ? row->picFlat[0] : row->picSharp[0];
                const double lift = k.flat ? 4 * glyph.Height / 9 : glyph.Height / 3;
                for (int i = 0; i < letters.size(); ++i) {
                    const PictureControl& sign = row->picKey[i + 1];
                    EXPECT_EQ(sign.Picture, glyph.Picture) << i + 1;
                    EXPECT_DOUBLE_EQ(sign.Top,
                                     kStaffTop + place(letters[i], bass != 0) * s / 2 - lift)
                        << letters[i].toLatin1();
                }
            }
        }
    }
}

TEST_F(RowHeadTest, HalfSpacingsRoundToEven) {
    EXPECT_EQ(KeyMarkOffset(1, false, false, 135), -68);  // -67.5
    EXPECT_EQ(KeyMarkOffset(7, false, false, 135), 202);  // 202.5
    EXPECT_EQ(KeyMarkOffset(4, true, true, 135), 202);
    EXPECT_EQ(KeyMarkOffset(6, true, true, 135), 270);
}

TEST_F(RowHeadTest, ANewKeyReplacesEveryOldSign) {
    useKey("B");
    SetKeyMark();
    ASSERT_EQ(signCount(), 5);
    useKey("F");
    SetKeyMark();
    ASSERT_EQ(signCount(), 1);
    EXPECT_EQ(row->picKey[1].Picture, row->picFlat[0].Picture);
}

TEST_F(RowHeadTest, LayoutsWithoutAStaffShowNoKeySignature) {
    for (int layout : {3, 4, 5}) {
        SCOPED_TRACE(layout);
        row->picTAB.Picture.fill(Qt::white);
        useLayout(layout);
        useKey("D");
        SetKeyMark();
        EXPECT_EQ(signCount(), 0);
        PutImgInitForm(*row);
        // Only the TAB letters reach the picture.
        const int lettersTop = row->picTABstring.Top / 15;
        EXPECT_EQ(blackIn(QRect(0, 0, 641, lettersTop)), 0);
    }
}

TEST_F(RowHeadTest, HeadOfATrebleRowInGMajor) {
    useKey("G");
    SetKeyMark();
    PutImgInitForm(*row);
    EXPECT_EQ(strayPixels(), 0);

    // Treble clef: left 1.8 x 435 twips, top 2.5 spacings above the staff; its curl on the G
    // line (24 pixels below the top line).
    EXPECT_EQ(row->picToon.Left, 783);
    EXPECT_EQ(row->picToon.Top, 960 - 300);
    EXPECT_GT(blackIn(QRect(52, 44, 37, 77)), 100);
    EXPECT_GT(blackIn(QRect(52, 86, 37, 5)), 0);  // around the G line at y 88
    // "TAB" beside six lines: one spacing lower than with four or five strings.
    EXPECT_EQ(row->picTABstring.Top, 2640 - 36 + 180);
    EXPECT_GT(blackIn(QRect(52, 186, 29, 49)), 100);
    // One sharp on the top line (F), one glyph width left of the lines' start.
    EXPECT_GT(blackIn(QRect(93, 51, 11, 26)), 20);
    // Burnt in and hidden again.
    EXPECT_FALSE(row->picToon.Visible);
    EXPECT_FALSE(row->picTABstring.Visible);
    EXPECT_FALSE(row->picKey[1].Visible);
    // Nothing else: right of the key signature the picture is white.
    EXPECT_EQ(blackIn(QRect(104, 0, 537, 297)), 0);
}

TEST_F(RowHeadTest, BassClefAndFourStrings) {
    state().LineCnt = 3;
    useLayout(1);
    useKey("C", -1);
    SetKeyMark();
    PutImgInitForm(*row);
    EXPECT_EQ(row->picHeon.Top, 960 - 84);
    EXPECT_GT(blackIn(QRect(52, 58, 33, 37)), 50);
    EXPECT_EQ(blackIn(QRect(52, 0, 37, 58)), 0);  // no treble clef above it
    EXPECT_EQ(row->picTABstring.Top, 2640 - 36);
    EXPECT_GT(blackIn(QRect(52, 174, 29, 49)), 100);
}

TEST_F(RowHeadTest, NoClefOutsideTheFirstLayoutItem) {
    mainWindow().mnuSeteiPosRhythm[0].Checked = false;
    mainWindow().mnuSeteiPosRhythm[1].Checked = true;  // layout 2: a staff, but no clef
    mainWindow().SyncRowLayout();
    useKey("F");
    SetKeyMark();
    PutImgInitForm(*row);
    EXPECT_EQ(blackIn(QRect(52, 0, 37, 150)), 0);
    EXPECT_GT(blackIn(QRect(93, 60, 11, 30)), 10);  // the flat on the B line
}

TEST_F(RowHeadTest, AFailureShowsLeadErrorUnlessTheRowIsClosing) {
    ScriptedMessageBox box;
    SetCurDanForm(nullptr);  // no current row for the picture
    PutImgInitForm(*row);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0].text, "Lead Error !!");
    state().AbortFlag = kTrue;
    PutImgInitForm(*row);
    EXPECT_EQ(box.shown.size(), 1u);
}

}  // namespace
