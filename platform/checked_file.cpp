#include "platform/checked_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace checkedfile {
namespace {

qint64 spaceLeft = -1;
bool stopBeforeRename = false;
QString recordFolder;

QString systemReason(int code) { return QString::fromLocal8Bit(std::strerror(code)); }

QString notRegularReason() { return QStringLiteral("通常のファイルではありません。"); }

// True when path exists and is not a regular file (links followed).
bool existsButNotRegular(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

// The file a write replaces: through a symbolic link, the file it points to, so that the link
// stays a link.
QString finalTarget(const QString& path) {
    QFileInfo info(path);
    for (int depth = 0; depth < 32 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

QString randomSuffix() {
    static const char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    }
    return suffix;
}

QString recordPath(const QString& suffix) {
    return recordFolder.isEmpty() ? QString() : QDir(recordFolder).filePath(suffix);
}

// The record of a write, named by its temporary's suffix: the target and the temporary, one a
// line. It is written in full before the temporary is made, so that a record cut short names a
// temporary that was never made. When the folder cannot take it the write goes on unrecorded.
QString writeRecord(const QString& suffix, const QString& target, const QString& temporary) {
    if (recordFolder.isEmpty() || !QDir().mkpath(recordFolder)) return QString();
    QFile record(recordPath(suffix));
    if (!record.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return QString();
    const QByteArray text = (target + QLatin1Char('\n') + temporary + QLatin1Char('\n')).toUtf8();
    const bool written = record.write(text) == text.size();
    record.close();
    if (!written) {
        record.remove();
        return QString();
    }
    return record.fileName();
}

bool writeAll(QFile& file, const QByteArray& bytes, QString& error) {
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

// Writes bytes into the open temporary and makes sure that all of them reached the disk.
bool fillTemporary(QFile& file, const QByteArray& bytes, QString& error) {
    if (!writeAll(file, bytes, error)) return false;
    // A file system that takes the bytes only when they reach the disk says so here.
    struct stat written {};
    if (::fsync(file.handle()) != 0 || ::fstat(file.handle(), &written) != 0) {
        error = systemReason(errno);
        return false;
    }
    if (written.st_size != bytes.size()) {
        error = QStringLiteral("書き込んだ大きさが合いません（%1 / %2 バイト）。")
                    .arg(written.st_size)
                    .arg(bytes.size());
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
    const QString target = finalTarget(path);
    const QFileInfo existing(target);
    // A file that may not be written is not replaced, though its folder would take a new one.
    if (existing.exists() && !existing.isWritable()) {
        error = systemReason(EACCES);
        return false;
    }
    QString suffix;
    QString temporary;
    do {
        suffix = randomSuffix();
        temporary = target + QLatin1Char('.') + suffix;
    } while (QFileInfo::exists(temporary) || QFileInfo::exists(recordPath(suffix)));
    const QString record = writeRecord(suffix, target, temporary);

    QFile file(temporary);
    // Unbuffered, so that a failed write shows in the write's result.
    const bool made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
    if (!made) error = file.errorString();
    if (made && existing.exists()) file.setPermissions(existing.permissions());
    bool done = made && fillTemporary(file, bytes, error);
    file.close();
    if (done && stopBeforeRename) {
        error = QStringLiteral("名前を変える前に止めました。");
        return false;
    }
    if (done && std::rename(QFile::encodeName(temporary).constData(),
                            QFile::encodeName(target).constData()) != 0) {
        error = systemReason(errno);
        done = false;
    }
    if (made && !done) QFile::remove(temporary);
    if (!record.isEmpty()) {
        QFile::remove(record);
        // The folder is there only while a save is.
        QDir().rmdir(recordFolder);
    }
    if (done && QFileInfo(target).size() != bytes.size()) {
        error = QStringLiteral("書き込んだファイルの大きさが合いません。");
        return false;
    }
    return done;
}

std::optional<QByteArray> readFile(const QString& path, QString& error) {
    return readFile(path, -1, error);
}

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString& error) {
    if (existsButNotRegular(path)) {
        error = notRegularReason();
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = file.errorString();
        return std::nullopt;
    }
    if (maxBytes >= 0 && file.size() > maxBytes) {
        error =
            QStringLiteral("ファイルが大きすぎます（%1 バイト。読めるのは %2 バイトまでです）。")
                .arg(file.size())
                .arg(maxBytes);
        return std::nullopt;
    }
    // A file that grew since its size was taken is read no further than the limit allows.
    QByteArray bytes = maxBytes >= 0 ? file.read(maxBytes + 1) : file.readAll();
    if (maxBytes >= 0 && bytes.size() > maxBytes) {
        error = QStringLiteral("ファイルが大きすぎます（読めるのは %1 バイトまでです）。")
                    .arg(maxBytes);
        return std::nullopt;
    }
    if (file.error() != QFileDevice::NoError) {
        error = file.errorString();
        return std::nullopt;
    }
    return bytes;
}

void setSaveRecordFolder(const QString& folder) { recordFolder = folder; }

std::vector<UnfinishedSave> takeUnfinishedSaves() {
    std::vector<UnfinishedSave> saves;
    if (recordFolder.isEmpty()) return saves;
    static const QRegularExpression suffixName(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QDir folder(recordFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QString error;
        const std::optional<QByteArray> text = readFile(folder.filePath(name), error);
        QFile::remove(folder.filePath(name));
        const QStringList lines = text ? QString::fromUtf8(*text).split(QLatin1Char('\n'))
                                       : QStringList();
        // Only a temporary of the record's own suffix beside its target is ever touched.
        if (!suffixName.match(name).hasMatch() || lines.size() < 2 ||
            lines[1] != lines[0] + QLatin1Char('.') + name || !QFileInfo(lines[1]).isFile()) {
            continue;
        }
        saves.push_back({lines[0], lines[1]});
    }
    QDir().rmdir(recordFolder);
    return saves;
}

void setSpaceLeftForTests(qint64 bytes) { spaceLeft = bytes; }

void setStopBeforeRenameForTests(bool stop) { stopBeforeRename = stop; }

}  // namespace checkedfile
