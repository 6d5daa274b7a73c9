// The score window: a child window of the MDI area whose scroll bars, in pixels, move the score
// picture, and the save item that follows its life.

#include <QApplication>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "score_fixture.h"
#include "support/reachable_controls.h"

namespace {

class ScoreWindowTest : public ScoreTest {
protected:
    // A loaded and shown score window with a white picture of the given size.
    ScoreWindow& windowWith(QSize size) {
        auto* window = new ScoreWindow(&area);
        window->ShowWindow();
        window->picGakufu = QImage(size, QImage::Format_RGB32);
        window->picGakufu.fill(Qt::white);
        window->Refresh();
        window->SetScroll();
        return *window;
    }
};

TEST_F(ScoreWindowTest, IsTheNamedChildWindowOfTheArea) {
    ScoreWindow& window = windowWith({100, 100});
    EXPECT_EQ(window.objectName(), QStringLiteral("frmGakufu"));
    EXPECT_EQ(window.subWindow()->windowTitle(), QStringLiteral("楽譜"));
    EXPECT_EQ(window.subWindow()->mdiArea(), &area);
    EXPECT_EQ(window.pictureBox()->objectName(), QStringLiteral("picGakufu"));
    EXPECT_EQ(window.scrlTate()->objectName(), QStringLiteral("scrlTate"));
    EXPECT_EQ(window.scrlYoko()->objectName(), QStringLiteral("scrlYoko"));
    EXPECT_TRUE(ScoreWindowIsActive());
}

TEST_F(ScoreWindowTest, TheScrollBarsOfAWideAndTallScoreAreNamedAndOnTheKeyboard) {
    ScoreWindow& window = windowWith({2000, 3000});
    EXPECT_FALSE(window.scrlTate()->isHidden());
    EXPECT_FALSE(window.scrlYoko()->isHidden());
    EXPECT_EQ(UnreachableControls(&window).join(u'\n').toStdString(), "");
}

// In an area smaller than the window's design size the window, title bar and close button
// included, opens inside it, and its bars reach the rest of the picture.
TEST_F(ScoreWindowTest, OpensInsideASmallArea) {
    area.resize(600, 400);
    QApplication::processEvents();
    ScoreWindow& window = windowWith({2000, 3000});
    const QRect room = area.viewport()->rect();
    EXPECT_TRUE(room.contains(window.subWindow()->geometry()))
        << window.subWindow()->geometry().x() << "," << window.subWindow()->geometry().y() << " "
        << window.subWindow()->width() << "x" << window.subWindow()->height();
    EXPECT_FALSE(window.scrlTate()->isHidden());
    EXPECT_FALSE(window.scrlYoko()->isHidden());
    EXPECT_EQ(window.scrlTate()->maximum(), 3000 - window.height());
}

TEST_F(ScoreWindowTest, PictureSmallerThanTheWindowHidesBothBars) {
    ScoreWindow& window = windowWith({100, 80});
    EXPECT_TRUE(window.scrlTate()->isHidden());
    EXPECT_TRUE(window.scrlYoko()->isHidden());
    EXPECT_EQ(window.pictureBox()->pos(), QPoint(0, 0));
}

TEST_F(ScoreWindowTest, TallScoreScrollsInPixelsPastTheRangeOfTwips) {
    // 3000 pixels are 45000 twips, more than a 16-bit scroll range holds.
    ScoreWindow& window = windowWith({500, 3000});
    QScrollBar* tate = window.scrlTate();
    ASSERT_FALSE(tate->isHidden());
    EXPECT_EQ(tate->minimum(), 0);
    EXPECT_EQ(tate->maximum(), 3000 - window.height());
    EXPECT_EQ(tate->singleStep(), 27);  // 400 twips
    EXPECT_EQ(tate->pageStep(), 27);
    EXPECT_TRUE(window.scrlYoko()->isHidden());

    tate->setValue(tate->maximum());
    EXPECT_EQ(window.pictureBox()->pos(), QPoint(0, -tate->maximum()));
    tate->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(window.pictureBox()->y(), -(tate->maximum() - 27));
}

TEST_F(ScoreWindowTest, WideScoreScrollsSideways) {
    ScoreWindow& window = windowWith({2000, 100});
    QScrollBar* yoko = window.scrlYoko();
    ASSERT_FALSE(yoko->isHidden());
    EXPECT_EQ(yoko->maximum(), 2000 - window.width());
    yoko->setValue(300);
    EXPECT_EQ(window.pictureBox()->pos(), QPoint(-300, 0));
}

TEST_F(ScoreWindowTest, SaveItemIsEnabledExactlyWhileTheWindowIsLoaded) {
    main.mnuFileSaveAs.Enabled = false;
    windowWith({100, 100});
    EXPECT_TRUE(main.mnuFileSaveAs.Enabled);
    CloseScoreWindow();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.mnuFileSaveAs.Enabled);
    EXPECT_EQ(gakufuInstance(), nullptr);
    EXPECT_TRUE(area.subWindowList().isEmpty());

    // The next composition makes the window again.
    openRows(1);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    EXPECT_NE(scoreWindow(), nullptr);
    EXPECT_TRUE(main.mnuFileSaveAs.Enabled);
}

TEST_F(ScoreWindowTest, ClosedScoreWindowIsNotActive) {
    windowWith({100, 100});
    CloseScoreWindow();
    EXPECT_FALSE(ScoreWindowIsActive());
}

}  // namespace
