// Stems of staff notes: length and place from the heads, the recorded stem geometry and the stem
// picture in the row picture.

#include "rhythm_fixture.h"

namespace {

class StemGlyphs : public RhythmFixture {
protected:
    void SetUp() override {
        RhythmFixture::SetUp();
        useStaff();
    }

    // A note with heads (string number, head top) at the x of 900 twips.
    OnpuRec withHeads(std::initializer_list<std::pair<int, int>> heads, uint8_t attr = 0) {
        OnpuRec n;
        n.OnpuAttr = attr;
        for (const auto& [str, top] : heads) {
            n.Exist[str] = 255;
            n.OnpuType[str] = kHachibu;
            n.LabRect[str].Left = 900;
            GetOnpuHeadPos(n, static_cast<int16_t>(str - 1), 900, top, 150);
        }
        return n;
    }

    const BArray<int16_t, 0, 7>& stem(const OnpuRec& n) { return n.Onpu5SenPos[0]; }
};

TEST_F(StemGlyphs, OneHeadStemsUp) {
    OnpuRec n = withHeads({{1, 1500}});
    PutTateBarB(n, 1, kHachibu);
    EXPECT_EQ(stem(n)[kTateX], 1035);     // 9 pixels right of the head's left edge
    EXPECT_EQ(stem(n)[kTateEndY], 1095);  // 27 pixels above the head's top
    EXPECT_EQ(stem(n)[kHeadEndY], 1605);  // half a head and 2 pixels below it
    EXPECT_EQ(stem(n)[kHeadX], 885);

    // The eighth's stem (column 69) runs from the tip down towards the head, its flag at the top.
    EXPECT_FALSE(black(69, 72));
    EXPECT_TRUE(black(69, 73));
    EXPECT_GE(blackInColumn(69, 73, 110), 30);
    EXPECT_GT(blackInRow(80, 70, 78), 0);
    EXPECT_FALSE(window->picTate[0].Visible);
}

TEST_F(StemGlyphs, OneHeadStemsDown) {
    OnpuRec n = withHeads({{1, 1500}}, kDown);
    PutTateBarA(n, 1, kHachibu);
    EXPECT_EQ(stem(n)[kTateX], 900);      // at the head's left edge
    EXPECT_EQ(stem(n)[kTateEndY], 1980);  // 27 pixels and half a head below the head's top
    EXPECT_EQ(stem(n)[kHeadEndY], 1500);
    EXPECT_DOUBLE_EQ(window->picTate[0].Top, 1605);  // 7 pixels below the head's top
    EXPECT_DOUBLE_EQ(window->picTate[0].Height, 405);

    EXPECT_FALSE(black(60, 106));
    EXPECT_TRUE(black(60, 107));
    EXPECT_GE(blackInColumn(60, 107, 140), 25);
    EXPECT_GT(blackInRow(128, 61, 70), 0);  // the flag rises from the foot
}

TEST_F(StemGlyphs, ChordStemSpansItsHeads) {
    double top = 0;
    int16_t headTop = 0;
    OnpuRec up = withHeads({{1, 1800}, {3, 1500}, {2, 1650}});
    EXPECT_DOUBLE_EQ(CalcTateBarEnd(up, top, headTop), 405 + 300);
    EXPECT_DOUBLE_EQ(top, 1500 - 405);
    EXPECT_EQ(headTop, 1500);
    PutTateBarB(up, 1, kHachibu);
    EXPECT_EQ(stem(up)[kHeadEndY], 1095 + 75 + 735);

    OnpuRec down = withHeads({{1, 1800}, {3, 1500}}, kDown);
    EXPECT_DOUBLE_EQ(CalcTateBarEnd(down, top, headTop), 705);
    EXPECT_DOUBLE_EQ(top, 1500);
}

TEST_F(StemGlyphs, StemIsCutAtThePictureTop) {
    OnpuRec n = withHeads({{1, 200}});
    double top = -1;
    int16_t headTop = 0;
    EXPECT_DOUBLE_EQ(CalcTateBarEnd(n, top, headTop), 200);
    EXPECT_DOUBLE_EQ(top, 0);
    PutTateBarB(n, 1, kHachibu);
    EXPECT_EQ(stem(n)[kTateEndY], 0);
    EXPECT_TRUE(black(69, 0));
}

TEST_F(StemGlyphs, DottedStemLiesOnePixelFurtherLeft) {
    OnpuRec plain = withHeads({{1, 1500}});
    OnpuRec dotted = withHeads({{1, 1500}}, kDot);
    PutTateBarB(plain, 1, kHachibu);
    PutTateBarB(dotted, 1, kHachibu);
    EXPECT_EQ(stem(dotted)[kTateX], stem(plain)[kTateX] - 15);
}

TEST_F(StemGlyphs, HalfQuarterAndBeamedNotesGetNoPicture) {
    for (uint8_t code : {kNibu, kShibu}) {
        OnpuRec n = withHeads({{1, 1500}});
        PutTateBarB(n, 1, code);
        EXPECT_EQ(stem(n)[kTateEndY], 1095);
        EXPECT_FALSE(window->picTate[0].Visible);
    }
    EXPECT_EQ(blackCount(), 0);
}

// A tied continuation completed from the note before has heads of its own; string 1, which has
// none, must not pull its stem up to the top of the picture.
TEST_F(StemGlyphs, TiedNoteStemFollowsItsOwnHeads) {
    for (uint8_t down : {uint8_t{0}, kDown}) {
        SCOPED_TRACE(down == 0 ? "stems up" : "stems down");
        OnpuRec plain = withHeads({{5, 1500}}, down);
        OnpuRec tied = withHeads({{5, 1500}}, static_cast<uint8_t>(kTie | down));
        if (down == 0) {
            PutTateBarB(plain, 1, kShibu);
            PutTateBarB(tied, 1, kShibu);
        } else {
            PutTateBarA(plain, 1, kShibu);
            PutTateBarA(tied, 1, kShibu);
        }
        EXPECT_EQ(stem(tied)[kTateEndY], stem(plain)[kTateEndY]);
        EXPECT_EQ(stem(tied)[kHeadEndY], stem(plain)[kHeadEndY]);
        PutTateLine(tied);
        EXPECT_EQ(blackInColumn(stem(tied)[kTateX] / 15, 0, 60), 0);
    }
}

TEST_F(StemGlyphs, NoteWithoutMarkedStringPlacesNoPicture) {
    OnpuRec n;
    n.OnpuType[1] = kHachibu;
    PutTateBarB(n, 1, kHachibu);
    EXPECT_EQ(stem(n)[kHeadX], 0);
    EXPECT_EQ(stem(n)[kTateX], 150);
    EXPECT_EQ(blackCount(), 0);
}

}  // namespace
