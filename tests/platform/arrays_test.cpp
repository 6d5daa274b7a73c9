#include <gtest/gtest.h>

#include "platform/bounded_array.h"
#include "platform/control_array.h"

TEST(BArray, BoundsAreHardLimits) {
    BArray<int, 1, 3> a;
    a[1] = 5;
    a[3] = 7;
    EXPECT_EQ(a[1], 5);
    EXPECT_THROW(a[0] = 1, IndexError);
    EXPECT_THROW(a[4] = 1, IndexError);
    EXPECT_EQ(a[2], 0);
}

struct Label {
    int left = 0;
    bool visible = false;
};

TEST(ControlArray, TemplateIsCopiedAndNeverUnloaded) {
    ControlArray<Label> labels(Label{100, false});
    EXPECT_EQ(labels.count(), 1);
    labels.load(1).left = 300;
    labels.load(3);
    EXPECT_EQ(labels.count(), 3);
    EXPECT_EQ(labels.ubound(), 3);
    EXPECT_EQ(labels[3].left, 100);
    EXPECT_THROW(labels.load(1), ControlArrayError);
    EXPECT_THROW(labels[2], ControlArrayError);
    EXPECT_THROW(labels.unload(0), ControlArrayError);
    labels.unloadAll();
    EXPECT_EQ(labels.count(), 1);
    EXPECT_FALSE(labels.exists(1));
}
