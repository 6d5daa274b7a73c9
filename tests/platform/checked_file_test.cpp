#include "platform/checked_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/profile.h"

namespace {

class CheckedFileTest : public ::testing::Test {
protected:
    void TearDown() override {
        checkedfile::setSpaceLeftForTests(-1);
        checkedfile::setStopBeforeRenameForTests(false);
        checkedfile::setReadOnlyForTests(false);
        checkedfile::setSaveRecordFolder(QString());
        checkedfile::setReadOnlyFileSystemForTests(false);
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void put(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytes(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }
    QStringList names() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir dir;
};

// A write left to the system (a recovery copy) checks its bytes as one forced to the disk.
TEST_F(CheckedFileTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    for (const checkedfile::Flush flush :
         {checkedfile::Flush::ToDisk, checkedfile::Flush::ToSystem}) {
        SCOPED_TRACE(static_cast<int>(flush));
        put("row.tab", "old contents\r\n");
        checkedfile::setSpaceLeftForTests(4);
        QString error;
        EXPECT_FALSE(
            checkedfile::replaceFile(path("row.tab"), "new and longer contents\r\n", error, flush));
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
        EXPECT_EQ(bytes("row.tab"), QByteArray("old contents\r\n"));
        EXPECT_EQ(names(), QStringList{"row.tab"});

        checkedfile::setSpaceLeftForTests(-1);
        EXPECT_TRUE(checkedfile::replaceFile(path("row.tab"), "new\r\n", error, flush));
        EXPECT_EQ(bytes("row.tab"), QByteArray("new\r\n"));
        EXPECT_EQ(names(), QStringList{"row.tab"});
    }
}

TEST_F(CheckedFileTest, AFolderThatCannotTakeTheTemporaryFailsWithItsReason) {
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("no/such/folder/row.tab"), "x", error));
    EXPECT_FALSE(error.isEmpty());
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

// Reading or writing a FIFO must be refused before opening it: opening one blocks until a
// writer comes.
TEST_F(CheckedFileTest, NonRegularFilesAreRefusedWithoutOpeningThem) {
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
    checkedfile::setSpaceLeftForTests(0);
    // The same value again: nothing to write, so a full disk costs nothing.
    EXPECT_TRUE(profile::writeString(path("Morvel.ini"), "tab", "Gakki", "0", error));
    EXPECT_FALSE(profile::writeStrings(path("Morvel.ini"), "TUNING",
                                       {{"Settei01", "2"}, {"Settei02", "3"}}, error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(bytes("Morvel.ini"), before);

    checkedfile::setSpaceLeftForTests(-1);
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

// A file that may not be written is kept, though its folder would take a new one. Marked
// through the seam: permissions do not bind for root, who runs the CI.
TEST_F(CheckedFileTest, AFileThatMayNotBeWrittenIsKept) {
    put("real.tab", "new\r\n");
    checkedfile::setReadOnlyForTests(true);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("real.tab"), "newer\r\n", error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EACCES)));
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
    checkedfile::setSpaceLeftForTests(2);
    ASSERT_FALSE(checkedfile::replaceFile(path("row.tab"), "too long\r\n", error));
    checkedfile::setSpaceLeftForTests(-1);
    EXPECT_TRUE(QDir(records).isEmpty());
    EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
    // The folder kept between writes may be removed meanwhile: the next write makes it again.
    ASSERT_TRUE(checkedfile::replaceFile(path("row.tab"), "saved\r\n", error));
    ASSERT_TRUE(QDir(records).removeRecursively());

    checkedfile::setStopBeforeRenameForTests(true);
    ASSERT_FALSE(checkedfile::replaceFile(path("row.tab"), "unfinished\r\n", error));
    checkedfile::setStopBeforeRenameForTests(false);
    EXPECT_EQ(bytes("row.tab"), QByteArray("saved\r\n"));
    const QStringList left = QDir(dir.path()).entryList({"row.tab.*"}, QDir::Files);
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(bytes(left[0]), QByteArray("unfinished\r\n"));

    const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::takeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_EQ(saves[0].target, path("row.tab"));
    EXPECT_EQ(saves[0].temporary, path(left[0]));
    EXPECT_FALSE(QFileInfo::exists(records));
    EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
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
    for (const Case& c :
         {Case{"Ab3dEf", row + "\n"}, Case{"Ab3dEf", row + "\n" + path("notes.txt") + "\n"},
          Case{"Zz9zZ9", row + "\n" + row + ".Ab3dEf\n"},
          Case{"notes", row + "\n" + row + ".notes\n"},
          Case{"Qq1qQ1", row + "\n" + row + ".Qq1qQ1\n"}}) {
        SCOPED_TRACE(c.text.toStdString());
        ASSERT_TRUE(QDir().mkpath(records));
        QFile record(QDir(records).filePath(c.record));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(c.text.toUtf8());
        record.close();
        EXPECT_TRUE(checkedfile::takeUnfinishedSaves().empty());
        EXPECT_FALSE(QFileInfo::exists(records));
        EXPECT_EQ(names(), (QStringList{"notes.txt", "row.tab", "row.tab.Ab3dEf"}));
    }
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

        checkedfile::setStopBeforeRenameForTests(true);
        ASSERT_FALSE(checkedfile::replaceFile(path(name), "third\r\n", error));
        checkedfile::setStopBeforeRenameForTests(false);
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

// Only a temporary that received every byte is complete: one cut short by a kill is not.
TEST_F(CheckedFileTest, ARecordSaysWhetherItsTemporaryIsComplete) {
    checkedfile::setSaveRecordFolder(path("records"));
    put("row.tab", "old\r\n");
    QString error;
    checkedfile::setStopBeforeRenameForTests(true);
    ASSERT_FALSE(checkedfile::replaceFile(path("row.tab"), "new\r\n", error));
    checkedfile::setStopBeforeRenameForTests(false);
    const QString record = QDir(path("records")).entryList(QDir::Files).value(0);
    ASSERT_FALSE(record.isEmpty());
    QFile file(QDir(path("records")).filePath(record));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    file.close();
    ASSERT_TRUE(text.endsWith("complete\n"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.left(text.size() - 9));
    file.close();

    const std::vector<checkedfile::UnfinishedSave> saves = checkedfile::takeUnfinishedSaves();
    ASSERT_EQ(saves.size(), 1u);
    EXPECT_FALSE(saves[0].complete);
}

// The system's reason for a file that may not be written is given as it is: a read-only file
// system is not reported as a permission.
TEST_F(CheckedFileTest, AReadOnlyFileSystemIsSaidAsSuch) {
    put("row.tab", "old\r\n");
    checkedfile::setReadOnlyFileSystemForTests(true);
    for (const char* name : {"row.tab", "new.tab"}) {
        SCOPED_TRACE(name);
        QString error;
        EXPECT_FALSE(checkedfile::replaceFile(path(name), "new\r\n", error));
        EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(EROFS)));
    }
    EXPECT_EQ(bytes("row.tab"), QByteArray("old\r\n"));
    EXPECT_EQ(names(), QStringList{"row.tab"});
}

}  // namespace
