#include "documents/open_save.h"

#include <QDir>
#include <QFileInfo>

#include "core/messages.h"
#include "documents/row_windows.h"
#include "row_window_fixture.h"

namespace {

const QString kAddToProject = ExpandMsgText(QStringLiteral("@0023"));

class OpenSaveTest : public RowWindowFixture {
protected:
    OpenSaveTest() {
        ScoreState& s = state();
        s.AskSaveFlag = kTrue;
        s.LastFolder = s.WorkFolder;
        windows.main.VScroll1.Value = 5;
    }

    frmDocument& newRow() {
        frmDocument* window = DoFileNew();
        if (window == nullptr) throw std::logic_error("no row window");
        return *window;
    }

    // The row's file part of the tag.
    static QString boundPath(const frmDocument& window) { return window.Tag.mid(2); }

    void answerDialog(const QString& path) { windows.main.dialogAnswers.push_back(path); }
};

TEST_F(OpenSaveTest, SavingANewRowAsksForANameWritesAndBindsIt) {
    frmDocument& window = newRow();
    const QString path = work.path("row1.tab");
    answerDialog(path);
    SaveTabFile();

    EXPECT_EQ(windows.main.count("ShowSave"), 1);
    EXPECT_EQ(windows.main.dlgCommonDialog.Filter, QStringLiteral("TABﾌｧｲﾙ (*.tab)|*.tab"));
    EXPECT_TRUE(QFileInfo(path).isFile());
    EXPECT_EQ(window.Tag, QStringLiteral("00") + path);
    EXPECT_TRUE(work.messages.shown.empty());
}

TEST_F(OpenSaveTest, SavingANewRowWithAProjectOpenOffersToAddIt) {
    newRow();
    state().ProjectFile = work.path("p.tbp");
    const QString path = work.path("row1.tab");
    answerDialog(path);
    work.messages.answer(6);
    SaveTabFile();
    EXPECT_EQ(shownTexts(), std::vector<QString>{kAddToProject});
    EXPECT_TRUE(work.read("p.tbp").startsWith("00:"));
}

TEST_F(OpenSaveTest, CancelledOrFailedSaveLeavesTheRowUnbound) {
    frmDocument& window = newRow();
    answerDialog(QString());
    SaveTabFile();
    EXPECT_EQ(window.Tag, QStringLiteral("00none"));

    answerDialog(work.path("missing-folder/row1.tab"));
    SaveTabFile();
    EXPECT_EQ(window.Tag, QStringLiteral("00none"));
    EXPECT_FALSE(work.messages.shown.empty());
}

TEST_F(OpenSaveTest, FileSaveWritesABoundRowAtOnceAndTabSaveAsksWithItsName) {
    frmDocument& window = newRow();
    const QString path = work.path("row1.tab");
    window.Tag = QStringLiteral("00") + path;

    mnuFileSave_Click();
    EXPECT_EQ(windows.main.count("SaveTabFile"), 1);
    EXPECT_EQ(state().AskSaveFlag, kTrue);

    state().AskSaveFlag = 0;
    SaveTabFile();
    EXPECT_EQ(windows.main.count("ShowSave"), 0);
    EXPECT_TRUE(QFileInfo(path).isFile());

    // Asking every time: the dialog is preset with the bound file; another name is written but
    // the row stays bound to its first file.
    state().AskSaveFlag = kTrue;
    const QString other = work.path("other.tab");
    answerDialog(other);
    SaveTabFile();
    EXPECT_EQ(windows.main.count("ShowSave"), 1);
    EXPECT_TRUE(QFileInfo(other).isFile());
    EXPECT_EQ(boundPath(window), path);
}

TEST_F(OpenSaveTest, SaveCommandsDoNothingWithoutARow) {
    windows.main.gakufuActive = true;
    mnuFileSave_Click();
    mnuFileTABSave_Click();
    mnuFileSaveAs_Click();
    EXPECT_TRUE(windows.main.calls.empty());
}

TEST_F(OpenSaveTest, FileSaveOnTheScoreWindowSavesThePicture) {
    newRow();
    windows.main.gakufuActive = true;
    mnuFileSave_Click();
    EXPECT_EQ(windows.main.count("SaveImgFile"), 1);
    EXPECT_EQ(windows.main.count("SaveTabFile"), 0);
}

TEST_F(OpenSaveTest, OpeningReadsTheChosenFileIntoANewBoundRow) {
    work.copyFixture("worked_example.tab", "song.tab");
    QDir(work.path(QString())).mkdir("other");
    const QString path = work.path("song.tab");
    answerDialog(path);
    QString chosen;
    DoFileOpen(chosen);

    EXPECT_EQ(chosen, path);
    EXPECT_EQ(windows.main.dlgCommonDialog.InitDir, work.path(QString()));
    EXPECT_EQ(state().LastFolder, QFileInfo(path).absolutePath());
    ASSERT_EQ(loadedRowWindows().size(), 1u);
    EXPECT_EQ(loadedRowWindows()[0]->Tag, QStringLiteral("00") + path);
    EXPECT_EQ(state().TabData[0].SyosetsuCnt, 2);
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(QDir::currentPath(), QDir(work.path(QString())).canonicalPath());
}

TEST_F(OpenSaveTest, OpeningTheSameFileTwiceGivesTwoBoundRows) {
    work.copyFixture("worked_example.tab", "song.tab");
    state().ProjectFile = work.path("p.tbp");
    for (int i = 0; i < 2; ++i) {
        work.messages.answer(7);
        QString path = work.path("song.tab");
        DoFileOpen(path);
    }
    ASSERT_EQ(loadedRowWindows().size(), 2u);
    EXPECT_EQ(loadedRowWindows()[1]->Tag, QStringLiteral("01") + work.path("song.tab"));
    // Each open asks whether to add the file; No leaves the project file as it was.
    EXPECT_EQ(shownTexts(), (std::vector<QString>{kAddToProject, kAddToProject}));
    EXPECT_FALSE(QFileInfo::exists(work.path("p.tbp")));
    EXPECT_EQ(windows.main.count("ShowOpen"), 0);
}

TEST_F(OpenSaveTest, AFileThatFailsToReadIsNeverBoundToTheRow) {
    work.write("bad.tab", "\"TAB\",2,1,\"C\",1,22,\"\",\"\",\"\",\"303\"\r\n1,2,3\r\n");
    state().ProjectFile = work.path("p.tbp");
    QString path = work.path("bad.tab");
    DoFileOpen(path);

    ASSERT_EQ(loadedRowWindows().size(), 1u);
    frmDocument* window = loadedRowWindows()[0];
    EXPECT_EQ(window->Tag, QStringLiteral("00none"));
    ASSERT_FALSE(work.messages.shown.empty());
    for (const QString& text : shownTexts()) EXPECT_NE(text, kAddToProject);

    // A later save asks for a name rather than writing over the file.
    state().AskSaveFlag = 0;
    answerDialog(QString());
    SaveTabFile();
    EXPECT_EQ(windows.main.count("ShowSave"), 1);
    EXPECT_EQ(work.read("bad.tab").left(5), QByteArray("\"TAB\""));
}

TEST_F(OpenSaveTest, ARowWhoseDrawingFailsIsReportedAndNeverBound) {
    const QString path = work.path("row.tab");
    work.copyFixture("worked_example.tab", "row.tab");
    answerDialog(path);
    windows.drawing.reDrawFailures = 1;
    QString chosen;
    DoFileOpen(chosen);
    ASSERT_EQ(windows.rows.size(), 1u);
    EXPECT_EQ(boundPath(*row(0)), QStringLiteral("none"));
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuCount, 0);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(path));
}

TEST_F(OpenSaveTest, CancelledOpenOrRowLimitTouchesNoRow) {
    answerDialog(QString());
    QString path;
    DoFileOpen(path);
    EXPECT_TRUE(path.isEmpty());
    EXPECT_TRUE(loadedRowWindows().empty());

    for (int i = 0; i < 10; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    const DanRec before = state().TabData[9];
    work.copyFixture("worked_example.tab", "song.tab");
    path = work.path("song.tab");
    DoFileOpen(path);
    EXPECT_EQ(loadedRowWindows().size(), 10u);
    EXPECT_EQ(state().TabData[9], before);
    EXPECT_EQ(loadedRowWindows()[9]->Tag, QStringLiteral("09none"));
}

TEST_F(OpenSaveTest, OpenGoesThroughTheWizardUnlessAProjectIsOpen) {
    mnuFileOpen_Click();
    EXPECT_EQ(state().WizardMode, 1);
    EXPECT_EQ(windows.main.count("CheckSetei"), 1);
    EXPECT_EQ(windows.main.count("ShowOpen"), 0);

    state().ProjectFile = work.path("p.tbp");
    answerDialog(QString());
    mnuFileOpen_Click();
    EXPECT_EQ(windows.main.count("ShowOpen"), 1);
}

TEST_F(OpenSaveTest, PlaceholderCommandsOnlyShowTheirMessage) {
    mnuFileProperties_Click();
    mnuFilePrintPreview_Click();
    mnuFilePrint_Click();
    const std::vector<QString> expected = {
        QStringLiteral("ﾌﾟﾛﾊﾟﾃｨの表示処理をここに記述します !"),
        QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰの表示処理をここに記述します !"),
        QStringLiteral("ただいま製作中につきしばらくお待ちください。m（_ _）m"),
    };
    EXPECT_EQ(shownTexts(), expected);
    for (const ShownMessage& m : work.messages.shown) EXPECT_EQ(m.style, 0);
}

}  // namespace
