#pragma once
// A row window on row 0 with the layouts of the shipped settings (in twips at 15 twips per
// pixel), a white row picture of 641 x 297 pixels, the glyph pictures and the real row drawing,
// for the tests of the staff, the row head, the bar lines, the chord labels and the arcs.

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>

#include "core/score_store.h"
#include "render/render_row_drawing.h"
#include "support/fake_row_window.h"
#include "windowmodels/frm_document.h"

class StaffRowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Layout code 1 (staff and TAB), 3 (TAB, rhythm below), 4 (TAB, rhythm above) or 5 (TAB
    // only): RhythmPos, the checked layout item and the row layout of DanPos(0) as the settings
    // loader leaves them (no staff area outside 1 and 2).
    void useLayout(int code);
    // Staff notes drawn or the rhythm line.
    void drawStaff(bool on);

    // Pixel tests on the row picture.
    const QImage& picture() const { return row->picTAB.Picture; }
    bool black(int x, int y) const { return picture().pixel(x, y) == qRgb(0, 0, 0); }
    int blackIn(const QRect& area) const;
    // Pixels of the picture that are neither black nor white.
    int strayPixels() const;

    static constexpr int kStaffTop = 960;  // twips
    static constexpr int kStaffSpacing = 120;
    static constexpr int kTabLeft = 1560;
    static constexpr int kTabWidth = 7920;
    static constexpr int kTabSpacing = 180;
    static constexpr int kMeasureWidth = 1980;  // four measures

    RenderRowDrawing drawing;  // outlives the windows, which unregister it
    FakeWindows windows;
    FakeRowWindow* row = nullptr;
};
