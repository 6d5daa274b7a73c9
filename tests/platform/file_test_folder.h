#pragma once
// A test's own temporary folder and the files it puts there. Every fault put into the system
// calls is lifted at the end, and the save records go.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "platform/checked_file.h"
#include "support/child_process.h"
#include "support/system_faults.h"

class FileTestFolder : public ::testing::Test {
protected:
    void TearDown() override {
        systemFaultsClear();
        checkedfile::setSaveRecordFolder(QString());
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    void put(const QString& name, const QByteArray& bytes) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytes(const QString& name) const {
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("missing");
    }

    // Runs save in a child process under the faults set in it; the signal that ended it (SIGKILL
    // where a fault killed it as planned).
    static int killedIn(const std::function<void()>& faults, const std::function<void()>& save) {
        return runInChild([&] {
                   faults();
                   save();
                   return QStringLiteral("not killed");
               })
            .signal;
    }
    // Saves path in a child process killed just before the temporary takes the file's name, as
    // a kill leaves it.
    static int saveKilledBeforeRename(const QString& path, const QByteArray& bytes,
                                      checkedfile::Flush flush = checkedfile::Flush::ToDisk) {
        return killedIn([&] { systemFaultsKillAtRename(QFile::encodeName(path).constData()); },
                        [&] {
                            QString error;
                            checkedfile::replaceFile(path, bytes, error, flush);
                        });
    }
    // Saves path in a child process killed at its first write into the file itself that goes
    // past after bytes (a save written in place).
    static int saveKilledAtWrite(const QString& path, const QByteArray& bytes, qint64 after = 0,
                                 const QByteArray& command = QByteArray()) {
        return killedIn(
            [&] {
                systemFaultsAtWrite(QFile::encodeName(path).constData(), after, command.constData(),
                                    0);
            },
            [&] {
                QString error;
                checkedfile::replaceFile(path, bytes, error);
            });
    }

    QTemporaryDir dir;
};
