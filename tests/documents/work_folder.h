#pragma once
// A temporary working folder for the documents tests: the current folder while the test runs,
// the score state reset to the start values, and message boxes recorded.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/score_store.h"
#include "core/twips.h"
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

// The fullest row a TAB file can count, four strings: 32767 texts with captions of 128 bytes
// and 32767 marks (their tags unquoted, as the writer will not write them), each at the longest
// whole positions, and 8 measures of 24 notes.
inline QByteArray FullestTabRow() {
    const QByteArray far = "-16777216,-16777216,-16777216,-16777216";
    QByteArray bytes = "\"TAB\",8,32767,\"C\",32767,22,\"\",\"\",\"\",\"303\"\r\n";
    const QByteArray caption(128, 'M');
    for (int i = 0; i < 32767; ++i) bytes += "\"TEXT\"," + far + ",\"" + caption + "\",2047.75\r\n";
    for (int i = 0; i < 32767; ++i) bytes += "\"REP\"," + far + ",8\r\n";
    bytes += "\"\"";
    for (int i = 1; i < 42; ++i) bytes += ",\"\"";
    bytes += "\r\n";
    for (int m = 0; m < 8; ++m) {
        for (int n = 1; n <= 24; ++n) {
            bytes += QByteArray::number(m) + ",0,24," + QByteArray::number(n) + ",0,0,0,0,0,0";
            bytes += ",255,1,0,0,0,0,0,2";
            for (int k = 2; k <= 4; ++k) bytes += ",0,0,0,0,0,0,0,0";
            bytes += "\r\n";
        }
    }
    return bytes;
}
