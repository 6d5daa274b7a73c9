#include "platform/registry.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace registry {

namespace {

// A key's default value is stored under this name.
const QString kDefaultName = QStringLiteral("@");

QString valuePath(const QString& key, const QString& name) {
    return key + QLatin1Char('/') + (name.isEmpty() ? kDefaultName : name);
}

bool synced(QSettings& hive) {
    hive.sync();
    return hive.status() == QSettings::NoError;
}

}  // namespace

QString hivePath() {
    const QString overridden = qEnvironmentVariable("MORVEL_REGISTRY");
    if (!overridden.isEmpty()) return overridden;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Morvel/registry.ini");
}

std::optional<QString> readValue(const QString& key, const QString& name) {
    QSettings hive(hivePath(), QSettings::IniFormat);
    const QVariant value = hive.value(valuePath(key, name));
    if (!value.isValid()) return std::nullopt;
    return value.toString();
}

bool writeValue(const QString& key, const QString& name, const QString& value) {
    const QString path = hivePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSettings hive(path, QSettings::IniFormat);
    hive.setValue(valuePath(key, name), value);
    return synced(hive);
}

bool deleteKey(const QString& key) {
    QSettings hive(hivePath(), QSettings::IniFormat);
    hive.remove(key);
    return synced(hive);
}

}  // namespace registry
