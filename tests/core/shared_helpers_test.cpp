/*
 * Checks the small helpers for bits, null values, comma lists, twips, text width and loaded
 * windows against literal expected values. The splitters write into fixed BArray ranges, so their
 * cases cover what lands in each element and which exception comes out when an item or the array
 * does not fit. The pixel scale and the form query are kept between calls, so the tests that
 * switch them end on 15 twips and on no query.
 */
#include <gtest/gtest.h>

#include "core/shared_helpers.h"

TEST(Bits, WeightsRunFromTheMostSignificantBit) {
    EXPECT_TRUE(GetBit(0x80, 0));
    EXPECT_TRUE(GetBit(0x01, 7));
    EXPECT_FALSE(GetBit(0x20, 1));
    uint8_t flags = 0x20;
    // Index 2 has the weight 0x80 >> 2 = 0x20. SetBit returns the new byte and also stores it in
    // flags, so each call starts from the result of the one before.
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
    // The first character weighs 128 and the eighth 1; a ninth is ignored, so 000000011 gives 1.
    // The x and the - count as 0 but keep their place: in 0-1 the last character still weighs 32.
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

TEST(Splitters, SplitIntRoundsHalfToEvenAndRaisesOnBadItems) {
    BArray<int16_t, 0, 3> values;
    SplitInt(QStringLiteral("1, 2.5,3.5,-4"), values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 4);
    EXPECT_EQ(values[3], -4);
    // An empty item is an error here, while SplitPosY skips it. 40000 does read as a number but
    // exceeds the int16_t limit of 32767, hence the different exception.
    EXPECT_THROW(SplitInt(QStringLiteral("1,,3"), values), ConversionError);
    EXPECT_THROW(SplitInt(QStringLiteral("1,x"), values), ConversionError);
    EXPECT_THROW(SplitInt(QStringLiteral("40000"), values), OverflowError);
}

TEST(Splitters, MoreItemsThanTheArrayHoldsNeverWritePastIt) {
    struct Guarded {
        BArray<int16_t, 0, 1> values;
        // Lies behind the two elements, so a third item written without a range check would show
        // up as a changed 77.
        int16_t after = 77;
    } guarded;
    EXPECT_THROW(SplitInt(QStringLiteral("1,2,3"), guarded.values), IndexError);
    EXPECT_EQ(guarded.after, 77);
    BArray<QString, 0, 1> texts;
    EXPECT_THROW(SplitStr(QStringLiteral("a,b,c"), texts), IndexError);
}

TEST(Splitters, BlankTextLeavesTheArrayUntouched) {
    BArray<int16_t, 0, 1> values;
    values[0] = 9;
    SplitInt(QStringLiteral("   "), values);
    SplitPosY(QString(), values);
    EXPECT_EQ(values[0], 9);
}

TEST(Splitters, SplitStrKeepsEmptyItems) {
    BArray<QString, 0, 3> texts;
    texts[3] = QStringLiteral("kept");
    SplitStr(QStringLiteral("C,,E♭m"), texts);
    EXPECT_EQ(texts[0], QStringLiteral("C"));
    EXPECT_EQ(texts[1], QString());
    EXPECT_EQ(texts[2], QStringLiteral("E♭m"));
    EXPECT_EQ(texts[3], QStringLiteral("kept"));
}

TEST(Splitters, SplitPosYTurnsPixelsIntoTwipsAndSkipsEmptyItems) {
    SetTwipsPerPixel(15, 15);
    BArray<int16_t, 0, 4> values;
    values[1] = 5;
    SplitPosY(QStringLiteral("10,,30"), values);
    EXPECT_EQ(values[0], 150);
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2], 450);
    // 3000 pixels are 45000 twips: too large for an Integer, reported rather than wrapped.
    EXPECT_THROW(SplitPosY(QStringLiteral("3000"), values), OverflowError);
    EXPECT_THROW(SplitPosY(QStringLiteral("1,2,3,4,5,6"), values), IndexError);
}

TEST(Units, TwipsToPixelsUnrounded) {
    SetTwipsPerPixel(15, 15);
    EXPECT_DOUBLE_EQ(TwipsToPixelX(300), 20.0);
    EXPECT_DOUBLE_EQ(TwipsToPixelX(7), 7.0 / 15.0);
    SetTwipsPerPixel(12, 12);
    EXPECT_DOUBLE_EQ(TwipsToPixelX(300), 25.0);
    SetTwipsPerPixel(15, 15);
}

TEST(Text, LenMBCountsDoubleByteCharactersTwice) {
    EXPECT_EQ(LenMB(QStringLiteral("あいう")), 6);
    EXPECT_EQ(LenMB(QStringLiteral("Am7")), 3);
    // Half-width katakana take one byte each in Shift_JIS, and the sound mark is a character of
    // its own.
    EXPECT_EQ(LenMB(QStringLiteral("ﾌﾟﾛ")), 3);
}

TEST(Windows, IsFormLoadedAsksTheWindowLayer) {
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("VxSetFlet")));
    SetFormLoadedQuery([](const QString& name) { return name == QStringLiteral("VxSetFlet"); });
    EXPECT_TRUE(IsFormLoaded(QStringLiteral("VxSetFlet")));
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("vxRepMark")));
    SetFormLoadedQuery(nullptr);
}
