#pragma once
// A temporary working folder holding a copy of the shipped Morvel.ini (the current folder while
// the test runs) and a registry hive of its own.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/profile.h"

class ComponentFolder {
public:
    ComponentFolder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        qputenv("MORVEL_REGISTRY", path(QStringLiteral("registry.ini")).toLocal8Bit());
        QFile::copy(appFile(QStringLiteral("Morvel.ini")), iniPath());
        QFile(iniPath()).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
    ~ComponentFolder() {
        QDir::setCurrent(previous_);
        qunsetenv("MORVEL_REGISTRY");
    }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString iniPath() const { return path(QStringLiteral("Morvel.ini")); }

    static QString appFile(const QString& name) {
        return QStringLiteral(MORVEL_PROGRAM_FOLDER "/") + name;
    }

    QByteArray iniBytes() const {
        QFile file(iniPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The lines of a section, without their line ends, in file order.
    QStringList sectionLines(const QString& section) const {
        QStringList lines;
        bool inside = false;
        for (const QByteArray& raw : iniBytes().split('\n')) {
            const QString line = QString::fromLatin1(raw).remove(QLatin1Char('\r'));
            if (line.startsWith(QLatin1Char('['))) {
                inside = line.compare(QLatin1Char('[') + section + QLatin1Char(']'),
                                      Qt::CaseInsensitive) == 0;
            } else if (inside && !line.isEmpty()) {
                lines << line;
            }
        }
        return lines;
    }

    QString value(const QString& section, const QString& key) const {
        return profile::readString(iniPath(), section, key).value_or(QStringLiteral("<none>"));
    }

private:
    QString previous_;
    QTemporaryDir dir_;
};
