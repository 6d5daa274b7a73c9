#include "render/row_picture.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRect>
#include <QTemporaryDir>
#include <climits>
#include <limits>
#include <set>

#include "core/messages.h"
#include "core/twips.h"
#include "render/render_row_drawing.h"
#include "resources/glyphs.h"
#include "row_fixture.h"
#include "support/scripted_message_box.h"

namespace {

// Rows of column x that hold a black pixel.
std::set<int> blackRows(const QImage& image, int x) {
    std::set<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        if (IsBlack(image, x, y)) rows.insert(y);
    }
    return rows;
}

std::set<int> expectedLineRows(int tabLines, bool staff) {
    const DanPosRec& pos = state().DanPos[state().DanIndex];
    std::set<int> rows;
    for (int k = 0; k < tabLines; ++k) rows.insert(PixelOf(pos.AreaTab.Top + k * pos.IntervalTab));
    if (staff) {
        for (int k = 0; k < 5; ++k) rows.insert(PixelOf(pos.Area5Sen.Top + k * pos.Interval5Sen));
    }
    return rows;
}

}  // namespace

// Twips far beyond any picture (a hand-edited file, a dragged control) still give a pixel:
// the conversion is held to int's range rather than left undefined.
TEST(PixelOf, HoldsAnyTwipsToTheRangeOfInt) {
    SetTwipsPerPixel(15, 15);
    EXPECT_EQ(PixelOf(150), 10);
    EXPECT_EQ(PixelOf(-22.5), -2);  // halves to even
    EXPECT_EQ(PixelOf(3.3e10), INT_MAX);
    EXPECT_EQ(PixelOf(-1e300), INT_MIN);
    EXPECT_EQ(PixelOf(std::numeric_limits<double>::infinity()), INT_MAX);
    EXPECT_EQ(PixelOf(std::numeric_limits<double>::quiet_NaN()), 0);
}

TEST_F(RowFixture, BackgroundLinesLieWhereTheSettingsPutThem) {
    struct Case {
        const char* name;
        int item;
        bool staffNotes;
        int16_t rhythmPos;
        bool staff;
    };
    const Case cases[] = {
        {"staff notes drawn", 0, true, 1, true},
        {"rhythm under the staff", 0, false, 1, true},
        {"TAB only, rhythm under the TAB", 2, false, 3, false},
        {"TAB only, rhythm above the TAB", 3, false, 4, false},
        {"TAB only, no rhythm line", 4, false, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useLayout(c.item, c.staffNotes);
        EXPECT_EQ(state().RhythmPos, c.rhythmPos);
        const DanPosRec& pos = layout();
        ASSERT_GT(pos.IntervalTab, 0);
        const QImage& image = picture();
        EXPECT_EQ(image.size(), QSize(641, 297));
        // Inside a measure exactly the six TAB lines (and the five staff lines) are black.
        for (int m = 0; m < state().SyosetsuCount; ++m) {
            const int x = PixelOf(pos.SyosetsuPos[m].Left + 100);
            EXPECT_EQ(blackRows(image, x), expectedLineRows(6, c.staff)) << "measure " << m;
        }
        // The lines reach from the start of the first measure to the end of the last, no further.
        const int top = PixelOf(pos.AreaTab.Top);
        const int right = PixelOf(pos.SyosetsuPos[state().SyosetsuCount].Left);
        EXPECT_TRUE(IsBlack(image, PixelOf(pos.SyosetsuPos[0].Left), top));
        EXPECT_TRUE(IsBlack(image, right, top));
        EXPECT_FALSE(IsBlack(image, right + 1, top));
    }
}

TEST_F(RowFixture, LayoutsSharingABackgroundReadTheSameLines) {
    // Layout 2 shows TABn1.bmp like layout 1, layout 5 TABn3.bmp like layout 4.
    const std::pair<int, int16_t> cases[] = {{0, 2}, {4, 5}};
    for (auto [item, sharingCode] : cases) {
        SCOPED_TRACE(sharingCode);
        useLayout(item, false);
        state().RhythmPos = sharingCode;
        LoadSettei();
        const int x = PixelOf(layout().SyosetsuPos[2].Left + 100);
        EXPECT_EQ(blackRows(picture(), x), expectedLineRows(6, sharingCode == 2));
    }
}

TEST_F(RowFixture, SurplusTabLinesAreCutForFourAndFiveStrings) {
    for (int16_t lineCnt : {int16_t{5}, int16_t{4}, int16_t{3}}) {
        SCOPED_TRACE(lineCnt);
        useStrings(lineCnt);
        const int x = PixelOf(layout().SyosetsuPos[1].Left + 100);
        EXPECT_EQ(blackRows(picture(), x), expectedLineRows(lineCnt + 1, true));
        // the cut reaches over the whole width of the picture
        const int sixth = PixelOf(layout().AreaTab.Top + 5 * layout().IntervalTab);
        if (lineCnt < 5) {
            EXPECT_EQ(BlackIn(picture(), QRect(0, sixth, 641, 1)), 0);
        }
    }
}

TEST_F(RowFixture, ClearingAMeasureRestoresItsWholeStrip) {
    struct Case {
        const char* name;
        int16_t measures;
        int16_t current;
    };
    const Case cases[] = {
        {"a middle measure", 4, 2},       {"the last measure, up to the row's end", 4, 3},
        {"the first measure", 4, 0},      {"one measure per row", 1, 0},
        {"eight measures per row", 8, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state().SyosetsuCount = c.measures;
        reload();
        const QImage clean = picture().copy();
        picture().fill(Qt::black);
        state().SyosetsuIndex = c.current;
        ClearTabImage(RedrawScope::CurrentMeasure);

        const DanPosRec& pos = layout();
        const int left = PixelOf(pos.SyosetsuPos[c.current].Left);
        const int right = PixelOf(pos.SyosetsuPos[c.current + 1].Left);
        EXPECT_EQ(picture().copy(left, 0, right - left, 297),
                  clean.copy(left, 0, right - left, 297));
        EXPECT_EQ(BlackIn(picture(), QRect(left - 1, 0, 1, 297)), 297);  // left of the strip
        EXPECT_EQ(BlackIn(picture(), QRect(right, 0, 1, 297)), 297);     // right of it
        EXPECT_FALSE(window().picSave.Visible);
    }
}

TEST_F(RowFixture, ClearingAMeasureAfterTheBackgroundWasReloaded) {
    // The clean copy follows every reload: another layout, then another string count.
    useLayout(2, false);
    const QImage tabOnly = picture().copy();
    picture().fill(Qt::black);
    state().SyosetsuIndex = 1;
    ClearTabImage(RedrawScope::CurrentMeasure);
    const DanPosRec& pos = layout();
    const int left = PixelOf(pos.SyosetsuPos[1].Left);
    const int width = PixelOf(pos.SyosetsuPos[2].Left) - left;
    EXPECT_EQ(picture().copy(left, 0, width, 297), tabOnly.copy(left, 0, width, 297));

    useStrings(3);
    const QImage fourStrings = picture().copy();
    picture().fill(Qt::black);
    ClearTabImage(RedrawScope::CurrentMeasure);
    EXPECT_EQ(picture().copy(left, 0, width, 297), fourStrings.copy(left, 0, width, 297));
    EXPECT_EQ(blackRows(picture(), left + 5).size(), 4u);
}

TEST_F(RowFixture, ClearingAMeasureWithoutACleanCopyUsesTheBackground) {
    window().picSave.Picture = QImage();
    picture().fill(Qt::black);
    state().SyosetsuIndex = 0;
    ClearTabImage(RedrawScope::CurrentMeasure);
    const int x = PixelOf(layout().SyosetsuPos[0].Left + 100);
    EXPECT_EQ(blackRows(picture(), x), expectedLineRows(6, true));
}

// A background that cannot be read keeps the picture as it was and is said once. The
// backgrounds are read as BMP only: a file of another image format under their names is not
// decoded (no other image reader sees the working folder's files), as if it were missing.
TEST_F(RowFixture, AnUnreadableBackgroundKeepsThePictureAndSays) {
    QTemporaryDir otherFormat;
    QImage white(641, 297, QImage::Format_RGB32);
    white.fill(Qt::white);
    for (const char* name : {"TABn1.bmp", "TABn2.bmp", "TABn3.bmp"}) {
        ASSERT_TRUE(white.save(otherFormat.filePath(name), "PNG"));
    }
    struct Case {
        const char* name;
        QString folder;
    };
    const Case cases[] = {{"a missing folder", QStringLiteral("/nonexistent-folder")},
                          {"PNG files under the BMP names", otherFormat.path()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedMessageBox boxes;
        state().WorkFolder = c.folder;
        picture().fill(Qt::black);
        ClearTabImage(RedrawScope::WholeRow);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text, ExpandMsgText(QStringLiteral("@0021")));
        EXPECT_EQ(BlackIn(picture(), picture().rect()), 641 * 297);
    }
}

TEST_F(RowFixture, NewRowPictureIsTheCutBackgroundWithItsCleanCopy) {
    ScriptedMessageBox boxes;
    RenderRowDrawing drawing;
    FakeRowWindow& other = *windows().rows.emplace_back(FakeRowWindow::bound(1));
    other.picTABAutoSize = true;
    state().LineCnt = 3;
    ASSERT_TRUE(drawing.LoadTabPicture(other));
    EXPECT_EQ(CurDanForm(), &window());
    EXPECT_EQ(other.picTAB.Width, other.picTAB.Picture.width() * 15.0);
    EXPECT_EQ(other.picSave.Picture, other.picTAB.Picture);
    EXPECT_FALSE(other.picSave.Visible);
    EXPECT_TRUE(boxes.shown.empty());

    state().WorkFolder = QStringLiteral("/nonexistent-folder");
    EXPECT_FALSE(drawing.LoadTabPicture(other));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, ExpandMsgText(QStringLiteral("@0021")));
}

// Backgrounds are kept by file: a row reads the file of its own folder, and a file changed on
// disk is read again, though its size stays the same.
TEST_F(RowFixture, EachBackgroundIsTheFileAsItIsNow) {
    const QString name = GetTabBmpName();
    const QImage shipped(QDir(state().WorkFolder).filePath(name));
    ASSERT_FALSE(shipped.isNull());
    QTemporaryDir plainFolder;
    QTemporaryDir markedFolder;
    const QDateTime when = QDateTime::currentDateTime().addDays(-1);
    // The same size and time of change: only the path tells the two files apart.
    auto write = [&](const QTemporaryDir& folder, bool marked, const QDateTime& time) {
        QImage image = shipped;
        if (marked) image.fill(Qt::black);
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && image.save(&file, "BMP"));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    };
    write(plainFolder, false, when);
    write(markedFolder, true, when);
    auto drawnFrom = [&](const QTemporaryDir& folder) {
        state().WorkFolder = folder.path();
        ClearTabImage(RedrawScope::WholeRow);
        return IsBlack(picture(), 2, 2);
    };
    EXPECT_FALSE(drawnFrom(plainFolder));
    EXPECT_TRUE(drawnFrom(markedFolder));
    EXPECT_FALSE(drawnFrom(plainFolder));
    write(plainFolder, true, when.addSecs(60));
    EXPECT_TRUE(drawnFrom(plainFolder));
}

TEST_F(RowFixture, GlyphBurnInIsAnAndCopyThatHidesTheControl) {
    // The TAB letters over the TAB lines: the lines stay where the glyph is white.
    PictureControl& letters = window().picTABstring;
    letters.Left = layout().AreaTab.Left + 300;
    letters.Top = layout().AreaTab.Top - 0.2 * layout().IntervalTab;
    const QImage glyph = letters.Picture;
    const int gx = PixelOf(letters.Left);
    const int gy = PixelOf(letters.Top);
    const int lineY = PixelOf(layout().AreaTab.Top);
    const QImage before = picture().copy();

    letters.Visible = false;
    PutImgBitBlt(window(), picture(), letters);
    EXPECT_EQ(picture(), before);  // hidden: nothing drawn
    EXPECT_FALSE(letters.Visible);

    letters.Visible = true;
    PutImgBitBlt(window(), picture(), letters);
    EXPECT_FALSE(letters.Visible);
    int glyphInk = 0;
    for (int y = 0; y < glyph.height(); ++y) {
        for (int x = 0; x < PixelOf(letters.Width); ++x) {
            const bool ink = x < glyph.width() && IsBlack(glyph, x, y);
            const bool was = IsBlack(before, gx + x, gy + y);
            EXPECT_EQ(IsBlack(picture(), gx + x, gy + y), ink || was) << x << "," << y;
            glyphInk += ink ? 1 : 0;
        }
    }
    EXPECT_GT(glyphInk, 100);
    EXPECT_TRUE(IsBlack(picture(), gx + 1, lineY));  // white glyph column over the line

    const QImage once = picture().copy();
    PutImgBitBlt(window(), picture(), letters);  // hidden now: a second call draws nothing
    EXPECT_EQ(picture(), once);
    EXPECT_TRUE(OnlyBlackAndWhite(picture()));
}

TEST_F(RowFixture, StretchedBurnInKeepsThinStrokes) {
    PictureControl stem;
    stem.Picture = glyphs::glyphImage(glyphs::GlyphId::pic4up_2);  // stem in column 10
    stem.Left = 1500;
    stem.Top = 300;
    stem.Width = 195;
    stem.Height = 90;  // 6 pixels: 18 rows of the glyph fall on 6
    stem.Visible = true;
    picture().fill(Qt::white);
    PutImgStretchBlt(window(), picture(), stem);
    EXPECT_FALSE(stem.Visible);
    // 25 columns squeezed into 13: the stem column survives in every row
    const QRect area(100, 20, 13, 6);
    EXPECT_EQ(BlackIn(picture(), area), 6);
    EXPECT_EQ(BlackIn(picture(), picture().rect()), 6);
}
