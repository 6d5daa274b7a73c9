/*
 * Checks the bit, null, boolean and text width helpers against literal values; the tests share no
 * state and can run in any order.
 */
#include "core/vb_conversions.h"

#include <gtest/gtest.h>

TEST(Bits, WeightsRunFromTheMostSignificantBit) {
    EXPECT_TRUE(GetBit(0x80, 0));
    EXPECT_TRUE(GetBit(0x01, 7));
    EXPECT_FALSE(GetBit(0x20, 1));
    uint8_t flags = 0x20;
    // The weight of index i is 0x80 >> i, so index 5 is 0x04. The byte is changed in place as well
    // as returned, which the last check on flags confirms.
    EXPECT_EQ(SetBit(flags, 2, true), 0x20);
    EXPECT_EQ(SetBit(flags, 2, false), 0x00);
    EXPECT_EQ(SetBit(flags, 5, true), 0x04);
    EXPECT_EQ(flags, 0x04);
    EXPECT_THROW(GetBit(0, 8), IndexError);
    EXPECT_THROW(SetBit(flags, -1, true), IndexError);
}

TEST(Bits, BitStrings) {
    struct Case {
        const char* text;
        uint8_t value;
    };
    // Characters past the eighth are ignored, and x or - counts as 0 in its place.
    const Case toByte[] = {{"10100000", 160}, {"1", 128}, {"", 0}, {"0000000x", 0},
                           {"11111111", 255}, {"000000011", 1}, {"0-1", 32}};
    for (const Case& c : toByte) EXPECT_EQ(BitStrToByte(QString::fromLatin1(c.text)), c.value) << c.text;
    EXPECT_EQ(ByteToBitStr(5), QStringLiteral("00000101"));
    EXPECT_EQ(ByteToBitStr(0xC0), QStringLiteral("11000000"));
}

TEST(Conversions, NullToZeroAndIntToBool) {
    EXPECT_EQ(NullToZero(QVariant()).toInt(), 0);
    EXPECT_EQ(NullToZero(QVariant(QString())).toInt(), 0);
    EXPECT_EQ(NullToZero(QVariant(QStringLiteral("x"))).toString(), QStringLiteral("x"));
    EXPECT_EQ(NullToZero(QVariant(7)).toInt(), 7);
    EXPECT_TRUE(IntToBool(-1));
    EXPECT_FALSE(IntToBool(0));
}

TEST(Text, LenMBCountsDoubleByteCharactersTwice) {
    EXPECT_EQ(LenMB(QStringLiteral("あいう")), 6);
    EXPECT_EQ(LenMB(QStringLiteral("Am7")), 3);
    // Each is a single byte in Shift_JIS, with the sound mark counted as its own character.
    EXPECT_EQ(LenMB(QStringLiteral("ﾌﾟﾛ")), 3);
}
