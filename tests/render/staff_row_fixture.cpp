/*
 * Puts the global score state, the layout menu and one row window into a known condition before a
 * test, and counts pixels of the row picture afterwards. SetUp fills the state first, opens the
 * row, hands over the drawing and the pictures, and leaves the rest to useLayout and drawStaff.
 * Both of these end in or pass through SyncRowLayout, and a test may call them again to change the
 * mode. ResetFivelineCache runs on both sides of a test, so that nothing held there passes from
 * one test to the next.
 */
#include "staff_row_fixture.h"

#include "core/key_staff.h"
#include "core/quorim_binding.h"
#include "render/glyph_pictures.h"
#include "windowmodels/frm_main.h"

void StaffRowTest::SetUp() {
    ResetFivelineCache();
    quorim::setLibraryFolder(QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")));
    ScoreState& s = state();
    s.LineCnt = 5;
    s.GakkiCode = 0;
    s.SyosetsuCount = 4;
    s.TabData[0].SyosetsuCnt = 4;
    s.DanKey[0] = QStringLiteral("C");
    s.ChordFontSize = 10;  // the shipped settings
    s.FletFontSize = 14;
    row = &windows.openRow(0);
    setRowDrawing(&drawing);
    row->picTAB.Picture = QImage(641, 297, QImage::Format_RGB32);
    row->picTAB.Picture.fill(Qt::white);
    LoadGlyphPictures(*row);
    useLayout(1);
    drawStaff(true);
}

void StaffRowTest::TearDown() { ResetFivelineCache(); }

void StaffRowTest::useLayout(int code) {
    ScoreState& s = state();
    s.RhythmPos = static_cast<int16_t>(code);
    auto& items = mainWindow().mnuSeteiPosRhythm;
    // The items count from 0 and the codes from 1, so code 3 checks items[2] and unchecks the
    // other four.
    for (int i = 0; i <= 4; ++i) items[i].Checked = i == code - 1;
    mainWindow().SyncRowLayout();

    DanPosRec pos;
    const bool staff = code == 1 || code == 2;
    const int tabTop = staff ? 2640 : (code == 3 ? 1080 : 1800);
    if (staff) {
        pos.Area5Sen = {kStaffTop, kTabLeft, 4 * kStaffSpacing, kTabWidth};
        pos.Interval5Sen = kStaffSpacing;
    }
    pos.AreaTab = {static_cast<int16_t>(tabTop), kTabLeft,
                   static_cast<int16_t>(s.LineCnt * kTabSpacing), kTabWidth};
    pos.IntervalTab = kTabSpacing;
    for (int m = 0; m < s.SyosetsuCount; ++m) {
        pos.SyosetsuPos[m] = {static_cast<int16_t>(tabTop),
                              static_cast<int16_t>(kTabLeft + m * kMeasureWidth),
                              static_cast<int16_t>(s.LineCnt * kTabSpacing), kMeasureWidth};
    }
    // The entry after the last measure holds just a left edge, 1560 + 7920 = 9480 twips, which
    // closes the fourth measure.
    pos.SyosetsuPos[s.SyosetsuCount].Left = kTabLeft + kTabWidth;
    s.DanPos[0] = pos;
}

void StaffRowTest::drawStaff(bool on) {
    mainWindow().mnuViewDrawNote.Checked = on;
    mainWindow().SyncRowLayout();
}

int StaffRowTest::blackIn(const QRect& area) const {
    int count = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the <= in
    // both loops.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) count += black(x, y) ? 1 : 0;
    }
    return count;
}

int StaffRowTest::strayPixels() const {
    int count = 0;
    for (int y = 0; y < picture().height(); ++y) {
        for (int x = 0; x < picture().width(); ++x) {
            const QRgb p = picture().pixel(x, y);
            if (p != qRgb(0, 0, 0) && p != qRgb(255, 255, 255)) ++count;
        }
    }
    return count;
}
