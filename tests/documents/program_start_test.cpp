#include "documents/program_start.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include "core/messages.h"
#include "platform/checked_file.h"
#include "platform/component.h"
#include "platform/parlex_api.h"
#include "platform/registry.h"
#include "support/child_process.h"
#include "support/fake_row_window.h"
#include "victim_folder.h"
#include "work_folder.h"

namespace {

class ProgramStartTest : public ::testing::Test {
protected:
    ProgramStartTest() {
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(work.path("user")));
        qputenv("MORVEL_REGISTRY", work.path("registry.ini").toLocal8Bit());
        state().WorkFolder = QDir::currentPath();
        work.copyFixture("settings.ini", "Morvel.ini");
    }
    ~ProgramStartTest() override {
        ReleaseProgramLock();
        qunsetenv("MORVEL_REGISTRY");
    }

    bool start() { return StartProgram(windows.main, QStringLiteral(MORVEL_PROGRAM_FOLDER)); }

    WorkFolder work;
    FakeWindows windows;  // after the folder: its reset is the last
};

TEST_F(ProgramStartTest, MissingSettingsFileShowsTwoLinesAndEndsTouchingNothing) {
    QFile::remove(work.path("Morvel.ini"));
    WriteRunFlag(1);

    EXPECT_FALSE(start());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_EQ(work.messages.shown[0].text,
              QStringLiteral("ＩＮＩファイルが存在しません。\n\rショートカットの作業ホルダーを確認"
                             "してください。"));
    EXPECT_EQ(work.messages.shown[0].style, 16);
    EXPECT_EQ(windows.main.count("Show"), 0);
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo(work.path("Recovery")).exists());
    EXPECT_FALSE(QFileInfo(work.path("Morvel.ini")).exists());
}

TEST_F(ProgramStartTest, ASecondCopyInTheSameFolderSaysSoAndTouchesNothing) {
    // The first copy runs, crashed or not, with the run flag set and a row's copy in Recovery.
    QLockFile first(work.path("Morvel.lock"));
    ASSERT_TRUE(first.tryLock(0));
    WriteRunFlag(1);
    QDir(work.path(".")).mkdir("Recovery");
    work.copyFixture("worked_example.tab", "Recovery/#rec00.tab");
    const QByteArray copy = work.read("Recovery/#rec00.tab");
    const QByteArray settings = work.read("Morvel.ini");

    EXPECT_FALSE(start());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    EXPECT_TRUE(work.messages.shown[0].text.contains(QStringLiteral("すでに起動しています")));
    EXPECT_TRUE(work.messages.shown[0].text.contains(QDir::currentPath()));
    EXPECT_EQ(windows.main.count("Show"), 0);
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("1"));
    EXPECT_EQ(work.read("Recovery/#rec00.tab"), copy);
    EXPECT_EQ(work.read("Morvel.ini"), settings);

    // Once the first copy has gone, the folder is free again.
    first.unlock();
    work.messages.shown.clear();
    work.messages.answer(7);
    EXPECT_TRUE(start());
}

// A copy killed on a full disk leaves its lock, and the lock library cannot take it over there
// (it writes a lock of its own for that first): the next start still runs.
TEST_F(ProgramStartTest, ALockLeftByAnEndedCopyIsTakenOverWhereTheLibraryCannot) {
    QProcess ended;
    ended.start(QStringLiteral("true"), {});
    ASSERT_TRUE(ended.waitForStarted());
    const qint64 pid = ended.processId();
    ASSERT_TRUE(ended.waitForFinished());
    {
        QLockFile probe(work.path("Morvel.lock"));
        ASSERT_TRUE(probe.tryLock(0));
        QByteArray left = work.read("Morvel.lock");
        probe.unlock();
        left.replace(0, left.indexOf('\n'), QByteArray::number(pid));
        work.write("Morvel.lock", left);
    }
    ASSERT_TRUE(QDir(work.path(".")).mkdir("Morvel.lock.rmlock"));
    WriteRunFlag(1);
    work.messages.answer(7);

    EXPECT_TRUE(start());
    for (const ShownMessage& m : work.messages.shown) {
        EXPECT_FALSE(m.text.contains(QStringLiteral("すでに起動しています")));
    }
    qint64 holder = 0;
    EXPECT_TRUE(QLockFile(work.path("Morvel.lock")).getLockInfo(&holder, nullptr, nullptr));
    EXPECT_EQ(holder, QCoreApplication::applicationPid());
}

// Without the run flag a crash of this run would not be offered for restore at the next start.
TEST_F(ProgramStartTest, ARunFlagThatCannotBeWrittenIsSaidAtStart) {
    ASSERT_TRUE(QDir().mkpath(work.path("user/Morvel/Morvel.conf")));

    EXPECT_TRUE(start());
    int said = 0;
    for (const ShownMessage& m : work.messages.shown) {
        said += m.text.contains(work.path("user/Morvel/Morvel.conf")) &&
                m.text.contains(QStringLiteral("復元"));
    }
    EXPECT_EQ(said, 1);
}

// The program's own names in the working folder are used only when they are what they seem.
// A link under one of them, or another user's file or folder, stops the start with one message
// naming it, before anything is read, written or deleted: the folder it points into is intact.
TEST_F(ProgramStartTest, AnOwnNameThatIsALinkOrAnotherUsersStopsTheStartTouchingNothing) {
    VictimFolder victim;
    struct Case {
        const char* name;
        // What stands at the name: a link to this file of the victim folder, or, when empty, a
        // file or folder of another user.
        const char* linkTo;
        const char* said;
    };
    const Case cases[] = {
        {"Recovery/saving", ".", "シンボリックリンク"},
        {"Recovery", ".", "シンボリックリンク"},
        {"Morvel.ini", "notes.txt", "シンボリックリンク"},
        {"Morvel.lock", "notes.txt", "シンボリックリンク"},
        {"Morvel.lock", "nothing-here", "シンボリックリンク"},
        {"Morvel.ini", "", "ほかのユーザー"},
        {"Recovery", "", "ほかのユーザー"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " -> " + c.linkTo);
        // A link is removed itself, never what it points into.
        QFile::remove(work.path("Recovery/saving"));
        QFile::remove(work.path("Recovery"));
        QDir(work.path("Recovery")).removeRecursively();
        QFile::remove(work.path("Morvel.lock"));
        QFile::remove(work.path("Morvel.ini"));
        work.copyFixture("settings.ini", "Morvel.ini");
        const QString at = work.path(c.name);
        if (!QString(c.name).startsWith("Recovery")) {
            // A record that would name the victim's older copy as its temporary.
            ASSERT_TRUE(QDir(work.path(".")).mkpath("Recovery/saving"));
            work.write("Recovery/saving/Ab3dEf",
                       (victim.path("thesis.tex") + "\n" + victim.path("thesis.tex.Ab3dEf") + "\n")
                           .toUtf8());
        } else if (QString(c.name) == "Recovery/saving") {
            QDir(work.path(".")).mkdir("Recovery");
        }
        if (*c.linkTo != '\0') {
            QFile::remove(at);
            ASSERT_TRUE(VictimFolder::link(victim.path(c.linkTo), at));
        } else {
            if (!QFileInfo::exists(at)) QDir(work.path(".")).mkdir(c.name);
            ASSERT_EQ(::chown(QFile::encodeName(at).constData(), 65534, 65534), 0);
        }
        const QByteArray ini = work.read("Morvel.ini");
        WriteRunFlag(1);
        work.messages.shown.clear();

        EXPECT_FALSE(start());
        ASSERT_EQ(work.messages.shown.size(), 1u);
        EXPECT_TRUE(work.messages.shown[0].text.contains(QDir::toNativeSeparators(at)));
        EXPECT_TRUE(work.messages.shown[0].text.contains(QString::fromUtf8(c.said)));
        EXPECT_EQ(windows.main.count("Show"), 0);
        EXPECT_TRUE(victim.intact());
        EXPECT_FALSE(ProgramFolderLocked());
        EXPECT_EQ(work.read("Morvel.ini"), ini);
        ReleaseProgramLock();
    }
}

TEST_F(ProgramStartTest, FirstStartUsesDefaultsCreatesRecoveryAndSetsTheRunFlag) {
    ASSERT_TRUE(start());
    const ScoreState& s = state();
    EXPECT_EQ(windows.main.Left, 1000);
    EXPECT_EQ(windows.main.Top, 1000);
    EXPECT_EQ(windows.main.Width, 6500);
    EXPECT_EQ(windows.main.Height, 6500);
    EXPECT_EQ(windows.main.count("Show"), 1);
    EXPECT_TRUE(QFileInfo(work.path("Recovery")).isDir());
    EXPECT_EQ(s.SyosetsuCount, 4);
    EXPECT_EQ(s.MeterType, 22);
    EXPECT_EQ(s.NowRhythm, 2);
    EXPECT_EQ(s.HanonMode, 1);
    EXPECT_EQ(s.LastFolder, s.WorkFolder);
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(windows.main.mnuSeteiGakki[i].Checked, i == s.GakkiIndex) << i;
    }
    EXPECT_FALSE(windows.main.mnuFileSave.Enabled);
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("1"));
    EXPECT_TRUE(work.messages.shown.empty());
}

TEST_F(ProgramStartTest, AnEmptyRecoveryFolderIsLeftAloneAndOffersNothing) {
    QDir(work.path(QString())).mkpath("Recovery/declined-1");
    work.write("Recovery/declined-1/#rec00.tab", "x");
    ASSERT_TRUE(start());
    EXPECT_TRUE(work.messages.shown.empty());
    EXPECT_EQ(work.read("Recovery/declined-1/#rec00.tab"), QByteArray("x"));
}

// Rows left in the locked folder were left by a run that ended abnormally, whatever the run
// flag says. A temporary of a recovery write with no record is never a row of its own: beside
// its copy it goes aside, alone it is the row's copy.
TEST_F(ProgramStartTest, RowsLeftInTheFolderAreAnAbnormalEndWhateverTheFlagSays) {
    WriteRunFlag(0);
    QDir(work.path(QString())).mkdir("Recovery");
    work.write("Recovery/#rec00.tab", "zero");
    work.write("Recovery/#rec00.tab.Ab3dEf", "zero, later");
    work.write("Recovery/#rec01.tab.Xy12Zz", "one");
    work.messages.answer(1);  // the temporary put aside
    work.messages.answer(7);  // do not restore
    ASSERT_TRUE(start());

    int offers = 0;
    for (const ShownMessage& m : work.messages.shown) offers += m.style == 36;
    EXPECT_EQ(offers, 1);
    const QDir recovery(work.path("Recovery"));
    EXPECT_TRUE(recovery.entryList(QDir::Files | QDir::Hidden).isEmpty());
    const QStringList declined = recovery.entryList({"declined-*"}, QDir::Dirs);
    const QStringList unfinished = recovery.entryList({"unfinished-*"}, QDir::Dirs);
    ASSERT_EQ(declined.size(), 1);
    ASSERT_EQ(unfinished.size(), 1);
    EXPECT_EQ(work.read("Recovery/" + declined[0] + "/#rec00.tab"), QByteArray("zero"));
    EXPECT_EQ(work.read("Recovery/" + declined[0] + "/#rec01.tab"), QByteArray("one"));
    EXPECT_EQ(work.read("Recovery/" + unfinished[0] + "/#rec00.tab.Ab3dEf"),
              QByteArray("zero, later"));
}

// One row left in the folder is an abnormal end whatever the flag says: one offer, which brings
// it back.
TEST_F(ProgramStartTest, ASingleRowLeftIsOfferedOnceWhateverTheFlagSays) {
    for (const int flag : {0, 1}) {
        SCOPED_TRACE(flag);
        ReleaseProgramLock();
        QDir(work.path("Recovery")).removeRecursively();
        QDir(work.path(".")).mkdir("Recovery");
        work.copyFixture("worked_example.tab", "Recovery/#rec00.tab");
        WriteRunFlag(static_cast<int16_t>(flag));
        work.messages.shown.clear();
        work.messages.answer(7);
        ASSERT_TRUE(start());
        int offers = 0;
        for (const ShownMessage& m : work.messages.shown) {
            offers += m.text == ExpandMsgText(QStringLiteral("@0006\n\r@0007"));
        }
        EXPECT_EQ(offers, 1);
        EXPECT_TRUE(QDir(work.path("Recovery")).entryList(QDir::Files).isEmpty());
    }
}

// The run flag belongs to the folder, not to the path it is reached by: through a symbolic link
// a crash seen through the other path is seen, and a normal end clears it for both.
TEST_F(ProgramStartTest, OneFolderThroughALinkHasOneRunFlag) {
    const QString real = state().WorkFolder;
    QTemporaryDir other;
    const QString link = QDir(other.path()).filePath("link");
    ASSERT_TRUE(QFile::link(real, link));
    const QString key = RunFlagKey();
    ASSERT_TRUE(WriteRunFlag(1));
    state().WorkFolder = link;
    EXPECT_EQ(RunFlagKey(), key);
    EXPECT_EQ(ReadRunFlag(), 1);
    ASSERT_TRUE(WriteRunFlag(0));
    state().WorkFolder = real;
    EXPECT_EQ(ReadRunFlag(), 0);
    // Another folder has a flag of its own.
    state().WorkFolder = other.path();
    EXPECT_NE(RunFlagKey(), key);
    ASSERT_TRUE(WriteRunFlag(1));
    state().WorkFolder = real;
    EXPECT_EQ(ReadRunFlag(), 0);
}

// The same through a bind mount, made in a user namespace of the test's own.
TEST_F(ProgramStartTest, OneFolderThroughABindMountHasOneRunFlag) {
    const QString real = state().WorkFolder;
    const QString key = RunFlagKey();
    ASSERT_TRUE(WriteRunFlag(1));
    QTemporaryDir other;
    const ChildEnd end = runInChild(
        [&]() -> QString {
            if (::mount(QFile::encodeName(real).constData(),
                        QFile::encodeName(other.path()).constData(), nullptr, MS_BIND,
                        nullptr) != 0) {
                return QStringLiteral("skip: no bind mount in the namespace");
            }
            state().WorkFolder = other.path();
            const QString seen =
                QStringLiteral("%1 %2").arg(RunFlagKey() == key).arg(ReadRunFlag());
            WriteRunFlag(0);
            return seen;
        },
        true);
    if (end.skipped()) GTEST_SKIP() << end.said.toStdString();
    EXPECT_EQ(end.said, QStringLiteral("1 1"));
    EXPECT_EQ(ReadRunFlag(), 0);
}

// A flag that an earlier version kept under the folder's path still tells of its crash, and
// goes at the next write.
TEST_F(ProgramStartTest, AFlagKeptByPathByAnEarlierVersionIsStillRead) {
    const QString pathKey =
        QStringLiteral("Settings/Recovery ") +
        QString::fromLatin1(QUrl::toPercentEncoding(QDir(state().WorkFolder).canonicalPath()));
    QSettings(UserSettingsFile(), QSettings::IniFormat).setValue(pathKey, "1");
    EXPECT_EQ(ReadRunFlag(), 1);
    ASSERT_TRUE(WriteRunFlag(1));
    ASSERT_TRUE(WriteRunFlag(0));
    EXPECT_EQ(ReadRunFlag(), 0);
    EXPECT_FALSE(QSettings(UserSettingsFile(), QSettings::IniFormat).contains(pathKey));
}

TEST_F(ProgramStartTest, StoredPlaceIsUsedAndABadNumberFallsBackToTheDefault) {
    SaveUserSetting(QStringLiteral("MainLeft"), QStringLiteral("120"));
    SaveUserSetting(QStringLiteral("MainTop"), QStringLiteral("240"));
    SaveUserSetting(QStringLiteral("MainWidth"), QStringLiteral("9000"));
    SaveUserSetting(QStringLiteral("MainHeight"), QStringLiteral("not a number"));
    ASSERT_TRUE(start());
    EXPECT_EQ(windows.main.Left, 120);
    EXPECT_EQ(windows.main.Top, 240);
    EXPECT_EQ(windows.main.Width, 9000);
    EXPECT_EQ(windows.main.Height, 6500);
}

TEST_F(ProgramStartTest, SmallFontsAdviceOnlyOffFifteenTwipsPerPixel) {
    ASSERT_TRUE(start());
    EXPECT_TRUE(work.messages.shown.empty());

    // The run before ended normally, so no restore is offered.
    ReleaseProgramLock();
    WriteRunFlag(0);
    SetTwipsPerPixel(12, 12);
    ASSERT_TRUE(start());
    ASSERT_EQ(work.messages.shown.size(), 1u);
    const QString text = work.messages.shown[0].text;
    EXPECT_TRUE(text.startsWith(QStringLiteral(
        "このシステムでは、小さいフォントを使用する事をお勧めします。\n\r\n\rフォント")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("小さいフォントに変更します。\n\r")));
    EXPECT_EQ(work.messages.shown[0].style, 0);
}

TEST_F(ProgramStartTest, AfterAnAbnormalEndTheRestoreOfferComesBeforeTheAdvice) {
    WriteRunFlag(1);
    QDir(work.path(".")).mkdir("Recovery");
    work.copyFixture("worked_example.tab", "Recovery/#rec00.tab");
    SetTwipsPerPixel(12, 12);
    work.messages.answer(7);  // do not restore; the copy goes aside, which is said
    ASSERT_TRUE(start());
    ASSERT_EQ(work.messages.shown.size(), 3u);
    EXPECT_EQ(work.messages.shown[0].style, 36);
    EXPECT_EQ(work.messages.shown[2].text, SmallFontsAdvice());
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("1"));
    EXPECT_EQ(state().RestorePending, 0);
}

TEST_F(ProgramStartTest, NormalEndStoresThePlaceClearsTheRunFlagAndEmptiesRecovery) {
    ASSERT_TRUE(start());
    windows.main.Left = 300;
    windows.main.Top = 450;
    windows.main.Width = 8000;
    windows.main.Height = 7000.5;
    // Written as a row's copy is, with its save record.
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(work.path("Recovery/#rec00.tab"), "x", error,
                                         checkedfile::Flush::Copy));
    MDIForm_Unload(windows.main);
    EXPECT_TRUE(QDir(work.path("Recovery")).isEmpty());
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("0"));
    EXPECT_EQ(GetUserSetting(QStringLiteral("MainLeft"), QString()), QStringLiteral("300"));
    EXPECT_EQ(GetUserSetting(QStringLiteral("MainHeight"), QString()), QStringLiteral("7000"));
}

TEST_F(ProgramStartTest, MinimisedEndKeepsThePlaceOfTheRunBefore) {
    SaveUserSetting(QStringLiteral("MainLeft"), QStringLiteral("77"));
    ASSERT_TRUE(start());
    windows.main.Left = 5;
    windows.main.WindowState = 1;
    MDIForm_Unload(windows.main);
    EXPECT_EQ(GetUserSetting(QStringLiteral("MainLeft"), QString()), QStringLiteral("77"));
    EXPECT_EQ(GetUserSetting(RunFlagKey(), QString()), QStringLiteral("0"));
}

TEST_F(ProgramStartTest, UnregisteredComponentRegistersItselfFromTheProgramFolder) {
    const QString library = QStringLiteral(MORVEL_PROGRAM_FOLDER "/libParlex.so");
    ASSERT_TRUE(QFileInfo(library).isFile()) << "built with the program";
    ASSERT_TRUE(start());
    const auto server = registry::readValue(
        QStringLiteral("CLSID/{7E6FE42E-1542-4D00-A7AB-8840CD4BEEAB}/InprocServer32"));
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(QFileInfo(*server).canonicalFilePath(), QFileInfo(library).canonicalFilePath());
    EXPECT_TRUE(work.messages.shown.empty());
}

// The registration at start is silent: when it fails the start goes on, and the component's
// commands say so when they are used.
TEST_F(ProgramStartTest, AComponentThatCannotRegisterLetsTheStartGoOnWithoutAWord) {
    ASSERT_TRUE(QDir().mkpath(work.path("folder")));
    work.write(QStringLiteral("folder/libParlex.so"), "not a library");
    ASSERT_TRUE(StartProgram(windows.main, work.path("folder")));
    EXPECT_FALSE(registry::readValue(com::InprocServerKey(parlex::kClsidParlex)).has_value());
    EXPECT_TRUE(work.messages.shown.empty());
}

// A registration left by another build names a library of its own: the editor registers the
// one of its program folder before anything loads the other.
TEST_F(ProgramStartTest, AComponentOfAnotherBuildIsReplacedByTheProgramFoldersOwn) {
    const QString library = QStringLiteral(MORVEL_PROGRAM_FOLDER "/libParlex.so");
    ASSERT_TRUE(QFileInfo(library).isFile()) << "built with the program";
    ASSERT_TRUE(QDir().mkpath(work.path("other-build")));
    const QString other = work.path("other-build/libParlex.so");
    ASSERT_TRUE(QFile::copy(library, other));
    ASSERT_TRUE(com::RegisterInprocServer(parlex::kClsidParlex, other));

    ASSERT_TRUE(start());
    const auto server = registry::readValue(com::InprocServerKey(parlex::kClsidParlex));
    ASSERT_TRUE(server.has_value());
    EXPECT_EQ(QFileInfo(*server).canonicalFilePath(), QFileInfo(library).canonicalFilePath());
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains(QFile::encodeName(QFileInfo(other).canonicalFilePath())));
    EXPECT_TRUE(work.messages.shown.empty());
}

}  // namespace

namespace {

bool mapped(const QString& library) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) &&
           maps.readAll().contains(QFile::encodeName(QFileInfo(library).canonicalFilePath()));
}

// A program folder without its own library: the registration names another folder's, which is
// neither loaded nor made this copy's, and the start stays silent.
TEST_F(ProgramStartTest, AMissingOwnComponentLoadsNoOtherFoldersInItsPlace) {
    ASSERT_TRUE(QDir().mkpath(work.path("own")));
    ASSERT_TRUE(QDir().mkpath(work.path("other-copy")));
    const QString other = work.path("other-copy/libParlex.so");
    ASSERT_TRUE(QFile::copy(QStringLiteral(MORVEL_PROGRAM_FOLDER "/libParlex.so"), other));
    ASSERT_TRUE(com::RegisterInprocServer(parlex::kClsidParlex, other));

    ASSERT_TRUE(StartProgram(windows.main, work.path("own")));
    EXPECT_FALSE(mapped(other));
    EXPECT_TRUE(work.messages.shown.empty());
}

}  // namespace
