#include <gtest/gtest.h>

#include <stdexcept>

#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "support/fake_row_window.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/popup_commands.h"
#include "windowmodels/row_drawing.h"
#include "windowmodels/row_window_registry.h"
#include "windowmodels/vx_set_flet.h"
#include "windowmodels/window_hooks.h"
#include "windowmodels/window_placement.h"

// What one run leaves behind the next starts without: the windows kept, the window services
// installed, the screen scale, the row windows loaded, and the state an upper layer registered.
TEST(ProgramStateTest, OneResetGivesTheStartStateOfEveryPart) {
    static int layerResets = 0;
    registerStateReset([] { ++layerResets; });
    FakeWindows windows;
    windows.newRow = FakeWindows::plainRow;
    SetTwipsPerPixel(12, 12);
    registerRowWindow(nullptr);
    state().MeterType = 12;
    const int before = layerResets;

    resetState();
    EXPECT_EQ(frmMainInstance(), nullptr);
    EXPECT_NE(&windowHost(), &windows);
    EXPECT_NE(&frameCommands(), &windows);
    EXPECT_NE(&paletteWindows(), &windows);
    EXPECT_THROW(createRowWindow(), std::logic_error);
    EXPECT_EQ(TwipsPerPixelX(), 15.0);
    EXPECT_TRUE(loadedRowWindows().empty());
    EXPECT_EQ(state().MeterType, 0);
    EXPECT_EQ(layerResets, before + 1);
}

// With no window services installed the score code still reaches services, which make nothing
// and run nothing; installing none puts those back.
TEST(ProgramStateTest, WithNoWindowServicesNothingIsMadeAndNoCommandRuns) {
    FakeWindows windows;
    FakeRowWindow& row = windows.openRow(0);
    setWindowHost(nullptr);
    setFrameCommands(nullptr);
    setPaletteWindows(nullptr);
    setRowDrawing(nullptr);
    setVxSetFletInstance(nullptr);
    windows.drawing.calls.clear();

    EXPECT_THROW(createRowWindow(), std::logic_error);
    EXPECT_EQ(tryLoadVxSetFlet(), nullptr);
    EXPECT_THROW(loadVxSetFlet(), std::logic_error);
    row.ActivateProc();
    EXPECT_EQ(CurDanForm(), &row);
    mnuEditCopy_Click();
    EXPECT_FALSE(frameCommands().runCommand(QStringLiteral("mnuFileNew")));
    EXPECT_TRUE(ToolWindowRoom().screen.isEmpty());
    rowDrawing().ReDrawTAB(RedrawScope::WholeRow);

    FakePalette palette;
    setVxSetFletInstance(&palette);
    palette.Show3renOption(true);
    palette.cmdChord_Click();
    palette.cmdPiano_Click();
    unloadVxSetFlet();
    EXPECT_EQ(palette.unloaded, 1);
    EXPECT_TRUE(windows.commands.isEmpty());
    EXPECT_TRUE(windows.drawing.calls.empty());
}
