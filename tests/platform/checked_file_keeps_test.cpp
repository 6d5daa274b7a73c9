// What a save keeps of the file it replaces, shown with the system's own tools (chgrp, setfacl,
// setfattr, link, a second user through setpriv).

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "file_test_folder.h"
#include "platform/checked_file.h"
#include "platform/save_record.h"

namespace {

// What a shell command prints, and whether it ended with 0.
struct Ran {
    bool ok = false;
    QByteArray out;
};
Ran run(const QByteArray& command) {
    Ran ran;
    FILE* pipe = ::popen((command + " 2>/dev/null").constData(), "r");
    if (pipe == nullptr) return ran;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) ran.out.append(buffer, n);
    ran.ok = ::pclose(pipe) == 0;
    return ran;
}

QByteArray quoted(const QString& path) { return "'" + QFile::encodeName(path) + "'"; }

struct stat statOf(const QString& path) {
    struct stat seen {};
    ::lstat(QFile::encodeName(path).constData(), &seen);
    return seen;
}

class CheckedFileKeepsTest : public FileTestFolder {
protected:
    // The names in the folder, joined, so that a failure shows them.
    std::string names(const QString& folder = QString()) const {
        return QDir(folder.isEmpty() ? dir.path() : path(folder))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
            .join(QLatin1Char(' '))
            .toStdString();
    }
};

// A group other than the process's own that it may give a file: any, for root; else one of its
// supplementary groups. 0 when there is none.
gid_t anotherGroup() {
    if (::geteuid() == 0) {
        const group* audio = ::getgrnam("audio");
        return audio != nullptr ? audio->gr_gid : 29;
    }
    std::vector<gid_t> groups(static_cast<size_t>(std::max(::getgroups(0, nullptr), 0)));
    groups.resize(static_cast<size_t>(
        std::max(::getgroups(static_cast<int>(groups.size()), groups.data()), 0)));
    for (const gid_t group : groups) {
        if (group != ::getegid()) return group;
    }
    return 0;
}

// A row of another group, with an extended attribute and an ACL entry, keeps all three and its
// mode through a save, and so does a recovery copy.
TEST_F(CheckedFileKeepsTest, ASaveKeepsGroupModeAclAndExtendedAttributes) {
    gid_t group = anotherGroup();
    if (group == 0) {
        std::printf("Left out: another group (the process has none to give the file).\n");
        group = ::getegid();
    }
    for (const checkedfile::Flush flush :
         {checkedfile::Flush::ToDisk, checkedfile::Flush::Copy}) {
        SCOPED_TRACE(static_cast<int>(flush));
        put("row.tab", "old\r\n");
        const QByteArray row = quoted(path("row.tab"));
        ASSERT_TRUE(run("chmod 0640 " + row).ok);
        ASSERT_TRUE(run("chgrp " + QByteArray::number(group) + " " + row).ok);
        if (!run("setfattr -n user.note -v kept " + row).ok) {
            GTEST_SKIP() << "setfattr failed: no setfattr, or no user attributes here";
        }
        if (!run("setfacl -m u:nobody:rw " + row).ok) {
            GTEST_SKIP() << "setfacl failed: no setfacl, or no ACLs here";
        }
        const Ran acl = run("getfacl -c " + row);
        const Ran attributes = run("getfattr -d -m - " + row);
        const struct stat before = statOf(path("row.tab"));

        QString error;
        ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "new\r\n", error, flush))
            << error.toStdString();
        EXPECT_EQ(bytes("row.tab"), QByteArray("new\r\n"));
        const struct stat after = statOf(path("row.tab"));
        EXPECT_EQ(after.st_uid, before.st_uid);
        EXPECT_EQ(after.st_gid, group);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(run("getfacl -c " + row).out, acl.out);
        EXPECT_TRUE(acl.out.contains("user:nobody:rw-")) << acl.out.toStdString();
        EXPECT_EQ(run("getfattr -d -m - " + row).out, attributes.out);
        EXPECT_TRUE(attributes.out.contains("user.note=\"kept\"")) << attributes.out.toStdString();
        EXPECT_EQ(names(), "row.tab");
        QFile::remove(path("row.tab"));
    }
}

// In a folder with a default ACL, a new file gets what the system gives any file made there
// (touch), and a file replaced keeps exactly its own ACL: nothing of the folder's default is
// added to it, though the new file that takes its place took it at first.
TEST_F(CheckedFileKeepsTest, ANewFileTakesTheFoldersDefaultAclAndAReplacedFileKeepsItsOwn) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    const QByteArray shared = quoted(path("shared"));
    if (!run("setfacl -d -m u::rwx,g::r-x,o::---,u:nobody:rw " + shared).ok) {
        GTEST_SKIP() << "setfacl failed: no setfacl, or no ACLs here";
    }
    ASSERT_TRUE(run("touch " + quoted(path("shared/touched.tab"))).ok);
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path("shared/new.tab"), "new\r\n", error))
        << error.toStdString();
    const Ran touched = run("getfacl -c " + quoted(path("shared/touched.tab")));
    EXPECT_TRUE(touched.out.contains("other::---")) << touched.out.toStdString();
    EXPECT_EQ(run("getfacl -c " + quoted(path("shared/new.tab"))).out, touched.out);
    EXPECT_EQ(statOf(path("shared/new.tab")).st_mode, statOf(path("shared/touched.tab")).st_mode);

    // A file of its own mode and no ACL, replaced: it stays so.
    put("shared/row.tab", "old\r\n");
    const QByteArray row = quoted(path("shared/row.tab"));
    ASSERT_TRUE(run("setfacl -b " + row + " && chmod 0640 " + row).ok);
    const Ran before = run("getfacl -c " + row);
    ASSERT_FALSE(before.out.contains("nobody")) << before.out.toStdString();
    ASSERT_TRUE(checkedfile::replaceFile(path("shared/row.tab"), "new\r\n", error))
        << error.toStdString();
    EXPECT_EQ(run("getfacl -c " + row).out, before.out);
    EXPECT_EQ(statOf(path("shared/row.tab")).st_mode & 07777, 0640u);
}

// A file with a second hard link is written where it is: both names show the save.
TEST_F(CheckedFileKeepsTest, AFileWithASecondLinkIsWrittenInPlace) {
    put("row.tab", "old\r\n");
    ASSERT_EQ(::link(QFile::encodeName(path("row.tab")).constData(),
                     QFile::encodeName(path("other name.tab")).constData()),
              0);
    const ino_t inode = statOf(path("row.tab")).st_ino;
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "new and longer\r\n", error))
        << error.toStdString();
    EXPECT_EQ(bytes("row.tab"), QByteArray("new and longer\r\n"));
    EXPECT_EQ(bytes("other name.tab"), QByteArray("new and longer\r\n"));
    EXPECT_EQ(statOf(path("row.tab")).st_ino, inode);
    EXPECT_EQ(statOf(path("row.tab")).st_nlink, 2u);
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "short\r\n", error));
    EXPECT_EQ(bytes("other name.tab"), QByteArray("short\r\n"));
    EXPECT_EQ(names(), "other name.tab row.tab");
}

// A write in place that fails midway (a full disk after five bytes) puts the old content back.
TEST_F(CheckedFileKeepsTest, AWriteInPlaceThatFailsMidwayPutsTheOldContentBack) {
    put("row.tab", "old\r\n");
    ASSERT_EQ(::link(QFile::encodeName(path("row.tab")).constData(),
                     QFile::encodeName(path("link.tab")).constData()),
              0);
    systemFaultsAtWrite(QFile::encodeName(path("row.tab")).constData(), 5, "", ENOSPC);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "new and longer\r\n", error));
    EXPECT_EQ(error, QStringLiteral("デバイスに空き容量がありません。"));
    EXPECT_EQ(bytes("row.tab"), QByteArray("old\r\n"));
    EXPECT_EQ(bytes("link.tab"), QByteArray("old\r\n"));
    EXPECT_EQ(names(), "link.tab row.tab");
}

// Two saves of one file in place overlapping: another program saves the file while this one
// writes it, and this one's write then fails. The old content is not put back over the other
// save; the old content stays beside, named.
TEST_F(CheckedFileKeepsTest, AFailedWriteInPlaceNeverPutsBackOverAnotherSave) {
    put("row.tab", "old\r\n");
    ASSERT_EQ(::link(QFile::encodeName(path("row.tab")).constData(),
                     QFile::encodeName(path("link.tab")).constData()),
              0);
    const QByteArray theirs = "printf 'theirs, whole\\r\\n' > " + quoted(path("row.tab"));
    systemFaultsAtWrite(QFile::encodeName(path("row.tab")).constData(), 0, theirs.constData(),
                        ENOSPC);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "new and longer\r\n", error));
    EXPECT_EQ(bytes("row.tab"), QByteArray("theirs, whole\r\n"));
    EXPECT_TRUE(error.contains(QStringLiteral("デバイスに空き容量がありません。")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("元に戻していません"))) << error.toStdString();
}

// A record that cannot be written (its folder full) refuses a save in place before a byte of
// the file is touched, and says so; no backup is left.
TEST_F(CheckedFileKeepsTest, AWriteInPlaceWhoseRecordCannotBeWrittenIsRefused) {
    checkedfile::setSaveRecordFolder(path("records"));
    put("row.tab", "old\r\n");
    ASSERT_EQ(::link(QFile::encodeName(path("row.tab")).constData(),
                     QFile::encodeName(path("link.tab")).constData()),
              0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("records"));
    systemFaultsFullDisk(QFile::encodeName(path("records")).constData(), 0);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "new and longer\r\n", error));
    EXPECT_TRUE(error.contains(QStringLiteral("保存の記録を書き込めませんでした")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("デバイスに空き容量がありません。")));
    EXPECT_EQ(bytes("row.tab"), QByteArray("old\r\n"));
    EXPECT_EQ(names(), "link.tab records row.tab");
}

// The records a save in place leaves, as the start finds them after a kill.
class CheckedFileKilledInPlaceTest : public CheckedFileKeepsTest {
protected:
    void SetUp() override {
        checkedfile::setSaveRecordFolder(path("records"));
        put("row.tab", "old content\r\n");
        ASSERT_EQ(::link(QFile::encodeName(path("row.tab")).constData(),
                         QFile::encodeName(path("link.tab")).constData()),
                  0);
    }
    // The one save left unfinished.
    checkedfile::UnfinishedSave unfinished() {
        const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::unfinishedSaves();
        EXPECT_EQ(saves.size(), 1u);
        return saves.empty() ? checkedfile::UnfinishedSave() : saves[0];
    }
    std::string backups() const {
        return QDir(dir.path()).entryList({"row.tab.*"}, QDir::Files).join(' ').toStdString();
    }
};

// Killed at its first write into the file, or after a part of the new content: the start puts the
// old content back into the file, which keeps its links, and the backup goes.
TEST_F(CheckedFileKilledInPlaceTest, AWriteCutShortIsPutBackAtTheStart) {
    for (const qint64 after : {0, 3, 20}) {
        SCOPED_TRACE(after);
        ASSERT_EQ(saveKilledAtWrite(path("row.tab"), "new and much longer\r\n", after), SIGKILL);
        if (after == 3) {
            EXPECT_EQ(bytes("row.tab"), QByteArray("new content\r\n"));
        }
        const checkedfile::UnfinishedSave save = unfinished();
        EXPECT_TRUE(save.inPlace);
        EXPECT_TRUE(save.complete);
        EXPECT_EQ(checkedfile::settleInPlace(save), checkedfile::InPlaceSettled::PutBack);
        EXPECT_EQ(bytes("row.tab"), QByteArray("old content\r\n"));
        EXPECT_EQ(bytes("link.tab"), QByteArray("old content\r\n"));
        EXPECT_EQ(names(), "link.tab records row.tab");
        EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
    }
}

// After the kill, before the start, the file changes: another program saves into it, or it is
// moved away and a new file made at its name. The start touches neither, and keeps the backup
// for its message.
TEST_F(CheckedFileKilledInPlaceTest, AFileChangedSinceTheKillIsLeftAlone) {
    struct Case {
        const char* change;
        const char* command;
        const char* expected;
    };
    for (const Case& c :
         {Case{"saved into by another program", "printf 'theirs\\r\\n' > row.tab", "theirs\r\n"},
          Case{"moved away, a new file made",
               "mv row.tab moved.tab && printf 'fresh\\r\\n' > row.tab", "fresh\r\n"}}) {
        SCOPED_TRACE(c.change);
        ASSERT_EQ(saveKilledAtWrite(path("row.tab"), "new and much longer\r\n", 3), SIGKILL);
        const QByteArray command = "cd " + quoted(dir.path()) + " && " + c.command;
        ASSERT_EQ(std::system(command.constData()), 0);
        const checkedfile::UnfinishedSave save = unfinished();
        const std::string left = backups();
        EXPECT_EQ(checkedfile::settleInPlace(save), checkedfile::InPlaceSettled::Left);
        EXPECT_EQ(bytes("row.tab"), QByteArray(c.expected));
        EXPECT_EQ(backups(), left);
        // Named again at every start while the backup is there.
        checkedfile::forgetUnfinishedSaves();
        EXPECT_EQ(checkedfile::unfinishedSaves().size(), 1u);
        ASSERT_TRUE(QFile::remove(save.temporary));
        checkedfile::forgetUnfinishedSaves();
        EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
        QFile::remove(path("moved.tab"));
        put("row.tab", "old content\r\n");
    }
}

// A write in place whose put-back failed (a full disk) leaves its backup and record; the next
// save of the same file settles that record first, and a later start finds nothing to put
// back over the newer save.
TEST_F(CheckedFileKilledInPlaceTest, ALaterSaveSettlesTheOpenRecordFirst) {
    systemFaultsFullDisk(QFile::encodeName(path("row.tab")).constData(), 0);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "new and much longer\r\n", error));
    EXPECT_TRUE(error.contains(QStringLiteral("元の内容は「"))) << error.toStdString();
    EXPECT_EQ(checkedfile::unfinishedSaves().size(), 1u);
    systemFaultsClear();
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "newer\r\n", error))
        << error.toStdString();
    EXPECT_EQ(bytes("row.tab"), QByteArray("newer\r\n"));
    EXPECT_EQ(bytes("link.tab"), QByteArray("newer\r\n"));
    EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
    EXPECT_EQ(backups(), "");
}

// A user's own group besides the shared one, and the shared group, as setpriv takes them.
constexpr uid_t kUserA = 61001;
constexpr uid_t kUserB = 61002;
constexpr gid_t kShared = 61010;
QByteArray asUser(uid_t user) {
    return "setpriv --reuid=" + QByteArray::number(user) + " --regid=" + QByteArray::number(user) +
           " --groups=" + QByteArray::number(kShared) + " -- ";
}

// In a folder the group shares (group-writable, no setgid), user B saves user A's row (660,
// A and the shared group): B cannot give a new file A's owner, so the row is written where it
// is, and A can still read it. Two real users through setpriv; only root can be them.
TEST_F(CheckedFileKeepsTest, AnotherUsersSaveInASharedFolderLeavesTheRowItsOwners) {
    if (::geteuid() != 0) GTEST_SKIP() << "acting as two other users needs root";
    if (!run("command -v setpriv").ok) GTEST_SKIP() << "no setpriv";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("shared"));
    const QByteArray shared = QFile::encodeName(path("shared"));
    ASSERT_EQ(::chown(shared.constData(), 0, kShared), 0);
    ASSERT_EQ(::chmod(shared.constData(), 0770), 0);
    put("shared/row.tab", "A's row\r\n");
    const QByteArray row = QFile::encodeName(path("shared/row.tab"));
    ASSERT_EQ(::chown(row.constData(), kUserA, kShared), 0);
    ASSERT_EQ(::chmod(row.constData(), 0660), 0);

    // B saves through this very test program, run as B.
    char self[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // A checkout in a folder only root may enter (as under /root) cannot be run as B.
    if (!run(asUser(kUserB) + "test -x " + quoted(QFile::decodeName(self))).ok) {
        GTEST_SKIP() << "user " << kUserB << " cannot run " << self;
    }
    const Ran saved =
        run("MORVEL_SAVE_PATH=" + quoted(path("shared/row.tab")) + " " + asUser(kUserB) + self +
            " --gtest_also_run_disabled_tests"
            " --gtest_filter=CheckedFileAsAnotherUser.DISABLED_SavesTheNamedFile");
    ASSERT_TRUE(saved.ok) << saved.out.toStdString();

    const struct stat after = statOf(path("shared/row.tab"));
    EXPECT_EQ(after.st_uid, kUserA);
    EXPECT_EQ(after.st_gid, kShared);
    EXPECT_EQ(after.st_mode & 07777, 0660u);
    const Ran read = run(asUser(kUserA) + "cat " + quoted(path("shared/row.tab")));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.out, QByteArray("B's save\r\n"));
    EXPECT_EQ(names("shared"), "row.tab");
}

// Run only by the test above, as another user.
TEST(CheckedFileAsAnotherUser, DISABLED_SavesTheNamedFile) {
    const QString path = QFile::decodeName(qgetenv("MORVEL_SAVE_PATH"));
    ASSERT_FALSE(path.isEmpty());
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path, "B's save\r\n", error)) << error.toStdString();
}

}  // namespace
