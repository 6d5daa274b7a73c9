// Tool windows placed by code never cover the current child window or the bars above the area,
// and keep clear of the bottom bar, the other tool windows, the status bar and the child
// windows' title bars where the screen has room.

#include "windowmodels/window_placement.h"

#include <gtest/gtest.h>

namespace {

// A frame filling the screen: title, menu and tool bar on top, the bottom bar and the status
// bar below; the current row at the top of the area and the title of another row over it.
WindowRoom frameOf(int screenWidth, int screenHeight) {
    WindowRoom room;
    room.screen = QRect(0, 0, screenWidth, screenHeight);
    const int bottom = screenHeight;
    room.never = {QRect(0, 0, screenWidth, 30),                // title
                  QRect(0, 30, screenWidth, 25),               // menu bar
                  QRect(0, 55, screenWidth, 35)};              // tool bar
    room.controls = {QRect(0, bottom - 70, screenWidth, 45)};  // bottom bar
    room.keepClear = {QRect(0, bottom - 25, screenWidth, 25),  // status bar
                      QRect(24, 114, 800, 24)};                // another row's title
    room.beside = QRect(0, 90, 900, 330);                      // the current row
    return room;
}

struct Case {
    const char* name;
    QSize screen;
    QPoint wanted;
    QSize palette;
    QPoint placed;
    bool overBottomBars;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class PlaceClearOfTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlaceClearOfTest, NeverOverTheCurrentRowAndOverTheBarsOnlyWithoutRoom) {
    const Case& c = GetParam();
    const WindowRoom room = frameOf(c.screen.width(), c.screen.height());
    const QPoint placed = PlaceClearOf(c.wanted, c.palette, room);
    EXPECT_EQ(placed, c.placed);
    const QRect window(placed, c.palette);
    EXPECT_TRUE(room.screen.contains(window));
    EXPECT_FALSE(room.beside.intersects(window));
    for (const QRect& kept : room.never) EXPECT_FALSE(kept.intersects(window));
    bool covers = false;
    for (const QRect& kept : room.keepClear + room.controls) covers |= kept.intersects(window);
    EXPECT_EQ(covers, c.overBottomBars);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlaceClearOfTest,
    ::testing::Values(
        // Room where it was asked for, below the row: it stays.
        Case{"free", {1280, 960}, {2, 480}, {690, 300}, {2, 480}, false},
        // Over the bottom bar: just above it, still below the row.
        Case{"over the bottom bar", {1280, 960}, {2, 700}, {690, 300}, {2, 590}, false},
        // Over the current row: just below it.
        Case{"over the current row", {1280, 960}, {2, 200}, {690, 300}, {2, 420}, false},
        // Off the screen's right edge: pulled back onto it.
        Case{"off the right edge", {1280, 960}, {900, 480}, {690, 300}, {590, 480}, false},
        // Below the row the screen is too short to leave the bars in sight, and there is no
        // room elsewhere: over the bottom bars, as near the place asked for as the screen allows.
        Case{"no room below the row", {1024, 768}, {2, 480}, {690, 330}, {2, 438}, true},
        // Too high for the room below the row: beside it.
        Case{"beside the current row", {1280, 960}, {2, 480}, {300, 780}, {900, 110}, false}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

// The other tool windows are kept clear before the status bar and the titles, the bottom bar
// before them all; what must give way is the least that lets the window in.
TEST(PlaceClearOf, GivesUpTheTitlesThenTheToolsThenTheBottomBar) {
    struct Tier {
        const char* name;
        QList<QRect> tools;
        int height;
        QPoint placed;
    };
    // Below the row (90..419) the area reaches the bottom bar at 650; a title at 470..494.
    const Tier tiers[] = {
        {"all kept clear", {QRect(700, 430, 200, 100)}, 100, {2, 495}},
        {"over a title, not a tool", {QRect(0, 600, 1280, 40)}, 150, {2, 430}},
        {"over a tool window, not the bottom bar", {QRect(0, 420, 1280, 40)}, 200, {2, 430}},
        {"over the bottom bar", {}, 260, {2, 430}},
    };
    for (const Tier& t : tiers) {
        WindowRoom room;
        room.screen = QRect(0, 0, 1280, 700);
        room.never = {QRect(0, 0, 1280, 90)};
        room.controls = {QRect(0, 650, 1280, 30)};
        room.tools = t.tools;
        room.keepClear = {QRect(0, 680, 1280, 20), QRect(0, 470, 800, 25)};
        room.beside = QRect(0, 90, 1280, 330);
        EXPECT_EQ(PlaceClearOf({2, 430}, {690, t.height}, room), t.placed) << t.name;
    }
}

TEST(PlaceClearOf, BesideOnTheLeftWhenTheRightIsOffTheScreen) {
    WindowRoom room;
    room.screen = QRect(0, 0, 1000, 600);
    room.keepClear = {QRect(300, 250, 400, 100)};
    room.beside = QRect(300, 0, 700, 600);
    EXPECT_EQ(PlaceClearOf({400, 200}, {250, 300}, room), QPoint(50, 200));
}

TEST(PlaceClearOf, WithoutRoomOnAnySideKeepsTheWantedSpotOnTheScreen) {
    WindowRoom room;
    room.screen = QRect(0, 0, 1024, 768);
    room.keepClear = {QRect(0, 0, 1024, 768)};
    EXPECT_EQ(PlaceClearOf({-50, 700}, {300, 200}, room), QPoint(0, 568));
}

TEST(PlaceClearOf, NoRoomGivenLeavesTheSpotAsAsked) {
    EXPECT_EQ(PlaceClearOf({-50, 7000}, {300, 200}, WindowRoom{}), QPoint(-50, 7000));
}

}  // namespace
