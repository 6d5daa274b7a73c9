#include "platform/checked_file.h"

#include <fcntl.h>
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
#include <new>

#include "platform/file_names.h"
#include "platform/own_files.h"
#include "platform/platform_state.h"

namespace checkedfile {
namespace {

CheckedFileState& kept() { return platformState().checkedFiles; }
// A record holds two paths and a few short lines.
constexpr qint64 kMaxRecordBytes = 16 * 1024;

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

// A system call's failure as the tests make it: -1 with errno set.
int failWith(int code) {
    errno = code;
    return -1;
}

// Why path may not be written, as the system says it (a read-only file system included); empty
// when it may.
QString writeRefusal(const QString& path) {
    const int answer = kept().readOnlyFileSystem ? failWith(EROFS)
                       : kept().readOnlyForTests
                           ? failWith(EACCES)
                           : ::access(QFile::encodeName(path).constData(), W_OK);
    return answer == 0 ? QString() : systemReason(errno);
}

// Makes the temporary, never over an existing file; -1 with errno set when it cannot be made.
int createTemporary(const QString& temporary) {
    if (kept().readOnlyFileSystem) return failWith(EROFS);
    return ::open(QFile::encodeName(temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  0666);
}

QString recordPath(const QString& suffix) {
    return kept().recordFolder.isEmpty() ? QString() : QDir(kept().recordFolder).filePath(suffix);
}

// Makes the record folder; false when it cannot be, or what stands there is no folder of ours.
bool makeRecordFolder() {
    if (ownfiles::makeFolder(kept().recordFolder).isEmpty()) return true;
    // A folder above it is missing.
    return !ownfiles::present(kept().recordFolder) &&
           QDir().mkpath(QFileInfo(kept().recordFolder).absolutePath()) &&
           ownfiles::makeFolder(kept().recordFolder).isEmpty();
}

DiskIdentity identityOf(const struct stat& seen) {
    return {static_cast<quint64>(seen.st_dev), static_cast<quint64>(seen.st_ino)};
}

QByteArray identityLine(const char* what, const DiskIdentity& id) {
    return QByteArray(what) + ' ' + QByteArray::number(id.device) + ' ' +
           QByteArray::number(id.inode) + '\n';
}

// The identity of a "what DEVICE INODE" line; nullopt for any other line.
std::optional<DiskIdentity> parseIdentity(const QString& line, const char* what) {
    const QStringList items = line.split(QLatin1Char(' '));
    bool deviceOk = false;
    bool inodeOk = false;
    if (items.size() != 3 || items[0] != QLatin1String(what)) return std::nullopt;
    const DiskIdentity id{items[1].toULongLong(&deviceOk), items[2].toULongLong(&inodeOk)};
    if (!deviceOk || !inodeOk) return std::nullopt;
    return id;
}

// The record of a write, named by its temporary's suffix: the target, the temporary and the
// identity of their folder, one a line. It is written in full before the temporary is made, so
// that a record cut short names a temporary that was never made; the temporary's own identity
// follows once it is made (addMadeFile). It stays open for markComplete. When the folder cannot
// take it the write goes on unrecorded (the record is not open).
void writeRecord(QFile& record, const QString& suffix, const QString& target,
                 const QString& temporary) {
    if (kept().recordFolder.isEmpty()) return;
    struct stat folder {};
    if (::stat(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &folder) != 0) {
        return;
    }
    record.setFileName(recordPath(suffix));
    // Unbuffered: each line is in the file once written.
    constexpr auto mode = QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered;
    // The folder is made once and kept, which spares each write making and removing it; it may
    // have been removed since, or another thing put in its place.
    const bool usable = kept().recordFolderMade &&
                        ownfiles::refusal(kept().recordFolder, ownfiles::Kind::Folder).isEmpty();
    if (!usable || !record.open(mode)) {
        if (!makeRecordFolder() || !record.open(mode)) return;
        kept().recordFolderMade = true;
    }
    const QByteArray text = (target + QLatin1Char('\n') + temporary + QLatin1Char('\n')).toUtf8() +
                            identityLine("folder", identityOf(folder));
    if (record.write(text) != text.size()) {
        record.close();
        record.remove();
    }
}

// Adds to the record the identity of the temporary just made: only that file is ever touched
// on the record's word.
void addMadeFile(QFile& record, int fd) {
    struct stat made {};
    if (!record.isOpen()) return;
    if (::fstat(fd, &made) != 0) {
        record.close();
        record.remove();
        return;
    }
    record.write(identityLine("file", identityOf(made)));
}

// Writes every byte to the descriptor; a full disk cuts a write short and then fails.
bool writeAll(int fd, const QByteArray& bytes, QString& error) {
    const bool cut = kept().spaceLeft >= 0 && bytes.size() > kept().spaceLeft;
    const qsizetype size = cut ? kept().spaceLeft : bytes.size();
    for (qsizetype done = 0; done < size;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = systemReason(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    if (cut) error = systemReason(ENOSPC);
    return !cut;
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
    if (!kept().recordFolder.isEmpty()) ::rmdir(QFile::encodeName(kept().recordFolder).constData());
    kept().recordFolderMade = false;
}

// Writes bytes into the open temporary and, with Flush::ToDisk, makes sure that all of them
// reached the disk.
bool fillTemporary(int fd, const QByteArray& bytes, Flush flush, QString& error) {
    if (!writeAll(fd, bytes, error)) return false;
    // A file system that takes the bytes only when they reach the disk says so here.
    if (flush == Flush::ToDisk && ::fsync(fd) != 0) {
        error = systemReason(errno);
        return false;
    }
    struct stat written {};
    if (::fstat(fd, &written) != 0) {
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

QString systemReason(int code) {
    struct Reason {
        int code;
        const char* text;
    };
    static constexpr Reason kReasons[] = {
        {EROFS, "読み取り専用のファイルシステムです。"},
        {ENOSPC, "デバイスに空き容量がありません。"},
        {EDQUOT, "ディスクの使用量の上限（クォータ）を超えています。"},
        {EACCES, "アクセスが許可されていません。"},
        {EPERM, "この操作は許可されていません。"},
        {ENAMETOOLONG, "ファイル名が長すぎます。"},
        {ELOOP, "シンボリックリンクが多すぎるか、循環しています。"},
        {EISDIR, "ファイルではなくフォルダーです。"},
        {ENOTDIR, "パスの途中にフォルダーでないものがあります。"},
        {ENOENT, "ファイルかフォルダーがありません。"},
        {EEXIST, "同じ名前のファイルがすでにあります。"},
        {EXDEV, "別のファイルシステムへは移せません。"},
        {EIO, "入出力エラーが起きました。"},
        {EFBIG, "ファイルが大きすぎます。"},
        {ENOMEM, "メモリーが足りません。"},
        {EMFILE, "開いているファイルが多すぎます。"},
        {ENFILE, "開いているファイルが多すぎます。"},
        {EBUSY, "使用中です。"},
        {ETXTBSY, "実行中のプログラムのファイルです。"},
        {EINVAL, "このファイルシステムでは使えない名前か操作です。"},
        {ENXIO, "デバイスがありません。"},
        {ENODEV, "デバイスがありません。"},
        {EAGAIN, "一時的に使えません。"},
        {EINTR, "処理が中断されました。"},
        {ESTALE, "ネットワーク上のファイルが見えなくなりました。"},
        {ENOTEMPTY, "フォルダーが空ではありません。"},
        {EOVERFLOW, "値が大きすぎて扱えません。"},
    };
    for (const Reason& reason : kReasons) {
        if (reason.code == code) return QString::fromUtf8(reason.text);
    }
    const char* symbol = ::strerrorname_np(code);
    return QStringLiteral("システムのエラーです（%1、番号 %2）。")
        .arg(symbol != nullptr ? QString::fromLatin1(symbol) : QStringLiteral("不明"))
        .arg(code);
}

QString exceptionReason(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e) != nullptr) return systemReason(ENOMEM);
    return QString::fromUtf8(e.what());
}

FileIdentity identityAt(const QString& path) {
    struct stat seen {};
    FileIdentity identity;
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0) return identity;
    identity.exists = true;
    identity.disk = identityOf(seen);
    identity.link = S_ISLNK(seen.st_mode);
    if (identity.link) identity.linkTarget = QFileInfo(path).symLinkTarget();
    return identity;
}

QString temporaryPath(const QString& target, const QString& suffix) {
    const QFileInfo info(target);
    const QByteArray name = QFile::encodeName(info.fileName());
    if (name.size() + 1 + suffix.size() <= nameMax(info.absolutePath())) {
        return target + QLatin1Char('.') + suffix;
    }
    // A name near the limit would not take the suffix.
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + suffix + QStringLiteral(".tmp"));
}

namespace {

bool replace(const QString& path, const QByteArray& bytes, QString& error, Flush flush, bool own) {
    error = filenames::refusal(path);
    if (!error.isEmpty()) return false;
    // One look at the path tells a plain file from a link; only a link is followed by name.
    struct stat seen {};
    const int looked = ::lstat(QFile::encodeName(path).constData(), &seen);
    QString target;
    bool present = false;
    if (own && looked == 0) {
        error = ownfiles::refusal(path, ownfiles::Kind::File);
        if (!error.isEmpty()) return false;
    }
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
    if (present) {
        error = writeRefusal(target);
        if (!error.isEmpty()) return false;
    }
    QFile record;
    QString temporary;
    int fd = -1;
    // Names are tried, not looked up first: a taken one fails to open and another is drawn.
    for (;;) {
        const QString suffix = randomSuffix();
        temporary = temporaryPath(target, suffix);
        writeRecord(record, suffix, target, temporary);
        if (!record.isOpen() && QFileInfo::exists(recordPath(suffix))) continue;
        fd = createTemporary(temporary);
        if (fd >= 0 || errno != EEXIST) break;
        dropRecord(record);
    }
    const bool made = fd >= 0;
    if (!made) error = systemReason(errno);
    if (made) addMadeFile(record, fd);
    // The new file takes the old one's permission bits.
    if (made && present) ::fchmod(fd, seen.st_mode & 0777);
    bool done = made && fillTemporary(fd, bytes, flush, error);
    if (made) ::close(fd);
    if (done) markComplete(record);
    if (done && kept().stopBeforeRename) {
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
    if (made && !done) ::unlink(QFile::encodeName(temporary).constData());
    dropRecord(record);
    if (done && QFileInfo(target).size() != bytes.size()) {
        error = QStringLiteral("書き込んだファイルの大きさが合いません。");
        return false;
    }
    return done;
}

// The bytes of the open file, no more than maxBytes when that is not negative.
std::optional<QByteArray> readOpenFile(QFile& file, qint64 maxBytes, QString& error) {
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
        error = systemReason(errno);
        return std::nullopt;
    }
    return bytes;
}

// The recorded folder, opened, while it is the one the save record names; -1 otherwise.
int openRecordedFolder(const UnfinishedSave& save) {
    const QByteArray folder = QFile::encodeName(QFileInfo(save.temporary).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    struct stat seen {};
    if (fd >= 0 && (::fstat(fd, &seen) != 0 || identityOf(seen) != save.folder)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the name in the open folder is the recorded temporary: a regular file of this user,
// not a link, the same file the write made.
bool isRecordedTemporary(int folder, const QByteArray& name, const UnfinishedSave& save) {
    struct stat seen {};
    return ::fstatat(folder, name.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
           S_ISREG(seen.st_mode) && seen.st_uid == ::geteuid() && identityOf(seen) == save.file;
}

bool recordedTemporaryThere(const UnfinishedSave& save) {
    const int folder = openRecordedFolder(save);
    if (folder < 0) return false;
    const bool there =
        isRecordedTemporary(folder, QFile::encodeName(QFileInfo(save.temporary).fileName()), save);
    ::close(folder);
    return there;
}

}  // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, QString& error, Flush flush) {
    return replace(path, bytes, error, flush, false);
}

bool replaceOwnFile(const QString& path, const QByteArray& bytes, QString& error, Flush flush) {
    return replace(path, bytes, error, flush, true);
}

std::optional<QByteArray> readFile(const QString& path, QString& error) {
    return readFile(path, -1, error);
}

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString& error) {
    error = filenames::refusal(path);
    if (!error.isEmpty()) return std::nullopt;
    if (existsButNotRegular(path)) {
        error = notRegularReason();
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = systemReason(errno);
        return std::nullopt;
    }
    return readOpenFile(file, maxBytes, error);
}

std::optional<QByteArray> readOwnFile(const QString& path, qint64 maxBytes, QString& error) {
    error = ownfiles::refusal(path, ownfiles::Kind::File);
    if (!error.isEmpty()) return std::nullopt;
    // Opened without following a link, and looked at again once open: it may have changed.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat seen {};
    if (fd < 0 || ::fstat(fd, &seen) != 0) {
        error = fd < 0 && errno == ELOOP ? ownfiles::refusal(path, ownfiles::Kind::File)
                                         : systemReason(errno);
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    QFile file;
    if (!S_ISREG(seen.st_mode) || seen.st_uid != ::geteuid() ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = notRegularReason();
        return std::nullopt;
    }
    return readOpenFile(file, maxBytes, error);
}

void setSaveRecordFolder(const QString& folder) {
    if (folder == kept().recordFolder) return;
    removeRecordFolder();
    kept().recordFolder = folder;
}

std::vector<UnfinishedSave> unfinishedSaves() {
    std::vector<UnfinishedSave> saves;
    if (kept().recordFolder.isEmpty()) return saves;
    static const QRegularExpression suffixName(QStringLiteral("^[A-Za-z0-9]{6}$"));
    const QDir folder(kept().recordFolder);
    for (const QString& name : ownfiles::fileNames(kept().recordFolder)) {
        QString error;
        const std::optional<QByteArray> text =
            readOwnFile(folder.filePath(name), kMaxRecordBytes, error);
        const QStringList lines =
            text ? QString::fromUtf8(*text).split(QLatin1Char('\n')) : QStringList();
        // Only a temporary of the record's own suffix beside its target, and the very file the
        // write made, is ever touched.
        if (!suffixName.match(name).hasMatch() || lines.size() < 4 ||
            lines[1] != temporaryPath(lines[0], name)) {
            continue;
        }
        const std::optional<DiskIdentity> folderId = parseIdentity(lines[2], "folder");
        const std::optional<DiskIdentity> fileId = parseIdentity(lines[3], "file");
        if (!folderId || !fileId) continue;
        const bool complete = lines.size() > 4 && lines[4] == QLatin1String("complete");
        const UnfinishedSave save{lines[0], lines[1], complete, *folderId, *fileId};
        if (recordedTemporaryThere(save)) saves.push_back(save);
    }
    return saves;
}

bool removeTemporary(const UnfinishedSave& save) {
    const int folder = openRecordedFolder(save);
    if (folder < 0) return false;
    const QByteArray name = QFile::encodeName(QFileInfo(save.temporary).fileName());
    const bool removed =
        isRecordedTemporary(folder, name, save) && ::unlinkat(folder, name.constData(), 0) == 0;
    ::close(folder);
    return removed;
}

bool renameTemporaryToTarget(const UnfinishedSave& save) {
    const int folder = openRecordedFolder(save);
    if (folder < 0) return false;
    const QByteArray name = QFile::encodeName(QFileInfo(save.temporary).fileName());
    const QByteArray target = QFile::encodeName(QFileInfo(save.target).fileName());
    const bool renamed = isRecordedTemporary(folder, name, save) &&
                         ::renameat(folder, name.constData(), folder, target.constData()) == 0;
    ::close(folder);
    return renamed;
}

void forgetUnfinishedSaves() {
    if (kept().recordFolder.isEmpty()) return;
    ownfiles::removeFiles(kept().recordFolder, ownfiles::fileNames(kept().recordFolder));
    removeRecordFolder();
}

std::vector<UnfinishedSave> takeUnfinishedSaves() {
    std::vector<UnfinishedSave> saves = unfinishedSaves();
    forgetUnfinishedSaves();
    return saves;
}

void setSpaceLeftForTests(qint64 bytes) { kept().spaceLeft = bytes; }

void setStopBeforeRenameForTests(bool stop) { kept().stopBeforeRename = stop; }

void setReadOnlyForTests(bool readOnly) { kept().readOnlyForTests = readOnly; }
void setReadOnlyFileSystemForTests(bool readOnly) { kept().readOnlyFileSystem = readOnly; }

}  // namespace checkedfile
