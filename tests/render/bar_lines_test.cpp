#include "render/bar_lines.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "render/burn_in.h"
#include "staff_row_fixture.h"

namespace {

class BarLinesTest : public StaffRowTest {
protected:
    void SetUp() override {
        StaffRowTest::SetUp();
        row->LoadKugiliLine();  // loads the line elements
        resetMeasures();
    }

    // Every measure with its closing bar and the defaults of the settings loader; no dots.
    void resetMeasures() {
        for (int m = 0; m < 4; ++m) {
            SyosetsuRec& measure = state().TabData[0].SyosetsuData[m];
            measure.KugiriFlag = kTrue;
            measure.SyosetsuFlag.fill(0);
            measure.SyosetsuFlag[kFlagBarStaff] = kTrue;
            measure.SyosetsuFlag[kFlagBarTab] = kTrue;
        }
        row->UnLoadRepten();
    }

    static void setFlags(int m, std::vector<int> flags) {
        for (int k : flags) state().TabData[0].SyosetsuData[m].SyosetsuFlag[k] = kTrue;
    }
    LineControl& slot(int m, int k) { return row->lineKugiri[4 + 6 * m + k]; }
    std::set<int> visibleSlots(int m) {
        std::set<int> shown;
        for (int k = 0; k <= 5; ++k) {
            if (slot(m, k).Visible) shown.insert(k);
        }
        return shown;
    }
    // Left and top of every repeat-dot element loaded, in load order.
    std::vector<std::pair<double, double>> dots() {
        std::vector<std::pair<double, double>> out;
        for (int i = 1; i < row->picRepten.count(); ++i) {
            EXPECT_TRUE(row->picRepten[i].Visible);
            out.push_back({row->picRepten[i].Left, row->picRepten[i].Top});
        }
        return out;
    }

    static constexpr double kP4 = 60;                 // four pixels
    static constexpr double kEnd1 = 1560 + 2 * 1980;  // where measure 1 ends
    static constexpr double kStaffBottom = 960 + 480;
    static constexpr double kTabTop = 2640;
    static constexpr double kTabBottom = 2640 + 900;
    // Repeat dots on the TAB lines: the middle of their second space, and the upper dot's centre
    // under the top of its picture (5.5 pixels).
    static constexpr double kSecondSpace = 1.5 * 180;
    static constexpr double kUpperDot = 5.5 * 15;
};

TEST_F(BarLinesTest, ClosingBarsOfAStaffLayoutByTheirFlags) {
    struct Case {
        const char* name;
        std::vector<int> flags;
        std::set<int> shown;
        int mainWidth;
        double mainBottom;
        std::vector<double> dotLefts;  // each for a staff dot and a TAB dot
    };
    const double repEndDots = kEnd1 - kP4 - 135;
    const double repStartDots = kEnd1 + kP4 + 20;
    const Case cases[] = {
        {"plain", {}, {2, 3}, 1, kStaffBottom, {}},
        {"end mark", {kFlagEndMark}, {0, 1, 2, 3}, 3, kTabBottom, {}},
        {"repeat end",
         {kFlagRepEndStaff, kFlagRepEndTab},
         {0, 1, 2, 3},
         3,
         kTabBottom,
         {repEndDots}},
        {"repeat start",
         {kFlagRepStartStaff, kFlagRepStartTab},
         {2, 3, 4, 5},
         3,
         kTabBottom,
         {repStartDots}},
        {"both repeats",
         {kFlagRepEndStaff, kFlagRepEndTab, kFlagRepStartStaff, kFlagRepStartTab},
         {0, 1, 2, 3, 4, 5},
         3,
         kTabBottom,
         {repEndDots, repStartDots}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetMeasures();
        setFlags(1, c.flags);
        PutKugiriLine(0, 1, 10);

        EXPECT_EQ(visibleSlots(1), c.shown);
        EXPECT_EQ(slot(1, 2).BorderWidth, c.mainWidth);
        EXPECT_EQ(slot(1, 2).Y1, 960);
        EXPECT_EQ(slot(1, 2).Y2, c.mainBottom);
        const double xs[6] = {kEnd1 - kP4, kEnd1 - kP4, kEnd1, kEnd1, kEnd1 + kP4, kEnd1 + kP4};
        for (int k = 0; k <= 5; ++k) {
            EXPECT_EQ(slot(1, k).X1, xs[k]) << k;
            EXPECT_EQ(slot(1, k).X2, xs[k]) << k;
        }
        // The thin lines of the TAB part and the staff part.
        EXPECT_EQ(slot(1, 1).Y1, kTabTop);
        EXPECT_EQ(slot(1, 3).Y2, kTabBottom);
        EXPECT_EQ(slot(1, 4).Y2, kStaffBottom);

        std::vector<std::pair<double, double>> expected;
        for (double left : c.dotLefts) {
            expected.push_back({left, 960 + 120 - 20});
            expected.push_back({left, kTabTop + kSecondSpace - kUpperDot});
        }
        EXPECT_EQ(dots(), expected);
    }
}

TEST_F(BarLinesTest, WithoutAStaffTheBarsStandOnTheTabLinesOnly) {
    struct Case {
        int strings;
        std::vector<int> flags;
        std::set<int> shown;
        int mainWidth;
        std::vector<double> dotTops;
    };
    const double tabTop = 1080;  // layout 3
    const Case cases[] = {
        {6, {}, {2, 3}, 1, {}},
        {6, {kFlagEndMark}, {1, 2, 3}, 3, {}},
        // The upper dot in the second space of six or five lines, in the first of four.
        {6, {kFlagRepEndStaff, kFlagRepEndTab}, {1, 2, 3}, 3, {tabTop + kSecondSpace - kUpperDot}},
        {4, {kFlagRepEndStaff, kFlagRepEndTab}, {1, 2, 3}, 3, {tabTop + 90 - kUpperDot}},
        {5,
         {kFlagRepStartStaff, kFlagRepStartTab},
         {2, 3, 5},
         3,
         {tabTop + kSecondSpace - kUpperDot}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strings);
        resetMeasures();
        state().LineCnt = static_cast<int16_t>(c.strings - 1);
        useLayout(3);
        setFlags(0, c.flags);
        PutKugiriLine(0, 0, 4);

        const double tabBottom = tabTop + (c.strings - 1) * 180;
        EXPECT_EQ(visibleSlots(0), c.shown);
        EXPECT_EQ(slot(0, 2).BorderWidth, c.mainWidth);
        EXPECT_EQ(slot(0, 2).Y1, tabTop);
        EXPECT_EQ(slot(0, 2).Y2, tabBottom);
        ASSERT_EQ(dots().size(), c.dotTops.size());
        for (size_t i = 0; i < c.dotTops.size(); ++i) EXPECT_EQ(dots()[i].second, c.dotTops[i]);
        // The lower dot as far under the upper as the spaces either side of the lines' middle:
        // the fourth space of six lines, the third of five and of four.
        if (!c.dotTops.empty()) {
            const PictureControl& tabDots = row->picRepten[1];
            const int apart = c.strings == 5 ? 12 : 24;
            EXPECT_EQ(tabDots.Picture.height(), apart + 9);
            EXPECT_EQ(tabDots.Height, (apart + 9) * 15);
        }
    }
}

TEST_F(BarLinesTest, HandlesSitOnTheBarAtTheTopOfTheStaffOrOfTheTabLines) {
    PutKugiriLine(0, 1, 10);
    const LabelControl& handle = row->labKugiri[1];
    EXPECT_EQ(handle.Left, kEnd1 - 67.5);
    EXPECT_EQ(handle.Top, 960 - 67.5);

    // Without a staff the staff area is unset (0); the handle goes to the TAB lines instead of
    // the top edge of the picture.
    useLayout(4);
    PutKugiriLine(0, 1, 10);
    EXPECT_EQ(handle.Left, kEnd1 - 67.5);
    EXPECT_EQ(handle.Top, 1800 - 67.5);
}

TEST_F(BarLinesTest, OpeningBarOnlyForARowThatStartsWithARepeat) {
    PutKugiriLineTop(0, 0, 1);
    for (int i = 1; i <= 3; ++i) EXPECT_FALSE(row->lineKugiri[i].Visible) << i;
    EXPECT_EQ(row->picRepten.count(), 1);

    state().TabData[0].RepStartFlag = kTrue;
    PutKugiriLineTop(0, 0, 1);
    const LineControl& heavy = row->lineKugiri[1];
    const LineControl& thinStaff = row->lineKugiri[2];
    const LineControl& thinTab = row->lineKugiri[3];
    EXPECT_TRUE(heavy.Visible && thinStaff.Visible && thinTab.Visible);
    EXPECT_EQ(heavy.X1, 1560);
    EXPECT_EQ(heavy.BorderWidth, 3);
    EXPECT_EQ(heavy.Y1, 960);
    EXPECT_EQ(heavy.Y2, kTabBottom);
    EXPECT_EQ(thinStaff.X1, 1560 + kP4);
    EXPECT_EQ(thinStaff.Y2, kStaffBottom);
    EXPECT_EQ(thinTab.Y1, kTabTop);
    const std::vector<std::pair<double, double>> expected = {
        {1560 + kP4 + 20, 960 + 120 - 20}, {1560 + kP4 + 20, kTabTop + kSecondSpace - kUpperDot}};
    EXPECT_EQ(dots(), expected);
}

TEST_F(BarLinesTest, OpeningBarWithoutAStaff) {
    useLayout(5);
    state().TabData[0].RepStartFlag = kTrue;
    PutKugiriLineTop(0, 0, 1);
    EXPECT_TRUE(row->lineKugiri[1].Visible);
    EXPECT_FALSE(row->lineKugiri[2].Visible);
    EXPECT_TRUE(row->lineKugiri[3].Visible);
    EXPECT_EQ(row->lineKugiri[1].Y1, 1800);
    EXPECT_EQ(row->lineKugiri[1].Y2, 1800 + 900);
    EXPECT_EQ(row->lineKugiri[3].X1, 1560 + kP4);
    const std::vector<std::pair<double, double>> expected = {
        {1560 + kP4 + 20, 1800 + kSecondSpace - kUpperDot}};
    EXPECT_EQ(dots(), expected);
}

TEST_F(BarLinesTest, LayoutOfAllBarsSkipsMeasuresWithoutABarAndKeepsLoadingDots) {
    setFlags(3, {kFlagEndMark});
    state().TabData[0].SyosetsuData[2].KugiriFlag = 0;
    setFlags(2, {kFlagRepEndStaff, kFlagRepEndTab});
    PutKugiriAll();
    EXPECT_EQ(visibleSlots(0), (std::set<int>{2, 3}));
    EXPECT_EQ(visibleSlots(1), (std::set<int>{2, 3}));
    EXPECT_EQ(visibleSlots(2), std::set<int>{});  // left as loaded
    EXPECT_EQ(visibleSlots(3), (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(slot(3, 2).X1, 1560 + 4 * 1980);
    EXPECT_EQ(row->picRepten.count(), 1);

    // Dots are loaded anew by every layout; callers unload the old ones first.
    setFlags(1, {kFlagRepStartStaff, kFlagRepStartTab});
    PutKugiriAll();
    PutKugiriAll();
    EXPECT_EQ(row->picRepten.count(), 5);
    EXPECT_EQ(row->picRepten[1].Left, row->picRepten[3].Left);
}

TEST_F(BarLinesTest, BurntInBarsStandAtTheMeasureEndsWithDotsAndEndMark) {
    setFlags(1, {kFlagRepEndStaff, kFlagRepEndTab});
    setFlags(3, {kFlagEndMark});
    PutKugiriAll();
    PutImgKugiriLine(*row);
    PutRepMark(*row, row->picTAB.Picture);
    EXPECT_EQ(strayPixels(), 0);

    // Pixels: staff 64..96, TAB 176..236, the gap between them at 130.
    const int staffY = 80, tabY = 200, gapY = 130;
    // Plain bar at the end of measure 0: over the staff and over the TAB lines, not between.
    EXPECT_TRUE(black(236, staffY));
    EXPECT_TRUE(black(236, tabY));
    EXPECT_FALSE(black(236, gapY));
    EXPECT_FALSE(black(232, staffY));

    // Repeat end after measure 1: heavy line unbroken, thin line four pixels before it.
    for (int x : {367, 368, 369}) {
        for (int y = 66; y <= 234; ++y) ASSERT_TRUE(black(x, y)) << x << "," << y;
    }
    EXPECT_TRUE(black(364, staffY));
    EXPECT_TRUE(black(364, tabY));
    EXPECT_FALSE(black(364, gapY));
    EXPECT_FALSE(black(366, staffY));
    // Its dots just left of the thin line, on the staff and on the TAB lines; none to the right.
    EXPECT_GT(blackIn(QRect(355, 71, 9, 21)), 4);
    EXPECT_GT(blackIn(QRect(355, 199, 9, 21)), 4);
    EXPECT_EQ(blackIn(QRect(371, 64, 20, 173)), 0);

    // End mark at the right end of the row: thin and heavy, no dots.
    EXPECT_TRUE(black(628, staffY));
    EXPECT_TRUE(black(632, gapY));
    EXPECT_EQ(blackIn(QRect(615, 64, 12, 173)), 0);
}

TEST_F(BarLinesTest, DecorationMarksTakeTheGlyphSizeAndKindOfTheirSource) {
    const PictureControl* sources[] = {&row->picSenyo, &row->picToCoda, &row->picCoda,
                                       &row->picDS,    &row->picDC,     &row->picRep1,
                                       &row->picRep2,  &row->picRepEnd, &row->picSwing};
    for (int kind = 0; kind <= 8; ++kind) {
        PictureControl& mark = row->picRepMark.load(kind + 1);
        CopyPictureRepMark(*row, static_cast<int16_t>(kind + 1), static_cast<int16_t>(kind));
        EXPECT_EQ(mark.Tag, QString::number(kind));
        EXPECT_EQ(mark.Width, sources[kind]->Width);
        EXPECT_EQ(mark.Height, sources[kind]->Height);
        EXPECT_EQ(mark.Picture, sources[kind]->Picture);
    }
    PictureControl& mark = row->picRepMark[3];
    const QImage before = mark.Picture;
    CopyPictureRepMark(*row, 3, 9);
    EXPECT_EQ(mark.Tag, "2");
    EXPECT_EQ(mark.Width, row->picCoda.Width);
    EXPECT_EQ(mark.Picture, before);
}

}  // namespace
