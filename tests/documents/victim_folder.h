#pragma once
// A folder outside the working folder with files of its own, hidden ones included: what a link
// left in the working folder under one of the program's names points into. Tests check that it
// is left exactly as it was.

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>

class VictimFolder {
public:
    VictimFolder() {
        put("notes.txt", "my notes\n");
        put(".hidden", "hidden\n");
        put("thesis.tex", "\\documentclass{article}\n");
        put("thesis.tex.Ab3dEf", "older copy\n");
        before_ = contents();
    }

    QString path(const QString& name = QString()) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }

    // Every entry with its bytes, hidden ones included.
    QMap<QString, QByteArray> contents() const {
        QMap<QString, QByteArray> out;
        for (const QString& name :
             QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            QFile file(dir_.filePath(name));
            out[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder>");
        }
        return out;
    }

    bool intact() const { return contents() == before_; }

    // Makes link a symbolic link to target.
    static bool link(const QString& target, const QString& link) {
        return ::symlink(QFile::encodeName(target).constData(),
                         QFile::encodeName(link).constData()) == 0;
    }

private:
    void put(const QString& name, const QByteArray& bytes) {
        QFile file(dir_.filePath(name));
        if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    }

    QTemporaryDir dir_;
    QMap<QString, QByteArray> before_;
};
