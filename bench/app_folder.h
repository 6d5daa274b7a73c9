#pragma once
// Where the benchmarks find the program folder of the build.

#include <QString>

// The program folder of the build, or MORVEL_APP_DIR.
inline QString appFolder() {
    const QString fromEnvironment = qEnvironmentVariable("MORVEL_APP_DIR");
    return fromEnvironment.isEmpty() ? QStringLiteral(MORVEL_BUILD_APP_DIR) : fromEnvironment;
}
