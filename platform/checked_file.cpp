#include "platform/checked_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace checkedfile {
namespace {

qint64 spaceLeft = -1;
bool stopBeforeRename = false;
bool readOnlyForTests = false;
bool readOnlyFileSystem = false;
QString recordFolder;
// The record folder was made by this process; it stays between writes.
bool recordFolderMade = false;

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

// The longest file name the folder takes, in bytes.
qint64 nameMax(const QString& folder) {
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : 255;
}

QString randomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    }
    return suffix;
}

// Why path may not be written, as the system says it (a read-only file system included); empty
// when it may.
QString writeRefusal(const QString& path) {
    if (readOnlyFileSystem) return systemReason(EROFS);
    if (readOnlyForTests) return systemReason(EACCES);
    if (::access(QFile::encodeName(path).constData(), W_OK) == 0) return QString();
    return systemReason(errno);
}

QString recordPath(const QString& suffix) {
    return recordFolder.isEmpty() ? QString() : QDir(recordFolder).filePath(suffix);
}

// Makes the record folder; false when it cannot be.
bool makeRecordFolder() {
    if (::mkdir(QFile::encodeName(recordFolder).constData(), 0777) == 0) return true;
    if (errno == EEXIST) return QFileInfo(recordFolder).isDir();
    // A folder above it is missing.
    return QDir().mkpath(recordFolder);
}

// The record of a write, named by its temporary's suffix: the target and the temporary, one a
// line. It is written in full before the temporary is made, so that a record cut short names a
// temporary that was never made. It stays open for markComplete. When the folder cannot take it
// the write goes on unrecorded (the record is not open).
void writeRecord(QFile& record, const QString& suffix, const QString& target,
                 const QString& temporary) {
    if (recordFolder.isEmpty()) return;
    record.setFileName(recordPath(suffix));
    // Unbuffered: each line is in the file once written.
    constexpr auto mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    // The folder is made once and kept, which spares each write making and removing it; it may
    // have been removed since.
    if (!recordFolderMade || !record.open(mode)) {
        if (!makeRecordFolder() || !record.open(mode)) return;
        recordFolderMade = true;
    }
    const QByteArray text = (target + QLatin1Char('\n') + temporary + QLatin1Char('\n')).toUtf8();
    if (record.write(text) != text.size()) {
        record.close();
        record.remove();
    }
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

// Adds to the record that its temporary holds every byte: a temporary whose record lacks it was
// cut short.
void markComplete(QFile& record) {
    if (record.isOpen()) record.write(QByteArrayLiteral("complete\n"));
}

// Closes and removes the record of a write that ended.
void dropRecord(QFile& record) {
    if (!record.isOpen()) return;
    record.close();
    record.remove();
}

// Removes the record folder when it holds nothing.
void removeRecordFolder() {
    if (!recordFolder.isEmpty()) ::rmdir(QFile::encodeName(recordFolder).constData());
    recordFolderMade = false;
}

// Writes bytes into the open temporary and, with Flush::ToDisk, makes sure that all of them
// reached the disk.
bool fillTemporary(QFile& file, const QByteArray& bytes, Flush flush, QString& error) {
    if (!writeAll(file, bytes, error)) return false;
    // A file system that takes the bytes only when they reach the disk says so here.
    if (flush == Flush::ToDisk && ::fsync(file.handle()) != 0) {
        error = systemReason(errno);
        return false;
    }
    struct stat written {};
    if (::fstat(file.handle(), &written) != 0) {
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

QString temporaryPath(const QString& target, const QString& suffix) {
    const QFileInfo info(target);
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.size() + 1 + suffix.size() <= nameMax(info.absolutePath())) {
        return target + QLatin1Char('.') + suffix;
    }
    // A name near the limit would not take the suffix.
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + suffix + QStringLiteral(".tmp"));
}

bool replaceFile(const QString& path, const QByteArray& bytes, QString& error, Flush flush) {
    // One look at the path tells a plain file from a link; only a link is followed by name.
    struct stat seen {};
    const int looked = ::lstat(QFile::encodeName(path).constData(), &seen);
    QString target;
    bool present = false;
    if (looked == 0 && S_ISLNK(seen.st_mode)) {
        target = finalTarget(path);
        present = ::stat(QFile::encodeName(target).constData(), &seen) == 0;
    } else {
        target = QFileInfo(path).absoluteFilePath();
        present = looked == 0;
    }
    if (present && !S_ISREG(seen.st_mode)) {
        error = notRegularReason();
        return false;
    }
    // A file that may not be written is not replaced, though its folder would take a new one.
    QString refusal;
    if (present) {
        refusal = writeRefusal(target);
    } else if (readOnlyFileSystem) {
        refusal = systemReason(EROFS);
    }
    if (!refusal.isEmpty()) {
        error = refusal;
        return false;
    }
    QFile record;
    QFile file;
    QString temporary;
    bool made = false;
    // Names are tried, not looked up first: a taken one fails to open and another is drawn.
    for (;;) {
        const QString suffix = randomSuffix();
        temporary = temporaryPath(target, suffix);
        writeRecord(record, suffix, target, temporary);
        if (!record.isOpen() && QFileInfo::exists(recordPath(suffix))) continue;
        file.setFileName(temporary);
        // Unbuffered, so that a failed write shows in the write's result.
        made = file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered);
        if (made || !QFileInfo::exists(temporary)) break;
        dropRecord(record);
    }
    if (!made) error = file.errorString();
    // The new file takes the old one's permission bits.
    if (made && present) ::fchmod(file.handle(), seen.st_mode & 0777);
    bool done = made && fillTemporary(file, bytes, flush, error);
    file.close();
    if (done) markComplete(record);
    if (done && stopBeforeRename) {
        error = QStringLiteral("名前を変える前に止めました。");
        return false;
    }
    // Renaming over an existing file makes ext4 write the new one out there and then, which a
    // person would wait for at every edit. A recovery copy is removed first instead: its record
    // is complete by now, and a start after an end between the two steps puts the temporary in
    // its place.
    bool targetRemoved = false;
    if (done && flush == Flush::ToSystem && present) {
        targetRemoved = ::unlink(QFile::encodeName(target).constData()) == 0;
        if (!targetRemoved) {
            error = systemReason(errno);
            done = false;
        }
    }
    if (done && std::rename(QFile::encodeName(temporary).constData(),
                            QFile::encodeName(target).constData()) != 0) {
        error = systemReason(errno);
        done = false;
    }
    if (!done && targetRemoved) return false;  // the temporary and its record are the copy now
    if (made && !done) file.remove();
    dropRecord(record);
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
    // A file that grew since its size was taken is read no further than the limit allows. It is
    // read as it comes: reading the limit at once would set the whole limit aside for any file.
    QByteArray bytes;
    if (maxBytes < 0) bytes = file.readAll();
    while (maxBytes >= 0 && bytes.size() <= maxBytes) {
        constexpr qint64 kChunk = 64 * 1024;
        const QByteArray chunk = file.read(std::min(maxBytes + 1 - bytes.size(), kChunk));
        if (chunk.isEmpty()) break;
        bytes += chunk;
    }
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

void setSaveRecordFolder(const QString& folder) {
    if (folder == recordFolder) return;
    removeRecordFolder();
    recordFolder = folder;
}

std::vector<UnfinishedSave> unfinishedSaves() {
    std::vector<UnfinishedSave> saves;
    if (recordFolder.isEmpty()) return saves;
    static const QRegularExpression suffixName(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QDir folder(recordFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QString error;
        const std::optional<QByteArray> text = readFile(folder.filePath(name), error);
        const QStringList lines =
            text ? QString::fromUtf8(*text).split(QLatin1Char('\n')) : QStringList();
        // Only a temporary of the record's own suffix beside its target is ever touched.
        if (!suffixName.match(name).hasMatch() || lines.size() < 2 ||
            lines[1] != temporaryPath(lines[0], name) || !QFileInfo(lines[1]).isFile()) {
            continue;
        }
        const bool complete = lines.size() > 2 && lines[2] == QLatin1String("complete");
        saves.push_back({lines[0], lines[1], complete});
    }
    return saves;
}

void forgetUnfinishedSaves() {
    if (recordFolder.isEmpty()) return;
    const QDir folder(recordFolder);
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        QFile::remove(folder.filePath(name));
    }
    removeRecordFolder();
}

std::vector<UnfinishedSave> takeUnfinishedSaves() {
    std::vector<UnfinishedSave> saves = unfinishedSaves();
    forgetUnfinishedSaves();
    return saves;
}

void setSpaceLeftForTests(qint64 bytes) { spaceLeft = bytes; }

void setStopBeforeRenameForTests(bool stop) { stopBeforeRename = stop; }

void setReadOnlyForTests(bool readOnly) { readOnlyForTests = readOnly; }
void setReadOnlyFileSystemForTests(bool readOnly) { readOnlyFileSystem = readOnly; }

}  // namespace checkedfile
