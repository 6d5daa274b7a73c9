#include <gtest/gtest.h>

#include <stdexcept>

#include "core/program_state.h"
#include "core/score_store.h"
#include "core/twips.h"
#include "support/fake_row_window.h"
#include "windowmodels/frm_main.h"
#include "windowmodels/row_window_registry.h"

// What one run leaves behind the next starts without: the windows kept, the makers installed,
// the screen scale, the row windows loaded, and the state an upper layer registered.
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
