/*
 * Exercises a fixed-bounds array and a sparse control array through their public calls. The
 * control array starts with a template element at index 0, and later elements are loaded at chosen
 * indexes, so count and highest index can differ. Its revision lets a holder notice loads and
 * unloads.
 */
#include <gtest/gtest.h>

#include "platform/bounded_array.h"
#include "platform/control_array.h"

#include <algorithm>
#include <cstdint>
#include <vector>

TEST(BArray, BoundsAreHardLimits) {
    BArray<int, 1, 3> a;
    a[1] = 5;
    a[3] = 7;
    EXPECT_EQ(a[1], 5);
    EXPECT_THROW(a[0] = 1, IndexError);
    EXPECT_THROW(a[4] = 1, IndexError);
    // An element never assigned reads as zero.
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
    // Element 3 copies the template's 100, not the 300 set on element 1.
    EXPECT_EQ(labels[3].left, 100);
    EXPECT_THROW(labels.load(1), ControlArrayError);
    // Index 2 is a gap below the upper bound; reading it throws instead of loading it.
    EXPECT_THROW(labels[2], ControlArrayError);
    EXPECT_THROW(labels.unload(0), ControlArrayError);
    labels.unloadAll();
    EXPECT_EQ(labels.count(), 1);
    EXPECT_FALSE(labels.exists(1));
}

TEST(ControlArray, GapsKeepIndexOrderAndTheHighestIndex) {
    ControlArray<Label> labels;
    for (int i : {5, 1, 3}) labels.load(i).left = i;
    labels.unload(5);
    EXPECT_EQ(labels.ubound(), 3);
    EXPECT_EQ(labels.count(), 3);
    EXPECT_FALSE(labels.exists(5));
    EXPECT_FALSE(labels.exists(-1));
    std::vector<int> order;
    labels.forEach([&](int i, Label& l) { order.push_back(i * 10 + l.left); });
    // Loaded as 5, 1, 3 but visited ascending: 0*10+0, 1*10+1, 3*10+3.
    EXPECT_EQ(order, (std::vector<int>{0, 11, 33}));
    labels.load(7);
    EXPECT_EQ(labels.ubound(), 7);
}

TEST(ControlArray, EveryLoadOrUnloadChangesTheRevisionAndNoTwoArraysShareOne) {
    ControlArray<Label> a;
    ControlArray<Label> b;
    EXPECT_NE(a.revision(), b.revision());
    std::vector<std::uint64_t> seen{a.revision(), b.revision()};
    // Each call also records the revision, so a repeat without a change returns false; sharing one
    // history catches a value the other array had.
    auto changed = [&](const ControlArray<Label>& array) {
        const bool fresh = std::find(seen.begin(), seen.end(), array.revision()) == seen.end();
        seen.push_back(array.revision());
        return fresh;
    };
    a.load(1);
    EXPECT_TRUE(changed(a));
    a[1].left = 5;  // changing an element is not counted
    EXPECT_FALSE(changed(a));
    a.unload(1);
    EXPECT_TRUE(changed(a));
    b.load(1);
    EXPECT_TRUE(changed(b));
    b.unloadAll();
    EXPECT_TRUE(changed(b));
}
