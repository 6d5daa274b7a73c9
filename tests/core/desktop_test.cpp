/*
 * Checks that IsFormLoaded answers false without a query and otherwise returns the query's answer.
 */
#include "core/desktop.h"

#include <gtest/gtest.h>

TEST(Windows, IsFormLoadedAsksTheWindowLayer) {
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("VxSetFlet")));
    SetFormLoadedQuery([](const QString& name) { return name == QStringLiteral("VxSetFlet"); });
    EXPECT_TRUE(IsFormLoaded(QStringLiteral("VxSetFlet")));
    EXPECT_FALSE(IsFormLoaded(QStringLiteral("vxRepMark")));
    // The query would otherwise outlive this test.
    SetFormLoadedQuery(nullptr);
}
