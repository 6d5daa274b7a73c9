/*
 * Checks that TwipsToPixelX divides by the scale last set and keeps the fraction, as in 7 / 15.
 */
#include "core/twips.h"

#include <gtest/gtest.h>

TEST(Units, TwipsToPixelsUnrounded) {
    SetTwipsPerPixel(15, 15);
    EXPECT_DOUBLE_EQ(TwipsToPixelX(300), 20.0);
    EXPECT_DOUBLE_EQ(TwipsToPixelX(7), 7.0 / 15.0);
    SetTwipsPerPixel(12, 12);
    EXPECT_DOUBLE_EQ(TwipsToPixelX(300), 25.0);
    SetTwipsPerPixel(15, 15);
}
