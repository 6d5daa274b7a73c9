#include "documents/recovery.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "documents/program_start.h"
#include "documents/row_windows.h"
#include "documents/tab_file.h"
#include "new_rows_fixture.h"
#include "platform/checked_file.h"
#include "support/child_process.h"
#include "support/system_faults.h"
#include "victim_folder.h"

namespace {

class RecoveryTest : public ::testing::Test, public NewRowsFixture {
protected:
    void TearDown() override {
        FinishRecoveryCopies();
        checkedfile::setSaveRecordFolder(QString());
        systemFaultsClear();
    }
    // Saves target in a child process killed just before the temporary takes its name.
    static int saveKilledBeforeRename(const QString& target, const QByteArray& bytes) {
        return runInChild([&] {
                   systemFaultsKillAtRename(QFile::encodeName(target).constData());
                   QString error;
                   checkedfile::replaceFile(target, bytes, error);
                   return error;
               })
            .signal;
    }
    // song.tab in folder, holding bytes; its path.
    static QString putSong(const QTemporaryDir& folder, const QByteArray& bytes) {
        const QString target = QDir(folder.path()).filePath("song.tab");
        QFile file(target);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << target.toStdString();
        file.write(bytes);
        return target;
    }
    // What a save of song.tab left beside it: its temporary or its backup.
    static QStringList besideSong(const QTemporaryDir& folder) {
        return QDir(folder.path()).entryList({"song.tab.*"}, QDir::Files);
    }
    void setRunFlag(const QString& value) {
        QSettings settings(UserSettingsFile(), QSettings::IniFormat);
        if (value.isNull()) {
            settings.remove(QStringLiteral("Settings/") + RunFlagKey());
        } else {
            settings.setValue(QStringLiteral("Settings/") + RunFlagKey(), value);
        }
    }
    QString runFlag() const {
        return QSettings(UserSettingsFile(), QSettings::IniFormat)
            .value(QStringLiteral("Settings/") + RunFlagKey())
            .toString();
    }
    void putRecoveryFile(const QString& name, const QByteArray& bytes = {}) {
        if (bytes.isEmpty()) {
            work.copyFixture("worked_example.tab", "Recovery/" + name);
        } else {
            work.write("Recovery/" + name, bytes);
        }
    }
    // What the Recovery folder holds once the copies handed on are written.
    QStringList recoveryFiles() const {
        FinishRecoveryCopies();
        return QDir(work.path("Recovery")).entryList(QDir::Files, QDir::Name);
    }
};

TEST(RecoveryNames, AtLeastTwoDigitsInTheRecoveryFolder) {
    WorkFolder work;
    state().WorkFolder = "/w";
    EXPECT_EQ(RecoveryFilePath(0), QStringLiteral("/w/Recovery/#rec00.tab"));
    EXPECT_EQ(RecoveryFilePath(7), QStringLiteral("/w/Recovery/#rec07.tab"));
    EXPECT_EQ(RecoveryFilePath(123), QStringLiteral("/w/Recovery/#rec123.tab"));
}

TEST_F(RecoveryTest, WritesTheCurrentRowAsATabFileUnderItsRecoveryNumber) {
    for (int i = 0; i < 5; ++i) DoFileNew();
    FakeRowWindow& fifth = *windows.rows.back();
    EXPECT_EQ(fifth.labRecoverySeq.Caption, QStringLiteral("4"));
    ASSERT_TRUE(OpenTabFile(1, WorkFolder::fixture("worked_example.tab")));
    state().RecoveryFlag = -1;

    EXPECT_TRUE(SaveRecoveryTabFile());
    EXPECT_EQ(recoveryFiles(), QStringList{"#rec04.tab"});
    EXPECT_EQ(state().RecoveryFlag, 0);
    EXPECT_EQ(fifth.Tag, QStringLiteral("04none"));  // not bound to its recovery file
    ASSERT_TRUE(WriteTabFile(work.path("saved.tab")));
    EXPECT_EQ(work.read("Recovery/#rec04.tab"), work.read("saved.tab"));

    // The folder went away while running: it is made again.
    QDir(work.path("Recovery")).removeRecursively();
    EXPECT_TRUE(SaveRecoveryTabFile());
    EXPECT_EQ(recoveryFiles(), QStringList{"#rec04.tab"});
}

TEST_F(RecoveryTest, YesRestoresEachFileIntoANewUntitledRowInNumberOrder) {
    setRunFlag("1");
    putRecoveryFile("#rec00.tab");
    putRecoveryFile("#rec11.tab", "\"TAB\",9\r\n");  // cannot be read
    putRecoveryFile("#rec100.tab");
    work.messages.answer(6);

    CheckRecovery();

    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目", "3段目"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(windows.rows[i]->Tag, QStringLiteral("0%1none").arg(i));
    }
    const ScoreState& s = state();
    EXPECT_GT(s.TabData[0].SyosetsuData[0].OnpuCount, 0);
    EXPECT_EQ(s.TabData[1].SyosetsuData[0].OnpuCount, 0);  // #rec11 comes before #rec100
    EXPECT_GT(s.TabData[2].SyosetsuData[0].OnpuCount, 0);

    const auto& shown = work.messages.shown;
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].text, ExpandMsgText("@0006\n\r@0007"));
    EXPECT_TRUE(shown[0].text.contains(QStringLiteral("前回システムが異常終了したようです。")));
    EXPECT_EQ(shown[0].style, 36);
    EXPECT_EQ(shown[0].title, QStringLiteral("リカバリー"));
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("#rec11.tab")));
    // The file that could not be read is put aside, out of reach of the rows' own copies.
    EXPECT_TRUE(shown[2].text.contains(QStringLiteral("failed-")));
    EXPECT_TRUE(shown[2].text.contains(QStringLiteral("#rec11.tab")));
    EXPECT_EQ(shown[3].text, ExpandMsgText("@0008\n\r@0009"));
    EXPECT_EQ(shown[3].title, QStringLiteral("リカバリー"));

    // Each restored row has its own copy, which replaces the file it came from.
    EXPECT_EQ(recoveryFiles(), (QStringList{"#rec00.tab", "#rec02.tab"}));
    ASSERT_TRUE(WriteTabFile(work.path("third.tab")));
    EXPECT_EQ(work.read("Recovery/#rec02.tab"), work.read("third.tab"));
    EXPECT_EQ(runFlag(), QStringLiteral("1"));
    EXPECT_EQ(s.RestorePending, 0);
}

// A recovery file whose row cannot be drawn is reported and kept; its row stays empty, and the
// files after it are restored.
TEST_F(RecoveryTest, ARowWhoseDrawingFailsIsReportedAndItsFileKept) {
    setRunFlag("1");
    putRecoveryFile("#rec05.tab");
    putRecoveryFile("#rec06.tab");
    work.messages.answer(6);
    windows.drawing.reDrawFailures = 1;

    CheckRecovery();

    EXPECT_EQ(openCaptions(), (QStringList{"1段目", "2段目"}));
    EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuCount, 0);
    EXPECT_GT(state().TabData[1].SyosetsuData[0].OnpuCount, 0);
    const auto& shown = work.messages.shown;
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_TRUE(shown[1].text.contains(QStringLiteral("#rec05.tab")));
    // Kept aside, where the copies of this run's rows cannot overwrite it, and named.
    EXPECT_TRUE(shown[2].text.contains(QStringLiteral("failed-")));
    EXPECT_TRUE(shown[2].text.contains(QStringLiteral("#rec05.tab")));
    const QStringList aside =
        QDir(work.path("Recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_FALSE(work.read("Recovery/" + aside[0] + "/#rec05.tab").isEmpty());
}

TEST_F(RecoveryTest, ClosingARestoredRowKeepsTheCopyOfAnother) {
    setRunFlag("1");
    putRecoveryFile("#rec01.tab");
    putRecoveryFile("#rec02.tab");
    work.messages.answer(6);
    CheckRecovery();
    ASSERT_EQ(openCaptions().size(), 2);
    EXPECT_EQ(recoveryFiles(), (QStringList{"#rec00.tab", "#rec01.tab"}));

    // The second row has recovery number 1: closing it deletes #rec01, its own copy only.
    windows.rows[1]->Unload();
    EXPECT_EQ(recoveryFiles(), QStringList{"#rec00.tab"});
    windows.rows[0]->BringToFront();
    ASSERT_TRUE(WriteTabFile(work.path("first.tab")));
    EXPECT_EQ(work.read("Recovery/#rec00.tab"), work.read("first.tab"));
}

TEST_F(RecoveryTest, ASecondAbnormalEndOffersEachRestoredRowOnce) {
    setRunFlag("1");
    putRecoveryFile("#rec03.tab");
    putRecoveryFile("#rec07.tab", "\"TAB\",9\r\n");  // cannot be read
    putRecoveryFile("#rec12.tab");
    work.messages.answer(6);
    CheckRecovery();
    ASSERT_EQ(openCaptions().size(), 3);

    // The run ends abnormally with the rows open; the next start finds the two rows only, the
    // file that could not be read being aside.
    EXPECT_EQ(recoveryFiles(), (QStringList{"#rec00.tab", "#rec02.tab"}));
}

TEST_F(RecoveryTest, AWriteOnAFullDiskKeepsThePreviousCopyAndSaysSoOnce) {
    DoFileNew();
    ASSERT_TRUE(OpenTabFile(1, WorkFolder::fixture("worked_example.tab")));
    ASSERT_TRUE(SaveRecoveryTabFile());
    FinishRecoveryCopies();
    const QByteArray previous = work.read("Recovery/#rec00.tab");
    work.messages.shown.clear();

    const QByteArray recovery = QFile::encodeName(work.path("Recovery"));
    systemFaultsFullDisk(recovery.constData(), 0);
    state().TabData[state().DanIndex].SyosetsuData[0].OnpuCount = 0;
    for (int edit = 0; edit < 3; ++edit) {
        EXPECT_TRUE(SaveRecoveryTabFile());
        FinishRecoveryCopies();
    }
    EXPECT_EQ(work.read("Recovery/#rec00.tab"), previous);
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(
        QDir::toNativeSeparators(work.path("Recovery/#rec00.tab"))));
    EXPECT_TRUE(
        work.messages.shown[0].text.contains(QStringLiteral("デバイスに空き容量がありません。")));
    EXPECT_EQ(state().RecoveryFlag, 0);

    // Once a write gets through, the next failure is news again.
    systemFaultsClear();
    EXPECT_TRUE(SaveRecoveryTabFile(RecoveryWrite::Now));
    systemFaultsFullDisk(recovery.constData(), 0);
    EXPECT_FALSE(SaveRecoveryTabFile(RecoveryWrite::Now));
    systemFaultsClear();
    EXPECT_EQ(work.messages.shown.size(), 2u);
}

// The recovery copy of the fullest row is read back; a row past the size limit writes no copy,
// keeps the previous one and says so once.
TEST_F(RecoveryTest, TheFullestRowsCopyReadsBackAndALargerRowKeepsThePreviousCopy) {
    work.write("fullest.tab", FullestTabRow());
    DoFileNew();
    ASSERT_TRUE(OpenTabFile(1, work.path("fullest.tab")));
    ASSERT_TRUE(SaveRecoveryTabFile());
    FinishRecoveryCopies();
    const QByteArray copy = work.read("Recovery/#rec00.tab");
    EXPECT_GT(copy.size(), FullestTabRow().size());
    DoFileNew();
    ASSERT_TRUE(OpenTabFile(1, work.path("Recovery/#rec00.tab")));
    EXPECT_EQ(CurDanForm()->labText.count(), 32768);
    EXPECT_TRUE(work.messages.shown.empty());
    ASSERT_TRUE(SaveRecoveryTabFile());
    FinishRecoveryCopies();
    const QString path = CurrentRecoveryFilePath();
    const QByteArray previous = work.read(path);

    CurDanForm()->labText[1].Caption = QString(20768624, QLatin1Char('x'));
    for (int edit = 0; edit < 3; ++edit) EXPECT_FALSE(SaveRecoveryTabFile());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("上限 20768624 バイト")))
        << work.messages.shown[0].text.toStdString();
    EXPECT_EQ(work.read(path), previous);
}

TEST_F(RecoveryTest, NoOrNoFlagRestoresNothing) {
    struct Case {
        QString flag;  // null: missing
        int answer;
        size_t boxes;
        QStringList left;  // in the Recovery folder afterwards
    };
    for (const Case& c : {Case{"1", 7, 2, {}}, Case{"0", 6, 0, {"#rec00.tab"}},
                          Case{QString(), 6, 0, {"#rec00.tab"}}, Case{"x", 6, 0, {"#rec00.tab"}}}) {
        setRunFlag(c.flag);
        putRecoveryFile("#rec00.tab");
        work.messages.shown.clear();
        work.messages.answer(c.answer);
        CheckRecovery();
        EXPECT_TRUE(openCaptions().isEmpty()) << c.flag.toStdString();
        EXPECT_EQ(work.messages.shown.size(), c.boxes) << c.flag.toStdString();
        EXPECT_EQ(recoveryFiles(), c.left);
        EXPECT_EQ(runFlag(), QStringLiteral("1"));
        EXPECT_EQ(state().RestorePending, 0);
    }
}

TEST_F(RecoveryTest, DeclinedCopiesGoAsideWhereANewRowCannotReachThem) {
    setRunFlag("1");
    putRecoveryFile("#rec00.tab");
    putRecoveryFile("#rec01.tab", "TAB,not a row\r\n");
    work.messages.answer(7);
    CheckRecovery();

    const QStringList aside =
        QDir(work.path("Recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith("declined-"));
    const QString folder = work.path("Recovery/" + aside[0]);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), (QStringList{"#rec00.tab", "#rec01.tab"}));
    EXPECT_TRUE(recoveryFiles().isEmpty());
    ASSERT_EQ(work.messages.shown.size(), 2u);
    EXPECT_TRUE(work.messages.shown[1].text.contains(QDir::toNativeSeparators(folder)));
    EXPECT_TRUE(work.messages.shown[1].text.contains("#rec01.tab"));

    // A new row's copy is its own, and a normal end keeps the declined ones.
    DoFileNew();
    ASSERT_TRUE(SaveRecoveryTabFile());
    EXPECT_EQ(recoveryFiles(), QStringList{"#rec00.tab"});
    DelRecoveryFiles();
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 2);
}

TEST_F(RecoveryTest, AnUnreadableCopyIsKeptAsideAndNeverOverwritten) {
    setRunFlag("1");
    const QByteArray bad = "TAB,4,0,\"C\",0,22,,,,\"303\"\r\nbroken";
    putRecoveryFile("#rec01.tab", bad);
    putRecoveryFile("#rec05.tab");
    work.messages.answer(6);
    CheckRecovery();

    EXPECT_EQ(openCaptions().size(), 2);
    // The second row, restored from #rec05, took the free name of the unreadable one.
    EXPECT_EQ(recoveryFiles(), QStringList{"#rec01.tab"});
    EXPECT_FALSE(work.read("Recovery/#rec01.tab").isEmpty());
    EXPECT_NE(work.read("Recovery/#rec01.tab"), bad);
    const QStringList aside =
        QDir(work.path("Recovery")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_TRUE(aside[0].startsWith("failed-"));
    EXPECT_EQ(work.read("Recovery/" + aside[0] + "/#rec01.tab"), bad);
    bool named = false;
    for (const ShownMessage& m : work.messages.shown) {
        named = named || (m.text.contains(aside[0]) && m.text.contains("#rec01.tab"));
    }
    EXPECT_TRUE(named);
}

// A recovery write killed before its rename: a complete temporary is the row as last written
// and takes the copy's place; one cut short goes. Either way the row comes back once.
TEST_F(RecoveryTest, AKilledRecoveryWriteBringsTheRowBackOnceFromItsNewestCompleteCopy) {
    DoFileNew();
    const QByteArray emptied = TabFileBytes();
    windows.rows.back()->Unload();
    // A write ends before its rename: cut short, complete, or complete with the old copy gone
    // since (removed by hand, or by a build that removed it before the rename).
    struct Case {
        const char* name;
        bool complete;
        bool copyRemoved;
    };
    for (const Case& c : {Case{"complete", true, false}, Case{"cut short", false, false},
                          Case{"complete, copy removed", true, true}}) {
        SCOPED_TRACE(c.name);
        const bool complete = c.complete;
        for (frmDocument* w : std::vector<frmDocument*>(loadedRowWindows())) w->Unload();
        state().RecoveryNo = 0;
        QDir(work.path("Recovery")).removeRecursively();
        QDir(work.path(".")).mkdir("Recovery");
        setRunFlag("1");
        putRecoveryFile("#rec00.tab");
        checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
        ASSERT_EQ(saveKilledBeforeRename(work.path("Recovery/#rec00.tab"), emptied), SIGKILL);
        const QStringList records = QDir(work.path("Recovery/saving")).entryList(QDir::Files);
        ASSERT_EQ(records.size(), 1);
        const QStringList left = QDir(work.path("Recovery")).entryList({"#rec00.tab.*"});
        ASSERT_EQ(left.size(), 1);
        // What is on the disk tells whether the temporary is whole.
        if (!complete) work.write("Recovery/" + left[0], emptied.left(emptied.size() / 2));
        if (c.copyRemoved) {
            ASSERT_TRUE(QFile::remove(work.path("Recovery/#rec00.tab")));
        }

        work.messages.answer(6);
        CheckRecovery();
        ASSERT_EQ(openCaptions().size(), 1);
        EXPECT_EQ(state().TabData[0].SyosetsuData[0].OnpuCount == 0, complete);
        EXPECT_EQ(recoveryFiles(), QStringList{"#rec00.tab"});
        EXPECT_TRUE(QDir(work.path("Recovery/saving")).isEmpty());
    }
}

// A copy that this run did not write is another run's row, however many there are: a new
// row's copy goes to the next free number.
TEST_F(RecoveryTest, ANewRowNeverWritesOverACopyLeftByAnotherRun) {
    const QStringList left{"#rec00.tab", "#rec01.tab", "#rec02.tab"};
    for (int i = 0; i < 3; ++i)
        putRecoveryFile(left[i], "another run's row " + QByteArray::number(i));
    DoFileNew();
    ASSERT_TRUE(SaveRecoveryTabFile());
    FinishRecoveryCopies();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(work.read("Recovery/" + left[i]), "another run's row " + QByteArray::number(i));
    }
    EXPECT_EQ(recoveryFiles(), left + QStringList{"#rec03.tab"});
    EXPECT_EQ(work.read("Recovery/#rec03.tab"), TabFileBytes());
    EXPECT_EQ(windows.rows[0]->labRecoverySeq.Caption, QStringLiteral("3"));
    // Its own copy it writes over.
    ASSERT_TRUE(SaveRecoveryTabFile());
    EXPECT_EQ(recoveryFiles(), left + QStringList{"#rec03.tab"});
    DoFileNew();
    EXPECT_EQ(windows.rows[1]->labRecoverySeq.Caption, QStringLiteral("4"));
    // Closing the row deletes its own copy only.
    windows.rows[0]->Unload();
    EXPECT_EQ(recoveryFiles(), left);
    EXPECT_EQ(work.read("Recovery/#rec00.tab"), QByteArray("another run's row 0"));
}

// A run that ended before any row had a copy leaves nothing to restore: the flag still asks, and
// Yes opens no row and says where restored rows go; what was put aside before stays.
TEST_F(RecoveryTest, AFlagWithNothingLeftStillAsks) {
    setRunFlag("1");
    QDir(work.path("Recovery")).mkpath("declined-1");
    work.write("Recovery/declined-1/#rec00.tab", "declined before");
    work.messages.answer(6);
    CheckRecovery();
    EXPECT_TRUE(openCaptions().isEmpty());
    ASSERT_EQ(work.messages.shown.size(), 2u);
    EXPECT_EQ(work.messages.shown[0].text, ExpandMsgText(QStringLiteral("@0006\n\r@0007")));
    EXPECT_EQ(work.messages.shown[1].text, ExpandMsgText(QStringLiteral("@0008\n\r@0009")));
    EXPECT_EQ(runFlag(), QStringLiteral("1"));
    EXPECT_EQ(work.read("Recovery/declined-1/#rec00.tab"), QByteArray("declined before"));
}

// A save killed while it wrote its new content, by the kernel at the file size limit, leaves
// nothing: the content was in a file with no name yet. Killed just before the rename, it leaves
// its temporary whole: the next start names it and says it holds what was to be saved.
TEST_F(RecoveryTest, AKilledSaveLeavesNothingOrAWholeTemporaryThatIsNamed) {
    const QByteArray content(64 * 1024, 'x');
    for (const bool beforeRename : {false, true}) {
        SCOPED_TRACE(beforeRename ? "before the rename" : "while writing");
        QTemporaryDir elsewhere;
        const QString target = QDir(elsewhere.path()).filePath("song.tab");
        checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
        const ChildEnd end = runInChild([&] {
            const struct rlimit limit { 4096, 4096 };
            if (!beforeRename) ::setrlimit(RLIMIT_FSIZE, &limit);
            if (beforeRename) systemFaultsKillAtRename(QFile::encodeName(target).constData());
            QString error;
            checkedfile::replaceFile(target, content, error);
            return error;
        });
        ASSERT_EQ(end.signal, beforeRename ? SIGKILL : SIGXFSZ) << end.said.toStdString();
        const QStringList left = QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden);
        work.messages.shown.clear();
        setRunFlag("0");  // the start after a normal end: no restore is asked
        CheckRecovery();
        if (!beforeRename) {
            EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
            EXPECT_TRUE(work.messages.shown.empty());
            continue;
        }
        ASSERT_EQ(left.size(), 1);
        const QString temporary = QDir(elsewhere.path()).filePath(left[0]);
        ASSERT_EQ(QFileInfo(temporary).size(), content.size());
        ASSERT_EQ(work.messages.shown.size(), 1u);
        const QString text = work.messages.shown[0].text;
        EXPECT_TRUE(text.contains(temporary));
        EXPECT_TRUE(text.contains(target));
        EXPECT_TRUE(
            text.contains(QStringLiteral("保存しようとした内容は一時ファイルに残っています")));
        EXPECT_TRUE(QFileInfo::exists(temporary));
        ASSERT_TRUE(QFile::remove(temporary));
        setRunFlag("0");  // the start after a normal end: no restore is asked
        CheckRecovery();
        EXPECT_FALSE(QFileInfo::exists(work.path("Recovery/saving")));
    }
}

// A save written in place (the file has a second link) killed at its first write into the file,
// after three bytes. Left alone, the start puts the old content back and says nothing; when
// another program saved into the file between the kill and the start, the start touches
// neither the file nor the backup and names both.
TEST_F(RecoveryTest, AKilledWriteInPlaceIsPutBackOnlyWhileTheFileHoldsWhatItLeft) {
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "changed since" : "as the kill left it");
        QTemporaryDir elsewhere;
        const QString target = putSong(elsewhere, "old content\r\n");
        ASSERT_EQ(
            ::link(QFile::encodeName(target).constData(),
                   QFile::encodeName(QDir(elsewhere.path()).filePath("other.tab")).constData()),
            0);
        checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
        const ChildEnd end = runInChild([&] {
            systemFaultsAtWrite(QFile::encodeName(target).constData(), 3, "", 0);
            QString error;
            checkedfile::replaceFile(target, "new and much longer\r\n", error);
            return error;
        });
        ASSERT_EQ(end.signal, SIGKILL) << end.said.toStdString();
        const QStringList backups = besideSong(elsewhere);
        ASSERT_EQ(backups.size(), 1);
        const QString backup = QDir(elsewhere.path()).filePath(backups[0]);
        if (changed) {
            const QByteArray theirs = "printf 'theirs\\r\\n' > '" + QFile::encodeName(target) + "'";
            ASSERT_EQ(std::system(theirs.constData()), 0);
        }

        work.messages.shown.clear();
        setRunFlag("0");  // the start after a normal end: no restore is asked
        CheckRecovery();
        QFile read(target);
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        EXPECT_EQ(read.readAll(), QByteArray(changed ? "theirs\r\n" : "old content\r\n"));
        EXPECT_EQ(QFileInfo::exists(backup), changed);
        if (!changed) {
            EXPECT_TRUE(work.messages.shown.empty());
            continue;
        }
        ASSERT_EQ(work.messages.shown.size(), 1u);
        const QString text = work.messages.shown[0].text;
        EXPECT_TRUE(text.contains(target)) << text.toStdString();
        EXPECT_TRUE(text.contains(backup)) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("そのままにしました"))) << text.toStdString();
        checkedfile::setSaveRecordFolder(QString());
    }
}

// A folder that takes new names but lets none go (chattr +a): the save is refused and the
// temporary it linked in cannot be removed. The save's message names it, and so does every
// start while it is there.
TEST_F(RecoveryTest, ATemporaryThatCannotBeRemovedIsNamedNowAndAtEveryStart) {
    QTemporaryDir elsewhere;
    const QString target = putSong(elsewhere, "old\r\n");
    const QByteArray folder = "'" + QFile::encodeName(elsewhere.path()) + "'";
    if (std::system(("chattr +a " + folder + " 2>/dev/null").constData()) != 0) {
        GTEST_SKIP() << "chattr +a failed: not root, or not a file system that has it";
    }
    checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(target, "new\r\n", error));
    const QStringList left = besideSong(elsewhere);
    ASSERT_EQ(left.size(), 1);
    const QString temporary = QDir(elsewhere.path()).filePath(left[0]);
    EXPECT_TRUE(
        error.contains(QStringLiteral("一時ファイル「%1」を削除できませんでした").arg(temporary)))
        << error.toStdString();
    for (int start = 0; start < 2; ++start) {
        work.messages.shown.clear();
        setRunFlag("0");  // the start after a normal end: no restore is asked
        CheckRecovery();
        ASSERT_EQ(work.messages.shown.size(), 1u);
        EXPECT_TRUE(work.messages.shown[0].text.contains(temporary))
            << work.messages.shown[0].text.toStdString();
    }
    ASSERT_EQ(std::system(("chattr -a " + folder).constData()), 0);
    work.messages.shown.clear();
    setRunFlag("0");  // the start after a normal end: no restore is asked
    CheckRecovery();
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_FALSE(QFileInfo::exists(temporary));
    EXPECT_FALSE(QFileInfo::exists(work.path("Recovery/saving")));
}

// Root saving another user's file gives the new file that user before the rename: killed just
// before it, the temporary is the other user's, and the next start still names it.
TEST_F(RecoveryTest, AKilledRootSaveOfAnotherUsersFileIsNamed) {
    if (::geteuid() != 0) GTEST_SKIP() << "giving a file to another user needs root";
    QTemporaryDir elsewhere;
    const QString target = QDir(elsewhere.path()).filePath("song.tab");
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("theirs\r\n");
    file.flush();
    // Older than the save, so that the start keeps the temporary for the person.
    file.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    file.close();
    ASSERT_EQ(::chown(QFile::encodeName(target).constData(), 65534, 65534), 0);
    checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
    const ChildEnd end = runInChild([&] {
        systemFaultsKillAtRename(QFile::encodeName(target).constData());
        QString error;
        checkedfile::replaceFile(target, "root's save\r\n", error);
        return error;
    });
    ASSERT_EQ(end.signal, SIGKILL) << end.said.toStdString();
    const QStringList left = besideSong(elsewhere);
    ASSERT_EQ(left.size(), 1);
    const QString temporary = QDir(elsewhere.path()).filePath(left[0]);
    struct stat seen {};
    ASSERT_EQ(::stat(QFile::encodeName(temporary).constData(), &seen), 0);
    EXPECT_EQ(seen.st_uid, 65534u);
    work.messages.shown.clear();
    CheckRecovery();
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(temporary));
}

TEST_F(RecoveryTest, FilesPastTheRowLimitAreNotReadIntoExistingRows) {
    setRunFlag("1");
    for (int i = 0; i < 12; ++i)
        putRecoveryFile(QStringLiteral("#rec%1.tab").arg(i, 2, 10, QChar('0')));
    work.messages.answer(6);
    CheckRecovery();
    EXPECT_EQ(openCaptions().size(), 10);
    int limit = 0;
    for (const ShownMessage& m : work.messages.shown) {
        if (m.text == ExpandMsgText("@0029")) ++limit;
    }
    EXPECT_EQ(limit, 2);
}

TEST_F(RecoveryTest, DeletingEmptiesTheFolderAndKeepsIt) {
    putRecoveryFile("#rec00.tab");
    putRecoveryFile("#rec07.tab");
    DelRecoveryFiles();
    EXPECT_TRUE(recoveryFiles().isEmpty());
    EXPECT_TRUE(QDir(work.path("Recovery")).exists());
    QDir(work.path("Recovery")).removeRecursively();
    DelRecoveryFiles();  // a missing folder is no error
    EXPECT_FALSE(QDir(work.path("Recovery")).exists());
}

// A normal end deletes the files of the Recovery folder only: with the folder a link, nothing
// anywhere is deleted and one message names it; a link inside it is left, and so is its target.
TEST_F(RecoveryTest, DeletingNeverGoesThroughALink) {
    VictimFolder victim;
    putRecoveryFile("#rec01.tab");
    ASSERT_TRUE(VictimFolder::link(victim.path("notes.txt"), work.path("Recovery/#rec00.tab")));
    DelRecoveryFiles();
    EXPECT_EQ(recoveryFiles(), QStringList{"#rec00.tab"});
    EXPECT_TRUE(QFileInfo(work.path("Recovery/#rec00.tab")).isSymLink());
    EXPECT_TRUE(work.messages.shown.empty());

    QDir(work.path("Recovery")).removeRecursively();
    ASSERT_TRUE(VictimFolder::link(victim.path(), work.path("Recovery")));
    DelRecoveryFiles();
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(work.path("Recovery")));
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("シンボリックリンク")));
    EXPECT_TRUE(victim.intact());
}

// A row's copy is never written through a link left under its name, dangling or not: the link
// is named once and the row takes the next free name.
TEST_F(RecoveryTest, ARowsCopyIsNeverWrittenThroughALink) {
    VictimFolder victim;
    for (const char* target : {"made.tab", "notes.txt"}) {
        SCOPED_TRACE(target);
        for (frmDocument* w : std::vector<frmDocument*>(loadedRowWindows())) w->Unload();
        state().RecoveryNo = 0;
        QDir(work.path("Recovery")).removeRecursively();
        QDir(work.path(".")).mkdir("Recovery");
        ASSERT_TRUE(VictimFolder::link(victim.path(target), work.path("Recovery/#rec00.tab")));
        work.messages.shown.clear();

        DoFileNew();
        ASSERT_TRUE(SaveRecoveryTabFile());
        ASSERT_TRUE(SaveRecoveryTabFile());
        FinishRecoveryCopies();
        ASSERT_EQ(work.messages.shown.size(), 1u);
        EXPECT_TRUE(work.messages.shown[0].text.contains(work.path("Recovery/#rec00.tab")));
        EXPECT_EQ(windows.rows.back()->labRecoverySeq.Caption, QStringLiteral("1"));
        EXPECT_TRUE(QFileInfo(work.path("Recovery/#rec00.tab")).isSymLink());
        EXPECT_TRUE(QFileInfo(work.path("Recovery/#rec01.tab")).isFile());
        EXPECT_TRUE(victim.intact());
    }
}

// A save record left in Recovery/saving acts only on the temporary that the save it records
// made, in the folder it names: a planted record, or one whose folder or file is another, removes
// nothing, however old the file it names is beside its "target".
TEST_F(RecoveryTest, APlantedSaveRecordRemovesNothing) {
    VictimFolder victim;
    const QDateTime old = QDateTime::currentDateTime().addDays(-30);
    QFile backup(victim.path("thesis.tex.Ab3dEf"));
    ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
    ASSERT_TRUE(backup.setFileTime(old, QFileDevice::FileModificationTime));
    backup.close();
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(::stat(QFile::encodeName(victim.path()).constData(), &folder), 0);
    ASSERT_EQ(::stat(QFile::encodeName(victim.path("thesis.tex.Ab3dEf")).constData(), &file), 0);
    const QString names =
        victim.path("thesis.tex") + "\n" + victim.path("thesis.tex.Ab3dEf") + "\n";
    const QString folderLine =
        QStringLiteral("folder %1 %2\n").arg(folder.st_dev).arg(folder.st_ino);
    const QString otherFile = QStringLiteral("file %1 %2\n").arg(file.st_dev).arg(file.st_ino + 1);
    const QString otherFolder =
        QStringLiteral("folder %1 %2\n").arg(folder.st_dev).arg(folder.st_ino + 1);
    const QString sameFile = QStringLiteral("file %1 %2\n").arg(file.st_dev).arg(file.st_ino);
    for (const QString& record : {names, names + folderLine, names + folderLine + otherFile,
                                  names + otherFolder + sameFile + "complete\n"}) {
        SCOPED_TRACE(record.toStdString());
        ASSERT_TRUE(QDir(work.path(".")).mkpath("Recovery/saving"));
        work.write("Recovery/saving/Ab3dEf", record.toUtf8());
        checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
        setRunFlag("0");
        work.messages.shown.clear();
        CheckRecovery();
        EXPECT_TRUE(work.messages.shown.empty());
        EXPECT_TRUE(victim.intact());
        EXPECT_FALSE(QFileInfo::exists(work.path("Recovery/saving")));
    }
}

// A temporary a killed save left beside a file that is as new as it (equal times, as a file
// system with coarse times gives them) goes quietly: the file was saved since. One a second
// newer than its file is named.
TEST_F(RecoveryTest, ATemporaryNoNewerThanItsFileGoesQuietly) {
    for (const int newer : {0, 1}) {
        SCOPED_TRACE(newer);
        QTemporaryDir elsewhere;
        const QString target = putSong(elsewhere, "old\r\n");
        checkedfile::setSaveRecordFolder(work.path("Recovery/saving"));
        ASSERT_EQ(saveKilledBeforeRename(target, "new\r\n"), SIGKILL);
        const QStringList left = besideSong(elsewhere);
        ASSERT_EQ(left.size(), 1);
        const QString temporary = QDir(elsewhere.path()).filePath(left[0]);
        const QDateTime when = QDateTime::currentDateTime().addDays(-1);
        for (const auto& [path, time] :
             {std::pair{target, when}, std::pair{temporary, when.addSecs(newer)}}) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
        }
        work.messages.shown.clear();
        setRunFlag("0");  // the start after a normal end: no restore is asked
        CheckRecovery();
        EXPECT_EQ(QFileInfo::exists(temporary), newer == 1);
        EXPECT_EQ(work.messages.shown.size(), newer == 1 ? 1u : 0u);
        checkedfile::setSaveRecordFolder(QString());
    }
}

// A restored row's file takes the row's recovery name only while no file has it: a copy put at
// that name between the look and the rename (another run's, say) is not overwritten.
TEST_F(RecoveryTest, ARestoredCopyNeverTakesANameThatAFileTookMeanwhile) {
    setRunFlag("1");
    putRecoveryFile("#rec05.tab");
    const QString taken = work.path("Recovery/#rec00.tab");
    const QByteArray plant = "printf 'planted' > '" + QFile::encodeName(taken) + "'";
    systemFaultsBeforeNaming(QFile::encodeName(taken).constData(), plant.constData());
    work.messages.answer(6);
    CheckRecovery();
    EXPECT_EQ(work.read("Recovery/#rec00.tab"), QByteArray("planted"));
    EXPECT_EQ(openCaptions().size(), 1);
}

}  // namespace
