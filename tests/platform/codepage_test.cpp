#include <gtest/gtest.h>

#include "platform/codepage.h"

TEST(Codepage, BackslashStaysABackslashAndKanaAreSingleBytes) {
    const auto bytes = codepage::toCp932(QStringLiteral("C:\\表\\ｲﾝﾀｰ♭"));
    ASSERT_TRUE(bytes.has_value());
    // 表 is 0x95 0x5C: its trail byte is a backslash, which only CP932 keeps apart.
    EXPECT_EQ(*bytes, QByteArray("C:\\\x95\x5C\\\xB2\xDD\xC0\xB0\x81\xF3"));
    EXPECT_EQ(codepage::fromCp932(*bytes), QStringLiteral("C:\\表\\ｲﾝﾀｰ♭"));
}

TEST(Codepage, TextWithoutACp932FormIsAnErrorNotAQuestionMark) {
    EXPECT_FALSE(codepage::toCp932(QStringLiteral("price €5")).has_value());
    EXPECT_FALSE(codepage::fromCp932(QByteArray("\x81", 1)).has_value());
    EXPECT_EQ(codepage::fromCp932Lenient(QByteArray("A\x81", 2)), QStringLiteral("A\uFFFD"));
}

TEST(Codepage, LenientEncodingWritesAQuestionMarkPerMissingCharacter) {
    EXPECT_EQ(codepage::toCp932Lenient(QStringLiteral("E♭€𝄞")), QByteArray("E\x81\xF3??"));
    EXPECT_EQ(codepage::toCp932Lenient(QStringLiteral("ｲ")), QByteArray("\xB2"));
}

TEST(Codepage, ByteLength) {
    EXPECT_EQ(codepage::byteLength(QStringLiteral("ＡＢＣ")), 6);
    EXPECT_EQ(codepage::byteLength(QStringLiteral("ｲﾝﾀ")), 3);
    EXPECT_EQ(codepage::byteLength(QStringLiteral("E♭m")), 4);
    EXPECT_EQ(codepage::byteLength(QStringLiteral("a€b")), 3);
    EXPECT_EQ(codepage::byteLength(QString()), 0);
}
