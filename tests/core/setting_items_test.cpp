/*
 * Checks the functions that split a comma-separated setting into a fixed array. They write by
 * position into an array the caller owns, so slots without an item keep their old value. Bad
 * numbers, values too large and surplus items are reported by different exceptions.
 */
#include "core/setting_items.h"

#include <gtest/gtest.h>

TEST(Splitters, SplitIntRoundsHalfToEvenAndRaisesOnBadItems) {
    BArray<int16_t, 0, 3> values;
    SplitInt(QStringLiteral("1, 2.5,3.5,-4"), values);
    EXPECT_EQ(values[0], 1);
    EXPECT_EQ(values[1], 2);
    EXPECT_EQ(values[2], 4);
    EXPECT_EQ(values[3], -4);
    EXPECT_THROW(SplitInt(QStringLiteral("1,,3"), values), ConversionError);
    EXPECT_THROW(SplitInt(QStringLiteral("1,x"), values), ConversionError);
    // An int16_t ends at 32767.
    EXPECT_THROW(SplitInt(QStringLiteral("40000"), values), OverflowError);
}

TEST(Splitters, MoreItemsThanTheArrayHoldsNeverWritePastIt) {
    struct Guarded {
        BArray<int16_t, 0, 1> values;
        // This field follows the array, so a write past the end would change the 77.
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
    // Wholly blank text counts as no items, although a blank item between commas raises an error
    // in SplitInt.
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
    // SplitPosY multiplies by this scale, so it is set first.
    SetTwipsPerPixel(15, 15);
    BArray<int16_t, 0, 4> values;
    values[1] = 5;
    SplitPosY(QStringLiteral("10,,30"), values);
    EXPECT_EQ(values[0], 150);
    // The empty item is skipped but still uses up its position, so 30 lands in slot 2.
    EXPECT_EQ(values[1], 5);
    EXPECT_EQ(values[2], 450);
    // Multiplied before it is rounded: 10.5 pixels are 157.5 twips, 0.1 pixels 1.5 twips.
    SplitPosY(QStringLiteral("10.5,0.1"), values);
    EXPECT_EQ(values[0], 158);
    EXPECT_EQ(values[1], 2);
    EXPECT_THROW(SplitPosY(QStringLiteral("x"), values), ConversionError);
    // 3000 pixels are 45000 twips: too large for an Integer, reported rather than wrapped.
    EXPECT_THROW(SplitPosY(QStringLiteral("3000"), values), OverflowError);
    EXPECT_THROW(SplitPosY(QStringLiteral("1,2,3,4,5,6"), values), IndexError);
}
