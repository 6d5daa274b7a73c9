// The real row window's hover feedback: the ledger-line cursor of the note tool above and below
// the staff, and the column highlight that follows the pointer over the note columns, checked in
// the store of the controls and on the picture the window shows.

#include <QMouseEvent>

#include "core/twips.h"
#include "palette_row_fixture.h"
#include "render/row_picture.h"
#include "resources/glyphs.h"
#include "windowmodels/row_mouse.h"

namespace {

class RowWindowHover : public PaletteOnRow {
protected:
    void SetUp() override {
        PaletteOnRow::SetUp();
        row->show();
    }
    // The pointer moves, no button held, to x, y of the row picture (twips).
    void hover(double x, double y) {
        const QPointF at(PixelOf(x), PixelOf(y));
        QMouseEvent move(QEvent::MouseMove, at, row->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(row, &move);
    }
    const DanPosRec& pos() const { return state().DanPos[0]; }
    static bool dark(QRgb pixel) { return qGray(pixel) < 100; }
};

struct LedgerCase {
    const char* name;
    int16_t tool;
    bool columnLoaded;
    double a;  // the pointer's y plus 217.5, in staff spacings from the staff's top line
    bool shown;
    bool above;  // shown above the staff, else on its bottom line
};
void PrintTo(const LedgerCase& c, std::ostream* os) { *os << c.name; }

class LedgerCursor : public RowWindowHover, public ::testing::WithParamInterface<LedgerCase> {};

TEST_P(LedgerCursor, ShowsOverTheRowAboveOrBelowTheStaff) {
    const LedgerCase& c = GetParam();
    addQuarter(3);
    if (c.columnLoaded) select(0, 1);
    state().ToolMode = c.tool;
    const double top = pos().Area5Sen.Top;
    const double sp = pos().Interval5Sen;
    const double x = PixelOf(pos().SyosetsuPos[1].Left + 500) * TwipsPerPixelX();
    const double y = PixelOf(top + c.a * sp - 217.5) * TwipsPerPixelY();
    ASSERT_TRUE(Area5ScopeCheck(0, static_cast<float>(y)));
    const QImage without = row->composedImage();

    hover(x, y);
    const PictureControl& cursor = row->pic5Sen_Hosoku;
    ASSERT_EQ(cursor.Visible, c.shown);
    if (!c.shown) {
        EXPECT_EQ(row->composedImage(), without);
        return;
    }
    EXPECT_DOUBLE_EQ(cursor.Left, x - cursor.Width / 2);
    EXPECT_DOUBLE_EQ(cursor.Top, c.above ? top - cursor.Height : top + 4 * sp);
    // Every line of its picture shows where the cursor lies.
    const QImage shown = row->composedImage();
    const QImage picture = glyphs::glyphImage(glyphs::GlyphId::pic5Sen_Hosoku);
    const QPoint origin(PixelOf(cursor.Left), PixelOf(cursor.Top));
    int ink = 0;
    for (int py = 0; py < picture.height(); ++py) {
        for (int px = 0; px < picture.width(); ++px) {
            if (!dark(picture.pixel(px, py))) continue;
            ++ink;
            EXPECT_TRUE(dark(shown.pixel(origin + QPoint(px, py)))) << px << "," << py;
        }
    }
    EXPECT_GT(ink, 40);
    EXPECT_NE(shown, without);

    // Over the staff it goes again.
    hover(x, top + 2 * sp - 217.5);
    EXPECT_FALSE(cursor.Visible);
    EXPECT_EQ(row->composedImage(), without);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LedgerCursor,
    ::testing::Values(LedgerCase{"AboveTheStaff", kTool5Sen, false, -0.5, true, true},
                      LedgerCase{"JustAboveTheTopLine", kTool5Sen, false, -0.2, true, true},
                      LedgerCase{"OnTheStaff", kTool5Sen, false, 2, false, false},
                      LedgerCase{"JustBelowTheTopLine", kTool5Sen, false, 0.2, false, false},
                      LedgerCase{"BelowTheStaff", kTool5Sen, false, 5.5, true, false},
                      LedgerCase{"WhileAColumnIsLoaded", kTool5Sen, true, -0.5, false, false},
                      LedgerCase{"WithTheSelectTool", kToolSelect, false, -0.5, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HighlightCase {
    const char* name;
    int loaded;   // note whose column was clicked, 0 none
    int hovered;  // note whose column the pointer is over, 0 the empty picture
    int lit;      // note whose column is highlighted, 0 none
};
void PrintTo(const HighlightCase& c, std::ostream* os) { *os << c.name; }

class ColumnHighlight : public RowWindowHover,
                        public ::testing::WithParamInterface<HighlightCase> {};

TEST_P(ColumnHighlight, FollowsThePointerWhileNoColumnIsLoaded) {
    const HighlightCase& c = GetParam();
    for (int f : {1, 2, 3}) addQuarter(f);
    const auto columnOf = [this](int n) -> const ColumnMarker& { return row->labInx[0][n]; };
    const double y = pos().Area5Sen.Top - 100;  // above the staff, under no label
    if (c.loaded) {
        const ColumnMarker& marker = columnOf(c.loaded);
        QTest::mouseClick(row, Qt::LeftButton, {},
                          QPoint(PixelOf(marker.Left + marker.Width / 2), PixelOf(y)));
        ASSERT_TRUE(palette->cmdUpdate.Enabled);
    } else {
        hover(columnOf(2).Left + columnOf(2).Width / 2, y);  // lit before it moves on
    }

    const double x = c.hovered ? columnOf(c.hovered).Left + columnOf(c.hovered).Width / 2
                               : pos().SyosetsuPos[2].Left + 300;
    hover(x, y);
    const LabelControl& bar = row->labAsisto;
    EXPECT_EQ(!bar.Transparent, c.lit != 0);
    const QImage shown = row->composedImage();
    const QColor highlight(128, 128, 255);
    const int barRow = PixelOf(y);
    for (int n = 1; n <= 3; ++n) {
        const QColor seen = shown.pixelColor(PixelOf(columnOf(n).Left) + 1, barRow);
        EXPECT_EQ(seen == highlight, n == c.lit) << "column " << n;
    }
    if (c.lit) {
        EXPECT_DOUBLE_EQ(bar.Left, columnOf(c.lit).Left);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColumnHighlight,
                         ::testing::Values(HighlightCase{"OverAColumn", 0, 3, 3},
                                           HighlightCase{"OverThePicture", 0, 0, 0},
                                           HighlightCase{"LoadedOverAnother", 1, 3, 1},
                                           HighlightCase{"LoadedOverThePicture", 1, 0, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
