#include "platform/save_record.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "platform/own_files.h"
#include "platform/platform_state.h"

namespace checkedfile {
namespace {

QString& recordFolder() { return platformState().checkedFiles.recordFolder; }
// A record holds two paths of up to 4096 bytes each and a few short lines.
constexpr qint64 kMaxRecordBytes = 16 * 1024;
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// The record folder, opened through its parent without following a link at either, and made
// when make is set and it is missing; -1 when it cannot be, or what stands there is no folder
// of this user. parent receives the parent's descriptor.
int openRecordFolder(bool make, Descriptor& parent) {
    if (recordFolder().isEmpty()) return -1;
    const QFileInfo info(recordFolder());
    const QByteArray above = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    parent.reset(::open(above.constData(), kFolderFlags));
    // A folder above it is missing.
    if (!parent && errno == ENOENT && make && QDir().mkpath(info.absolutePath())) {
        parent.reset(::open(above.constData(), kFolderFlags));
    }
    if (!parent) return -1;
    Descriptor folder(::openat(parent.get(), name.constData(), kFolderFlags));
    if (!folder && errno == ENOENT && make &&
        ::mkdirat(parent.get(), name.constData(), 0777) == 0) {
        // A record in a folder whose own name a power cut loses would be lost with it.
        QString ignored;
        syncFolder(parent.get(), ignored);
        folder.reset(::openat(parent.get(), name.constData(), kFolderFlags));
    }
    struct stat seen {};
    if (!folder || ::fstat(folder.get(), &seen) != 0 ||
        !ownfiles::refusalOf(recordFolder(), seen, ownfiles::Kind::Folder).isEmpty()) {
        return -1;
    }
    return folder.release();
}

// Removes the record folder when it holds nothing.
void removeRecordFolder() {
    Descriptor parent;
    Descriptor folder(openRecordFolder(false, parent));
    if (!folder) return;
    folder.reset();
    ::unlinkat(parent.get(), QFile::encodeName(QFileInfo(recordFolder()).fileName()).constData(),
               AT_REMOVEDIR);
}

QByteArray identityLine(const char* what, const DiskIdentity& id) {
    return QByteArray(what) + ' ' + QByteArray::number(id.device) + ' ' +
           QByteArray::number(id.inode) + '\n';
}

QByteArray contentLine(const char* what, const QByteArray& bytes) {
    return QByteArray(what) + ' ' + QByteArray::number(bytes.size()) + ' ' + digestOf(bytes) + '\n';
}

const QByteArray kEndLine = QByteArrayLiteral("end\n");

// A path on a line of its own, whatever bytes its names hold: a newline and the escape's own
// sign are written as %0A and %25.
QByteArray pathLine(const QString& path) {
    QByteArray line;
    for (const char c : QFile::encodeName(path)) {
        if (c == '\n' || c == '%') {
            line += c == '\n' ? "%0A" : "%25";
        } else {
            line += c;
        }
    }
    return line + '\n';
}
QString pathFrom(const QByteArray& line) {
    return QFile::decodeName(QByteArray::fromPercentEncoding(line));
}

QByteArray recordBytes(const RecordText& text) {
    QByteArray bytes =
        pathLine(text.target) + pathLine(text.temporary) + identityLine("folder", text.folder);
    if (text.file) bytes += identityLine("file", *text.file);
    bytes += contentLine("new", text.newBytes);
    if (text.inPlace) {
        bytes += identityLine("target", text.targetFile);
        bytes += contentLine("old", text.oldBytes);
    }
    if (text.leftOver) bytes += "left\n";
    return bytes + kEndLine;
}

// A record as read: the save, and the sizes and digests of what its temporary is to hold.
struct ReadRecord {
    UnfinishedSave save;
    qint64 newSize = -1;
    QByteArray newDigest;
    qint64 oldSize = -1;
    QByteArray oldDigest;
};

std::optional<DiskIdentity> identityIn(const QList<QByteArray>& items) {
    bool deviceOk = false;
    bool inodeOk = false;
    if (items.size() != 3) return std::nullopt;
    const DiskIdentity id{items[1].toULongLong(&deviceOk), items[2].toULongLong(&inodeOk)};
    if (!deviceOk || !inodeOk) return std::nullopt;
    return id;
}

// The record of name, as read; nullopt for one cut short, or that names anything but a
// temporary of its own suffix beside its target.
std::optional<ReadRecord> readRecord(int folder, const QByteArray& name) {
    static const QRegularExpression suffixName(QStringLiteral("^[A-Za-z0-9]{6}$"));
    if (!suffixName.match(QString::fromLatin1(name)).hasMatch()) return std::nullopt;
    const Descriptor fd(::openat(folder, name.constData(),
                                 O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat seen {};
    if (!fd || ::fstat(fd.get(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid() || seen.st_size > kMaxRecordBytes) {
        return std::nullopt;
    }
    const std::optional<QByteArray> text = contentOf(fd.get());
    if (!text || !text->endsWith('\n' + kEndLine)) return std::nullopt;
    const QList<QByteArray> lines = text->chopped(1).split('\n');
    if (lines.size() < 5) return std::nullopt;
    ReadRecord read;
    read.save.target = pathFrom(lines[0]);
    read.save.temporary = pathFrom(lines[1]);
    read.save.recordName = name;
    if (read.save.temporary != temporaryPath(read.save.target, QString::fromLatin1(name))) {
        return std::nullopt;
    }
    bool folderFound = false;
    for (const QByteArray& line : lines.mid(2, lines.size() - 3)) {
        const QList<QByteArray> items = line.split(' ');
        const QByteArray& what = items[0];
        if (line == "left") {
            read.save.leftOver = true;
        } else if (what == "folder" || what == "file" || what == "target") {
            const std::optional<DiskIdentity> id = identityIn(items);
            if (!id) return std::nullopt;
            if (what == "folder") {
                folderFound = true;
                read.save.folder = *id;
            } else if (what == "file") {
                read.save.file = *id;
            } else {
                read.save.inPlace = true;
                read.save.targetFile = *id;
            }
        } else if ((what == "new" || what == "old") && items.size() == 3) {
            bool ok = false;
            const qint64 size = items[1].toLongLong(&ok);
            if (!ok || size < 0) return std::nullopt;
            (what == "new" ? read.newSize : read.oldSize) = size;
            (what == "new" ? read.newDigest : read.oldDigest) = items[2];
        } else {
            return std::nullopt;
        }
    }
    if (!folderFound || read.newSize < 0 || read.save.inPlace != (read.oldSize >= 0)) {
        return std::nullopt;
    }
    return read;
}

// The recorded folder, opened, while it is the one the save record names; -1 otherwise.
int openRecordedFolder(const UnfinishedSave& save) {
    const QByteArray folder = QFile::encodeName(QFileInfo(save.temporary).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0 && identityOf(fd) != save.folder) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// The recorded temporary, opened for reading, while it is a regular file and, where the record
// names it, the very file the write made; -1 otherwise. To be acted on, a temporary the record
// does not name (a kill came before the record of what it is) must be an empty file of this
// user: nothing was written into it then, nor into the file it was for.
int openRecordedTemporary(int folder, const UnfinishedSave& save, bool toAct = true) {
    Descriptor fd(::openat(folder, nameIn(save.temporary).constData(),
                           O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat seen {};
    if (!fd || ::fstat(fd.get(), &seen) != 0 || !S_ISREG(seen.st_mode)) return -1;
    const bool made = save.file ? identityOf(seen) == *save.file
                                : !toAct || (seen.st_size == 0 && seen.st_uid == ::geteuid());
    return made ? fd.release() : -1;
}

bool holds(const QByteArray& bytes, qint64 size, const QByteArray& digest) {
    return bytes.size() == size && digestOf(bytes) == digest;
}

// The recorded saves with their temporaries, open, that are still there.
struct FoundSave {
    UnfinishedSave save;
    // In place: the old and the new content, as the backup holds them whole, and what the
    // record says of the old content.
    QByteArray oldBytes;
    QByteArray newBytes;
    qint64 oldSize = -1;
    QByteArray oldDigest;
};

std::vector<FoundSave> foundSaves() {
    std::vector<FoundSave> found;
    Descriptor parent;
    const Descriptor folder(openRecordFolder(false, parent));
    if (!folder) return found;
    for (const QByteArray& name : entryNames(folder.get())) {
        const std::optional<ReadRecord> read = readRecord(folder.get(), name);
        if (!read) continue;
        const Descriptor targetFolder(openRecordedFolder(read->save));
        const Descriptor temporary(
            targetFolder ? openRecordedTemporary(targetFolder.get(), read->save, false) : -1);
        if (!temporary) continue;
        FoundSave save{read->save, {}, {}, read->oldSize, read->oldDigest};
        // Never more than the record says it holds, and a byte to tell that it holds more.
        const qint64 most = std::max<qint64>(read->oldSize, 0) + read->newSize + 1;
        const QByteArray content = contentOf(temporary.get(), most).value_or(QByteArray());
        if (read->save.inPlace) {
            save.oldBytes = content.left(read->oldSize);
            save.newBytes = content.mid(read->oldSize);
            save.save.complete = holds(save.oldBytes, read->oldSize, read->oldDigest) &&
                                 holds(save.newBytes, read->newSize, read->newDigest);
        } else {
            save.save.complete = holds(content, read->newSize, read->newDigest);
        }
        found.push_back(save);
    }
    return found;
}

InPlaceSettled settle(const FoundSave& found) {
    const UnfinishedSave& save = found.save;
    const Descriptor folder(openRecordedFolder(save));
    if (!folder || save.leftOver) return InPlaceSettled::Left;
    const Descriptor backup(openRecordedTemporary(folder.get(), save));
    const Descriptor target(::openat(folder.get(), nameIn(save.target).constData(),
                                     O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    struct stat seen {};
    if (!backup || !target || ::fstat(target.get(), &seen) != 0 || !S_ISREG(seen.st_mode) ||
        identityOf(seen) != save.targetFile) {
        return InPlaceSettled::Left;
    }
    const qint64 longer = std::max<qint64>(found.oldSize, found.newBytes.size());
    const std::optional<QByteArray> now = contentOf(target.get(), longer + 1);
    if (!now) return InPlaceSettled::Left;
    // The file still holds its old content (the write into it had not begun): the backup, whole
    // or cut short, is only to go.
    const bool untouched = holds(*now, found.oldSize, found.oldDigest);
    if (!untouched &&
        (!save.complete || !save.file || !isStateOfWrite(*now, found.oldBytes, found.newBytes))) {
        return InPlaceSettled::Left;
    }
    QString error;
    if (!untouched && !fill(target.get(), found.oldBytes, Flush::ToDisk, error)) {
        return InPlaceSettled::Failed;
    }
    return ::unlinkat(folder.get(), nameIn(save.temporary).constData(), 0) == 0
               ? InPlaceSettled::PutBack
               : InPlaceSettled::Failed;
}

void dropRecordNamed(const QByteArray& name) {
    Descriptor parent;
    const Descriptor folder(openRecordFolder(false, parent));
    if (folder) ::unlinkat(folder.get(), name.constData(), 0);
}

}  // namespace

void setSaveRecordFolder(const QString& folder) {
    if (folder == recordFolder()) return;
    removeRecordFolder();
    recordFolder() = folder;
}

std::vector<UnfinishedSave> unfinishedSaves() {
    std::vector<UnfinishedSave> saves;
    for (const FoundSave& found : foundSaves()) saves.push_back(found.save);
    return saves;
}

bool removeTemporary(const UnfinishedSave& save) {
    const Descriptor folder(openRecordedFolder(save));
    if (!folder) return false;
    const Descriptor temporary(openRecordedTemporary(folder.get(), save));
    return temporary && ::unlinkat(folder.get(), nameIn(save.temporary).constData(), 0) == 0;
}

bool renameTemporaryToTarget(const UnfinishedSave& save) {
    const Descriptor folder(openRecordedFolder(save));
    if (!folder || !save.complete) return false;
    const Descriptor temporary(openRecordedTemporary(folder.get(), save));
    return temporary && ::renameat(folder.get(), nameIn(save.temporary).constData(), folder.get(),
                                   nameIn(save.target).constData()) == 0;
}

InPlaceSettled settleInPlace(const UnfinishedSave& save) {
    for (const FoundSave& found : foundSaves()) {
        if (found.save.recordName == save.recordName && found.save.inPlace) return settle(found);
    }
    return InPlaceSettled::Left;
}

bool settleOpenRecordsOf(const DiskIdentity& file, QString& error) {
    for (const FoundSave& found : foundSaves()) {
        if (!found.save.inPlace || found.save.leftOver || found.save.targetFile != file) continue;
        if (settle(found) == InPlaceSettled::Failed) {
            error = QStringLiteral(
                        "前の保存で書き込みの途中だった内容を元に戻せませんでした。"
                        "元の内容は「%1」に残っています。")
                        .arg(QDir::toNativeSeparators(found.save.temporary));
            return false;
        }
        dropRecordNamed(found.save.recordName);
    }
    return true;
}

void forgetUnfinishedSaves() {
    QList<QByteArray> kept;
    for (const FoundSave& found : foundSaves()) kept << found.save.recordName;
    Descriptor parent;
    Descriptor folder(openRecordFolder(false, parent));
    if (!folder) return;
    for (const QByteArray& name : entryNames(folder.get())) {
        struct stat seen {};
        if (!kept.contains(name) &&
            ::fstatat(folder.get(), name.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(seen.st_mode) && seen.st_uid == ::geteuid()) {
            ::unlinkat(folder.get(), name.constData(), 0);
        }
    }
    folder.reset();
    removeRecordFolder();
}

std::vector<UnfinishedSave> takeUnfinishedSaves() {
    std::vector<UnfinishedSave> saves = unfinishedSaves();
    forgetUnfinishedSaves();
    return saves;
}

bool SaveRecord::wanted() { return !recordFolder().isEmpty(); }

bool SaveRecord::open(QString& error) {
    Descriptor parent;
    folder_.reset(openRecordFolder(true, parent));
    if (!folder_) {
        error = QStringLiteral("保存の記録を置くフォルダー「%1」を使えません。")
                    .arg(QDir::toNativeSeparators(recordFolder()));
    }
    return bool(folder_);
}

bool SaveRecord::claim(const QString& suffix, QString& error) {
    const QByteArray name = QFile::encodeName(suffix);
    const Descriptor made(::openat(folder_.get(), name.constData(),
                                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!made) {
        if (errno != EEXIST) error = systemReason(errno);
        return false;
    }
    name_ = name;
    return true;
}

bool SaveRecord::write(const RecordText& text, Flush flush, QString& error) {
    const QByteArray bytes = recordBytes(text);
    bool written = false;
    if (flush == Flush::ToDisk) {
        // Written beside it and renamed over it: the record is either what it said or what it
        // says now, never a part of either, through a power cut too.
        const QByteArray next = name_ + ".new";
        const Descriptor fd(::openat(folder_.get(), next.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        written =
            fd && fill(fd.get(), bytes, flush, error) &&
            ::renameat(folder_.get(), next.constData(), folder_.get(), name_.constData()) == 0 &&
            syncFolder(folder_.get(), error);
        if (!written) ::unlinkat(folder_.get(), next.constData(), 0);
    } else {
        // A copy's record guards against a kill only: written over itself, a record cut short
        // is no record, and the temporary it was to name is not named before it is whole.
        const Descriptor fd(
            ::openat(folder_.get(), name_.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
        written = fd && fill(fd.get(), bytes, flush, error);
    }
    if (!written) {
        if (error.isEmpty()) error = systemReason(errno);
        error = QStringLiteral("保存の記録を書き込めませんでした（%1）。").arg(error);
    }
    return written;
}

void SaveRecord::drop() {
    if (claimed()) ::unlinkat(folder_.get(), name_.constData(), 0);
    name_.clear();
}

void SaveRecord::keep() { name_.clear(); }

}  // namespace checkedfile
