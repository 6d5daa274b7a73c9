/*
 * Checks how INI-style settings are read and written, at the level of raw bytes. The fixture puts
 * exact bytes into a file in a temporary folder, the profile functions read or change that file,
 * and the tests compare the returned optional or the bytes left on disk. Text outside ASCII is
 * converted to code page 932 on the way in, since that is the encoding the file is kept in.
 */
#include "platform/profile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/codepage.h"

namespace {

class ProfileTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath("Morvel.ini"); }

    void writeBytes(const QByteArray& bytes) {
        QFile file(path());
        // WriteOnly truncates, so a second call within one test replaces the earlier contents. The
        // file is closed when the helper returns, before the profile functions open it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QByteArray readBytes() const {
        QFile file(path());
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll();
    }

    // The text must be representable in code page 932, because the result is dereferenced
    // directly.
    static QByteArray cp932(const QString& text) { return *codepage::toCp932(text); }

    // A new folder for each test, removed with the fixture; the file doesn't exist until a test
    // writes it.
    QTemporaryDir dir;
};

TEST_F(ProfileTest, ReadsCaseInsensitivelyAndDropsBlanksAroundTheValue) {
    writeBytes("[tab]\r\nfontsize = 10   \r\n[POSITION1]\r\nDanTop=20,0,0,0,0\r\n");
    EXPECT_EQ(profile::readString(path(), "TAB", "FontSize"), QString("10"));
    EXPECT_EQ(profile::readString(path(), "position1", "DANTOP"), QString("20,0,0,0,0"));
}

// A name given twice: reads look in the first section of that name, whatever the case, and
// never reach a key of the second.
TEST_F(ProfileTest, ReadsLookInTheFirstSectionOfItsName) {
    writeBytes(
        cp932(QStringLiteral("A=0\r\n[TAB]\r\nA=1\r\n[Ｔａｂ２]\r\nA=4\r\n[tab]\r\nA=2\r\nB=3\r\n")));
    profile::Snapshot snapshot(path());
    EXPECT_EQ(snapshot.readString("Tab", "A"), QString("1"));
    // B stands only under the second [tab]; a lookup that went on past the first would give 3.
    EXPECT_EQ(snapshot.readString("TAB", "B"), std::nullopt);
    // Case is folded for full-width letters too, not just for ASCII.
    EXPECT_EQ(snapshot.readString(QStringLiteral("ｔＡＢ２"), "a"), QString("4"));
    // A=0 stands before any section header, and an empty section name doesn't reach it.
    EXPECT_EQ(snapshot.readString("", "A"), std::nullopt);
}

TEST_F(ProfileTest, MissingFileSectionOrKeyReadsNothingButAnEmptyValueReadsEmpty) {
    EXPECT_EQ(profile::readString(path(), "TAB", "Gakki"), std::nullopt);
    writeBytes("[TAB]\r\nGakki=\r\n[RIREKI]\r\n");
    // An empty value is an optional holding an empty string; nullopt is kept for a key that isn't
    // there.
    EXPECT_EQ(profile::readString(path(), "TAB", "Gakki"), QString(""));
    EXPECT_EQ(profile::readString(path(), "TAB", "FontSize"), std::nullopt);
    EXPECT_EQ(profile::readString(path(), "TUNING", "Gakki"), std::nullopt);
    // A key of another section is not found in this one.
    EXPECT_EQ(profile::readString(path(), "RIREKI", "Gakki"), std::nullopt);
}

TEST_F(ProfileTest, LongValuesAreCutAt254BytesWithoutSplittingACharacter) {
    // 253 ASCII bytes and then a double-byte character: the character does not fit.
    const QString ascii(253, QLatin1Char('a'));
    // 253 + 2 bytes would make 255, one over the limit, so the whole character goes and 253 bytes
    // remain.
    writeBytes("[RIREKI]\r\nMruList=" + cp932(ascii + QStringLiteral("表表")) + "\r\n");
    EXPECT_EQ(profile::readString(path(), "RIREKI", "MruList"), ascii);

    writeBytes("[RIREKI]\r\nMruList=" + QByteArray(300, 'b') + "\r\n");
    // Single-byte text fills all 254 bytes, so the 253 above comes from the character boundary.
    EXPECT_EQ(profile::readString(path(), "RIREKI", "MruList")->size(), 254);
}

TEST_F(ProfileTest, WritingAKeyKeepsEveryOtherLineByteForByte) {
    const QByteArray before =
        "; コメント\r\n[TAB]\r\nFontSize=10\r\nGakki=0\r\n\r\n[RIREKI]\r\n"
        "MruList=C:\\曲\\a.tbp\r\n";
    writeBytes(cp932(QString::fromUtf8(before)));
    // The section header keeps its spelling, while the key's line is rewritten with the spelling
    // passed in.
    ASSERT_TRUE(profile::writeString(path(), "tab", "GAKKI", "22"));
    const QByteArray after =
        "; コメント\r\n[TAB]\r\nFontSize=10\r\nGAKKI=22\r\n\r\n[RIREKI]\r\n"
        "MruList=C:\\曲\\a.tbp\r\n";
    EXPECT_EQ(readBytes(), cp932(QString::fromUtf8(after)));
}

TEST_F(ProfileTest, MissingKeysAndSectionsAreCreatedWithCrlfLineEnds) {
    writeBytes("[TAB]\nGakki=0\n\n[RIREKI]\nMruList=\n");
    ASSERT_TRUE(profile::writeString(path(), "TAB", "FontSize", "10"));
    ASSERT_TRUE(profile::writeString(path(), "TUNING", "Settei01", "19,14,9,4,0,0"));
    // The new key goes after the section's last key, before the blank line; the new section goes
    // at the end. Lines that ended in a bare LF now end in CRLF as well.
    EXPECT_EQ(readBytes(),
              QByteArray("[TAB]\r\nGakki=0\r\nFontSize=10\r\n\r\n[RIREKI]\r\nMruList=\r\n"
                         "[TUNING]\r\nSettei01=19,14,9,4,0,0\r\n"));
}

TEST_F(ProfileTest, AMissingFileIsCreated) {
    ASSERT_TRUE(profile::writeString(path(), "POSITION3", "DanLeft", "ｲﾝﾀｰ"));
    // Half-width katakana take one byte each in code page 932.
    EXPECT_EQ(readBytes(), QByteArray("[POSITION3]\r\nDanLeft=\xB2\xDD\xC0\xB0\r\n"));
    EXPECT_EQ(profile::readString(path(), "POSITION3", "DanLeft"), QStringLiteral("ｲﾝﾀｰ"));
}

TEST_F(ProfileTest, AFailedWriteLeavesTheFileAsItWas) {
    writeBytes("[TAB]\r\nGakki=0\r\n");
    // The euro sign has no code in code page 932, so the value can't be encoded.
    EXPECT_FALSE(profile::writeString(path(), "TAB", "Gakki", QStringLiteral("€")));
    EXPECT_EQ(readBytes(), QByteArray("[TAB]\r\nGakki=0\r\n"));
    EXPECT_FALSE(profile::writeString(dir.filePath("missing/Morvel.ini"), "TAB", "Gakki", "1"));
}

// A line break would turn the rest of the value into lines of their own.
TEST_F(ProfileTest, AValueWithALineBreakIsNotWritten) {
    writeBytes("[RIREKI]\r\nMruList=a\r\n");
    // CRLF, a bare LF and a bare CR each count as a line break.
    for (const char* value : {"b\r\n[TAB]\r\nGakki=x", "b\nc", "b\rc"}) {
        EXPECT_FALSE(profile::writeString(path(), "RIREKI", "MruList", value)) << value;
    }
    EXPECT_EQ(readBytes(), QByteArray("[RIREKI]\r\nMruList=a\r\n"));
}

// The settings file is read within a limit far above what the program writes; a larger one is
// neither read nor replaced.
TEST_F(ProfileTest, AFileOverTheLimitIsNeitherReadNorWritten) {
    const QByteArray head = "[TAB]\r\nGakki=1\r\n";
    // Padded with blanks to exactly the limit, which is still accepted; one byte more is refused.
    writeBytes(head + QByteArray(profile::kMaxFileBytes - head.size(), ' '));
    EXPECT_EQ(profile::readString(path(), "TAB", "Gakki"), QStringLiteral("1"));
    writeBytes(head + QByteArray(profile::kMaxFileBytes - head.size() + 1, ' '));
    EXPECT_EQ(profile::readString(path(), "TAB", "Gakki"), std::nullopt);
    EXPECT_FALSE(profile::writeString(path(), "TAB", "Gakki", "2"));
    EXPECT_EQ(readBytes().size(), profile::kMaxFileBytes + 1);
}

TEST(ProfileField, IsCutAndFilledToItsWidth) {
    // Short text is filled with blanks on the right; without a width the field is 256 characters.
    EXPECT_EQ(profile::fixedField("12", 5), QString("12   "));
    EXPECT_EQ(profile::fixedField(QString(300, QLatin1Char('x'))).size(), 256);
}

}  // namespace
