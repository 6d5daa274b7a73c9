/*
 * Stores string values in one INI file through QSettings. Each read, write or delete asks for the
 * path anew, gives up when it is empty, and opens its own QSettings for that one call. Changes
 * count as done only once a sync reports no error.
 */
#include "platform/registry.h"

#include <QDir>
#include <QSettings>

#include "platform/user_config.h"

namespace registry {

namespace {

// A key's default value is stored under this name.
const QString kDefaultName = QStringLiteral("@");

QString valuePath(const QString& key, const QString& name) {
    // Key "A/B" with name "C" gives "A/B/C"; with no name it gives "A/B/@".
    return key + QLatin1Char('/') + (name.isEmpty() ? kDefaultName : name);
}

bool synced(QSettings& hive) {
    // Setting and removing report no failure themselves, so the status is read after the flush.
    hive.sync();
    return hive.status() == QSettings::NoError;
}

}  // namespace

QString hivePath() {
    const QString overridden = qEnvironmentVariable("MORVEL_REGISTRY");
    // A variable set to nothing counts as not set.
    if (!overridden.isEmpty()) return overridden;
    return userconfig::file(QStringLiteral("registry.ini"));
}

std::optional<QString> readValue(const QString& key, const QString& name) {
    const QString path = hivePath();
    if (path.isEmpty()) return std::nullopt;
    QSettings hive(path, QSettings::IniFormat);
    const QVariant value = hive.value(valuePath(key, name));
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

bool writeValue(const QString& key, const QString& name, const QString& value) {
    const QString path = hivePath();
    if (path.isEmpty()) return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings hive(path, QSettings::IniFormat);
    hive.setValue(valuePath(key, name), value);
    return synced(hive);
}

bool deleteKey(const QString& key) {
    const QString path = hivePath();
    if (path.isEmpty()) return false;
    QSettings hive(path, QSettings::IniFormat);
    // Values lie below their key's path, so they go with it; an empty key would clear the whole
    // hive.
    hive.remove(key);
    return synced(hive);
}

}  // namespace registry
