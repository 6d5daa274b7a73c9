// Crash recovery in the running editor: a crash is noticed per program folder, also when the
// per-user settings cannot be written, and a row comes back exactly once after kills during its
// recovery write and during the restore.

#include <sys/inotify.h>
#include <unistd.h>

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QProcess>
#include <QTest>
#include <QThread>
#include <QTimer>

#include "core/messages.h"
#include "documents/program_start.h"
#include "documents/recovery.h"
#include "platform/checked_file.h"
#include "program_fixture.h"
#include "rowwindow/palette_window.h"
#include "support/child_process.h"
#include "support/system_faults.h"

namespace {

constexpr int kYes = 6;
constexpr int kNo = 7;

class CrashRecovery : public ProgramFixture {
protected:
    void TearDown() override {
        systemFaultsClear();
        ProgramFixture::TearDown();
    }

    PaletteWindow* palette() const { return dynamic_cast<PaletteWindow*>(vxSetFletInstance()); }
    void paletteClick(const QString& name) {
        QAbstractButton* b = palette() ? palette()->findChild<QAbstractButton*>(name) : nullptr;
        ASSERT_NE(b, nullptr) << name.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
        QApplication::processEvents();
    }
    // One edit through the palette: a quarter note on the first string at fret.
    void addNote(int fret) {
        paletteClick(QStringLiteral("cmdClear"));
        paletteClick(QStringLiteral("optLen_2"));
        paletteClick(QStringLiteral("optFlet1_%1").arg(fret + 1));
        paletteClick(QStringLiteral("cmdAdd"));
    }
    // The frets of the first string of the notes of row dan, in order.
    static QList<int> frets(int dan) {
        QList<int> out;
        const DanRec& row = state().TabData[dan];
        for (int m = 0; m < row.SyosetsuCnt; ++m) {
            for (int n = 1; n <= row.SyosetsuData[m].OnpuCount; ++n) {
                out << row.SyosetsuData[m].OnpuData[n].Flet[1];
            }
        }
        return out;
    }
    // What the Recovery folder holds once the copies handed on are written.
    QStringList recoveryFiles(const QString& folderPath) const {
        FinishRecoveryCopies();
        return QDir(folderPath + "/Recovery").entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    int restoreOffers() const {
        int n = 0;
        for (const ShownMessage& m : box.shown) n += m.text == ExpandMsgText("@0006\n\r@0007");
        return n;
    }
    // A new process of the program in another folder, a copy of the program folder.
    void startElsewhere(const QString& other) {
        QDir().mkpath(other);
        for (const QString& name : QDir(folder.path()).entryList(QDir::Files)) {
            if (name == QStringLiteral("Morvel.lock")) continue;
            QFile::copy(path(name), QDir(other).filePath(name));
        }
        QDir::setCurrent(other);
        ReleaseProgramLock();
        PrepareProcessState(QDir::cleanPath(other), 15, 15);
        ASSERT_TRUE(start());
    }
    // Back in the program folder, the other copy's process gone.
    void backHome() {
        QDir::setCurrent(folder.path());
        endProcess();
    }
    // The next naming of copy waits until condition (a shell test) holds, looked at every tenth
    // of a second for at most seconds, as a copy on a slow disk is still being written while the
    // program goes on.
    void holdNextCopy(const QString& copy, const QByteArray& condition, int seconds) {
        const QByteArray command = "i=0; while ! " + condition + " && [ $i -lt " +
                                   QByteArray::number(seconds * 10) +
                                   " ]; do sleep 0.1; i=$((i+1)); done";
        systemFaultsBeforeNaming(QFile::encodeName(copy).constData(), command.constData());
    }
    // Held until the copy it writes over is gone, three seconds at most: a removal that does not
    // wait for the copy comes first.
    void holdUntilGone(const QString& copy) {
        holdNextCopy(copy, "[ ! -e '" + QFile::encodeName(copy) + "' ]", 3);
    }
    // A row with a copy, then an edit whose copy is held until the copy before it is gone.
    void editWhileTheCopyIsHeld() {
        ASSERT_TRUE(start());
        newRow();
        addNote(1);
        ASSERT_EQ(recoveryFiles(folder.path()), QStringList{"#rec00.tab"});
        holdUntilGone(path("Recovery/#rec00.tab"));
        addNote(2);
    }
    // Whether a thread of the recovery writer is there.
    static bool writerThreadThere() {
        QDirIterator it(QStringLiteral("/proc/self/task"), QDir::Dirs | QDir::NoDotAndDotDot);
        while (it.hasNext()) {
            QFile comm(it.next() + QStringLiteral("/comm"));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == "recovery-copies")
                return true;
        }
        return false;
    }
    static QByteArray bytesOf(const QString& file) {
        FinishRecoveryCopies();
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// A copy in another folder neither sees a crash that did not happen nor, ending normally,
// hides the one of this folder; the crashed row is offered and no new row writes over it.
TEST_F(CrashRecovery, ACopyInAnotherFolderNeitherInventsNorHidesACrash) {
    ASSERT_TRUE(start());
    newRow();
    addNote(3);
    const QByteArray crashed = bytesOf(path("Recovery/#rec00.tab"));
    ASSERT_FALSE(crashed.isEmpty());
    endProcess();

    // Another copy starts in its own folder and ends normally.
    QTemporaryDir other;
    box.shown.clear();
    startElsewhere(other.path());
    EXPECT_EQ(restoreOffers(), 0);
    trigger("mnuFileExit");
    EXPECT_EQ(ReadRunFlag(), 0);
    backHome();

    box.shown.clear();
    box.answer(kYes);
    ASSERT_TRUE(start());
    EXPECT_EQ(restoreOffers(), 1);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(frets(0), QList<int>{3});

    // A new row's copy is its own.
    newRow();
    addNote(5);
    EXPECT_EQ(recoveryFiles(folder.path()), (QStringList{"#rec00.tab", "#rec01.tab"}));
    EXPECT_EQ(bytesOf(path("Recovery/#rec00.tab")), crashed);
}

// With per-user settings that cannot be written the run flag stays unset, yet the rows left by
// a killed run are offered, and a new row never writes over them.
TEST_F(CrashRecovery, UnwritableUserSettingsStillOfferTheRowsOfAKilledRun) {
    ASSERT_TRUE(QDir().mkpath(path("user/Morvel/Morvel.conf")));
    ASSERT_TRUE(start());
    newRow();
    addNote(2);
    newRow();
    addNote(7);
    ASSERT_EQ(recoveryFiles(folder.path()), (QStringList{"#rec00.tab", "#rec01.tab"}));
    endProcess();

    box.shown.clear();
    box.answer(kYes);
    ASSERT_TRUE(start());
    EXPECT_EQ(restoreOffers(), 1);
    ASSERT_EQ(rows().size(), 2u);
    EXPECT_EQ(frets(0), QList<int>{2});
    EXPECT_EQ(frets(1), QList<int>{7});

    // Killed again, declined this time: the copies go aside, where a new row cannot reach them.
    endProcess();
    box.shown.clear();
    box.answer(kNo);
    ASSERT_TRUE(start());
    EXPECT_EQ(restoreOffers(), 1);
    EXPECT_TRUE(recoveryFiles(folder.path()).isEmpty());
    newRow();
    addNote(1);
    const QStringList aside =
        QDir(path("Recovery")).entryList({QStringLiteral("declined-*")}, QDir::Dirs);
    ASSERT_EQ(aside.size(), 1);
    EXPECT_EQ(QDir(path("Recovery/" + aside[0])).entryList(QDir::Files),
              (QStringList{"#rec00.tab", "#rec01.tab"}));
}

// Killed before any row had a copy: the next start asks all the same; Yes brings no row back and
// says where restored rows go, No says nothing more. A normal end leaves the next start quiet.
TEST_F(CrashRecovery, AKillBeforeAnyRowStillAsksNextTime) {
    for (const int answer : {kYes, kNo}) {
        SCOPED_TRACE(answer);
        ASSERT_TRUE(start());
        endProcess();
        box.shown.clear();
        box.answer(answer);
        ASSERT_TRUE(start());
        QStringList said;
        for (const ShownMessage& m : box.shown) said << ExpandMsgText(m.text);
        QStringList expected{ExpandMsgText("@0006\n\r@0007")};
        if (answer == kYes) expected << ExpandMsgText("@0008\n\r@0009");
        EXPECT_EQ(said, expected);
        EXPECT_TRUE(rows().empty());
        EXPECT_TRUE(recoveryFiles(folder.path()).isEmpty());
        EXPECT_EQ(QDir(path("Recovery")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList());
        endProcess();
    }
    ASSERT_TRUE(start());
    trigger("mnuFileExit");
    endProcess();
    box.shown.clear();
    ASSERT_TRUE(start());
    EXPECT_TRUE(box.shown.empty()) << box.shown[0].text.toStdString();
}

// Killed when a recovery write had its temporary but not its rename, then killed again during
// the restore's own write: the row comes back once, as last edited.
TEST_F(CrashRecovery, KillsDuringARecoveryWriteAndItsRestoreBringTheRowBackOnce) {
    ASSERT_TRUE(start());
    newRow();
    addNote(1);
    // The edit and its recovery write in a child process, killed just before the rename; this
    // process then ends as killed too.
    const QByteArray copy = QFile::encodeName(path("Recovery/#rec00.tab"));
    // The child has no thread but the one that forks.
    FinishRecoveryCopies();
    const ChildEnd edited = runInChild([&] {
        systemFaultsKillAtRename(copy.constData());
        addNote(4);
        FinishRecoveryCopies();
        return QStringLiteral("not killed");
    });
    ASSERT_EQ(edited.signal, SIGKILL) << edited.said.toStdString();
    // The copy as it was, and beside it the new one whole, which its record names.
    const QStringList left = recoveryFiles(folder.path());
    ASSERT_EQ(left.size(), 2) << left.join(' ').toStdString();
    ASSERT_EQ(left[0], QStringLiteral("#rec00.tab"));
    ASSERT_TRUE(left[1].startsWith("#rec00.tab.")) << left[1].toStdString();
    endProcess();

    // The start that restores it, killed at the restore's own recovery write.
    const ChildEnd restored = runInChild([&] {
        box.answer(kYes);
        systemFaultsKillAtRename(copy.constData());
        start();
        return QStringLiteral("not killed");
    });
    ASSERT_EQ(restored.signal, SIGKILL) << restored.said.toStdString();

    box.shown.clear();
    box.answer(kYes);
    ASSERT_TRUE(start());
    EXPECT_EQ(restoreOffers(), 1);
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(frets(0), (QList<int>{1, 4}));
    EXPECT_EQ(recoveryFiles(folder.path()), QStringList{"#rec00.tab"});
}

// The Recovery folder removed while the program runs, and the working folder made immutable so
// that it cannot be made again: the message names the folder with the system's reason in
// Japanese, as every other file message does.
TEST_F(CrashRecovery, ARecoveryFolderThatCannotBeMadeAgainIsSaidWithAJapaneseReason) {
    ASSERT_TRUE(start());
    newRow();
    addNote(1);
    FinishRecoveryCopies();
    ASSERT_TRUE(QDir(path("Recovery")).removeRecursively());
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder.path()}) != 0) {
        GTEST_SKIP() << "no immutable folders on this file system";
    }
    struct Unfreeze {
        QString folder;
        ~Unfreeze() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder}); }
    } unfreeze{folder.path()};
    box.shown.clear();
    addNote(2);
    FinishRecoveryCopies();
    QStringList said;
    for (const ShownMessage& m : box.shown) said << m.text;
    EXPECT_EQ(said.join(QLatin1Char('\n')).toStdString(),
              QStringLiteral("リカバリーファイル「%1」に書き込めませんでした。\r\n"
                             "「%2」: この操作は許可されていません。\r\n"
                             "前回のリカバリーファイルを残します。書き込めるようになるまで、"
                             "このメッセージは再び表示しません。")
                  .arg(path("Recovery/#rec00.tab"), path("Recovery"))
                  .toStdString());
}

// A row closed at once after an edit, while its copy is still being written: the close waits for
// the copy and then removes it, so no copy of a closed row comes back.
TEST_F(CrashRecovery, ARowClosedWhileItsCopyIsWrittenLeavesNoCopy) {
    editWhileTheCopyIsHeld();
    state().AskSaveFlag = 0;
    trigger("mnuFileClose");
    EXPECT_TRUE(rows().empty());
    EXPECT_TRUE(recoveryFiles(folder.path()).isEmpty());
}

// Edits faster than the disk: of the copies waiting, only the newest is written, and it holds
// every edit. A write the disk refuses is said once, by the program's thread, without anyone
// waiting for the writer.
TEST_F(CrashRecovery, EditsFasterThanTheDiskWriteTheNewestCopyAndAFailureIsSaidOnce) {
    ASSERT_TRUE(start());
    newRow();
    addNote(1);
    ASSERT_EQ(recoveryFiles(folder.path()), QStringList{"#rec00.tab"});
    const QString copy = path("Recovery/#rec00.tab");
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(
        ::inotify_add_watch(watch, QFile::encodeName(path("Recovery")).constData(), IN_MOVED_FROM),
        0);
    const QByteArray go = QFile::encodeName(path("go"));
    holdNextCopy(copy, "[ -e '" + go + "' ]", 60);
    for (int fret = 2; fret <= 6; ++fret) addNote(fret);
    QFile goFile(path("go"));
    ASSERT_TRUE(goFile.open(QIODevice::WriteOnly));
    FinishRecoveryCopies();
    // The copy of the first of them, held, then the newest (or the newest alone, had they all
    // come before the writer took the first): those between are never written.
    int named = 0;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len > 0 && QByteArray(event->name).startsWith("#rec00.tab.")) ++named;
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    EXPECT_GE(named, 1);
    EXPECT_LE(named, 2);

    // The disk full: three edits, one message, said on the program's thread once the writer has
    // come back to it.
    box.shown.clear();
    const QString failed =
        QStringLiteral("リカバリーファイル「%1」に書き込めませんでした。").arg(copy);
    const auto failures = [&] {
        int n = 0;
        for (const ShownMessage& m : box.shown) n += m.text.startsWith(failed);
        return n;
    };
    systemFaultsFullDisk(QFile::encodeName(path("Recovery")).constData(), 0);
    for (int fret = 7; fret <= 9; ++fret) addNote(fret);
    QTimer wake;
    wake.start(50);
    const QDeadlineTimer bound(120000);
    while (failures() == 0 && !bound.hasExpired()) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    wake.stop();
    FinishRecoveryCopies();
    systemFaultsClear();
    EXPECT_EQ(failures(), 1);
    EXPECT_FALSE(box.offMainThread);

    // What the next start finds: the newest copy written, every edit before the disk was full.
    endProcess();
    box.answer(kYes);
    ASSERT_TRUE(start());
    ASSERT_EQ(rows().size(), 1u);
    EXPECT_EQ(frets(0), (QList<int>{1, 2, 3, 4, 5, 6}));
}

// A normal end while a copy is being written: the end waits for it, empties the Recovery folder
// after it, and leaves no thread of the writer behind.
TEST_F(CrashRecovery, ANormalEndWhileACopyIsWrittenLeavesTheFolderEmpty) {
    editWhileTheCopyIsHeld();
    EXPECT_TRUE(writerThreadThere());
    state().AskSaveFlag = 0;
    trigger("mnuFileExit");
    EXPECT_EQ(ReadRunFlag(), 0);
    EXPECT_FALSE(writerThreadThere());
    EXPECT_EQ(
        QDir(path("Recovery")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList());
}

}  // namespace
