#include "core/quorim_binding.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString appFolder() { return QString::fromLocal8Bit(qgetenv("MORVEL_APP_DIR")); }

// Each test names its folder; the next test starts from the program folder of the build.
class QuorimBindingTest : public ::testing::Test {
protected:
    void TearDown() override { quorim::setLibraryFolder(appFolder()); }
};

std::string errorOf(auto&& call) {
    try {
        call();
    } catch (const quorim::QuorimError& e) {
        return e.what();
    }
    return {};
}

}  // namespace

TEST_F(QuorimBindingTest, MissingLibraryIsAnErrorTheCallerCanShow) {
    QTemporaryDir empty;
    quorim::setLibraryFolder(empty.path());
    const std::string message = errorOf([] { quorim::GetKeyIndex(QStringLiteral("C     ")); });
    EXPECT_NE(message.find("libQuorim.so"), std::string::npos) << message;
}

TEST_F(QuorimBindingTest, MissingFunctionIsAnErrorTheCallerCanShow) {
    quorim::setLibraryFolder(QStringLiteral(PARTIAL_QUORIM_DIR));
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C     ")), 42);
    QString name;
    const std::string message = errorOf([&] { quorim::GetKey(0, name); });
    EXPECT_NE(message.find("GetKey"), std::string::npos) << message;
}

TEST_F(QuorimBindingTest, ChangingTheFolderLoadsTheLibraryThere) {
    quorim::setLibraryFolder(QStringLiteral(PARTIAL_QUORIM_DIR));
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C     ")), 42);
    quorim::setLibraryFolder(appFolder());
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C     ")), 0);
}

TEST_F(QuorimBindingTest, NeverLoadsFromTheCurrentFolder) {
    // A library in the current folder is not the program's: a relative folder is refused, and
    // the default is the folder of the running program, which has none.
    QTemporaryDir current;
    ASSERT_TRUE(QFile::copy(appFolder() + QStringLiteral("/libQuorim.so"),
                            current.filePath(QStringLiteral("libQuorim.so"))));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(current.path()));
    quorim::setLibraryFolder(QStringLiteral("."));
    EXPECT_FALSE(errorOf([] { quorim::GetKeyIndex(QStringLiteral("C     ")); }).empty());
    quorim::setLibraryFolder(QString());
    EXPECT_FALSE(errorOf([] { quorim::GetKeyIndex(QStringLiteral("C     ")); }).empty());
    QDir::setCurrent(before);
}

TEST_F(QuorimBindingTest, TextIsConvertedBothWays) {
    quorim::setLibraryFolder(appFolder());
    // "♭" goes as its two code page 932 bytes and comes back as one character.
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("B♭    ")), 10);
    QString name;
    quorim::GetKey(10, name);
    EXPECT_EQ(name, QStringLiteral("B♭ "));
    // A character code page 932 cannot hold finds nothing rather than failing the call.
    EXPECT_EQ(quorim::GetKeyIndex(QStringLiteral("C𝄞    ")), -1);
}
