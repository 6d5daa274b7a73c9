// GUI test executables: one QApplication under the offscreen platform for all tests. An
// executable built with MORVEL_TEST_SCREEN (width, height) gets a screen of that size, or of the
// size the variable MORVEL_TEST_SCREEN ("width,height") gives where it is set.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include "leak_check_at_exit.h"
#include "platform/accessible_controls.h"

int main(int argc, char** argv) {
#ifdef MORVEL_TEST_SCREEN
    QTemporaryDir config;
    const QString file = config.filePath(QStringLiteral("screen.json"));
    {
        QFile json(file);
        if (!json.open(QIODevice::WriteOnly)) return 1;
        int size[] = {MORVEL_TEST_SCREEN};
        const QList<QByteArray> asked = qgetenv("MORVEL_TEST_SCREEN").split(',');
        if (asked.size() == 2) {
            size[0] = asked[0].toInt();
            size[1] = asked[1].toInt();
        }
        json.write(QStringLiteral(R"({"screens":[{"name":"test","x":0,"y":0,"width":%1,)"
                                  R"("height":%2,"logicalDpi":96}]})")
                       .arg(size[0])
                       .arg(size[1])
                       .toUtf8());
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(file));
#else
    // Test discovery runs the executable without the test environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    ClickOnAccessibleActions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
