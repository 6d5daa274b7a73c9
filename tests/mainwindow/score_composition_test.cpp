// The score: burning in the rows, stacking them into the score window's picture and saving it
// as a BMP file, on row windows drawn by the real row drawing.

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>

#include "core/messages.h"
#include "documents/open_save.h"
#include "score_fixture.h"
#include "support/system_faults.h"

namespace {

// Rows of 641 x 297 pixels (the shipped row backgrounds).
constexpr int kRowWidth = 641;
// The expected score height is built from this: rowsPerPage * 297 + 80 pixels, so 5 rows give 1565
// and 8 rows give 2456. The 80 is the white top margin, and the first row starts at y = 80.
constexpr int kRowHeight = 297;

// One layout with the geometry the score must have in it. Row i has its top at 80 + i * rowStep
// and fills rowHeight pixels from there; a rowStep larger than rowHeight leaves a white band
// between rows.
struct LayoutCase {
    const char* name;
    int layoutItem;   // checked item of the layout menu
    bool staffOnly;   // 楽譜作成（五線譜のみ）
    int rowsPerPage;  // R
    int rowStep;      // pixels from one row's top to the next
    int rowHeight;    // pixels of each row picture copied
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LayoutCase. Without it a failing case is printed as raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// Worked tops of the third row (i = 2): 80 + 2 * 297 = 674, 80 + 2 * 307 = 694 and 80 + 2 * 149 =
// 378. The first and last cases check the same menu item and differ in the command that is given.
const LayoutCase kLayouts[] = {
    {"StaffAndTab", 0, false, 5, 297, 297},
    {"TabRhythmBelow", 2, false, 7, 307, 297},
    {"TabRhythmAbove", 3, false, 7, 297, 297},
    {"StaffOnly", 0, true, 8, 149, 149},
};

class ScoreLayoutTest : public ScoreTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ScoreLayoutTest, ScoreHoldsEachBurntInRowUnderTheTopMarginAndWhiteElsewhere) {
    const LayoutCase c = GetParam();
    // Staff notes are drawn for item 0 alone, which covers the staff-only case too: that command
    // refuses rows drawn without them.
    useLayout(c.layoutItem, c.layoutItem == 0);
    openRows(3);
    // The click leaves Timer1 armed and the composing is done when it fires, so nothing about the
    // score can be checked before the wait below.
    c.staffOnly ? mnuEditGakufu2_Click() : mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());

    ASSERT_NE(gakufuInstance(), nullptr);
    const QImage& picture = score();
    ASSERT_EQ(picture.size(), QSize(kRowWidth, c.rowsPerPage * kRowHeight + 80));
    EXPECT_TRUE(whiteRows(picture, 0, 80));
    for (int i = 0; i < 3; ++i) {
        const int top = 80 + i * c.rowStep;
        // The row picture is read after the composition, so it already holds the burnt-in fret
        // numbers and must match the score pixel for pixel.
        EXPECT_TRUE(rowLiesAt(picture, row(i).picTAB.Picture, top, c.rowHeight)) << "row " << i;
        // Where step and height are equal this range is empty and passes at once; with 307 and 297
        // it checks the ten white lines below each row.
        EXPECT_TRUE(whiteRows(picture, top + c.rowHeight, top + c.rowStep)) << "after row " << i;
    }
    EXPECT_TRUE(whiteRows(picture, 80 + 3 * c.rowStep, picture.height()));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(main.mnuFileSaveAs.Enabled);
}

INSTANTIATE_TEST_SUITE_P(Layouts, ScoreLayoutTest, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScoreTest, BurnInPutsTheRowsFretNumbersIntoTheRowPicture) {
    openRows(1);
    // True while at least one label from index 1 upwards is visible. It is called before and after
    // the composition, so it reads the labels afresh each time.
    auto anyFretLabelShown = [this] {
        for (int i = 1; i < row(0).labPos.count(); ++i) {
            if (row(0).labPos[i].Visible) return true;
        }
        return false;
    };
    // Without a visible label at the start, the check that none is left at the end would prove
    // nothing.
    ASSERT_TRUE(anyFretLabelShown());
    // A QImage copy shares its pixels until one side is painted on, so this one keeps the state
    // from before the burn-in.
    const QImage before = row(0).picTAB.Picture;
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    // The fret numbers are now part of the picture, no longer labels over it.
    EXPECT_NE(row(0).picTAB.Picture, before);
    EXPECT_FALSE(anyFretLabelShown());
}

// The second run starts from rows whose pictures already contain the fret numbers; burning in
// again must not change a pixel.
TEST_F(ScoreTest, SecondCompositionGivesTheSamePictureInTheSameWindow) {
    openRows(3);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    // Taken as a copy, not a reference: the second composition puts its result in the same window,
    // and a reference would compare the picture with itself.
    const QImage first = score();
    const GakufuWindow* window = gakufuInstance();

    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    EXPECT_EQ(gakufuInstance(), window);
    EXPECT_EQ(score(), first);
}

// The fixture starts in the layout with five rows to a page, so the sixth row is the one without
// room.
TEST_F(ScoreTest, RowsThatDoNotFitAreCutOffAndReported) {
    openRows(6);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    const QImage& picture = score();
    ASSERT_EQ(picture.height(), 5 * kRowHeight + 80);
    // The fifth row starts at 80 + 4 * 297 = 1268 and ends at 1565, exactly the bottom of the
    // picture.
    EXPECT_TRUE(rowLiesAt(picture, row(4).picTAB.Picture, 80 + 4 * kRowHeight, kRowHeight));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, ExpandMsgText(QStringLiteral("@0026\n\r\n\r@0027")));
    EXPECT_EQ(messages.shown[0].style, 64);
    // The palette is closed before the message.
    EXPECT_EQ(vxSetFletInstance(), nullptr);
}

TEST_F(ScoreTest, StaffOnlyWithoutNotesDrawnShowsMessage30AndComposesNothing) {
    useLayout(2, false);
    openRows(2);
    mnuEditGakufu2_Click();
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("楽譜に音符が含まれていません。"));
    EXPECT_FALSE(main.Timer1.Enabled);
    // The fixture sets the timer to 20 ms, so 60 ms would let a wrongly armed timer fire and
    // compose.
    QTest::qWait(60);
    EXPECT_EQ(gakufuInstance(), nullptr);
    EXPECT_FALSE(main.mnuFileSaveAs.Enabled);
}

TEST_F(ScoreTest, ScoreCommandsWithoutRowsDoNothing) {
    mnuEditGakufu_Click();
    mnuEditGakufu2_Click();
    EXPECT_FALSE(main.Timer1.Enabled);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(ScoreTest, RowClosedDuringTheWaitIsLeftOutAndTheRestComposed) {
    openRows(3);
    mnuEditGakufu_Click();
    // No events run between the click and the wait, so this closing falls before the timer fires.
    // The fixture keeps the closed window in its list, which is why the third row is still row(2)
    // below.
    row(1).Unload();
    ASSERT_TRUE(waitForComposition());
    const QImage& picture = score();
    EXPECT_TRUE(rowLiesAt(picture, row(0).picTAB.Picture, 80, kRowHeight));
    EXPECT_TRUE(rowLiesAt(picture, row(2).picTAB.Picture, 80 + kRowHeight, kRowHeight));
    EXPECT_TRUE(whiteRows(picture, 80 + 2 * kRowHeight, picture.height()));
}

TEST_F(ScoreTest, EveryRowClosedDuringTheWaitComposesNothing) {
    openRows(2);
    mnuEditGakufu_Click();
    row(1).Unload();
    row(0).Unload();
    // The wait succeeds without a score window as well, since it looks at the timer and the
    // composing flag alone.
    ASSERT_TRUE(waitForComposition());
    EXPECT_EQ(gakufuInstance(), nullptr);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(main.busy);
    EXPECT_TRUE(main.sbStatusBar.Caption.isEmpty());
}

TEST_F(ScoreTest, TimerArmedByAnotherCommandStartsWhenSynced) {
    openRows(2);
    // As the project-to-score command leaves it.
    main.Timer1.Tag = QStringLiteral("0");
    main.Timer1.Enabled = true;
    // Enabled was set directly, without a score command, so this call has to get the timer
    // running; otherwise the wait would end after 5 seconds with Enabled still true.
    SyncTimer1();
    ASSERT_TRUE(waitForComposition());
    ASSERT_NE(gakufuInstance(), nullptr);
    EXPECT_TRUE(rowLiesAt(score(), row(1).picTAB.Picture, 80 + kRowHeight, kRowHeight));
}

// A row window that, when the burn-in brings it to the front, runs what the user does while the
// window system runs: here, closing another row and giving the score command again.
class InterruptingRow : public FakeRowWindow {
public:
    std::function<void()> onFront;
    void BringToFront() override {
        FakeRowWindow::BringToFront();
        // The callback is taken out of the member before it is called, so it runs once even if it
        // leads to this row being brought to the front again.
        if (onFront) std::exchange(onFront, nullptr)();
    }
};

TEST_F(ScoreTest, RowClosedDuringTheBurnInIsLeftOutAndCommandsWaitForTheEnd) {
    std::vector<InterruptingRow*> made;
    // Replaces the fixture's row factory, so the glyph pictures have to be loaded here as well.
    // The vector keeps plain pointers for the checks; the returned unique_ptr carries the
    // ownership.
    windows().newRow = [&made] {
        auto window = std::make_unique<InterruptingRow>();
        LoadGlyphPictures(*window);
        made.push_back(window.get());
        return window;
    };
    for (int i = 0; i < 3; ++i) {
        ASSERT_NE(DoFileNew(), nullptr);
        fillCurrentRow();
    }
    // Runs in the middle of the burn-in, when the first row comes to the front: the third row
    // disappears while the composition is working through the rows, and a second score command
    // arrives.
    made[0]->onFront = [&] {
        made[2]->Unload();
        mnuEditGakufu_Click();
    };
    main.Timer1.Tag = QStringLiteral("0");
    main.Timer1.Enabled = true;
    // Called directly, so the whole composition has ended on return and no wait is needed.
    Timer1_Timer();

    EXPECT_FALSE(main.Timer1.Enabled);  // the command given meanwhile was ignored
    EXPECT_FALSE(GakufuComposing());
    const QImage& picture = score();
    EXPECT_TRUE(rowLiesAt(picture, made[0]->picTAB.Picture, 80, kRowHeight));
    EXPECT_TRUE(rowLiesAt(picture, made[1]->picTAB.Picture, 80 + kRowHeight, kRowHeight));
    EXPECT_TRUE(whiteRows(picture, 80 + 2 * kRowHeight, picture.height()));
    EXPECT_TRUE(main.Enabled);
    EXPECT_FALSE(main.busy);
    EXPECT_TRUE(main.sbStatusBar.Caption.isEmpty());
    for (InterruptingRow* w : made) {
        // The third row was closed by the callback; looking it up among the loaded rows keeps it
        // from being unloaded a second time.
        if (std::find(loadedRowWindows().begin(), loadedRowWindows().end(), w) !=
            loadedRowWindows().end())
            w->Unload();
    }
}

// The palette stays hidden while the rows are burnt in, one after another; a composition closes
// it so, and a burn-in of its own shows it once at its end.
TEST_F(ScoreTest, ThePaletteIsShownAfterTheBurnInOnlyWhenItStaysOpen) {
    enum class Run { Composition, BurnInAlone };
    for (const Run run : {Run::Composition, Run::BurnInAlone}) {
        SCOPED_TRACE(static_cast<int>(run));
        openRows(2);
        auto* palette = dynamic_cast<FakePalette*>(&loadVxSetFlet());
        ASSERT_NE(palette, nullptr);
        // Drops what was recorded while the rows were opened, so the counts below belong to this
        // run.
        palette->visibility.clear();
        const int unloaded = palette->unloaded;
        if (run == Run::BurnInAlone) {
            HanelAll();
        } else {
            CreateGakufu(QStringLiteral("0"));
        }
        // Needed before the count: an empty record would pass as "shown 0 times", and back() must
        // not be called on it.
        ASSERT_FALSE(palette->visibility.empty());
        const auto shown = std::count(palette->visibility.begin(), palette->visibility.end(), true);
        EXPECT_EQ(shown, run == Run::Composition ? 0 : 1);
        if (run == Run::Composition) {
            // Hidden for the last row's burn-in and closed so.
            EXPECT_FALSE(palette->visibility.back());
            EXPECT_EQ(palette->unloaded, unloaded + 1);
            EXPECT_EQ(vxSetFletInstance(), nullptr);
        } else {
            EXPECT_EQ(vxSetFletInstance(), palette);
            EXPECT_TRUE(palette->visibility.back());
        }
        while (!loadedRowWindows().empty()) loadedRowWindows().back()->Unload();
        // Both runs share one fixture, so rows, score window and palette are all closed here to
        // give the second run a fresh start.
        CloseScoreWindow();
        unloadVxSetFlet();
    }
}

TEST_F(ScoreTest, SavedBmpIsTheScorePicture) {
    openRows(3);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    QTemporaryDir dir;
    // Typed without an extension, written under the name as typed.
    const QString path = dir.filePath(QStringLiteral("score"));
    files.answer(path);
    mnuFileSaveAs_Click();
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("score.bmp"))));

    ASSERT_EQ(files.shown.size(), 1u);
    EXPECT_EQ(files.shown[0].filter, QStringLiteral("BMPﾌｧｲﾙ (*.bmp)|*.bmp"));
    QImage saved;
    // Naming the format makes the load fail if the content is anything but a BMP, whatever the
    // file is called.
    ASSERT_TRUE(saved.load(path, "BMP"));
    // QImage comparison also takes the pixel format into account, and the reader may choose
    // another one than the score has, so the loaded picture is converted first.
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), score());
    EXPECT_TRUE(messages.shown.empty());
}

// A picture whose folder cannot be synced after the rename is saved, and the message says that
// it may not be on the disk yet.
TEST_F(ScoreTest, APictureSavedWithoutItsFolderSyncedSaysSo) {
    openRows(1);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("score.bmp"));
    files.answer(path);
    const SystemFaultsCleared cleared;
    // The fault is set for the folder, not the picture file, so the file is written completely and
    // only the later step fails. encodeName gives the path in the bytes the system calls use.
    systemFaultsFailSync(QFile::encodeName(dir.path()).constData(), EIO);
    mnuFileSaveAs_Click();
    QImage saved;
    ASSERT_TRUE(saved.load(path, "BMP"));
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), score());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(path)) << messages.shown[0].text.toStdString();
    EXPECT_TRUE(messages.shown[0].text.contains(
        QStringLiteral("ディスクに書き込まれたことを確かめられません")))
        << messages.shown[0].text.toStdString();
}

TEST_F(ScoreTest, SaveOnTheActiveScoreWindowWritesTheBmp) {
    openRows(1);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    // Makes sure the save command below meets an active score window; with a row active it would
    // be about the TAB file.
    ASSERT_TRUE(ScoreWindowIsActive());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("score.bmp"));
    files.answer(path);
    mnuFileSave_Click();  // Ctrl+S
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(main.count("SaveTabFile"), 0);
}

TEST_F(ScoreTest, CancelledSaveWritesNothingAndKeepsTheCurrentFolder) {
    openRows(1);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    const QString folder = QDir::currentPath();
    // An empty name is how the fixture's ShowSave reports a cancelled dialog: it returns false for
    // it.
    files.answer(QString());
    mnuFileSaveAs_Click();
    EXPECT_EQ(QDir::currentPath(), folder);
    EXPECT_TRUE(messages.shown.empty());
}

// A folder in which no file can be made, also for root: immutable until it goes.
class LockedFolder {
public:
    // The order matters: an immutable folder refuses a change of permissions, so the attribute
    // goes first. dir_ is destroyed after this body and can then delete the folder and its files.
    ~LockedFolder() {
        if (locked_) setImmutable(false);
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString filePath(const QString& name) const { return dir_.filePath(name); }
    // False when the folder cannot be locked here.
    bool lock() {
        locked_ = setImmutable(true);
        if (locked_) return true;
        // Without the attribute, permissions stop everyone but root.
        QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::ExeOwner);
        QFile probe(dir_.filePath(QStringLiteral("probe")));
        // If the probe can be created, the permissions do not bind this user, as for root, and the
        // folder counts as not locked.
        if (!probe.open(QIODevice::WriteOnly)) return true;
        probe.remove();
        return false;
    }

private:
    // Returns false when the folder cannot be opened, the file system has no such flags, or the
    // process lacks the privilege to set them; lock() then falls back to permissions.
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(dir_.path()).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) return false;
        int flags = 0;
        bool done = false;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // The flags are read first and one bit is changed, so the folder's other attributes
            // survive both locking and unlocking.
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QTemporaryDir dir_;
    bool locked_ = false;
};

TEST_F(ScoreTest, WriteIntoAnUnwritableFolderIsReportedAndKeepsTheOldFile) {
    openRows(1);
    mnuEditGakufu_Click();
    ASSERT_TRUE(waitForComposition());
    LockedFolder folder;
    const QString path = folder.filePath(QStringLiteral("score.bmp"));
    {
        // Written before the lock, because no file can be created afterwards. The block closes the
        // file, which flushes the text to it.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old score");
    }
    // The lock stops files from being created, renamed or removed in the folder, but an existing
    // file could still be overwritten in place. The old text therefore survives only if the save
    // goes through a new file beside it.
    if (!folder.lock()) GTEST_SKIP() << "no folder can be made unwritable here";

    files.answer(path);
    mnuFileSaveAs_Click();

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_TRUE(messages.shown[0].text.contains(path));
    QFile kept(path);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("old score"));
}

}  // namespace
