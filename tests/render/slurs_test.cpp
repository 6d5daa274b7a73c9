#include "render/slurs.h"

#include <gtest/gtest.h>

#include "render/rhythm_notes.h"
#include "staff_row_fixture.h"

namespace {

class SlursTest : public StaffRowTest {
protected:
    SyosetsuRec& measure(int m) { return state().TabData[0].SyosetsuData[m]; }

    // A note in slot n of measure m sounding string 2, its head (stems up: the bottom of the head)
    // at x, y in twips, as its own drawing left it.
    OnpuRec& putNote(int m, int n, int x, int y, uint8_t attr = 0) {
        SyosetsuRec& ms = measure(m);
        OnpuRec& note = ms.OnpuData[n];
        note = OnpuRec{};
        note.OnpuNo = static_cast<int16_t>(n);
        note.OnpuAttr = attr;
        note.Exist[2] = 255;
        note.OnpuType[2] = kShibu;
        setHead(note, 0, x, y);
        setHead(note, 2, x, y);
        note.LabRect[2] = {static_cast<int16_t>(2640 + 180 - 165), static_cast<int16_t>(x - 75),
                           330, 300};
        note.LabRect[4] = {static_cast<int16_t>(2640 + 3 * 180 - 165), static_cast<int16_t>(x - 75),
                           330, 300};
        if (ms.OnpuCount < n) ms.OnpuCount = static_cast<int16_t>(n);
        return note;
    }
    static void setHead(OnpuRec& note, int entry, int x, int y) {
        note.Onpu5SenPos[entry][kHeadX] = static_cast<int16_t>(x);
        note.Onpu5SenPos[entry][kHeadEndY] = static_cast<int16_t>(y);
    }
    void join(int m, int n) {
        PutSlar(0, static_cast<int16_t>(m), static_cast<int16_t>(n), measure(m).OnpuData[n]);
    }
    bool white() { return blackIn(QRect(0, 0, 641, 297)) == 0; }
    void clearPicture() { row->picTAB.Picture.fill(Qt::white); }
};

TEST_F(SlursTest, TiedNotesAtOneHeightAreJoinedBelowTheirHeads) {
    putNote(0, 1, 3000, 1500);
    putNote(0, 2, 4500, 1500, kAttrTieMask);
    join(0, 2);
    EXPECT_EQ(strayPixels(), 0);
    // Half an ellipse 165 twips high, lowered by a quarter of that and starting half of it to
    // the right: box 205..300 x 97..108 pixels, the arc below its middle (102.5).
    EXPECT_GT(blackIn(QRect(240, 105, 25, 4)), 0);
    EXPECT_EQ(blackIn(QRect(200, 90, 110, 12)), 0);
    EXPECT_EQ(blackIn(QRect(0, 0, 200, 297)), 0);
    EXPECT_EQ(blackIn(QRect(302, 0, 339, 297)), 0);
}

TEST_F(SlursTest, StemsDownGiveAnArchAboveTheHeads) {
    putNote(0, 1, 3000, 1500, kAttrStemDownMask);
    putNote(0, 2, 4500, 1500, kAttrTieMask | kAttrStemDownMask);
    join(0, 2);
    // Raised by half its height: box 89..100, the arc above its middle.
    EXPECT_GT(blackIn(QRect(240, 88, 25, 3)), 0);
    EXPECT_EQ(blackIn(QRect(200, 96, 110, 20)), 0);
}

TEST_F(SlursTest, EndsAtDifferentHeightsGiveAQuarterEllipse) {
    putNote(0, 1, 3000, 1800);
    putNote(0, 2, 4500, 1200, kAttrSlurMask);
    join(0, 2);
    // Rising from below the first head to the level of the second, bowing down and right.
    EXPECT_GT(blackIn(QRect(203, 118, 10, 8)), 0);
    EXPECT_GT(blackIn(QRect(292, 80, 10, 10)), 0);
    EXPECT_EQ(blackIn(QRect(150, 30, 60, 60)), 0);
}

TEST_F(SlursTest, QuarterEllipseBoxesFollowTheMarkedNotesStems) {
    struct Case {
        uint8_t attr;
        int32_t y1, y2;
        SlarBox box;
        int16_t direction;
    };
    // x1 1000, x2 1600: dx 600; d 400.
    const Case cases[] = {
        {0, 1400, 1000, {400, 600, 1600, 1400}, kSlarDown},
        {0, 1000, 1400, {1000, 600, 2200, 1400}, kSlarDown},
        {kAttrStemDownMask, 1400, 1000, {1000, 1000, 2200, 1800}, kSlarUp},
        {kAttrStemDownMask, 1000, 1400, {400, 1000, 1600, 1800}, kSlarUp},
    };
    for (const Case& c : cases) {
        OnpuRec note, prev;
        note.OnpuAttr = c.attr;
        SlarWork work;
        SlarBox box;
        int16_t direction = 5;
        GetSlarPos2(note, prev, work, box, 1000, c.y1, 1600, c.y2, direction);
        EXPECT_EQ(box.left, c.box.left);
        EXPECT_EQ(box.top, c.box.top);
        EXPECT_EQ(box.right, c.box.right);
        EXPECT_EQ(box.bottom, c.box.bottom);
        EXPECT_EQ(work.width, 1200);
        EXPECT_EQ(work.height, 800);
        EXPECT_EQ(direction, c.direction);
    }
}

TEST_F(SlursTest, NothingJoinsIntoTheRowNorFromAnEmptyMeasureARestOrASilentNote) {
    putNote(0, 1, 3000, 1500, kAttrTieMask);
    join(0, 1);
    EXPECT_TRUE(white());

    putNote(2, 1, 6000, 1500, kAttrTieMask);  // measure 1 holds no notes
    join(2, 1);
    EXPECT_TRUE(white());

    OnpuRec& rest = putNote(1, 1, 5000, 1500);
    rest.Exist[1] = 255;
    rest.OnpuType[1] = kShibuKyufu;
    join(2, 1);
    EXPECT_TRUE(white());

    // Nor from a note that sounds no string and is not tied.
    OnpuRec& silent = putNote(1, 1, 5000, 1500);
    silent.Exist[2] = 0;
    join(2, 1);
    EXPECT_TRUE(white());
}

TEST_F(SlursTest, AMeasuresFirstNoteIsJoinedToTheLastNoteOfTheMeasureBefore) {
    putNote(1, 1, 4000, 1500);
    putNote(1, 2, 5000, 1500);
    putNote(2, 1, 6000, 1500, kAttrTieMask);
    join(2, 1);
    EXPECT_GT(blackIn(QRect(360, 103, 30, 6)), 0);  // between 5000 and 6000
    EXPECT_EQ(blackIn(QRect(260, 0, 70, 297)), 0);  // not from the first note
}

TEST_F(SlursTest, TiesAndSlursLookAlike) {
    putNote(0, 1, 3000, 1500);
    putNote(0, 2, 4500, 1400, kAttrTieMask);
    join(0, 2);
    const QImage tie = picture().copy();
    clearPicture();
    measure(0).OnpuData[2].OnpuAttr = kAttrSlurMask;
    join(0, 2);
    EXPECT_EQ(picture(), tie);
}

TEST_F(SlursTest, TechniquesJoinLabelsWithCaptionsAndHeadsStringByString) {
    OnpuRec& prev = putNote(0, 1, 3075, 1300);
    OnpuRec& note = putNote(0, 2, 4575, 1300);
    // The note as a whole stands elsewhere: it is not joined when a string has a technique.
    setHead(prev, 0, 3075, 600);
    setHead(note, 0, 4575, 600);
    prev.Exist[4] = 255;
    note.Exist[4] = 255;
    setHead(prev, 4, 3075, 1500);
    setHead(note, 4, 4575, 1500);
    note.Efect[2] = kEfectHammerOn;
    note.Efect[4] = kEfectSlide;
    join(0, 2);
    EXPECT_EQ(strayPixels(), 0);

    // Label arcs: arches over the fret numbers of strings 2 and 4 (tops 177 and 201 pixels).
    EXPECT_GT(blackIn(QRect(255, 175, 20, 4)), 0);
    EXPECT_GT(blackIn(QRect(255, 199, 20, 4)), 0);
    // Captions a quarter of the box right of its left edge, 7 pixels above its top.
    EXPECT_GT(blackIn(QRect(242, 170, 6, 6)), 0);
    EXPECT_GT(blackIn(QRect(242, 194, 6, 6)), 0);
    // Head arcs of strings 2 and 4, and none for the note as a whole.
    EXPECT_GT(blackIn(QRect(250, 89, 30, 5)), 0);
    EXPECT_GT(blackIn(QRect(250, 103, 30, 5)), 0);
    EXPECT_EQ(blackIn(QRect(200, 30, 120, 20)), 0);

    // A string with a hammer-on and a slide gets the "H" only.
    const QImage hammerOn = picture().copy();
    clearPicture();
    note.Efect[4] = kEfectHammerOn | kEfectSlide;
    join(0, 2);
    const QImage both = picture().copy();
    clearPicture();
    note.Efect[4] = kEfectHammerOn;
    join(0, 2);
    EXPECT_EQ(picture(), both);
    EXPECT_NE(picture(), hammerOn);
}

TEST_F(SlursTest, OnlyHeadArcsStartAtTheStemTipWhenTheStemsTurn) {
    OnpuRec& prev = putNote(0, 1, 3075, 1500);
    prev.Onpu5SenPos[0][kTateX] = 3150;
    prev.Onpu5SenPos[0][kTateEndY] = 900;
    OnpuRec& note = putNote(0, 2, 4575, 1400, kAttrStemDownMask);
    note.Efect[2] = kEfectPullOff;
    join(0, 2);
    // The head arc rises from the tip of the first stem (pixels 210, 60).
    EXPECT_GT(blackIn(QRect(205, 52, 20, 8)), 0);
    const QImage tabTurned = picture().copy(0, 150, 641, 147);

    // The fret-number arc and its caption are those of notes with stems alike.
    clearPicture();
    note.OnpuAttr = 0;
    join(0, 2);
    EXPECT_EQ(picture().copy(0, 150, 641, 147), tabTurned);
    EXPECT_EQ(blackIn(QRect(205, 40, 20, 20)), 0);
}

// On the rhythm line a technique's arc over the fret numbers is the one arc between the two
// notes; a plain tie joins the two glyphs.
TEST_F(SlursTest, OnTheRhythmLineATechniqueGetsItsLabelArcAlone) {
    drawStaff(false);
    OnpuRec& prev = putNote(0, 1, 3075, 600);
    OnpuRec& note = putNote(0, 2, 4575, 600, kAttrSlurMask);
    // Single heads are not drawn on the rhythm line; what their entries hold is not used.
    setHead(prev, 2, 0, 0);
    setHead(note, 2, 0, 0);
    note.Efect[2] = kEfectHammerOn;
    join(0, 2);
    EXPECT_GT(blackIn(QRect(255, 175, 20, 4)), 0);   // label arc
    EXPECT_GT(blackIn(QRect(242, 170, 6, 6)), 0);    // its "H"
    EXPECT_EQ(blackIn(QRect(200, 30, 120, 30)), 0);  // nothing under the glyphs
    EXPECT_EQ(blackIn(QRect(0, 0, 30, 30)), 0);

    clearPicture();
    note.Efect[2] = 0;
    join(0, 2);
    EXPECT_GT(blackIn(QRect(250, 42, 30, 5)), 0);  // the glyphs joined
    EXPECT_EQ(blackIn(QRect(200, 160, 120, 30)), 0);
}

// The stems-down bit turns the arc on the rhythm line too, where every glyph has its stem up.
TEST_F(SlursTest, OnTheRhythmLineStemsDownGiveAnArch) {
    drawStaff(false);
    putNote(0, 1, 3000, 1500, kAttrStemDownMask);
    putNote(0, 2, 4500, 1500, kAttrTieMask | kAttrStemDownMask);
    join(0, 2);
    EXPECT_GT(blackIn(QRect(240, 88, 25, 3)), 0);
    EXPECT_EQ(blackIn(QRect(200, 96, 110, 20)), 0);
}

}  // namespace
