/*
 * Opens, closes and saves row windows through the menu and creation calls, using doubles, then
 * checks the shared score state, the calls counted on the main window and the message texts. The
 * fixture turns AskSaveFlag on, so a row that closes in the ordinary way asks about saving.
 * Answers are queued before the call that asks and used in order, 6 for yes and 7 for no. A window
 * stays in windows.rows after it is unloaded, while loadedRowWindows() lists just the open ones.
 */
#include "documents/row_windows.h"

#include <QDir>
#include <QFileInfo>

#include "core/messages.h"
#include "row_window_fixture.h"

namespace {

using RowWindowsTest = RowWindowFixture;

// Shown messages are compared in expanded form, so the expected text goes through the same
// expansion.
const QString kMessage29 = ExpandMsgText(QStringLiteral("@0029"));

TEST_F(RowWindowsTest, NewRowIsBoundToTheNextRowAndPlacedByItsNumber) {
    ScoreState& s = state();
    s.RecoveryNo = 5;
    // Leftovers are planted in slot 1, which the second row takes: opening it must clear the note
    // count but not the repeat start.
    s.TabData[1].RepStartFlag = kTrue;
    s.TabData[1].SyosetsuData[2].OnpuCount = 3;
    ASSERT_NE(DoFileNew(), nullptr);
    frmDocument* second = DoFileNew();
    ASSERT_NE(second, nullptr);

    EXPECT_EQ(second->Caption, QStringLiteral("2段目"));
    EXPECT_EQ(second->Tag, QStringLiteral("01none"));
    EXPECT_EQ(second->Left, 400);
    EXPECT_EQ(second->Top, 400);
    // Numbers are taken before counting up: from 5, the first row gets 5, the second 6, and 7 is
    // left for the next.
    EXPECT_EQ(second->labRecoverySeq.Caption, QStringLiteral("6"));
    EXPECT_EQ(s.RecoveryNo, 7);
    EXPECT_EQ(CurDanForm(), second);
    EXPECT_EQ(s.DanIndex, 1);
    EXPECT_EQ(s.DanKey[1], QStringLiteral("C"));
    EXPECT_EQ(s.TabData[1].SyosetsuCnt, 4);
    EXPECT_EQ(s.TabData[1].SyosetsuData[2].OnpuCount, 0);
    // A new row of the same index keeps the repeat start an earlier one left.
    EXPECT_EQ(s.TabData[1].RepStartFlag, kTrue);
    EXPECT_TRUE(windows.main.optDanNo[1].Visible);
    EXPECT_EQ(windows.main.optDanNo[1].Tag, QStringLiteral("2段目"));
    EXPECT_TRUE(second->Visible);
    EXPECT_GT(second->lineKugiri.count(), 1);
    EXPECT_EQ(windows.main.count("LoadSettei"), 2);
    EXPECT_EQ(windows.main.count("menuWindowFlet_Click"), 2);
    EXPECT_EQ(windows.main.count("mnuEditRepMark_Click"), 2);
}

TEST_F(RowWindowsTest, RowNumberFollowsTheLastOpenedRow) {
    struct Case {
        int closeIndex;  // which of rows 1..3 to close (0-based)
        QString next;
    };
    // Closing row 3 frees its number, so the next row is 3 again; closing row 2 leaves row 3 as
    // the last, so the next is 4 and the gap stays.
    const Case cases[] = {{2, QStringLiteral("3段目")}, {1, QStringLiteral("4段目")}};
    for (const Case& c : cases) {
        InitDoc();
        for (int i = 0; i < 3; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
        // Closed windows stay in the list, so this pass's rows are its last three: the first pass
        // leaves four windows, and in the second base is 7 - 3 = 4.
        const size_t base = windows.rows.size() - 3;
        work.messages.answer(7);  // do not save
        windows.rows[base + c.closeIndex]->Unload();
        frmDocument* next = LoadNewDoc();
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(next->Caption, c.next) << c.closeIndex;
    }
}

TEST_F(RowWindowsTest, EleventhRowIsRefusedWithMessage29) {
    for (int i = 0; i < 10; ++i) ASSERT_NE(DoFileNew(), nullptr);
    EXPECT_EQ(row(9)->Tag, QStringLiteral("09none"));
    frmDocument* current = CurDanForm();
    const size_t made = windows.rows.size();

    EXPECT_EQ(DoFileNew(), nullptr);
    EXPECT_EQ(windows.rows.size(), made);
    EXPECT_EQ(loadedRowWindows().size(), 10u);
    EXPECT_EQ(CurDanForm(), current);
    // The refused call leaves DanCount at 11 although ten rows are loaded, so it can't serve as
    // the number of open rows.
    EXPECT_EQ(state().DanCount, 11);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.messages.shown[0].text, kMessage29);
    EXPECT_EQ(work.messages.shown[0].style, 0);
    // The tools of a new row are not opened for a row that was not made.
    EXPECT_EQ(windows.main.count("menuWindowFlet_Click"), 10);
}

TEST_F(RowWindowsTest, LastOpenedRowTenBlocksANewRowEvenWithFewerOpen) {
    for (int i = 0; i < 10; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    for (int i = 0; i < 9; ++i) {
        work.messages.answer(7);
        row(i)->Unload();
    }
    // Just the tenth row is open now, yet its number alone causes the refusal; the free numbers
    // below it are not reused.
    EXPECT_EQ(LoadNewDoc(), nullptr);
    EXPECT_EQ(shownTexts().back(), kMessage29);
}

TEST_F(RowWindowsTest, MaximisedRowKeepsThePlaceTheWindowSystemGives) {
    ASSERT_NE(LoadNewDoc(), nullptr);
    newWindowState = 2;
    frmDocument* second = LoadNewDoc();
    ASSERT_NE(second, nullptr);
    // In a normal state the second row would be moved to 400, 400; a maximised one must not be
    // moved.
    EXPECT_EQ(second->Left, 0);
    EXPECT_EQ(second->Top, 0);
    EXPECT_EQ(second->Width, 9945);
}

// Fails the background load and leaves the rest of the recording double as it is.
class MissingBackground : public RecordingRowDrawing {
public:
    bool LoadTabPicture(frmDocument&) override { return false; }
};

TEST_F(RowWindowsTest, RowWhoseBackgroundCannotBeReadIsClosedWithoutAQuestion) {
    MissingBackground drawing;
    setRowDrawing(&drawing);
    EXPECT_EQ(DoFileNew(), nullptr);
    // The failing double is a local, so the fixture's drawing must be back in place before it goes
    // out of scope.
    setRowDrawing(&windows.drawing);
    EXPECT_TRUE(loadedRowWindows().empty());
    EXPECT_TRUE(work.messages.shown.empty());
    // The row closed silently although questions were on, and the flag must still be on for later
    // rows.
    EXPECT_EQ(state().AskSaveFlag, kTrue);
    EXPECT_EQ(windows.main.count("menuWindowFlet_Click"), 0);
}

TEST_F(RowWindowsTest, RowsOfAProjectBeingLoadedOpenNoTools) {
    state().ProjectLoading = kTrue;
    ASSERT_NE(DoFileNew(), nullptr);
    EXPECT_EQ(windows.main.count("menuWindowFlet_Click"), 0);
    EXPECT_EQ(windows.main.count("mnuEditRepMark_Click"), 0);
}

TEST_F(RowWindowsTest, NewOpensTheWizardUnlessAProjectIsOpen) {
    state().WizardMode = 3;
    mnuFileNew_Click();
    EXPECT_EQ(windows.main.count("CheckSetei"), 1);
    EXPECT_EQ(state().WizardMode, 0);
    EXPECT_TRUE(loadedRowWindows().empty());

    // With a project file set, the same menu call skips the wizard and makes a row directly.
    state().ProjectFile = work.path("a.tbp");
    mnuFileNew_Click();
    EXPECT_EQ(openCaptions(), std::vector<QString>{QStringLiteral("1段目")});
}

TEST_F(RowWindowsTest, CloseAllWithoutSavingAsksNothingPerRow) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    windows.main.gakufuActive = true;
    work.messages.answer(7);  // no confirmation per row
    work.messages.answer(6);  // drop every change
    mnuFileCloseAll_Click();

    EXPECT_TRUE(loadedRowWindows().empty());
    EXPECT_EQ(windows.main.count("CloseGakufu"), 1);
    // Two questions in all for three rows: refusing the per-row confirmation and then agreeing to
    // drop everything silences the rows.
    EXPECT_EQ(work.messages.shown.size(), 2u);
    EXPECT_EQ(windows.main.count("SaveTabFile"), 0);
    EXPECT_EQ(state().AskSaveFlag, kTrue);
}

TEST_F(RowWindowsTest, CloseAllWithSavingLetsEachRowAsk) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    work.messages.answer(6);  // confirm per row
    work.messages.answer(6);  // save 3段目
    // Rows close from the last to the first, so this no is for row 2 and the next yes for row 1,
    // which makes two saves.
    work.messages.answer(7);
    work.messages.answer(6);
    mnuFileCloseAll_Click();

    EXPECT_TRUE(loadedRowWindows().empty());
    const std::vector<QString> expected = {
        ExpandMsgText(QStringLiteral("@0031")),
        QStringLiteral("3段目をTABﾌｧｲﾙに保存しますか？"),
        QStringLiteral("2段目をTABﾌｧｲﾙに保存しますか？"),
        QStringLiteral("1段目をTABﾌｧｲﾙに保存しますか？"),
    };
    EXPECT_EQ(shownTexts(), expected);
    EXPECT_EQ(windows.main.count("SaveTabFile"), 2);
    EXPECT_EQ(state().AskSaveFlag, kTrue);
}

// The second no declines to drop the changes, so closing falls back to asking per row; the third
// no closes the row unsaved.
TEST_F(RowWindowsTest, CloseAllAnsweredNoTwiceStillAsksPerRow) {
    ASSERT_NE(LoadNewDoc(), nullptr);
    work.messages.answer(7);
    work.messages.answer(7);
    work.messages.answer(7);
    mnuFileCloseAll_Click();
    EXPECT_EQ(shownTexts().back(), QStringLiteral("1段目をTABﾌｧｲﾙに保存しますか？"));
    EXPECT_TRUE(loadedRowWindows().empty());
}

TEST_F(RowWindowsTest, SaveAllClosesEveryRowWithOneQuestionEach) {
    for (int i = 0; i < 2; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    // The first yes agrees to the whole action; the other two answer the save questions of the two
    // rows.
    work.messages.answer(6);
    work.messages.answer(6);
    work.messages.answer(6);
    mnuFileSaveAll_Click();
    EXPECT_TRUE(loadedRowWindows().empty());
    EXPECT_EQ(windows.main.count("SaveTabFile"), 2);
}

TEST_F(RowWindowsTest, SaveAllClosesNothingWhileTheScoreWindowIsActiveOrOnNo) {
    ASSERT_NE(LoadNewDoc(), nullptr);
    work.messages.answer(7);
    mnuFileSaveAll_Click();
    EXPECT_EQ(loadedRowWindows().size(), 1u);

    windows.main.gakufuActive = true;
    work.messages.answer(6);
    mnuFileSaveAll_Click();
    EXPECT_EQ(loadedRowWindows().size(), 1u);
    // Unlike close all, save all doesn't close the score window first; it leaves both that window
    // and the row open.
    EXPECT_EQ(windows.main.count("CloseGakufu"), 0);
}

TEST_F(RowWindowsTest, InitDocClosesEveryRowAndEmptiesTheStore) {
    for (int i = 0; i < 3; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    // Ten rows use slots 0 to 9, so slot 10 shows that the store is emptied beyond the rows that
    // can be open.
    state().TabData[10].RepStartFlag = kTrue;
    state().TabData[0].SyosetsuData[0].OnpuCount = 2;
    state().AskSaveFlag = 0;
    InitDoc();
    EXPECT_TRUE(loadedRowWindows().empty());
    EXPECT_EQ(state().TabData[10], DanRec{});
    EXPECT_EQ(state().TabData[0], DanRec{});
    EXPECT_EQ(state().DanCount, 0);
    ASSERT_NE(LoadNewDoc(), nullptr);
    EXPECT_EQ(openCaptions(), std::vector<QString>{QStringLiteral("1段目")});
}

TEST_F(RowWindowsTest, InitDocDeletesTheRecoveryFileOfEveryRowItCloses) {
    QDir(work.path(QString())).mkdir("Recovery");
    for (int i = 0; i < 2; ++i) {
        work.write(QStringLiteral("Recovery/#rec0%1.tab").arg(i), "x");
        ASSERT_NE(LoadNewDoc(), nullptr);
    }
    // Puts the first row in front, so that deletion has to follow the row being closed and not the
    // one loaded last.
    row(0)->BringToFront();
    state().AskSaveFlag = 0;
    InitDoc();
    EXPECT_FALSE(QFileInfo::exists(work.path("Recovery/#rec00.tab")));
    EXPECT_FALSE(QFileInfo::exists(work.path("Recovery/#rec01.tab")));
}

}  // namespace
