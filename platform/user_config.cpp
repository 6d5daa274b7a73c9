/*
 * Works the folder out from the environment at each call, caching nothing; only directQtSettings
 * hands Qt a fixed path, which QSettings objects that already exist do not take up.
 */
#include "platform/user_config.h"

#include <QDir>
#include <QSettings>
#include <QtGlobal>

namespace userconfig {

namespace {

// An unset variable reads as empty text, which is not absolute, so it gives the same empty result
// as a relative one; "/home/a//b/" gives "/home/a/b".
QString absoluteVariable(const char* name) {
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

}  // namespace

QString folder() {
    const QString config = absoluteVariable("XDG_CONFIG_HOME");
    if (!config.isEmpty()) return config;
    const QString home = absoluteVariable("HOME");
    return home.isEmpty() ? QString() : home + QStringLiteral("/.config");
}

bool known() { return !folder().isEmpty(); }

QString file(const QString& name) {
    const QString where = folder();
    return where.isEmpty() ? QString() : where + QStringLiteral("/Morvel/") + name;
}

void directQtSettings() {
    // Below a device no folder can be made, so every write there fails.
    const QString where = known() ? folder() : QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, where);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, where);
}

}  // namespace userconfig
