#include "render/staff_notes.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/rhythm_glyphs.h"
#include "staff_row_fixture.h"
#include "windowmodels/frm_main.h"

namespace {

// Guitar in standard tuning: open strings 28, 23, 19, 14, 9, 4 (string 1 first).
constexpr int kOpen[7] = {0, 28, 23, 19, 14, 9, 4};

class StaffNotesTest : public StaffRowTest {
protected:
    // A quarter note sounding pitch (string, fret) pairs, its fret labels at x (twips).
    static OnpuRec noteAt(double x, std::vector<std::pair<int, int>> frets) {
        OnpuRec note;
        note.RenpuMark = 255;
        for (auto [str, fret] : frets) {
            note.Exist[str] = 255;
            note.Flet[str] = static_cast<uint8_t>(fret);
            note.OnpuType[str] = kShibu;
            note.LabRect[str] = {0, static_cast<int16_t>(x), 330, 300};
        }
        return note;
    }
    // Pitch on the lowest string that reaches it.
    static OnpuRec pitchAt(double x, int pitch) {
        const int str = pitch >= kOpen[5] ? 5 : 6;
        return noteAt(x, {{str, pitch - kOpen[str]}});
    }

    // Draws one note column and burns its heads and signs into the picture.
    void draw(OnpuRec& note) {
        Put5SenOnpu(note);
        QImage& lead = row->picTAB.Picture;
        PutImgRhythmNote(*row, lead);
        PutImgSharp(*row, lead);
        PutImgFlat(*row, lead);
        PutImgNatural(*row, lead);
    }
    void clearPicture() { row->picTAB.Picture.fill(Qt::white); }
    void newMeasure() {
        state().RinjiMemo1.fill(0);
        state().RinjiMemo2.fill(0);
    }

    // Middle row of the black pixels in the head columns x .. x + 9 (pixels).
    double headCentreY(int x) {
        int first = -1, last = -1;
        for (int y = 0; y < picture().height(); ++y) {
            if (blackIn(QRect(x + 2, y, 6, 1)) > 0) {
                if (first < 0) first = y;
                last = y;
            }
        }
        return (first + last) / 2.0;
    }

    // The glyph's top left columns x rows stand in the picture at left, top (pixels).
    bool glyphAt(const QImage& glyph, int left, int top, int columns, int rows) {
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < columns; ++x) {
                if (glyph.pixel(x, y) != picture().pixel(left + x, top + y)) return false;
            }
        }
        return true;
    }

    // Staff line spacing 8 pixels, top line at y 64.
    static double lineY(int line, bool onLine) { return 64 + 8 * line + (onLine ? 0 : 4); }
};

TEST_F(StaffNotesTest, ScalesSitOnTheirLinesAndSpacesInBothClefs) {
    struct Position {
        int pitch;
        int line;
        bool onLine;
    };
    struct Case {
        QString key;
        int16_t heonFlag;
        std::vector<Position> scale;
    };
    const Case cases[] = {
        {"C",
         0,
         {{12, 5, 1},
          {14, 4, 0},
          {16, 4, 1},
          {17, 3, 0},
          {19, 3, 1},
          {21, 2, 0},
          {23, 2, 1},
          {24, 1, 0}}},
        {"G",
         0,
         {{19, 3, 1},
          {21, 2, 0},
          {23, 2, 1},
          {24, 1, 0},
          {26, 1, 1},
          {28, 0, 0},
          {30, 0, 1},
          {31, -1, 0}}},
        {"F",
         0,
         {{17, 3, 0},
          {19, 3, 1},
          {21, 2, 0},
          {22, 2, 1},
          {24, 1, 0},
          {26, 1, 1},
          {28, 0, 0},
          {29, 0, 1}}},
        {"C",
         -1,
         {{12, 2, 0},
          {14, 2, 1},
          {16, 1, 0},
          {17, 1, 1},
          {19, 0, 0},
          {21, 0, 1},
          {23, -1, 0},
          {24, -1, 1}}},
        {"G",
         -1,
         {{7, 4, 1},
          {9, 3, 0},
          {11, 3, 1},
          {12, 2, 0},
          {14, 2, 1},
          {16, 1, 0},
          {18, 1, 1},
          {19, 0, 0}}},
        {"F",
         -1,
         {{5, 4, 0},
          {7, 4, 1},
          {9, 3, 0},
          {10, 3, 1},
          {12, 2, 0},
          {14, 2, 1},
          {16, 1, 0},
          {17, 1, 1}}},
    };
    for (const Case& c : cases) {
        state().DanKey[0] = c.key;
        state().HeonFlag = c.heonFlag;
        clearPicture();
        newMeasure();
        for (size_t n = 0; n < c.scale.size(); ++n) {
            const Position& p = c.scale[n];
            SCOPED_TRACE(c.key.toStdString() + (c.heonFlag ? " bass " : " treble ") +
                         std::to_string(p.pitch));
            const int x = 120 + 40 * static_cast<int>(n);  // pixels
            OnpuRec note = pitchAt(x * 15, p.pitch);
            draw(note);
            EXPECT_NEAR(headCentreY(x), lineY(p.line, p.onLine), 1.0);
            EXPECT_EQ(note.RinjiMark, 0);  // a scale of the key needs no sign
        }
        EXPECT_EQ(strayPixels(), 0);
    }
}

TEST_F(StaffNotesTest, LedgerLinesAboveAndBelowTheStaff) {
    struct Case {
        int pitch;
        std::vector<int> ledgers;  // line numbers
    };
    const Case cases[] = {
        {24, {}},        // C in the staff
        {31, {}},        // G in the space just above the staff
        {33, {-1}},      // A on the first line above
        {35, {-1}},      // B in the space above it
        {36, {-1, -2}},  // C on the second line above
        {12, {5}},       // middle C on the first line below
        {11, {5}},       // B in the space below it
        {9, {5, 6}},     // A on the second line below
    };
    auto ledgerRow = [](int line) {
        return static_cast<int>(std::lround((960 + 120.0 * line - 10) / 15));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pitch);
        clearPicture();
        newMeasure();
        OnpuRec note = c.pitch > 30 ? noteAt(3000, {{1, c.pitch - 28}}) : pitchAt(3000, c.pitch);
        draw(note);
        // Head at pixels 200..209; a ledger reaches 50 twips (3 pixels) further on each side.
        for (int line : {-2, -1, 5, 6}) {
            const bool wanted =
                std::find(c.ledgers.begin(), c.ledgers.end(), line) != c.ledgers.end();
            const int y = ledgerRow(line);
            EXPECT_EQ(black(198, y) && black(212, y), wanted) << "line " << line;
        }
    }
}

TEST_F(StaffNotesTest, ASharpIsCancelledByANaturalInTheSameMeasure) {
    // F#, F, F# in one measure of C major: sharp, natural, sharp.
    const int xs[3] = {3000, 4500, 6000};
    const int pitches[3] = {18, 17, 18};
    OnpuRec notes[3];
    for (int n = 0; n < 3; ++n) {
        notes[n] = pitchAt(xs[n], pitches[n]);
        draw(notes[n]);
        EXPECT_EQ(notes[n].RinjiMark, 255) << n;
    }
    // A sign stands its width (less two pixels of overlap) left of the head and a third of its
    // height above the head's top.
    const double headTop = 960 + 3 * 120 - 10;  // in the space below the fourth line
    auto signLeft = [](int x, double width) {
        return static_cast<int>(std::lround((x - width + 30) / 15));
    };
    auto signTop = [&](double height) {
        return static_cast<int>(std::lround((headTop - height / 3) / 15));
    };
    const QImage& sharp = row->picSharp[0].Picture;
    const QImage& natural = row->picNatural[0].Picture;
    // The copies take the controls' boxes: 11 x 26 pixels for a sharp, 7 x 22 for a natural.
    EXPECT_TRUE(glyphAt(sharp, signLeft(xs[0], 165), signTop(390), 8, 26));
    EXPECT_TRUE(glyphAt(natural, signLeft(xs[1], 105), signTop(330), 5, 22));
    EXPECT_FALSE(glyphAt(sharp, signLeft(xs[1], 165), signTop(390), 8, 26));
    EXPECT_TRUE(glyphAt(sharp, signLeft(xs[2], 165), signTop(390), 8, 26));
    // The signs were burnt in and hidden, ready for the next note.
    for (int i = 0; i < row->picSharp.count(); ++i) EXPECT_FALSE(row->picSharp[i].Visible);
    EXPECT_FALSE(row->picNatural[0].Visible);

    // The next measure starts with clean memories: the F needs nothing.
    newMeasure();
    OnpuRec next = pitchAt(7500, 17);
    draw(next);
    EXPECT_EQ(next.RinjiMark, 0);
}

TEST_F(StaffNotesTest, SignsOfOneColumnUseFreeElements) {
    // F# and B♭ together (C major): a sharp and a flat; then two sharps in one column.
    OnpuRec both = noteAt(3000, {{2, 11 + 4 - 23 + 12}, {4, 4}});  // B♭ 22, F# 18
    draw(both);
    EXPECT_EQ(both.RinjiMark, 255);
    EXPECT_EQ(row->picFlat.count(), 1);
    newMeasure();
    OnpuRec twoSharps = noteAt(3000, {{3, 1}, {5, 4}});  // G# 20, C# 13
    Put5SenOnpu(twoSharps);
    EXPECT_TRUE(row->picSharp[0].Visible);
    ASSERT_EQ(row->picSharp.count(), 2);
    EXPECT_TRUE(row->picSharp[1].Visible);
    PutImgSharp(*row, row->picTAB.Picture);
    EXPECT_FALSE(row->picSharp[0].Visible);
    EXPECT_FALSE(row->picSharp[1].Visible);
}

TEST_F(StaffNotesTest, HeadsASecondApartStandSideBySide) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> frets;
        std::vector<int> moved;  // string numbers
    };
    // D 14 (space below the bottom line), E 16 (on it), F 17 (space above it).
    const Case cases[] = {
        {"D and E", {{6, 10}, {5, 7}}, {5}},
        {"E and F", {{5, 7}, {4, 3}}, {}},
        {"D, E and F", {{6, 10}, {5, 7}, {4, 3}}, {5}},
        {"E twice", {{5, 7}, {4, 2}}, {}},
        {"C and E", {{6, 8}, {5, 7}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        newMeasure();
        OnpuRec note = noteAt(3000, c.frets);
        Put5SenOnpu(note);
        for (auto [str, fret] : c.frets) {
            (void)fret;
            const bool moved = std::find(c.moved.begin(), c.moved.end(), str) != c.moved.end();
            EXPECT_EQ(row->picNote[str - 1].Left, moved ? 3000 + 150 - 20 : 3000) << str;
        }
        EXPECT_EQ(note.ShiftMark, c.moved.empty() ? 0 : 255);
        PutImgRhythmNote(*row, row->picTAB.Picture);
    }
}

TEST_F(StaffNotesTest, MergedTripletNoteKeepsItsLedgerLinesButShowsNoHead) {
    OnpuRec note = pitchAt(3000, 12);
    note.RenpuMark = 0;
    draw(note);
    const int ledgerY = static_cast<int>(std::lround((960 + 600 - 10) / 15.0));
    EXPECT_TRUE(black(198, ledgerY));
    EXPECT_EQ(blackIn(QRect(200, ledgerY - 6, 10, 5)), 0);
}

TEST_F(StaffNotesTest, SharpOnTheLowestPitchHasNoMemoryBelowIt) {
    // G♭ major writes the lowest C as a sharp of the B below; a user tuning reaches it.
    ScoreState& s = state();
    s.GakkiCode = 99;
    for (int i = 0; i < 6; ++i) s.UserTuning[1][i] = static_cast<int16_t>(kOpen[i + 1]);
    s.UserTuning[1][5] = 0;
    s.DanKey[0] = QStringLiteral("G♭");
    OnpuRec note = noteAt(3000, {{6, 0}});
    draw(note);
    EXPECT_EQ(note.RinjiMark, 255);
    OnpuRec again = noteAt(4500, {{6, 0}});
    draw(again);
    EXPECT_EQ(again.RinjiMark, 255);  // without a memory the sign is drawn each time
}

}  // namespace
