// The component's windows need an application object.

#include <gtest/gtest.h>

#include <QApplication>

#include "platform/accessible_controls.h"

int main(int argc, char** argv) {
    // Test discovery runs the executable without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ClickOnAccessibleActions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
