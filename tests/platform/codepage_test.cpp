#include "platform/codepage.h"

#include <gtest/gtest.h>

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

// A reader keeps one decoder for a whole file: an item that fails must not spoil the next.
TEST(Codepage, OneDecoderAndEncoderServeItemAfterItem) {
    codepage::Decoder decoder;
    EXPECT_EQ(decoder.decode(QByteArray("\x95\x5C", 2)), QStringLiteral("表"));
    EXPECT_FALSE(decoder.decode(QByteArray("\x95", 1)).has_value());
    EXPECT_EQ(decoder.decode(QByteArray("\xB2\xDD", 2)), QStringLiteral("ｲﾝ"));
    EXPECT_EQ(decoder.decode("C:\\a"), QStringLiteral("C:\\a"));
    EXPECT_EQ(decoder.decodeLenient(QByteArray("A\x81", 2)), QStringLiteral("A\uFFFD"));

    codepage::Encoder encoder;
    EXPECT_EQ(encoder.encode(QStringLiteral("表")), QByteArray("\x95\x5C", 2));
    EXPECT_FALSE(encoder.encode(QStringLiteral("€")).has_value());
    EXPECT_EQ(encoder.encode(QStringLiteral("♭")), QByteArray("\x81\xF3"));
    EXPECT_EQ(encoder.encodeLenient(QStringLiteral("a€ｲ")), QByteArray("a?\xB2"));
}
