#include "render/chord_labels.h"

#include <gtest/gtest.h>

#include "render/burn_in.h"
#include "render/live_layer.h"
#include "staff_row_fixture.h"
#include "support/scripted_message_box.h"

namespace {

class ChordLabelsTest : public StaffRowTest {
protected:
    SyosetsuRec& measure(int m) { return state().TabData[0].SyosetsuData[m]; }

    // Loads and lays out the two labels of every measure, as the row window does.
    void loadChords() {
        row->labChord.unloadAll();
        for (int16_t m = 0; m < 4; ++m) {
            row->labChord.load(2 * m + 1);
            row->labChord.load(2 * m + 2);
            SetChordLabel(0, m, static_cast<int16_t>(2 * m));
        }
    }
    LabelControl& chord(int m, int k) { return row->labChord[2 * m + k + 1]; }

    // A note on the strings given (string number, fret) in slot n of measure m.
    void putNote(int m, int n, std::vector<std::pair<int, int>> frets) {
        SyosetsuRec& ms = measure(m);
        OnpuRec& note = ms.OnpuData[n];
        note = OnpuRec{};
        note.OnpuNo = static_cast<int16_t>(n);
        note.RenpuMark = 255;
        for (auto [str, fret] : frets) {
            note.Exist[str] = 255;
            note.Flet[str] = static_cast<uint8_t>(fret);
            note.OnpuType[str] = kShibu;
        }
        if (ms.OnpuCount < n) ms.OnpuCount = static_cast<int16_t>(n);
    }
    void putRest(int m, int n) {
        putNote(m, n, {});
        OnpuRec& note = measure(m).OnpuData[n];
        note.Exist[1] = 255;
        note.Flet[1] = 1;  // as the rest builder stores it
        note.OnpuType[1] = kShibuKyufu;
    }
};

TEST_F(ChordLabelsTest, HeightsByLayoutAndPlace) {
    struct Case {
        int layout;
        int16_t chordPos;
        double top;
    };
    const double h = 195;  // the template label
    const Case cases[] = {
        {1, 0, 960 - 3 * h - 20},
        {1, 1, 960 - 2 * h - 20},
        {1, 2, 960 - h - 20},
        {3, 2, 1080 - h - 20},
        {3, 1, 1080 - 2 * h - 20},
        {4, 2, 1800 - h - 20 - 300},
        {4, 1, 1800 - 2 * h - 20 - 300},
        // Without a rhythm line every measure takes the lower place.
        {5, 0, 1800 - h - 20 - 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layout << "/" << c.chordPos);
        useLayout(c.layout);
        measure(1).ChordPos = c.chordPos;
        measure(1).ChordName[0] = "Am";
        measure(1).ChordName[1] = "E7";
        loadChords();
        EXPECT_EQ(chord(1, 0).Top, c.top);
        EXPECT_EQ(chord(1, 1).Top, c.top);
        EXPECT_EQ(measure(1).ChordPos, c.layout == 5 ? 2 : c.chordPos);
    }
}

TEST_F(ChordLabelsTest, UpperPlaceNeverLeavesThePicture) {
    state().DanPos[0].Area5Sen.Top = 300;
    measure(0).ChordName[0] = "C";
    loadChords();
    EXPECT_EQ(chord(0, 0).Top, 0);
}

TEST_F(ChordLabelsTest, UnknownPlaceKeepsTheLabelWhereItWas) {
    measure(2).ChordName[0] = "G";
    loadChords();
    chord(2, 0).Top = 123;
    measure(2).ChordPos = 7;
    SetChordLabel(0, 2, 4);
    EXPECT_EQ(chord(2, 0).Top, 123);
}

TEST_F(ChordLabelsTest, CaptionsLeftEdgesAndVisibility) {
    measure(1).ChordName[0] = "F#m7";
    state().DanPos[0].SyosetsuPos[1].Width = 2001;
    loadChords();
    EXPECT_EQ(chord(1, 0).Caption, "F#m7");
    EXPECT_TRUE(chord(1, 0).Visible);
    EXPECT_EQ(chord(1, 0).Left, 3540 + 100);
    EXPECT_EQ(chord(1, 1).Left, 3540 + 930.5);  // the fraction is kept
    EXPECT_FALSE(chord(1, 1).Visible);
    EXPECT_FALSE(chord(0, 0).Visible);
    EXPECT_FALSE(chord(0, 1).Visible);
}

TEST_F(ChordLabelsTest, BurntInLabelsStandAtTheirPlaces) {
    measure(0).ChordName[0] = "C";
    measure(2).ChordName[1] = "G7";
    loadChords();
    PutImgChord(*row, row->picTAB.Picture);
    // measure 0 chord 1 at x 1660, measure 2 chord 2 at 5520 + 840 + 80; both in the upper
    // place above the staff
    const int top = (960 - 3 * 195 - 20) / 15;
    EXPECT_GT(blackIn(QRect(1660 / 15, top, 20, 13)), 10);
    EXPECT_GT(blackIn(QRect(6440 / 15, top, 20, 13)), 10);
    EXPECT_EQ(blackIn(QRect(0, 0, 641, top)), 0);
    EXPECT_EQ(blackIn(QRect(0, top + 14, 641, 297 - top - 14)), 0);
    EXPECT_EQ(blackIn(QRect(1660 / 15 + 30, top, 6440 / 15 - 1660 / 15 - 30, 14)), 0);
    EXPECT_EQ(strayPixels(), 0);
}

TEST_F(ChordLabelsTest, TranspositionRaisesSoundingFretsAndChordNames) {
    putNote(0, 1, {{1, 0}, {3, 5}});
    putRest(0, 2);
    putNote(3, 1, {{6, 20}});
    putNote(4, 1, {{2, 1}});  // beyond the row's measures
    measure(0).ChordName[0] = "Am";
    measure(0).ChordName[1] = "B♭7";
    measure(3).ChordName[0] = "C♯";
    state().SyosetsuIndex = 2;

    EXPECT_TRUE(ChgKeyChord(2));
    EXPECT_EQ(measure(0).OnpuData[1].Flet[1], 2);
    EXPECT_EQ(measure(0).OnpuData[1].Flet[3], 7);
    EXPECT_EQ(measure(0).OnpuData[1].Flet[2], 0);  // silent
    EXPECT_EQ(measure(0).OnpuData[2].Flet[1], 1);  // a rest has no pitch to move
    EXPECT_EQ(measure(0).OnpuData[2].OnpuType[1], kShibuKyufu);
    EXPECT_EQ(measure(3).OnpuData[1].Flet[6], 22);  // the palette's highest fret
    EXPECT_EQ(measure(4).OnpuData[1].Flet[2], 1);
    EXPECT_EQ(measure(0).ChordName[0], "Bm");
    EXPECT_EQ(measure(0).ChordName[1], "C7");
    EXPECT_EQ(measure(3).ChordName[0], "E♭");  // the tables' spelling
    EXPECT_EQ(measure(3).ChordName[1], "");
    EXPECT_EQ(state().SyosetsuIndex, 2);

    // By 0 the frets stay and the names take the written form of the tables.
    EXPECT_TRUE(ChgKeyChord(0));
    EXPECT_EQ(measure(3).OnpuData[1].Flet[6], 22);
    measure(1).ChordName[0] = "D♭m";
    EXPECT_TRUE(ChgKeyChord(0));
    EXPECT_EQ(measure(1).ChordName[0], "C#m");
}

// A shift that would take a sounding fret past the palette's last fret, 22, is refused with a
// message and the row left as it was; a rest's stored fret does not count.
TEST_F(ChordLabelsTest, TranspositionPastThePalettesLastFretIsRefusedAndChangesNothing) {
    ScriptedMessageBox box;
    // A bass row: string 1 frets 12 and 15, then string 2 fret 3 with string 1 fret 5.
    putNote(0, 1, {{1, 12}});
    putNote(0, 2, {{1, 15}});
    putNote(1, 1, {{2, 3}, {1, 5}});
    putRest(1, 2);
    measure(1).OnpuData[2].Flet[1] = 40;  // a rest's fret as a file may hold it
    measure(0).ChordName[0] = "C";
    // C -> D -> E -> F# -> G♭ -> A♭ -> B, each from the key the row is in.
    const struct {
        const char* to;
        int shift;
        int highest;  // string 1's highest fret afterwards
        bool refused;
    } steps[] = {{"D", 2, 17, false},  {"E", 2, 19, false}, {"F#", 2, 21, false},
                 {"G♭", 0, 21, false}, {"A♭", 2, 21, true}, {"B", 5, 21, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.to);
        box.shown.clear();
        const DanRec before = state().TabData[0];
        EXPECT_EQ(ChgKeyChord(static_cast<int16_t>(step.shift)), !step.refused);
        EXPECT_EQ(measure(0).OnpuData[2].Flet[1], step.highest);
        if (step.refused) {
            EXPECT_TRUE(state().TabData[0] == before);
            ASSERT_EQ(box.shown.size(), 1u);
            EXPECT_EQ(box.shown[0].text,
                      QStringLiteral("移調するとフレットが22を超えるため、移調できません。"));
        } else {
            EXPECT_TRUE(box.shown.empty());
        }
    }
    EXPECT_EQ(measure(0).OnpuData[1].Flet[1], 18);
    EXPECT_EQ(measure(1).OnpuData[1].Flet[2], 9);
    EXPECT_EQ(measure(1).OnpuData[1].Flet[1], 11);
    EXPECT_EQ(measure(1).OnpuData[2].Flet[1], 40);
    EXPECT_EQ(measure(0).ChordName[0], QStringLiteral("F#"));

    // Up to the last fret is taken; a fret above it from a file moves by nothing.
    EXPECT_TRUE(ChgKeyChord(1));
    EXPECT_EQ(measure(0).OnpuData[2].Flet[1], 22);
    measure(0).OnpuData[2].Flet[1] = 250;
    EXPECT_TRUE(ChgKeyChord(0));
    EXPECT_EQ(measure(0).OnpuData[2].Flet[1], 250);
    EXPECT_FALSE(ChgKeyChord(1));
    EXPECT_EQ(measure(0).OnpuData[2].Flet[1], 250);
}

TEST_F(ChordLabelsTest, ATransposedRowShowsItsNewFretsAndChordNames) {
    // Fret labels and chord labels of a row, burnt into a fresh picture.
    auto burnRow = [&]() {
        row->picTAB.Picture.fill(Qt::white);
        row->labPos.unloadAll();
        int label = 0;
        for (int16_t m = 0; m < 4; ++m) {
            state().SyosetsuIndex = m;
            for (int n = 1; n <= measure(m).OnpuCount; ++n) {
                for (int16_t s = 0; s <= state().LineCnt; ++s) {
                    row->labPos.load(++label);
                    SetLabPos(measure(m).OnpuData[n], static_cast<int16_t>(label), s,
                              1560 + m * 1980 + 300 * n);
                }
            }
        }
        loadChords();
        PutImgFletPos(*row, row->picTAB.Picture);
        PutImgChord(*row, row->picTAB.Picture);
        return row->picTAB.Picture.copy();
    };

    putNote(0, 1, {{1, 3}, {2, 0}});
    putNote(1, 1, {{4, 9}});
    measure(0).ChordName[0] = "C";
    measure(1).ChordName[1] = "Am7";
    const QImage before = burnRow();
    ASSERT_TRUE(ChgKeyChord(2));
    const QImage transposed = burnRow();
    EXPECT_NE(transposed, before);

    // The same row written in the new key from the start.
    putNote(0, 1, {{1, 5}, {2, 2}});
    putNote(1, 1, {{4, 11}});
    measure(0).ChordName[0] = "D";
    measure(1).ChordName[1] = "Bm7";
    EXPECT_EQ(burnRow(), transposed);
}

}  // namespace
