#include "platform/checked_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace checkedfile {
namespace {

qint64 spaceLeft = -1;

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString notRegularReason() { return QStringLiteral("通常のファイルではありません。"); }

// True when path exists and is not a regular file (links followed).
bool existsButNotRegular(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

bool writeAll(QSaveFile& file, const QByteArray& bytes, QString& error) {
    if (spaceLeft >= 0 && bytes.size() > spaceLeft) {
        file.write(bytes.left(spaceLeft));
        error = systemReason(ENOSPC);
        return false;
    }
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return false;
    }
    return true;
}

}  // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, QString& error) {
    if (existsButNotRegular(path)) {
        error = notRegularReason();
        return false;
    }
    QSaveFile file(path);
    // Unbuffered, so that a failed write shows in the write's result and not only at commit.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        error = file.errorString();
        return false;
    }
    if (!writeAll(file, bytes, error)) {
        file.cancelWriting();
        return false;
    }
    // A file system that takes the bytes only when they reach the disk says so here.
    const int fd = file.handle();
    struct stat written {};
    if (fd < 0 || ::fsync(fd) != 0 || ::fstat(fd, &written) != 0) {
        error = systemReason(errno);
        file.cancelWriting();
        return false;
    }
    if (written.st_size != bytes.size()) {
        error = QStringLiteral("書き込んだ大きさが合いません（%1 / %2 バイト）。")
                    .arg(written.st_size)
                    .arg(bytes.size());
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    if (QFileInfo(path).size() != bytes.size()) {
        error = QStringLiteral("書き込んだファイルの大きさが合いません。");
        return false;
    }
    return true;
}

std::optional<QByteArray> readFile(const QString& path, QString& error) {
    if (existsButNotRegular(path)) {
        error = notRegularReason();
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

void setSpaceLeftForTests(qint64 bytes) { spaceLeft = bytes; }

}  // namespace checkedfile
