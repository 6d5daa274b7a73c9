#include "platform/checked_file.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include "file_test_folder.h"
#include "platform/profile.h"
#include "platform/save_record.h"
#include "support/child_process.h"

namespace {

// Giving a file to another user needs root; without it the case is left out, and said.
bool mayGiveFilesAway() {
    if (::geteuid() == 0) return true;
    std::printf("Left out, as giving a file to another user needs root: that case.\n");
    return false;
}

class CheckedFileTest : public FileTestFolder {
protected:
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }
};

// A write left to the system (a recovery copy) checks its bytes as one forced to the disk.
TEST_F(CheckedFileTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    for (const checkedfile::Flush flush : {checkedfile::Flush::ToDisk, checkedfile::Flush::Copy}) {
        SCOPED_TRACE(static_cast<int>(flush));
        put("row.tab", "old contents\r\n");
        systemFaultsFullDisk(QFile::encodeName(dir.path()).constData(), 4);
        QString error;
        EXPECT_FALSE(
            checkedfile::replaceFile(path("row.tab"), "new and longer contents\r\n", error, flush));
        EXPECT_EQ(error, QStringLiteral("デバイスに空き容量がありません。"));
        EXPECT_EQ(bytes("row.tab"), QByteArray("old contents\r\n"));
        EXPECT_EQ(names(), QStringList{"row.tab"});

        systemFaultsClear();
        EXPECT_TRUE(checkedfile::replaceFile(path("row.tab"), "new\r\n", error, flush));
        EXPECT_EQ(bytes("row.tab"), QByteArray("new\r\n"));
        EXPECT_EQ(names(), QStringList{"row.tab"});
    }
}

// The reason is the system's, in Japanese whatever the locale the program runs in.
TEST_F(CheckedFileTest, AFolderThatCannotTakeTheTemporaryFailsWithItsReasonInJapanese) {
    put("file.tab", "x");
    ASSERT_TRUE(QFile::link(path("loop"), path("loop")));
    const char* const previous = std::setlocale(LC_ALL, "C");
    struct Case {
        QString path;
        QString reason;
    };
    for (const Case& c :
         {Case{path("no/such/folder/row.tab"), "ファイルかフォルダーがありません。"},
          Case{path("file.tab/row.tab"), "パスの途中にフォルダーでないものがあります。"},
          Case{path("loop/row.tab"), "シンボリックリンクが多すぎるか、循環しています。"},
          Case{path(QString(300, QChar('a')) + "/row.tab"), "ファイル名が長すぎます。"}}) {
        SCOPED_TRACE(c.path.toStdString());
        QString error;
        EXPECT_FALSE(checkedfile::replaceFile(c.path, "x", error));
        EXPECT_EQ(error, c.reason);
        error.clear();
        EXPECT_FALSE(checkedfile::readFile(c.path, error));
        EXPECT_EQ(error, c.reason);
    }
    // A number the table does not hold is named by its symbol.
    EXPECT_EQ(checkedfile::systemReason(EPROTO),
              QStringLiteral("システムのエラーです（EPROTO、番号 %1）。").arg(EPROTO));
    std::setlocale(LC_ALL, previous);
}

// A file of exactly the limit is read whole, one byte more is refused; the limit lies past the
// pieces a file is read in.
TEST_F(CheckedFileTest, AFileOfTheLimitIsReadAndOneByteMoreIsRefused) {
    constexpr qint64 kLimit = 200000;
    for (const qint64 size : {kLimit - 1, kLimit, kLimit + 1}) {
        SCOPED_TRACE(size);
        QByteArray content(size, 'x');
        content[size - 1] = 'y';
        put("row.tab", content);
        QString error;
        const std::optional<QByteArray> read =
            checkedfile::readFile(path("row.tab"), kLimit, error);
        if (size <= kLimit) {
            ASSERT_TRUE(read);
            EXPECT_EQ(*read, content);
        } else {
            EXPECT_FALSE(read);
            EXPECT_TRUE(error.contains(QStringLiteral("200000 バイトまでです")))
                << error.toStdString();
        }
    }
}

// Reading or writing a FIFO must be refused without waiting: a blocking open waits for a writer
// that never comes.
TEST_F(CheckedFileTest, NonRegularFilesAreRefusedWithoutBlocking) {
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("pipe.tab")).constData(), 0600), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.tab"));
    for (const char* name : {"pipe.tab", "folder.tab"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(checkedfile::readFile(path(name), error));
        EXPECT_EQ(error, QStringLiteral("通常のファイルではありません。"));
        error.clear();
        EXPECT_FALSE(checkedfile::replaceFile(path(name), "x", error));
        EXPECT_EQ(error, QStringLiteral("通常のファイルではありません。"));
    }
    EXPECT_FALSE(QFileInfo(path("pipe.tab")).isFile());
}

TEST_F(CheckedFileTest, SettingsWritesAreAllOrNothingAndAnUnchangedOneWritesNothing) {
    put("Morvel.ini", "[TAB]\r\nGakki=0\r\n[TUNING]\r\nSettei01=1\r\n");
    const QByteArray before = bytes("Morvel.ini");
    QString error;
    systemFaultsFullDisk(QFile::encodeName(dir.path()).constData(), 0);
    // The same value again: nothing to write, so a full disk costs nothing.
    EXPECT_TRUE(profile::writeString(path("Morvel.ini"), "tab", "Gakki", "0", error));
    EXPECT_FALSE(profile::writeStrings(path("Morvel.ini"), "TUNING",
                                       {{"Settei01", "2"}, {"Settei02", "3"}}, error));
    EXPECT_EQ(error, QStringLiteral("デバイスに空き容量がありません。"));
    EXPECT_EQ(bytes("Morvel.ini"), before);

    systemFaultsClear();
    EXPECT_TRUE(profile::writeStrings(path("Morvel.ini"), "TUNING",
                                      {{"Settei01", "2"}, {"Settei02", "3"}}, error));
    EXPECT_EQ(bytes("Morvel.ini"),
              QByteArray("[TAB]\r\nGakki=0\r\n[TUNING]\r\nSettei01=2\r\nSettei02=3\r\n"));
}

TEST_F(CheckedFileTest, ALinkStaysALinkAndTheFileKeepsItsPermissions) {
    put("real.tab", "old\r\n");
    QFile(path("real.tab")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    const QFile::Permissions permissions = QFile(path("real.tab")).permissions();
    ASSERT_TRUE(QFile::link(path("real.tab"), path("link.tab")));
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path("link.tab"), "new\r\n", error))
        << error.toStdString();
    EXPECT_TRUE(QFileInfo(path("link.tab")).isSymLink());
    EXPECT_EQ(bytes("real.tab"), QByteArray("new\r\n"));
    EXPECT_EQ(QFile(path("real.tab")).permissions(), permissions);
    // Replaced by its own name, too.
    ASSERT_TRUE(checkedfile::replaceFile(path("real.tab"), "newer\r\n", error))
        << error.toStdString();
    EXPECT_EQ(QFile(path("real.tab")).permissions(), permissions);
}

// A file the program names itself is written and read only as a regular file of this user:
// a link, dangling or not, or another user's file is refused with its name, and nothing is
// written anywhere.
TEST_F(CheckedFileTest, AnOwnFileIsNeverALinkOrAnotherUsers) {
    QTemporaryDir elsewhere;
    const QString victim = QDir(elsewhere.path()).filePath("notes.txt");
    QFile notes(victim);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("notes\n");
    notes.close();
    put("foreign.tab", "theirs\r\n");
    const bool foreign = mayGiveFilesAway();
    if (foreign) {
        ASSERT_EQ(::chown(QFile::encodeName(path("foreign.tab")).constData(), 65534, 65534), 0);
    }
    ASSERT_TRUE(QFile::link(victim, path("link.tab")));
    ASSERT_TRUE(QFile::link(QDir(elsewhere.path()).filePath("new.tab"), path("dangling.tab")));
    struct Case {
        const char* name;
        const char* said;
    };
    for (const Case& c :
         {Case{"link.tab", "シンボリックリンク"}, Case{"dangling.tab", "シンボリックリンク"},
          Case{"foreign.tab", "ほかのユーザー"}}) {
        SCOPED_TRACE(c.name);
        if (!foreign && QByteArray(c.name) == "foreign.tab") continue;
        QString error;
        EXPECT_FALSE(checkedfile::replaceOwnFile(path(c.name), "ours\r\n", error));
        EXPECT_TRUE(error.contains(path(c.name))) << error.toStdString();
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
        error.clear();
        EXPECT_FALSE(checkedfile::readOwnFile(path(c.name), 100, error));
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.said))) << error.toStdString();
    }
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files), QStringList{"notes.txt"});
    EXPECT_EQ(bytes("link.tab"), QByteArray("notes\n"));
    EXPECT_EQ(bytes("foreign.tab"), QByteArray("theirs\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
              (QStringList{"dangling.tab", "foreign.tab", "link.tab"}));

    QString error;
    ASSERT_TRUE(checkedfile::replaceOwnFile(path("own.tab"), "ours\r\n", error));
    EXPECT_EQ(checkedfile::readOwnFile(path("own.tab"), 6, error), QByteArray("ours\r\n"));
    EXPECT_FALSE(checkedfile::readOwnFile(path("own.tab"), 5, error));
}

// The record folder is the program's own: as a link to another folder it takes no record (the
// save, which could not be recorded, is refused and says why), and reading and forgetting the
// records deletes nothing there, hidden files included.
TEST_F(CheckedFileTest, ARecordFolderThatIsALinkIsNeitherWrittenNorEmptied) {
    QTemporaryDir elsewhere;
    for (const char* name : {"Ab3dEf", ".hidden"}) {
        QFile file(QDir(elsewhere.path()).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept\n");
    }
    ASSERT_TRUE(QFile::link(elsewhere.path(), path("records")));
    checkedfile::setSaveRecordFolder(path("records"));
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "saved\r\n", error));
    EXPECT_TRUE(error.contains(path("records"))) << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("row.tab")));
    EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
    checkedfile::setSaveRecordFolder(QString());
    EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{".hidden", "Ab3dEf"}));
    EXPECT_TRUE(QFileInfo(path("records")).isSymLink());
}

// A record acts only on the very file its save made: a temporary put in its place since, or
// another user's record, is not taken.
TEST_F(CheckedFileTest, ARecordTakesOnlyTheTemporaryItsSaveMade) {
    const QString records = path("records");
    for (const char* change : {"temporary replaced", "record of another user"}) {
        SCOPED_TRACE(change);
        if (QString(change) == "record of another user" && !mayGiveFilesAway()) continue;
        checkedfile::setSaveRecordFolder(records);
        put("row.tab", "old\r\n");
        ASSERT_EQ(saveKilledBeforeRename(path("row.tab"), "new\r\n"), SIGKILL);
        const QString temporary = QDir(dir.path()).entryList({"row.tab.*"}, QDir::Files).value(0);
        ASSERT_FALSE(temporary.isEmpty());
        if (QString(change) == "temporary replaced") {
            // Made while the temporary still exists, so that it cannot take its inode number.
            put("another", "another file\r\n");
            ASSERT_EQ(std::rename(QFile::encodeName(path("another")).constData(),
                                  QFile::encodeName(path(temporary)).constData()),
                      0);
        } else {
            const QString record = QDir(records).entryList(QDir::Files).value(0);
            ASSERT_EQ(::chown(QFile::encodeName(QDir(records).filePath(record)).constData(), 65534,
                              65534),
                      0);
        }
        EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
        checkedfile::setSaveRecordFolder(QString());
        QDir(records).removeRecursively();
        QFile::remove(path(temporary));
    }
}

// A file that may not be written is kept, though its folder would take a new one. The system's
// answer is put in from outside: permissions do not bind for root, who runs the CI.
TEST_F(CheckedFileTest, AFileThatMayNotBeWrittenIsKept) {
    put("real.tab", "new\r\n");
    systemFaultsRefuseWrites(QFile::encodeName(path("real.tab")).constData(), EACCES);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("real.tab"), "newer\r\n", error));
    EXPECT_EQ(error, QStringLiteral("アクセスが許可されていません。"));
    EXPECT_EQ(bytes("real.tab"), QByteArray("new\r\n"));
    EXPECT_EQ(names(), QStringList{"real.tab"});
    EXPECT_TRUE(checkedfile::replaceFile(path("other.tab"), "other\r\n", error));
    EXPECT_EQ(bytes("other.tab"), QByteArray("other\r\n"));
}

// A save is recorded from before its temporary exists until the temporary is renamed or
// removed, so that only a save stopped in between, as by a kill, leaves a record.
TEST_F(CheckedFileTest, OnlyASaveStoppedBeforeItsRenameLeavesARecordNamingItsTemporary) {
    const QString records = path("records");
    checkedfile::setSaveRecordFolder(records);
    put("row.tab", "old\r\n");
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "saved\r\n", error));
    systemFaultsFullDisk(QFile::encodeName(dir.path()).constData(), 2);
    ASSERT_FALSE(checkedfile::replaceFile(path("row.tab"), "too long\r\n", error));
    systemFaultsClear();
    EXPECT_TRUE(QDir(records).isEmpty());
    EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
    // The folder kept between writes may be removed meanwhile: the next write makes it again.
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "saved\r\n", error));
    ASSERT_TRUE(QDir(records).removeRecursively());

    ASSERT_EQ(saveKilledBeforeRename(path("row.tab"), "unfinished\r\n"), SIGKILL);
    EXPECT_EQ(bytes("row.tab"), QByteArray("saved\r\n"));
    const QStringList left = QDir(dir.path()).entryList({"row.tab.*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(bytes(left[0]), QByteArray("unfinished\r\n"));

    const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::takeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].target, path("row.tab"));
    EXPECT_EQ(saves[0].temporary, path(left[0]));
    // The record stays while its temporary is there, to name it again.
    EXPECT_EQ(checkedfile::takeUnfinishedSaves().size(), 1u);
    ASSERT_TRUE(checkedfile::removeTemporary(saves[0]));
    EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
    EXPECT_FALSE(QFileInfo::exists(records));
}

// Two recovery copies; the rename of one fails. That copy keeps what it held, nothing is left
// beside it, and the next save of the other copy touches neither.
TEST_F(CheckedFileTest, ACopyWhoseRenameFailedKeepsItsPreviousContent) {
    checkedfile::setSaveRecordFolder(path("records"));
    put("#rec00.tab", "first\r\n");
    put("#rec01.tab", "other first\r\n");
    systemFaultsFailRename(QFile::encodeName(path("#rec01.tab")).constData(), EIO);
    QString error;
    EXPECT_FALSE(checkedfile::replaceOwnFile(path("#rec01.tab"), "other second\r\n", error,
                                             checkedfile::Flush::Copy));
    EXPECT_EQ(error, QStringLiteral("入出力エラーが起きました。"));
    EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
    ASSERT_TRUE(checkedfile::replaceOwnFile(path("#rec00.tab"), "second\r\n", error,
                                            checkedfile::Flush::Copy))
        << error.toStdString();
    EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
    EXPECT_EQ(names(), (QStringList{"#rec00.tab", "#rec01.tab"}));
    EXPECT_EQ(bytes("#rec00.tab"), QByteArray("second\r\n"));
    EXPECT_EQ(bytes("#rec01.tab"), QByteArray("other first\r\n"));
}

// The record folder stays between writes and goes, empty, when the program stops recording.
TEST_F(CheckedFileTest, TheRecordFolderGoesWhenRecordingStops) {
    const QString records = path("records");
    checkedfile::setSaveRecordFolder(records);
    QString error;
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "saved\r\n", error));
    EXPECT_TRUE(QFileInfo(records).isDir());
    EXPECT_TRUE(QDir(records).isEmpty());
    checkedfile::setSaveRecordFolder(QString());
    EXPECT_FALSE(QFileInfo::exists(records));
}

// A record cut short, or one that names anything but a temporary of its own name beside its
// target, is dropped and touches nothing.
TEST_F(CheckedFileTest, ARecordThatNamesNoTemporaryOfItsOwnIsDropped) {
    const QString records = path("records");
    checkedfile::setSaveRecordFolder(records);
    put("row.tab", "kept\r\n");
    put("row.tab.Ab3dEf", "kept\r\n");
    put("notes.txt", "kept\r\n");
    struct Case {
        const char* record;
        QString text;
    };
    const QString row = path("row.tab");
    struct stat folder {};
    ASSERT_EQ(::stat(QFile::encodeName(dir.path()).constData(), &folder), 0);
    // What follows the paths in a record that names no file of its own.
    const QString rest = QStringLiteral("folder %1 %2\nnew 6 %3\nend\n")
                             .arg(folder.st_dev)
                             .arg(folder.st_ino)
                             .arg(QString::fromLatin1(checkedfile::digestOf("kept\r\n")));
    const auto write = [&](const Case& c) {
        ASSERT_TRUE(QDir().mkpath(records));
        QFile record(QDir(records).filePath(c.record));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(c.text.toUtf8());
    };
    for (const Case& c : {Case{"Ab3dEf", row + "\n" + rest},
                          Case{"Ab3dEf", row + "\n" + path("notes.txt") + "\n" + rest},
                          Case{"Zz9zZ9", row + "\n" + row + ".Ab3dEf\n" + rest},
                          Case{"notes", row + "\n" + row + ".notes\n" + rest},
                          Case{"Qq1qQ1", row + "\n" + row + ".Qq1qQ1\n" + rest},
                          Case{"Ab3dEf", row + "\n" + row + ".Ab3dEf\n" + rest.chopped(4)}}) {
        SCOPED_TRACE(c.text.toStdString());
        write(c);
        EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
        EXPECT_FALSE(QFileInfo::exists(records));
        EXPECT_EQ(names(), (QStringList{"notes.txt", "row.tab", "row.tab.Ab3dEf"}));
    }
    // Whole and naming its own temporary, it is taken; without the temporary's identity, the
    // temporary is named but never removed on its word.
    write(Case{"Ab3dEf", row + "\n" + row + ".Ab3dEf\n" + rest});
    const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::unfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].complete);
    EXPECT_FALSE(checkedfile::removeTemporary(saves[0]));
    EXPECT_EQ(names(), (QStringList{"notes.txt", "row.tab", "row.tab.Ab3dEf"}));
}

// Names up to the folder's limit (255 bytes) are written and replaced in place: the temporary's
// name never outgrows the target's; a save stopped before its rename names its short temporary.
TEST_F(CheckedFileTest, NamesUpToTheLimitAreWrittenAndReplacedInPlace) {
    checkedfile::setSaveRecordFolder(path("records"));
    for (const QString& name :
         {QString(246, QChar('a')) + ".tab", QString(251, QChar('b')) + ".tab",
          QString(82, QChar(0x3042)) + ".tab"}) {
        SCOPED_TRACE(name.toStdString());
        ASSERT_LE(QFile::encodeName(name).size(), 255);
        QString error;
        ASSERT_TRUE(checkedfile::replaceFile(path(name), "first\r\n", error))
            << error.toStdString();
        ASSERT_TRUE(checkedfile::replaceFile(path(name), "second\r\n", error))
            << error.toStdString();
        EXPECT_EQ(bytes(name), QByteArray("second\r\n"));

        ASSERT_EQ(saveKilledBeforeRename(path(name), "third\r\n"), SIGKILL);
        const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::takeUnfinishedSaves();
        ASSERT_EQ(saves.size(), 1u);
        EXPECT_EQ(saves[0].target, path(name));
        EXPECT_LE(QFile::encodeName(QFileInfo(saves[0].temporary).fileName()).size(), 255);
        EXPECT_EQ(QFileInfo(saves[0].temporary).absolutePath(), QDir(dir.path()).absolutePath());
        EXPECT_TRUE(saves[0].complete);
        QFile::remove(saves[0].temporary);
        EXPECT_EQ(names(), QStringList{name});
        QFile::remove(path(name));
    }
}

// A record holds two full paths: the unfinished save of a target whose path nears the system's
// limit of 4096 bytes is still named at the next start.
TEST_F(CheckedFileTest, TheUnfinishedSaveOfALongPathIsStillNamed) {
    QString folder = dir.path();
    while (QFile::encodeName(folder).size() < 3600) folder += "/" + QString(80, QChar(0x3042));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString target = folder + "/" + QString(60, QChar('r')) + ".tab";
    checkedfile::setSaveRecordFolder(path("records"));
    ASSERT_EQ(saveKilledBeforeRename(target, "unfinished\r\n"), SIGKILL);
    const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::takeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].target, target);
    EXPECT_TRUE(saves[0].complete);
    EXPECT_TRUE(QFile::remove(saves[0].temporary));
}

// Whether a temporary is complete is judged from what it holds, not from the record: one whose
// bytes were cut short or changed since is not; a record whose end line is missing (cut short
// itself) is not taken at all.
TEST_F(CheckedFileTest, WhetherATemporaryIsCompleteIsJudgedFromItsBytes) {
    checkedfile::setSaveRecordFolder(path("records"));
    put("row.tab", "old\r\n");
    ASSERT_EQ(saveKilledBeforeRename(path("row.tab"), "new and longer\r\n"), SIGKILL);
    std::vector<checkedfile::UnfinishedSave> saves = checkedfile::unfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_TRUE(saves[0].complete);
    const QString temporary = QFileInfo(saves[0].temporary).fileName();
    ASSERT_TRUE(::truncate(QFile::encodeName(path(temporary)).constData(), 5) == 0);
    saves = checkedfile::unfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].complete);

    const QString record = QDir(path("records")).entryList(QDir::Files).value(0);
    QFile file(QDir(path("records")).filePath(record));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    ASSERT_TRUE(text.endsWith("\nend\n"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.chopped(4));
    file.close();
    EXPECT_TRUE(checkedfile::unfinishedSaves().empty());
}

// The system's reason for a file that may not be written is given as the kernel gives it: a
// read-only file system is not reported as a permission. A real read-only mount, made in a
// user namespace of the test's own.
TEST_F(CheckedFileTest, AReadOnlyFileSystemIsSaidAsSuch) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("mount"));
    const QByteArray mount = QFile::encodeName(path("mount"));
    const ChildEnd end = runInChild(
        [&]() -> QString {
            if (::mount("none", mount.constData(), "tmpfs", 0, nullptr) != 0) {
                return QStringLiteral("skip: no tmpfs in the namespace");
            }
            put("mount/row.tab", "old\r\n");
            if (::mount(nullptr, mount.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) !=
                0) {
                return QStringLiteral("skip: the tmpfs cannot be made read-only");
            }
            QStringList said;
            for (const char* name : {"mount/row.tab", "mount/new.tab"}) {
                QString error;
                said << QString::number(checkedfile::replaceFile(path(name), "new\r\n", error))
                     << error;
            }
            said << QString::fromLatin1(bytes("mount/row.tab"))
                 << QDir(path("mount")).entryList(QDir::Files | QDir::Hidden).join(',');
            return said.join('|');
        },
        true);
    if (end.skipped()) GTEST_SKIP() << end.said.toStdString();
    EXPECT_EQ(end.said, QStringLiteral("0|読み取り専用のファイルシステムです。|"
                                       "0|読み取り専用のファイルシステムです。|old\r\n|row.tab"));
}

// What stands at a path is told apart without following a link: a file replaced by another of
// the same name, a link put in its place, a link led elsewhere.
TEST_F(CheckedFileTest, IdentityTellsWhatStandsAtThePathItself) {
    put("a.tab", "a");
    put("b.tab", "b");
    const checkedfile::FileIdentity file = checkedfile::identityAt(path("a.tab"));
    EXPECT_TRUE(file.exists);
    EXPECT_FALSE(file.link);
    EXPECT_EQ(checkedfile::identityAt(path("a.tab")), file);
    EXPECT_FALSE(checkedfile::identityAt(path("missing.tab")).exists);

    ASSERT_TRUE(QFile::link(path("a.tab"), path("link.tab")));
    const checkedfile::FileIdentity link = checkedfile::identityAt(path("link.tab"));
    EXPECT_TRUE(link.link);
    EXPECT_EQ(link.linkTarget, path("a.tab"));
    EXPECT_NE(link.disk, file.disk);

    ASSERT_TRUE(QFile::remove(path("link.tab")));
    ASSERT_TRUE(QFile::link(path("nowhere/new.tab"), path("link.tab")));
    const checkedfile::FileIdentity dangling = checkedfile::identityAt(path("link.tab"));
    EXPECT_TRUE(dangling.exists);
    EXPECT_EQ(dangling.linkTarget, path("nowhere/new.tab"));
    EXPECT_NE(dangling, link);

    ASSERT_TRUE(QFile::remove(path("a.tab")));
    ASSERT_TRUE(QFile::rename(path("b.tab"), path("a.tab")));
    EXPECT_NE(checkedfile::identityAt(path("a.tab")), file);
}

}  // namespace
