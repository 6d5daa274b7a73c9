// The score in the running editor: real main window, real row windows, the score commands from
// the Edit menu and the tool bar, Ctrl+S on the score window.

#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QPushButton>
#include <QTest>
#include <map>

#include "documents/row_windows.h"
#include "mainwindow/score_composition.h"
#include "mainwindow/score_window.h"
#include "program_fixture.h"
#include "rowwindow/palette_window.h"
#include "windowmodels/vx_set_flet.h"

namespace {

class ScoreProgramTest : public ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        ASSERT_TRUE(start());
        main->Timer1.Interval = 20;
    }

    // A new row with a quarter note on string k + 1 at fret k + 1 in each measure k.
    RowWindow* newRow() {
        frmDocument* window = DoFileNew();
        if (window == nullptr) return nullptr;
        ScoreState& s = state();
        for (int16_t m = 0; m < s.SyosetsuCount; ++m) {
            SyosetsuRec& measure = s.TabData[s.DanIndex].SyosetsuData[m];
            measure.OnpuCount = 1;
            OnpuRec& note = measure.OnpuData[1];
            note = OnpuRec{};
            note.OnpuNo = 1;
            note.RenpuMark = 255;
            note.Exist[m + 1] = 255;
            note.Flet[m + 1] = static_cast<uint8_t>(m + 1 + s.DanIndex);
            for (int k = 1; k <= 6; ++k) {
                note.OnpuType[k] = kShibu;
                note.OnpuTick[k] = 24;
            }
        }
        s.LabPosMax = static_cast<int16_t>(s.SyosetsuCount * (s.LineCnt + 1));
        window->ReLoadLabPos();
        window->ReLoadLabInx();
        rowDrawing().ReDrawTAB(RedrawScope::WholeRow);
        return dynamic_cast<RowWindow*>(window);
    }

    bool composed() {
        return QTest::qWaitFor(
            [this] { return !main->Timer1.Enabled && !GakufuComposing() && scoreWindow(); }, 5000);
    }
};

TEST_F(ScoreProgramTest, ToolBarScoreOfThreeRowsIsSavedWithCtrlS) {
    std::vector<RowWindow*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(newRow());
        ASSERT_NE(made.back(), nullptr);
    }
    main->toolButton(QStringLiteral("Gakufu"))->trigger();
    ASSERT_TRUE(composed());

    const QImage& score = scoreWindow()->picGakufu;
    const QImage& first = made[0]->picTAB.Picture;
    ASSERT_EQ(score.size(), QSize(first.width(), 5 * first.height() + 80));
    for (int i = 0; i < 3; ++i) {
        const QImage& row = made[i]->picTAB.Picture;
        const int top = 80 + i * first.height();
        bool equal = true;
        for (int y = 0; y < row.height() && equal; ++y) {
            for (int x = 0; x + 10 < row.width() && equal; ++x) {
                equal = score.pixel(x, top + y) == row.pixel(x + 10, y);
            }
        }
        EXPECT_TRUE(equal) << "row " << i;
    }
    EXPECT_TRUE(main->action(QStringLiteral("mnuFileSaveAs"))->isEnabled());
    EXPECT_TRUE(main->GakufuIsActive());

    const QString file = path(QStringLiteral("three rows.bmp"));
    dialogs.answer(file);
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    QTest::keyClick(main.get(), Qt::Key_S, Qt::ControlModifier);
    QImage saved;
    ASSERT_TRUE(saved.load(file, "BMP"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), score);
    // No TAB file was asked for.
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].filter, QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp"));
}

// Bringing each row to the front in turn repainted every row window it overlaps, each row about
// as often as there are rows; the rows' area now paints what is left of the burn-in once, and
// paints again as before when the score is shown.
TEST_F(ScoreProgramTest, BurnInDoesNotRepaintTheRowsForEachRow) {
    struct PaintCounter : QObject {
        std::map<QObject*, int> composing;
        std::map<QObject*, int> after;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++(GakufuComposing() ? composing : after)[watched];
            return false;
        }
    } counter;
    std::vector<RowWindow*> made;
    for (int i = 0; i < 5; ++i) {
        made.push_back(newRow());
        ASSERT_NE(made.back(), nullptr);
    }
    QApplication::processEvents();
    for (RowWindow* row : made) row->installEventFilter(&counter);
    trigger(QStringLiteral("mnuEditGakufu"));
    ASSERT_TRUE(composed());
    for (RowWindow* row : made) {
        EXPECT_LE(counter.composing[row], 1) << row->Caption.toStdString();
    }
    ASSERT_TRUE(main->mdiArea()->updatesEnabled());
    counter.after.clear();
    made.front()->BringToFront();
    made.front()->update();
    QApplication::processEvents();
    EXPECT_EQ(counter.after[made.front()], 1);
}

// A row read from a file with a repeat mark and a text: after the score it still shows its mark,
// 保存 writes every mark and text it read, and a second score draws the same picture.
TEST_F(ScoreProgramTest, AfterTheScoreTheRowShowsSavesAndComposesItsMarksAgain) {
    const QString file = path("marked.tab");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/worked_example.tab"), file));
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
    QFile read(file);
    dialogs.answer(file);
    throughWizard(QStringLiteral("mnuFileOpen"), QStringLiteral("Option1_1"));  // four strings
    ASSERT_EQ(rows().size(), 1u);
    RowWindow* row = rows().front();
    ASSERT_TRUE(row->picRepMark.exists(1));
    ASSERT_TRUE(row->labText.exists(1));

    std::vector<QImage> scores;
    for (int i = 0; i < 2; ++i) {
        trigger(QStringLiteral("mnuEditGakufu"));
        ASSERT_TRUE(composed());
        scores.push_back(scoreWindow()->picGakufu);
        // Back to the row, as Ctrl+Tab goes from the score window to the next child window.
        QWidget* focused = QApplication::focusWidget() ? QApplication::focusWidget() : main.get();
        QTest::keyPress(focused, Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(focused, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyRelease(QApplication::focusWidget() ? QApplication::focusWidget() : focused,
                          Qt::Key_Control);
        QApplication::processEvents();
        ASSERT_FALSE(main->GakufuIsActive());
        ASSERT_EQ(CurDanForm(), row);
        EXPECT_TRUE(row->picRepMark[1].Visible) << i;
        EXPECT_TRUE(row->labText[1].Visible) << i;
    }
    EXPECT_EQ(scores[1], scores[0]);

    box.shown.clear();
    trigger(QStringLiteral("mnuFileSave"));
    EXPECT_TRUE(box.shown.empty());
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    const QByteArray saved = read.readAll();
    EXPECT_TRUE(saved.startsWith("\"TAB\",2,1,\"C\",1,")) << saved.left(40).toStdString();
    EXPECT_TRUE(saved.contains("\"REP\",150,4000,375,375,\"0\"\r\n"));
    EXPECT_TRUE(saved.contains("\"TEXT\",300,1200,255,1500,\"Intro\",9\r\n"));
}

TEST_F(ScoreProgramTest, ClosingTheScoreWindowDisablesSaveAs) {
    ASSERT_NE(newRow(), nullptr);
    trigger(QStringLiteral("mnuEditGakufu"));
    ASSERT_TRUE(composed());
    main->CloseGakufu();
    QApplication::processEvents();
    EXPECT_EQ(scoreWindow(), nullptr);
    EXPECT_FALSE(main->action(QStringLiteral("mnuFileSaveAs"))->isEnabled());
}

}  // namespace
