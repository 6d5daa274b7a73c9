// Tool windows placed by code keep clear of the frame's bars and the child windows' title bars.

#include <gtest/gtest.h>

#include "core/window_placement.h"

namespace {

// A frame filling the screen: title, menu and tool bar on top, the bottom bar and the
// status bar below; two cascaded child windows, the second the current one.
WindowRoom frameOf(int screenWidth, int screenHeight) {
    WindowRoom room;
    room.screen = QRect(0, 0, screenWidth, screenHeight);
    const int bottom = screenHeight;
    room.keepClear = {QRect(0, 0, screenWidth, 30),             // title
                      QRect(0, 30, screenWidth, 25),            // menu bar
                      QRect(0, 55, screenWidth, 35),            // tool bar
                      QRect(0, bottom - 70, screenWidth, 45),   // bottom bar
                      QRect(0, bottom - 25, screenWidth, 25),   // status bar
                      QRect(0, 90, 900, 24),                    // first row's title
                      QRect(24, 114 + 200, 900, 24)};           // second row's title
    room.beside = QRect(24, 314, 900, 260);
    return room;
}

struct Case {
    const char* name;
    QSize screen;
    QPoint wanted;
    QSize palette;
    QPoint placed;
};

class PlaceClearOfTest : public ::testing::TestWithParam<Case> {};

TEST_P(PlaceClearOfTest, CoversNoBarAndNoTitle) {
    const Case& c = GetParam();
    const WindowRoom room = frameOf(c.screen.width(), c.screen.height());
    const QPoint placed = PlaceClearOf(c.wanted, c.palette, room);
    EXPECT_EQ(placed, c.placed);
    const QRect window(placed, c.palette);
    EXPECT_TRUE(room.screen.contains(window));
    for (const QRect& kept : room.keepClear) EXPECT_FALSE(kept.intersects(window)) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlaceClearOfTest,
    ::testing::Values(
        // Room where it was asked for: it stays.
        Case{"free", {1280, 960}, {2, 400}, {690, 260}, {2, 400}},
        // Over the bottom bar: just above it.
        Case{"over the bottom bar", {1280, 960}, {2, 700}, {690, 260}, {2, 960 - 70 - 260}},
        // Over the second row's title: the nearer side of it, here below.
        Case{"over a title", {1280, 960}, {2, 330}, {690, 260}, {2, 338}},
        Case{"just above a title", {1280, 960}, {2, 300}, {690, 14}, {2, 300}},
        // Off the screen's right edge: pulled back onto it.
        Case{"off the right edge", {1024, 768}, {600, 400}, {690, 260}, {1024 - 690, 400}},
        // Too high for any gap between the titles and bars: beside the current row.
        Case{"no room above or below", {1024, 768}, {2, 400}, {100, 400}, {924, 298}}),
    [](const ::testing::TestParamInfo<Case>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        }
        return name;
    });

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
