/*
 * Asks how many row windows are open and which row number was loaded last, going by the loaded
 * windows' captions; windows that are not rows do not count, and numbers start at 1.
 */
#include "windowmodels/open_row_windows.h"

#include "edit_fixture.h"

namespace {

using RowLookups = EditFixture;

TEST_F(RowLookups, RowWindowsAreCountedByCaption) {
    EXPECT_TRUE(CheckDanForm(1));
    EXPECT_FALSE(CheckDanForm(2));
    FakeRowWindow unbound;  // still "frmDocument"
    auto score = FakeRowWindow::bound(0);
    score->Caption = "楽譜";
    EXPECT_FALSE(CheckDanForm(2));
    auto tenth = FakeRowWindow::bound(9);
    // Row 10 is only the second row window: the argument is a count, not a row number.
    EXPECT_TRUE(CheckDanForm(2));
    EXPECT_FALSE(CheckDanForm(3));
}

TEST_F(RowLookups, TheLastRowNumberIsThatOfTheWindowLoadedLast) {
    auto second = FakeRowWindow::bound(1);
    auto tenth = FakeRowWindow::bound(9);
    EXPECT_EQ(GetLastDanNo(), 10);
    FakeRowWindow unbound;
    EXPECT_EQ(GetLastDanNo(), 10);
    tenth.reset();
    EXPECT_EQ(GetLastDanNo(), 2);
}

TEST_F(RowLookups, NoRowWindowGivesRowNumber0) {
    windows.rows.clear();
    EXPECT_EQ(GetLastDanNo(), 0);
    EXPECT_FALSE(CheckDanForm(1));
}

}  // namespace
