// A save and the start's settling of it where the system gets in the way: no unnamed files, a
// folder sync that fails, another program saving at the same moment, names and temporaries the
// record must hold whatever they are. Every fault comes from outside (support/system_faults.h).

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "file_test_folder.h"
#include "platform/checked_file.h"
#include "platform/file_steps.h"
#include "platform/save_record.h"

namespace {

using checkedfile::InPlaceSettled;

QByteArray quoted(const QString& path) { return "'" + QFile::encodeName(path) + "'"; }

class FileSaveTest : public FileTestFolder {
protected:
    void SetUp() override { checkedfile::setSaveRecordFolder(path("records")); }
    // The files in the folder, in order.
    QStringList names() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // name holding bytes, with a second link other.tab, so that it is saved in place.
    void putLinked(const QString& name, const QByteArray& content) {
        put(name, content);
        ASSERT_EQ(::link(QFile::encodeName(path(name)).constData(),
                         QFile::encodeName(path("other.tab")).constData()),
                  0);
    }
    // The one save left unfinished.
    checkedfile::UnfinishedSave unfinished() const {
        const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::unfinishedSaves();
        EXPECT_EQ(saves.size(), 1u);
        return saves.empty() ? checkedfile::UnfinishedSave() : saves[0];
    }
    // Removes every file of the folder, for the next case.
    void removeFiles() const {
        for (const QString& name : names()) QFile::remove(path(name));
    }
    static void run(const QByteArray& command) { ASSERT_EQ(std::system(command.constData()), 0); }
};

// What a write of new over old can leave in the file, and what it cannot.
TEST(IsStateOfWrite, TakesTheOldTheNewAndAWriteCutShortAndNothingElse) {
    struct Case {
        const char* name;
        QByteArray old;
        QByteArray fresh;
        QByteArray now;
        bool state;
    };
    const Case cases[] = {
        {"old longer: old", "abcdef", "XY", "abcdef", true},
        {"old longer: new", "abcdef", "XY", "XY", true},
        {"old longer: a mix at the longer size", "abcdef", "XY", "XYcdef", true},
        {"old longer: shorter than the new", "abcdef", "XY", "X", false},
        {"old longer: one byte more", "abcdef", "XY", "abcdefg", false},
        {"old longer: one foreign byte", "abcdef", "XY", "XYcdQf", false},
        {"new longer: old", "ab", "WXYZ", "ab", true},
        {"new longer: new", "ab", "WXYZ", "WXYZ", true},
        {"new longer: a mix", "ab", "WXYZ", "WbY", true},
        {"new longer: a mix at the longer size", "ab", "WXYZ", "aXYZ", true},
        {"new longer: one byte more", "ab", "WXYZ", "WXYZW", false},
        {"new longer: one foreign byte", "ab", "WXYZ", "WXQZ", false},
        {"equal: old", "abcd", "WXYZ", "abcd", true},
        {"equal: new", "abcd", "WXYZ", "WXYZ", true},
        {"equal: a mix", "abcd", "WXYZ", "WXcd", true},
        {"equal: one byte more", "abcd", "WXYZ", "WXYZa", false},
        {"equal: one foreign byte", "abcd", "WXYZ", "aQcd", false},
        {"equal: shorter", "abcd", "WXYZ", "WX", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkedfile::isStateOfWrite(c.now, c.old, c.fresh), c.state) << c.name;
    }
}

// Without unnamed files (refused as vfat refuses them), the temporary is named from the start:
// a new file gets what the system gives a file made with 0666, a replaced one keeps its mode,
// and a file written in place keeps its links.
TEST_F(FileSaveTest, WithoutUnnamedFilesANamedTemporaryTakesTheRightMode) {
    systemFaultsRefuseUnnamedFiles(QFile::encodeName(dir.path()).constData(), EOPNOTSUPP);
    const mode_t mask = ::umask(0022);
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path("new.tab"), "new\r\n", error)) << error.toStdString();
    put("kept.tab", "old\r\n");
    ASSERT_TRUE(QFile::setPermissions(path("kept.tab"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    ASSERT_TRUE(checkedfile::replaceFile(path("kept.tab"), "saved\r\n", error))
        << error.toStdString();
    putLinked("row.tab", "old content\r\n");
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "saved in place\r\n", error))
        << error.toStdString();
    ::umask(mask);
    struct stat seen {};
    ASSERT_EQ(::stat(QFile::encodeName(path("new.tab")).constData(), &seen), 0);
    EXPECT_EQ(seen.st_mode & 07777, 0644u);
    ASSERT_EQ(::stat(QFile::encodeName(path("kept.tab")).constData(), &seen), 0);
    EXPECT_EQ(seen.st_mode & 07777, 0640u);
    EXPECT_EQ(bytes("kept.tab"), QByteArray("saved\r\n"));
    EXPECT_EQ(bytes("other.tab"), QByteArray("saved in place\r\n"));
    EXPECT_EQ(names(), (QStringList{"kept.tab", "new.tab", "other.tab", "row.tab"}));
    EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
}

// Without unnamed files, a save in place killed anywhere while it writes its backup (the file
// size limit stops it at each point) is settled as with them: the file holds its old content,
// the backup goes, and nothing is said to have changed the file.
TEST_F(FileSaveTest, WithoutUnnamedFilesABackupCutShortIsSettledQuietly) {
    const QByteArray old(3000, 'o');
    const QByteArray fresh(3000, 'n');
    for (const rlim_t limit : {1, 1000, 2999, 3000, 4500, 5999}) {
        SCOPED_TRACE(limit);
        putLinked("row.tab", old);
        const ChildEnd end = runInChild([&] {
            systemFaultsRefuseUnnamedFiles(QFile::encodeName(dir.path()).constData(), EOPNOTSUPP);
            const struct rlimit size { limit, limit };
            ::setrlimit(RLIMIT_FSIZE, &size);
            QString error;
            checkedfile::replaceFile(path("row.tab"), fresh, error);
            return error;
        });
        ASSERT_EQ(end.signal, SIGXFSZ) << end.said.toStdString();
        for (const checkedfile::UnfinishedSave& save : checkedfile::unfinishedSaves()) {
            EXPECT_EQ(checkedfile::settleInPlace(save), InPlaceSettled::PutBack);
        }
        checkedfile::forgetUnfinishedSaves();
        EXPECT_EQ(bytes("row.tab"), old);
        EXPECT_EQ(names(), (QStringList{"other.tab", "row.tab"}));
        removeFiles();
    }
}

// A folder that cannot be synced after the rename: the file holds the new content and the old
// is gone, so the save went through; what is said is that it may not be on the disk yet.
TEST_F(FileSaveTest, AFolderSyncThatFailsAfterTheRenameSaysWhatIsTrue) {
    put("row.tab", "old\r\n");
    ASSERT_TRUE(QDir().mkpath(path("records")));
    systemFaultsFailSync(QFile::encodeName(dir.path()).constData(), EIO);
    QString error;
    EXPECT_TRUE(checkedfile::replaceFile(path("row.tab"), "new\r\n", error));
    EXPECT_TRUE(error.contains(QStringLiteral("ディスクに書き込まれたことを確かめられません")))
        << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("入出力エラーが起きました。")))
        << error.toStdString();
    EXPECT_EQ(bytes("row.tab"), QByteArray("new\r\n"));
    EXPECT_EQ(names(), QStringList{"row.tab"});
    EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
}

// A file name with a newline: a save in place killed at its first write is put back.
TEST_F(FileSaveTest, ARecordHoldsANameWithANewline) {
    putLinked("a\nb.tab", "old content\r\n");
    ASSERT_EQ(saveKilledAtWrite(path("a\nb.tab"), "new and much longer\r\n", 3), SIGKILL);
    const checkedfile::UnfinishedSave save = unfinished();
    EXPECT_EQ(save.target, path("a\nb.tab"));
    EXPECT_EQ(checkedfile::settleInPlace(save), InPlaceSettled::PutBack);
    EXPECT_EQ(bytes("a\nb.tab"), QByteArray("old content\r\n"));
    EXPECT_EQ(names(), (QStringList{"a\nb.tab", "other.tab"}));
}

// Another copy of the program saves the file while this one is between its checks and its
// rename (the other's save is made when this one names its temporary), between its first look
// and its open of the file it writes in place, or between its backup and its write into the
// file: this save is refused and the other's stays.
TEST_F(FileSaveTest, ASaveMadeByAnotherCopyMeanwhileIsNeverOverwritten) {
    enum class When { BeforeRename, BeforeOpen, AfterBackup };
    for (const When when : {When::BeforeRename, When::BeforeOpen, When::AfterBackup}) {
        const bool inPlace = when != When::BeforeRename;
        SCOPED_TRACE(static_cast<int>(when));
        if (inPlace) {
            putLinked("row.tab", "old\r\n");
        } else {
            put("row.tab", "old\r\n");
        }
        // The other copy saves as this program does: through a new file renamed over it, or
        // into the file itself when it has other links.
        const QByteArray other = inPlace ? "printf 'theirs\\r\\n' > " + quoted(path("row.tab"))
                                         : "printf 'theirs\\r\\n' > " + quoted(path("other.new")) +
                                               " && mv " + quoted(path("other.new")) + " " +
                                               quoted(path("row.tab"));
        if (when == When::BeforeOpen) {
            systemFaultsAtOpenForWriting(QFile::encodeName(path("row.tab")).constData(),
                                         other.constData());
        } else {
            systemFaultsBeforeNaming(QFile::encodeName(path("row.tab.")).constData(),
                                     other.constData());
        }
        QString error;
        EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "mine\r\n", error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(bytes("row.tab"), QByteArray("theirs\r\n"));
        EXPECT_EQ(names(),
                  inPlace ? (QStringList{"other.tab", "row.tab"}) : QStringList{"row.tab"});
        EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
        systemFaultsClear();
        removeFiles();
    }
}

// A file with a second link swapped for another between the save's first look and its open
// for writing: the file swapped in is not written, the one looked at keeps its content.
TEST_F(FileSaveTest, AFileSwappedBeforeTheWriteInPlaceIsNotWritten) {
    putLinked("row.tab", "old\r\n");
    const QByteArray swap = "printf 'swapped\\r\\n' > " + quoted(path("swap")) + " && mv " +
                            quoted(path("swap")) + " " + quoted(path("row.tab"));
    systemFaultsAtOpenForWriting(QFile::encodeName(path("row.tab")).constData(), swap.constData());
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "mine\r\n", error));
    EXPECT_EQ(bytes("row.tab"), QByteArray("swapped\r\n"));
    EXPECT_EQ(bytes("other.tab"), QByteArray("old\r\n"));
    EXPECT_EQ(names(), (QStringList{"other.tab", "row.tab"}));
}

// The start reads of a recorded temporary no more than the record says it holds: a temporary
// grown to 256 MiB since (sparse) costs a few bytes more than the content, not its size.
TEST_F(FileSaveTest, TheStartReadsNoMoreOfATemporaryThanItsRecordSays) {
    const QByteArray content(1000, 'x');
    for (const bool inPlace : {false, true}) {
        SCOPED_TRACE(inPlace ? "in place" : "replaced");
        if (inPlace) {
            putLinked("row.tab", content);
            ASSERT_EQ(saveKilledAtWrite(path("row.tab"), content + content, 10), SIGKILL);
        } else {
            put("row.tab", content);
            ASSERT_EQ(saveKilledBeforeRename(path("row.tab"), content), SIGKILL);
        }
        const checkedfile::UnfinishedSave save = unfinished();
        ASSERT_EQ(::truncate(QFile::encodeName(save.temporary).constData(), 256 << 20), 0);
        if (inPlace) {
            ASSERT_EQ(::truncate(QFile::encodeName(path("row.tab")).constData(), 256 << 20), 0);
        }
        systemFaultsCountReads(QFile::encodeName(dir.path()).constData());
        const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::unfinishedSaves();
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_FALSE(saves[0].complete);
        if (inPlace) {
            EXPECT_EQ(checkedfile::settleInPlace(saves[0]), InPlaceSettled::Left);
        }
        EXPECT_LT(systemFaultsBytesRead(), 1 << 20);
        systemFaultsClear();
        ASSERT_TRUE(QFile::remove(save.temporary));
        checkedfile::forgetUnfinishedSaves();
        removeFiles();
    }
}

// After a kill in place, the file is moved away and a new file made at its name that holds
// what the write could have left (all the new bytes, or the bytes the kill cut short): the
// start leaves that file alone, since it is not the file the write went into.
TEST_F(FileSaveTest, TheStartLeavesANewFileAtTheNameAloneWhateverItHolds) {
    const QByteArray old = "old content\r\n";
    const QByteArray fresh = "new and much longer\r\n";
    for (const bool whole : {true, false}) {
        SCOPED_TRACE(whole ? "the new bytes" : "the bytes cut short");
        putLinked("row.tab", old);
        ASSERT_EQ(saveKilledAtWrite(path("row.tab"), fresh, 3), SIGKILL);
        const QByteArray left = whole ? fresh : bytes("row.tab");
        run("cd " + quoted(dir.path()) + " && mv row.tab moved.tab");
        put("row.tab", left);
        const checkedfile::UnfinishedSave save = unfinished();
        EXPECT_EQ(checkedfile::settleInPlace(save), InPlaceSettled::Left);
        EXPECT_EQ(bytes("row.tab"), left);
        EXPECT_TRUE(QFileInfo::exists(save.temporary));
        ASSERT_TRUE(QFile::remove(save.temporary));
        checkedfile::forgetUnfinishedSaves();
        removeFiles();
    }
}

// A backup whose new part was damaged since the kill: the start cannot tell what the write
// could have left, and leaves the file and the backup alone. Content shorter than the old is
// put back too.
TEST_F(FileSaveTest, TheStartPutsBackShorterContentButNotWithADamagedBackup) {
    const QByteArray old = "old and much longer content\r\n";
    const QByteArray fresh = "new\r\n";
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "new part damaged" : "shorter content");
        putLinked("row.tab", old);
        ASSERT_EQ(saveKilledAtWrite(path("row.tab"), fresh, 2), SIGKILL);
        const checkedfile::UnfinishedSave before = unfinished();
        if (damaged) {
            QFile backup(before.temporary);
            ASSERT_TRUE(backup.open(QIODevice::ReadWrite));
            ASSERT_TRUE(backup.seek(old.size() + 3));
            ASSERT_EQ(backup.write("Q"), 1);
        }
        const checkedfile::UnfinishedSave save = unfinished();
        EXPECT_EQ(checkedfile::settleInPlace(save),
                  damaged ? InPlaceSettled::Left : InPlaceSettled::PutBack);
        EXPECT_EQ(bytes("row.tab"), damaged ? QByteArray("ne") + old.mid(2) : old);
        EXPECT_EQ(QFileInfo::exists(save.temporary), damaged);
        QFile::remove(save.temporary);
        checkedfile::forgetUnfinishedSaves();
        removeFiles();
    }
}

}  // namespace
