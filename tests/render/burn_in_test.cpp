#include "render/burn_in.h"

#include <gtest/gtest.h>

#include <QDir>
#include <stdexcept>

#include "core/messages.h"
#include "render/live_layer.h"
#include "resources/glyphs.h"
#include "row_fixture.h"
#include "support/scripted_message_box.h"

namespace {

class BurnIn : public RowFixture {
protected:
    // A row with two fret labels ("7" and "12" at the same left), a silent string's label, a
    // rest, a chord name, a text, a segno, repeat dots and two bar lines, all on measure 1.
    void SetUp() override {
        RowFixture::SetUp();
        const DanPosRec& pos = layout();
        x_ = pos.SyosetsuPos[1].Left + 300;
        fret(1, "7", x_, pos.AreaTab.Top - 165, true);
        fret(2, "12", x_, pos.AreaTab.Top + 2 * pos.IntervalTab - 165, true);
        fret(3, "5", x_ + 600, pos.AreaTab.Top - 165, false);
        PictureControl& rest = window().picKyufu.load(1);
        CopyPictureKyufu(window(), 1, 23);
        rest.Left = x_ + 900;
        rest.Top = pos.Area5Sen.Top + 60;
        LabelControl& chord = window().labChord.load(1);
        chord.Caption = QStringLiteral("Am7");
        chord.Left = x_;
        chord.Top = 300;
        chord.Visible = true;
        LabelControl& text = window().labText.load(1);
        text.Caption = QStringLiteral("Intro");
        text.font = {QStringLiteral("ＭＳ Ｐゴシック"), 12, false};
        text.Left = pos.SyosetsuPos[2].Left + 300;
        text.Top = 300;
        text.Visible = true;
        PictureControl& mark = window().picRepMark.load(1);
        mark.Picture = window().picSenyo.Picture;
        mark.Width = window().picSenyo.Width;
        mark.Height = window().picSenyo.Height;
        mark.Left = pos.SyosetsuPos[3].Left + 300;
        mark.Top = 150;
        mark.Visible = true;
        PictureControl& dots = window().picRepten.load(1);
        dots.Left = pos.SyosetsuPos[2].Left - 200;
        dots.Top = pos.Area5Sen.Top + pos.Interval5Sen - 20;
        dots.Visible = true;
        heavyX_ = pos.SyosetsuPos[2].Left;
        line(1, heavyX_, pos.Area5Sen.Top, pos.AreaTab.Top + 5 * pos.IntervalTab, 3);
        thinX_ = pos.SyosetsuPos[1].Left;
        line(2, thinX_, pos.AreaTab.Top, pos.AreaTab.Top + 5 * pos.IntervalTab, 1);
    }

    void fret(int i, const char* caption, double left, double top, bool visible) {
        LabelControl& label = window().labPos.load(i);
        label.Caption = QString::fromLatin1(caption);
        label.Left = left;
        label.Top = top;
        label.Visible = visible;
    }

    void line(int i, double x, double y1, double y2, int width) {
        LineControl& l = window().lineKugiri.load(i);
        l.X1 = l.X2 = x;
        l.Y1 = y1;
        l.Y2 = y2;
        l.BorderWidth = width;
        l.Visible = true;
    }

    static QRect pixels(const Control& c) {
        return QRect(PixelOf(c.Left), PixelOf(c.Top), PixelOf(c.Width), PixelOf(c.Height));
    }

    // Leftmost black column inside area, or -1.
    int leftmostInk(const QRect& area) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (BlackIn(picture(), QRect(x, area.top(), 1, area.height())) > 0) return x;
        }
        return -1;
    }

    double x_ = 0;
    double heavyX_ = 0;
    double thinX_ = 0;
};

}  // namespace

TEST_F(BurnIn, TheLiveLayerEndsUpInThePicture) {
    const QImage background = picture().copy();
    const QRect seven = pixels(window().labPos[1]);
    const QRect twelve = pixels(window().labPos[2]);
    const QRect silent = pixels(window().labPos[3]);
    const QRect rest = pixels(window().picKyufu[1]);
    const QRect chord(PixelOf(x_), 20, 40, 16);
    const QRect mark = pixels(window().picRepMark[1]);
    const QRect dots = pixels(window().picRepten[1]);

    PutTAB(window());

    EXPECT_TRUE(OnlyBlackAndWhite(picture()));
    // fret numbers: drawn, then hidden; one digit a quarter of the label further right
    EXPECT_GT(BlackIn(picture(), seven), BlackIn(background, seven) + 10);
    EXPECT_GT(BlackIn(picture(), twelve), BlackIn(background, twelve) + 10);
    EXPECT_FALSE(window().labPos[1].Visible);
    EXPECT_FALSE(window().labPos[2].Visible);
    EXPECT_GE(leftmostInk(QRect(seven.left(), seven.top(), 20, 8)), seven.left() + 5);
    EXPECT_LT(leftmostInk(twelve.adjusted(0, 4, 0, -8)), twelve.left() + 5);
    // a hidden label (a silent string) is not drawn
    EXPECT_EQ(BlackIn(picture(), silent), BlackIn(background, silent));
    for (int m = 0; m < 4; ++m) EXPECT_EQ(state().TabData[0].SyosetsuData[m].DrawFlag, kTrue);
    // rests: drawn and hidden, placed again by the next row redraw
    EXPECT_GT(BlackIn(picture(), rest), BlackIn(background, rest) + 20);
    EXPECT_FALSE(window().picKyufu[1].Visible);
    // marks and repeat dots, which no redraw places again: drawn, and still shown
    EXPECT_GT(BlackIn(picture(), mark), 20);
    EXPECT_TRUE(window().picRepMark[1].Visible);
    EXPECT_GT(BlackIn(picture(), dots), 8);
    EXPECT_TRUE(window().picRepten[1].Visible);
    // chord names and texts: drawn, and still shown
    EXPECT_GT(BlackIn(picture(), chord), 20);
    EXPECT_TRUE(window().labChord[1].Visible);
    EXPECT_GT(BlackIn(picture(), QRect(PixelOf(window().labText[1].Left), 20, 40, 18)), 20);
    EXPECT_TRUE(window().labText[1].Visible);
    // bar lines: the heavy one three pixels wide, the thin one one; still shown
    const int y = PixelOf(layout().AreaTab.Top + 50);
    const int hx = PixelOf(heavyX_);
    EXPECT_EQ(BlackIn(picture(), QRect(hx - 3, y, 7, 1)), 3);
    EXPECT_TRUE(IsBlack(picture(), hx, PixelOf(layout().Area5Sen.Top)));
    EXPECT_EQ(BlackIn(picture(), QRect(PixelOf(thinX_) - 3, y, 7, 1)), 1);
    EXPECT_TRUE(window().lineKugiri[1].Visible);
}

TEST_F(BurnIn, ASecondBurnInDrawsOnlyWhatStayedShown) {
    PutTAB(window());
    // Wipe the row clean again: only chord names, texts and bar lines come back.
    ClearTabImage(RedrawScope::WholeRow);
    const QImage background = picture().copy();
    PutTAB(window());
    const QRect seven = pixels(window().labPos[1]);
    EXPECT_EQ(BlackIn(picture(), seven), BlackIn(background, seven));
    EXPECT_EQ(BlackIn(picture(), pixels(window().picKyufu[1])),
              BlackIn(background, pixels(window().picKyufu[1])));
    EXPECT_GT(BlackIn(picture(), QRect(PixelOf(x_), 20, 40, 16)), 20);  // the chord name again
    EXPECT_EQ(
        BlackIn(picture(), QRect(PixelOf(heavyX_) - 3, PixelOf(layout().AreaTab.Top + 50), 7, 1)),
        3);
}

namespace {

// A drawing whose rhythm-glyph transfer fails.
class FailingDrawing : public RenderRowDrawing {
public:
    void PutImgRhythmNote(frmDocument&, QImage&) override { throw std::runtime_error("lost"); }
};

}  // namespace

TEST_F(BurnIn, AFailureEndsTheBurnInWithAMessageUnlessTheRowIsClosing) {
    FailingDrawing failing;
    setRowDrawing(&failing);
    ScriptedMessageBox boxes;
    const int y = PixelOf(layout().AreaTab.Top + 50);
    PutTAB(window());
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, QStringLiteral("Lead Error !!"));
    EXPECT_EQ(boxes.shown[0].style, 0);
    // the steps before the failure are in the picture, the bar lines after it are not
    EXPECT_FALSE(window().labPos[1].Visible);
    EXPECT_EQ(BlackIn(picture(), QRect(PixelOf(heavyX_) - 3, y, 7, 1)), 0);

    state().AbortFlag = kTrue;
    PutTAB(window());
    EXPECT_EQ(boxes.shown.size(), 1u);
    setRowDrawing(nullptr);
}

TEST_F(BurnIn, CaptionsByPixelsAndLedgerLinesByTwips) {
    picture().fill(Qt::white);
    PutImgCaption(window(), picture(), QStringLiteral("H"), QStringLiteral("Times New Roman"), 8,
                  200, 100);
    EXPECT_GT(BlackIn(picture(), QRect(200, 100, 10, 12)), 5);
    EXPECT_EQ(BlackIn(picture(), QRect(0, 0, 641, 100)), 0);
    PutImg5HosokuLine(window(), 1500, 1500, 1800, 1500);  // 100,100 to 120,100 in pixels
    EXPECT_EQ(BlackIn(picture(), QRect(90, 99, 40, 1)), 0);
    picture().fill(Qt::white);
    PutImg5HosokuLine(window(), 1500, 1500, 1800, 1500);
    EXPECT_EQ(BlackIn(picture(), picture().rect()), 21);
    EXPECT_EQ(BlackIn(picture(), QRect(100, 100, 21, 1)), 21);
}

TEST_F(BurnIn, WritesTheBurntInRowForAPersonToLookAt) {
    // MORVEL_PNG_OUT=<folder> keeps the picture as burnt_in_row.png.
    PutTAB(window());
    const QString folder = qEnvironmentVariable("MORVEL_PNG_OUT");
    if (folder.isEmpty()) GTEST_SKIP() << "set MORVEL_PNG_OUT to keep the picture";
    EXPECT_TRUE(picture().save(QDir(folder).filePath(QStringLiteral("burnt_in_row.png")), "PNG"));
    EXPECT_TRUE(
        glyphs::glyphSheet(6).save(QDir(folder).filePath(QStringLiteral("glyphs.png")), "PNG"));
}
