#pragma once
// A temporary working folder for the documents tests: the current folder while the test runs,
// the score state reset to the start values, and message boxes recorded.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/score_store.h"
#include "core/twips.h"
#include "support/fullest_tab_row.h"
#include "support/scripted_message_box.h"

class WorkFolder {
public:
    WorkFolder() : previous_(QDir::currentPath()) {
        QDir::setCurrent(dir_.path());
        resetState();
        applyStartDefaults();
        SetTwipsPerPixel(15, 15);
    }
    ~WorkFolder() {
        QDir::setCurrent(previous_);
        SetTwipsPerPixel(15, 15);
    }

    QString path(const QString& name) const { return dir_.filePath(name); }

    static QString fixture(const QString& name) {
        return QStringLiteral(MORVEL_DOCUMENTS_FIXTURES "/") + name;
    }

    // Copies a fixture into the folder under the given name.
    void copyFixture(const QString& fixtureName, const QString& name) const {
        QFile::remove(path(name));
        QFile::copy(fixture(fixtureName), path(name));
        QFile(path(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }

    QByteArray read(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    ScriptedMessageBox messages;

private:
    QString previous_;
    QTemporaryDir dir_;
};
