#include "platform/checked_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "platform/profile.h"

namespace {

class CheckedFileTest : public ::testing::Test {
protected:
    void TearDown() override { checkedfile::setSpaceLeftForTests(-1); }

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

TEST_F(CheckedFileTest, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
    put("row.tab", "old contents\r\n");
    checkedfile::setSpaceLeftForTests(4);
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("row.tab"), "new and longer contents\r\n", error));
    EXPECT_EQ(error, QString::fromLocal8Bit(std::strerror(ENOSPC)));
    EXPECT_EQ(bytes("row.tab"), QByteArray("old contents\r\n"));
    EXPECT_EQ(names(), QStringList{"row.tab"});

    checkedfile::setSpaceLeftForTests(-1);
    EXPECT_TRUE(checkedfile::replaceFile(path("row.tab"), "new\r\n", error));
    EXPECT_EQ(bytes("row.tab"), QByteArray("new\r\n"));
    EXPECT_EQ(names(), QStringList{"row.tab"});
}

TEST_F(CheckedFileTest, AFolderThatCannotTakeTheTemporaryFailsWithItsReason) {
    QString error;
    EXPECT_FALSE(checkedfile::replaceFile(path("no/such/folder/row.tab"), "x", error));
    EXPECT_FALSE(error.isEmpty());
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

}  // namespace
