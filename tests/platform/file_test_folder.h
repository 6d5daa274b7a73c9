#pragma once
// A test's own temporary folder and the files it puts there. Every test switch of the checked
// files is set back at the end.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "platform/checked_file.h"

class FileTestFolder : public ::testing::Test {
protected:
    void TearDown() override {
        checkedfile::setSpaceLeftForTests(-1);
        checkedfile::setStopBeforeRenameForTests(false);
        checkedfile::setReadOnlyForTests(false);
        checkedfile::setSaveRecordFolder(QString());
        checkedfile::setReadOnlyFileSystemForTests(false);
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

    QTemporaryDir dir;
};
