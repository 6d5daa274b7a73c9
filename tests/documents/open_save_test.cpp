/*
 * Runs the open and save commands against window doubles and a real working folder, then checks
 * the row's Tag, the messages shown and the files on disk. A test queues the answers of the dialog
 * and of the message box first, because the command takes them while it runs. What a save does
 * depends on shared state: AskSaveFlag, ProjectFile and the path bound in the row's Tag, which
 * reads "00none" while no file is bound. The parameterised tests and those after them change the
 * disk between the open and the save, to check that the row compares the path with what it last
 * saw there.
 */
#include "documents/open_save.h"

#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <cstdio>
#include <functional>
#include <map>
#include <new>

#include "core/messages.h"
#include "documents/row_windows.h"
#include "documents/tab_file.h"
#include "row_window_fixture.h"

namespace {

// The whole text is compared with what was shown, so a test can tell this question from an error
// message.
const QString kAddToProject = ExpandMsgText(QStringLiteral("@0023"));

class OpenSaveTest : public RowWindowFixture {
protected:
    OpenSaveTest() {
        ScoreState& s = state();
        // With this flag on, a save shows the dialog even for a bound row. Tests that need a bound
        // row written at once set it to 0 first.
        s.AskSaveFlag = kTrue;
        s.LastFolder = s.WorkFolder;
        windows.main.VScroll1.Value = 5;
    }

    // The throw turns a refused window into a failed test instead of a null dereference. The
    // reference points at the window DoFileNew opened, so it is good only while that window stays
    // open.
    frmDocument& newRow() {
        frmDocument* window = DoFileNew();
        if (window == nullptr) throw std::logic_error("no row window");
        return *window;
    }

    // The row's file part of the tag.
    static QString boundPath(const frmDocument& window) { return window.Tag.mid(2); }

    // Queues the path for the next file dialog, so it must come before the command that shows it.
    // An empty path stands for a cancelled dialog.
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
    // No project is open here, so the save must not offer to add the row to one.
    EXPECT_TRUE(work.messages.shown.empty());
}

TEST_F(OpenSaveTest, SavingANewRowWithAProjectOpenOffersToAddIt) {
    newRow();
    state().ProjectFile = work.path("p.tbp");
    const QString path = work.path("row1.tab");
    answerDialog(path);
    // 6 is the Yes button and 7, used further down, is No.
    work.messages.answer(6);
    SaveTabFile();
    EXPECT_EQ(shownTexts(), std::vector<QString>{kAddToProject});
    // The test never creates p.tbp, so content found there was written by this save after the Yes.
    EXPECT_TRUE(work.read("p.tbp").startsWith("00:"));
}

TEST_F(OpenSaveTest, CancelledOrFailedSaveLeavesTheRowUnbound) {
    frmDocument& window = newRow();
    answerDialog(QString());
    SaveTabFile();
    EXPECT_EQ(window.Tag, QStringLiteral("00none"));

    // The folder does not exist, so this save gets a name and then fails on writing. Unlike the
    // cancel above, it must show a message, and the Tag must still not take the name.
    answerDialog(work.path("missing-folder/row1.tab"));
    SaveTabFile();
    EXPECT_EQ(window.Tag, QStringLiteral("00none"));
    EXPECT_FALSE(work.messages.shown.empty());
}

TEST_F(OpenSaveTest, FileSaveWritesABoundRowAtOnceAndTabSaveAsksWithItsName) {
    frmDocument& window = newRow();
    const QString path = work.path("row1.tab");
    window.BindFile(path);

    mnuFileSave_Click();
    EXPECT_EQ(windows.main.count("SaveTabFile"), 1);
    // The menu command writes without asking even though the flag is on, and the flag must hold
    // its old value afterwards, or later saves would stop asking.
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

// Every entry of the folder, links not followed: its kind, size, time and where a link leads.
std::map<QString, QString> everything(const QString& folder) {
    // Two of these maps are compared to prove that nothing was written: a new, removed, resized or
    // touched entry makes them differ. Contents are not read, which keeps this quick when a case
    // has made a file of 2^40 bytes.
    std::map<QString, QString> out;
    // QDir::System is needed for links whose target does not exist; Qt leaves them out of the
    // listing otherwise. Without FollowSymlinks the iterator does not walk into linked folders.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        // A plain file holding "victim" gives "0 6 <time> ", with nothing after the last space.
        // The link target goes in last, so a "%1" inside a path cannot be taken for a place marker
        // by a later arg().
        out[info.filePath()] = QStringLiteral("%1 %2 %3 %4")
                                   .arg(info.isSymLink())
                                   .arg(info.isSymLink() ? 0 : info.size())
                                   .arg(info.lastModified().toMSecsSinceEpoch())
                                   .arg(info.symLinkTarget());
    }
    return out;
}

// One change on disk between open and save. leadsTo has three states: null means the save goes
// through unasked, a path means the question must mention a link and that target, and a text of no
// length means a question that mentions no link.
struct OnDiskCase {
    const char* name;
    // The file the row opens: "song.tab", or a link to it.
    const char* opened;
    // What happens at the opened path after the row read it.
    std::function<void(const WorkFolder&)> change;
    // The question names this as where the path leads; null: no question at all.
    const char* leadsTo;
};

// GoogleTest finds this by argument type. Without it a failing case would be printed as the raw
// bytes of the struct.
void PrintTo(const OnDiskCase& c, std::ostream* os) { *os << c.name; }

// OpenSaveTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ChangedOnDisk : public OpenSaveTest, public ::testing::WithParamInterface<OnDiskCase> {};

// What stands at the path the person chose is compared with what the row last read there: a
// file put in its place, a link or a file too big for a TAB file asks first, naming the file and
// where a link leads, and No writes nothing anywhere. A file read through a link is saved
// through it as before.
TEST_P(ChangedOnDisk, AsksNamingWhereItLeadsAndNoWritesNothing) {
    const OnDiskCase& c = GetParam();
    work.copyFixture("worked_example.tab", "song.tab");
    QDir(work.path(QString())).mkpath("elsewhere");
    QDir(work.path(QString())).mkpath("notchosen");
    work.write("elsewhere/victim.txt", "victim");
    // The link is made for every case, so the cases that open song.tab also show that a
    // neighbouring link is left alone.
    ASSERT_TRUE(QFile::link(work.path("song.tab"), work.path("link.tab")));
    QString opened = work.path(c.opened);
    DoFileOpen(opened);
    ASSERT_EQ(loadedRowWindows().size(), 1u);
    ASSERT_EQ(boundPath(*loadedRowWindows()[0]), opened);
    // Makes the row differ from the file. Without an edit, the later check of song.tab against
    // TabFileBytes() could pass even if nothing had been written.
    state().TabData[0].SyosetsuData[0].OnpuCount = 0;  // an edit
    c.change(work);
    // Taken after the change, so that only what the save itself does can make a difference.
    const std::map<QString, QString> before = everything(work.path(QString()));

    state().AskSaveFlag = 0;
    work.messages.shown.clear();
    // The No is queued for the unasked cases too, where it stays unused.
    work.messages.answer(7);
    EXPECT_EQ(SaveTabFile(), c.leadsTo == nullptr);

    if (c.leadsTo == nullptr) {
        EXPECT_TRUE(work.messages.shown.empty());
        // Read by the name song.tab even when the row was opened as link.tab: the bytes must
        // arrive in the link's target, and the next check shows that the link was not replaced by
        // a file.
        EXPECT_EQ(work.read("song.tab"), TabFileBytes());
        EXPECT_TRUE(QFileInfo(work.path("link.tab")).isSymLink());
        return;
    }
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QString question = work.messages.shown[0].text;
    EXPECT_EQ(work.messages.shown[0].style, 36);
    EXPECT_TRUE(question.contains(QStringLiteral("「%1」").arg(opened)));
    EXPECT_EQ(question.contains(QStringLiteral("シンボリックリンク")), *c.leadsTo != '\0');
    if (*c.leadsTo != '\0') {
        EXPECT_TRUE(question.contains(work.path(c.leadsTo)));
    }
    EXPECT_EQ(everything(work.path(QString())), before);
}

// The old entry goes first because QFile::link does not overwrite. The target need not exist,
// which is how the dangling case is made. A failed ASSERT leaves only this helper, not the test
// that called it.
void swapForLink(const WorkFolder& work, const char* name, const char* to) {
    ASSERT_TRUE(QFile::remove(work.path(name)));
    ASSERT_TRUE(QFile::link(work.path(to), work.path(name)));
}

// Grows the file to 2^40 bytes without writing data, so it takes hardly any disk space where
// sparse files are supported. truncate keeps the same file and follows a link. The qint64 is
// needed because shifting a 32-bit int by 40 is undefined.
void hugeInPlace(const WorkFolder& work, const char* name) {
    ASSERT_EQ(::truncate(QFile::encodeName(work.path(name)).constData(), qint64(1) << 40), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, ChangedOnDisk,
    ::testing::Values(
        OnDiskCase{"Unchanged", "song.tab", [](const WorkFolder&) {}, nullptr},
        OnDiskCase{"ReadThroughALink", "link.tab", [](const WorkFolder&) {}, nullptr},
        OnDiskCase{"SwappedForALink", "song.tab",
                   [](const WorkFolder& w) { swapForLink(w, "song.tab", "elsewhere/victim.txt"); },
                   "elsewhere/victim.txt"},
        OnDiskCase{"SwappedForALinkToTheSameBytes", "song.tab",
                   [](const WorkFolder& w) {
                       // Copied before the original is removed. The bytes behind the path are then
                       // the same as those read, yet a question is expected: equal content is not
                       // enough when the path has become a link.
                       ASSERT_TRUE(QFile::copy(w.path("song.tab"), w.path("elsewhere/copy.tab")));
                       swapForLink(w, "song.tab", "elsewhere/copy.tab");
                   },
                   "elsewhere/copy.tab"},
        OnDiskCase{"SwappedForADanglingLink", "song.tab",
                   [](const WorkFolder& w) { swapForLink(w, "song.tab", "notchosen/new.tab"); },
                   "notchosen/new.tab"},
        OnDiskCase{"LinkLedElsewhere", "link.tab",
                   [](const WorkFolder& w) { swapForLink(w, "link.tab", "elsewhere/victim.txt"); },
                   "elsewhere/victim.txt"},
        OnDiskCase{"ReplacedByAHugeFile", "song.tab",
                   [](const WorkFolder& w) {
                       ASSERT_TRUE(QFile::remove(w.path("song.tab")));
                       // truncate does not create files, so an empty one is made first. Removing
                       // the old one makes this a different file at the same name, unlike the
                       // in-place cases below.
                       w.write("song.tab", "");
                       hugeInPlace(w, "song.tab");
                   },
                   ""},
        OnDiskCase{"Removed", "song.tab",
                   [](const WorkFolder& w) { ASSERT_TRUE(QFile::remove(w.path("song.tab"))); }, ""},
        OnDiskCase{"GrownHugeInPlace", "song.tab",
                   [](const WorkFolder& w) { hugeInPlace(w, "song.tab"); }, ""},
        OnDiskCase{"GrownHugeBehindALink", "link.tab",
                   [](const WorkFolder& w) { hugeInPlace(w, "song.tab"); }, "song.tab"},
        OnDiskCase{"EditedInPlace", "song.tab",
                   [](const WorkFolder& w) {
                       // ReadWrite does not empty the file, so the seven bytes written replace the
                       // first seven and the rest stays. The length is unchanged, and a check of
                       // size alone would miss this edit.
                       QFile f(w.path("song.tab"));
                       ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                       f.write("\"TAB\",3");
                   },
                   ""}),
    [](const ::testing::TestParamInfo<OnDiskCase>& info) { return std::string(info.param.name); });

// The row's folder moved away and a link to another folder put at its name: the save asks,
// naming the file it would write in the other folder, as for a file swapped at its name; No
// writes nothing anywhere, Yes writes there.
TEST_F(OpenSaveTest, AFolderSwappedForALinkAsksNamingWhereTheSaveWouldGo) {
    QDir(work.path(QString())).mkpath("rows");
    QDir(work.path(QString())).mkpath("elsewhere");
    work.copyFixture("worked_example.tab", "rows/song.tab");
    QString opened = work.path("rows/song.tab");
    DoFileOpen(opened);
    ASSERT_EQ(loadedRowWindows().size(), 1u);
    state().TabData[0].SyosetsuData[0].OnpuCount = 0;  // an edit
    // The name "rows" must be free before the link can take it. The bound path then still reads
    // the same but leads to elsewhere/song.tab, which does not exist.
    ASSERT_EQ(std::rename(QFile::encodeName(work.path("rows")).constData(),
                          QFile::encodeName(work.path("rows.moved")).constData()),
              0);
    ASSERT_TRUE(QFile::link(work.path("elsewhere"), work.path("rows")));
    const std::map<QString, QString> before = everything(work.path(QString()));

    state().AskSaveFlag = 0;
    work.messages.shown.clear();
    work.messages.answer(7);
    EXPECT_FALSE(SaveTabFile());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QString question = work.messages.shown[0].text;
    EXPECT_EQ(work.messages.shown[0].style, 36);
    // canonicalFilePath() is empty for a file that does not exist, so the folder is resolved and
    // the name added by hand.
    const QString target = QFileInfo(work.path("elsewhere")).canonicalFilePath() + "/song.tab";
    EXPECT_TRUE(question.contains(QStringLiteral("「%1」に書き込みます").arg(target)))
        << question.toStdString();
    EXPECT_EQ(everything(work.path(QString())), before);

    work.messages.shown.clear();
    work.messages.answer(6);
    // Read before the save, to show afterwards that the file the row was opened from, now in
    // rows.moved, was not written.
    const QByteArray moved = work.read("rows.moved/song.tab");
    EXPECT_TRUE(SaveTabFile());
    EXPECT_EQ(work.read("elsewhere/song.tab"), TabFileBytes());
    EXPECT_EQ(work.read("rows.moved/song.tab"), moved);
}

// Yes writes where the question said: through the link to its target, a dangling link's
// target made; the row then has seen what is there.
TEST_F(OpenSaveTest, YesToAChangedPathWritesWhereTheQuestionSaid) {
    work.copyFixture("worked_example.tab", "song.tab");
    QDir(work.path(QString())).mkpath("notchosen");
    QString opened = work.path("song.tab");
    DoFileOpen(opened);
    ASSERT_TRUE(QFile::remove(work.path("song.tab")));
    ASSERT_TRUE(QFile::link(work.path("notchosen/new.tab"), work.path("song.tab")));
    state().AskSaveFlag = 0;
    work.messages.shown.clear();
    work.messages.answer(6);
    EXPECT_TRUE(SaveTabFile());
    EXPECT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.read("notchosen/new.tab"), TabFileBytes());
    EXPECT_TRUE(QFileInfo(work.path("song.tab")).isSymLink());
    work.messages.shown.clear();
    // No answer is queued this time. The first save must have recorded what it wrote through the
    // link, or the same question would come again.
    EXPECT_TRUE(SaveTabFile());
    EXPECT_TRUE(work.messages.shown.empty());
}

// A failure that ends a save half way is said, naming the file being written and why, never
// swallowed. Here the memory runs out while the project's question is asked.
TEST_F(OpenSaveTest, AFailureThatEndsASaveIsSaidWithTheFileAndTheReason) {
    // Nothing hands box to the save, so creating it is what puts it in use. From here on messages
    // are looked for in box.shown, not in work.messages.
    struct FailingBox : ScriptedMessageBox {
        int show(const QString& text, int style, const QString& title) override {
            // Thrown before the base class records the text, so the question itself is not in
            // box.shown and the single entry there is the error.
            if (text == kAddToProject) throw std::bad_alloc();
            return ScriptedMessageBox::show(text, style, title);
        }
    } box;
    newRow();
    state().ProjectFile = work.path("p.tbp");
    answerDialog(work.path("row1.tab"));
    EXPECT_FALSE(SaveTabFile());
    ASSERT_EQ(box.shown.size(), 1u);
    // The file named is the project's p.tbp, not row1.tab: the failure came at the step that adds
    // the row to the project.
    EXPECT_EQ(box.shown[0].text,
              QStringLiteral("「%1」に書き込めませんでした。\r\nメモリーが足りません。")
                  .arg(work.path("p.tbp")));
}

// A row remembers a digest of what it saw, not the file's bytes.
TEST_F(OpenSaveTest, ARowRemembersADigestOfWhatItSaw) {
    work.copyFixture("worked_example.tab", "song.tab");
    QString opened = work.path("song.tab");
    DoFileOpen(opened);
    const frmDocument* row = loadedRowWindows().at(0);
    ASSERT_EQ(row->SeenFiles.size(), 1);
    // Shows that the next check means something: the file is longer than 64 bytes, so 32 bytes or
    // fewer cannot be its content.
    EXPECT_GT(work.read("song.tab").size(), 64);
    EXPECT_LE(row->SeenFiles.begin()->digest.size(), 32);
}

TEST_F(OpenSaveTest, SaveCommandsDoNothingWithoutARow) {
    // With the score window active and no row open, not even the picture save may be called. The
    // next test sets the same flag with a row open and expects SaveImgFile.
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
    // An empty path makes DoFileOpen show the dialog, and the chosen path comes back through the
    // same argument. That is why callers pass a variable, and why a path given beforehand shows no
    // dialog.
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
    // The first two characters of the Tag are the row's number from 00, so two rows bound to one
    // file still have different Tags.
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
    // A project is open, so a good read would have asked this. A failed one must not offer the
    // file to the project.
    for (const QString& text : shownTexts()) EXPECT_NE(text, kAddToProject);

    // A later save asks for a name rather than writing over the file.
    state().AskSaveFlag = 0;
    // The dialog is cancelled, so this save writes nothing. It is shown although AskSaveFlag is 0,
    // because an unbound row has no name to write to.
    answerDialog(QString());
    SaveTabFile();
    EXPECT_EQ(windows.main.count("ShowSave"), 1);
    EXPECT_EQ(work.read("bad.tab").left(5), QByteArray("\"TAB\""));
}

TEST_F(OpenSaveTest, ARowWhoseDrawingFailsIsReportedAndNeverBound) {
    const QString path = work.path("row.tab");
    work.copyFixture("worked_example.tab", "row.tab");
    answerDialog(path);
    // Lets the read succeed and the first redraw fail. The window stays open but must end up
    // unbound, with its first count back at 0 and one message naming the file.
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

    // Ten rows, numbered 0 to 9, is the limit. The open that follows must neither add an eleventh
    // nor load the file into the last one.
    for (int i = 0; i < 10; ++i) ASSERT_NE(LoadNewDoc(), nullptr);
    // A copy, not a reference, so that the comparison after the open can show a change.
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
    // The empty answer cancels the dialog; the test needs only to see that it was shown, which the
    // earlier click without a project did not do.
    answerDialog(QString());
    mnuFileOpen_Click();
    EXPECT_EQ(windows.main.count("ShowOpen"), 1);
}

TEST_F(OpenSaveTest, PlaceholderCommandsOnlyShowTheirMessage) {
    mnuFileProperties_Click();
    mnuFilePrintPreview_Click();
    mnuFilePrint_Click();
    // Compared in order, so each text must match the command called at the same place above.
    const std::vector<QString> expected = {
        QStringLiteral("ﾌﾟﾛﾊﾟﾃｨの表示処理をここに記述します !"),
        QStringLiteral("印刷ﾌﾟﾚﾋﾞｭｰの表示処理をここに記述します !"),
        QStringLiteral("ただいま製作中につきしばらくお待ちください。m（_ _）m"),
    };
    EXPECT_EQ(shownTexts(), expected);
    for (const ShownMessage& m : work.messages.shown) EXPECT_EQ(m.style, 0);
}

}  // namespace
