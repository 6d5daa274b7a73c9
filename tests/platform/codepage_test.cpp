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

// Code page 932 text is never taken for another encoding, even where its bytes are valid UTF-8
// as well; a byte order mark, or UTF-8 that code page 932 does not allow, is named with its line.
TEST(Codepage, AnotherEncodingIsNamedOnlyWhereTheBytesCannotBeCp932) {
    struct Case {
        QByteArray bytes;
        const char* name;  // nullptr: code page 932
        int line;
    };
    const Case cases[] = {
        {"\"TAB\",1\r\n", nullptr, 0},
        {"\"\x83\x43\x83\x93\x83\x67\x83\x8D\"\r\n", nullptr, 0},  // イントロ
        {"\"\xC3\xBD\xC4\xDB\"\r\n\"\xC3\xB1\"\r\n", nullptr, 0},  // ﾃｽﾄﾛ, ﾃｱ: valid UTF-8 pairs
        {"\"\xE2\xB5\x82\x50\"\r\n", nullptr, 0},                  // 箏１: a valid UTF-8 triple
        {"\"\xE3\x82\xA4\xE3\x83\xB3\"\r\n", nullptr, 0},      // UTF-8 イン reads as 繧､繝ｳ
        {"\"\xE3\x82\xA4\"\r\n\"\x83\x43\"\r\n", nullptr, 0},  // not UTF-8 as a whole
        {"\"\x82\"\r\n", nullptr, 0},                          // neither
        {"\xEF\xBB\xBF\"TAB\"\r\n", "UTF-8", 1},
        // テスト in UTF-8 after CR, LF and CRLF: its last byte leads a pair of nothing.
        {"a\rb\nc\r\n\"\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88\"\r\n", "UTF-8", 4},
        {QByteArray("\xFF\xFE\"\0T\0", 6), "UTF-16", 1},
        {QByteArray("\xFE\xFF\0\"\0T", 6), "UTF-16", 1},
    };
    for (const Case& c : cases) {
        const auto found = codepage::foreignEncoding(c.bytes);
        ASSERT_EQ(found.has_value(), c.name != nullptr) << c.bytes.toHex().toStdString();
        if (!found) continue;
        EXPECT_STREQ(found->name, c.name) << c.bytes.toHex().toStdString();
        EXPECT_EQ(found->line, c.line) << c.bytes.toHex().toStdString();
    }
}
