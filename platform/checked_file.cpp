#include "platform/checked_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_names.h"
#include "platform/own_files.h"
#include "platform/platform_state.h"

namespace checkedfile {
namespace {

CheckedFileState& kept() { return platformState().checkedFiles; }
// A record holds two paths of up to 4096 bytes each and a few short lines.
constexpr qint64 kMaxRecordBytes = 16 * 1024;

// The lines a record adds after the paths and identities.
const QByteArray kInPlaceLine = QByteArrayLiteral("in place\n");
const QByteArray kCompleteLine = QByteArrayLiteral("complete\n");
const QByteArray kWrittenLine = QByteArrayLiteral("written\n");

QString notRegularReason() { return QStringLiteral("通常のファイルではありません。"); }

// A descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~Descriptor() { reset(); }
    void reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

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

DiskIdentity identityOf(const struct stat& seen) {
    return {static_cast<quint64>(seen.st_dev), static_cast<quint64>(seen.st_ino)};
}

QByteArray nameIn(const QString& path) { return QFile::encodeName(QFileInfo(path).fileName()); }

// The mode bits a new file gets, as the process's umask leaves them. Read, not set and set back,
// so that no other thread ever creates a file under a mask of 0.
mode_t newFileMode() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (QByteArray line; !(line = status.readLine()).isEmpty();) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok) return 0666 & ~mask;
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0666 & ~mask;
}

// Why the file name in the open folder may not be written, as the system says it (a read-only
// file system included); empty when it may.
QString writeRefusal(int folder, const QByteArray& name) {
    const int answer = kept().readOnlyFileSystem ? failWith(EROFS)
                       : kept().readOnlyForTests ? failWith(EACCES)
                                                 : ::faccessat(folder, name.constData(), W_OK, 0);
    return answer == 0 ? QString() : systemReason(errno);
}

// Makes the temporary in the open folder, never over an existing file nor through a link, and
// readable by no one else until it takes the old file's place; -1 with errno set when it
// cannot be made.
int createTemporary(int folder, const QByteArray& name) {
    if (kept().readOnlyFileSystem) return failWith(EROFS);
    return ::openat(folder, name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                    0600);
}

// The folder holding a file about to be written: a folder of the program's own is never
// reached through a link. -1 with the reason in error.
int openFolderOf(const QString& path, bool own, QString& error) {
    const QString folder = QFileInfo(path).absolutePath();
    const int fd = ::open(QFile::encodeName(folder).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC | (own ? O_NOFOLLOW : 0));
    if (fd < 0) {
        const int failure = errno;
        if (own) error = ownfiles::refusal(folder, ownfiles::Kind::Folder);
        if (error.isEmpty()) error = systemReason(failure);
    }
    return fd;
}

// The record folder, opened through its parent without following a link at either, and made
// when make is set and it is missing; -1 when it cannot be, or what stands there is no folder
// of this user. parent receives the parent's descriptor.
int openRecordFolder(bool make, Descriptor& parent) {
    if (kept().recordFolder.isEmpty()) return -1;
    const QFileInfo info(kept().recordFolder);
    const QByteArray above = QFile::encodeName(info.absolutePath());
    const QByteArray name = QFile::encodeName(info.fileName());
    constexpr int kFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
    parent.reset(::open(above.constData(), kFolder));
    // A folder above it is missing.
    if (!parent && errno == ENOENT && make && QDir().mkpath(info.absolutePath())) {
        parent.reset(::open(above.constData(), kFolder));
    }
    if (!parent) return -1;
    Descriptor folder(::openat(parent.get(), name.constData(), kFolder));
    if (!folder && errno == ENOENT && make &&
        ::mkdirat(parent.get(), name.constData(), 0777) == 0) {
        folder.reset(::openat(parent.get(), name.constData(), kFolder));
    }
    struct stat seen {};
    if (!folder || ::fstat(folder.get(), &seen) != 0 ||
        !ownfiles::refusalOf(kept().recordFolder, seen, ownfiles::Kind::Folder).isEmpty()) {
        return -1;
    }
    return folder.release();
}

// The record of a write, open in the record folder while the write goes on. Closing it keeps
// it; only dropRecord removes it.
struct Record {
    Descriptor folder;
    Descriptor file;
    QByteArray name;
};

// Adds a line to the record; each is in the file once written.
void addLine(Record& record, const QByteArray& line) {
    if (record.file) {
        [[maybe_unused]] const ssize_t n =
            ::write(record.file.get(), line.constData(), line.size());
    }
}

// Closes and removes the record of a write that ended.
void dropRecord(Record& record) {
    if (record.file) {
        record.file.reset();
        ::unlinkat(record.folder.get(), record.name.constData(), 0);
    }
    record.folder.reset();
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
// identity of their open folder, one a line. It is written in full before the temporary is
// made, so that a record cut short names a temporary that was never made; the temporary's own
// identity follows once it is made (addMadeFile). When the folder cannot take it the write goes
// on unrecorded (the record is not open). False only when a record of that name exists.
bool writeRecord(Record& record, const QString& suffix, const QString& target,
                 const QString& temporary, int targetFolder) {
    struct stat folder {};
    Descriptor parent;
    record.folder.reset(openRecordFolder(true, parent));
    if (!record.folder || ::fstat(targetFolder, &folder) != 0) return true;
    record.name = QFile::encodeName(suffix);
    record.file.reset(::openat(record.folder.get(), record.name.constData(),
                               O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!record.file) return errno != EEXIST;
    const QByteArray text = (target + QLatin1Char('\n') + temporary + QLatin1Char('\n')).toUtf8() +
                            identityLine("folder", identityOf(folder));
    if (::write(record.file.get(), text.constData(), text.size()) != text.size()) {
        dropRecord(record);
    }
    return true;
}

// Adds to the record the identity of the temporary just made: only that file is ever touched
// on the record's word.
void addMadeFile(Record& record, int fd) {
    struct stat made {};
    if (!record.file) return;
    if (::fstat(fd, &made) != 0) {
        dropRecord(record);
        return;
    }
    addLine(record, identityLine("file", identityOf(made)));
}

// Removes the record folder when it holds nothing.
void removeRecordFolder() {
    Descriptor parent;
    Descriptor folder(openRecordFolder(false, parent));
    if (!folder) return;
    folder.reset();
    ::unlinkat(parent.get(),
               QFile::encodeName(QFileInfo(kept().recordFolder).fileName()).constData(),
               AT_REMOVEDIR);
}

// The names in the open folder, "." and ".." left out.
std::vector<QByteArray> entryNames(int folder) {
    std::vector<QByteArray> names;
    DIR* dir = ::fdopendir(::fcntl(folder, F_DUPFD_CLOEXEC, 0));
    if (dir == nullptr) return names;
    ::rewinddir(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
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

// Makes the open file hold bytes and nothing else, from its start, and with Flush::ToDisk
// makes sure that all of them reached the disk.
bool fill(int fd, const QByteArray& bytes, Flush flush, QString& error) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        error = systemReason(errno);
        return false;
    }
    if (!writeAll(fd, bytes, error)) return false;
    // A file system that takes the bytes only when they reach the disk says so here.
    if (::ftruncate(fd, bytes.size()) != 0 || (flush == Flush::ToDisk && ::fsync(fd) != 0)) {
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

// Every byte of the open file, from its start.
std::optional<QByteArray> contentOf(int fd) {
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(buffer, n);
    }
}

// The names of the open file's extended attributes; nullopt when they cannot be read. A file
// system that keeps none has none.
std::optional<std::vector<QByteArray>> attributeNames(int fd) {
    for (;;) {
        const ssize_t size = ::flistxattr(fd, nullptr, 0);
        if (size < 0) {
            return errno == ENOTSUP ? std::optional(std::vector<QByteArray>()) : std::nullopt;
        }
        QByteArray list(size, '\0');
        const ssize_t got = ::flistxattr(fd, list.data(), list.size());
        if (got < 0 && errno == ERANGE) continue;  // it grew meanwhile
        if (got < 0) return std::nullopt;
        std::vector<QByteArray> names;
        for (const QByteArray& name : list.left(got).split('\0')) {
            if (!name.isEmpty()) names.push_back(name);
        }
        return names;
    }
}

std::optional<QByteArray> attributeValue(int fd, const QByteArray& name) {
    for (;;) {
        const ssize_t size = ::fgetxattr(fd, name.constData(), nullptr, 0);
        if (size < 0) return std::nullopt;
        QByteArray value(size, '\0');
        const ssize_t got = ::fgetxattr(fd, name.constData(), value.data(), value.size());
        if (got < 0 && errno == ERANGE) continue;
        if (got < 0) return std::nullopt;
        return value.left(got);
    }
}

// Gives the new file every extended attribute of the old one, its ACL among them
// (system.posix_acl_access), and no other; false when the system refuses one.
bool copyAttributes(int from, int to) {
    const auto names = attributeNames(from);
    const auto made = attributeNames(to);
    if (!names || !made) return false;
    for (const QByteArray& name : *made) {
        if (std::find(names->begin(), names->end(), name) == names->end() &&
            ::fremovexattr(to, name.constData()) != 0) {
            return false;
        }
    }
    for (const QByteArray& name : *names) {
        const std::optional<QByteArray> value = attributeValue(from, name);
        if (!value) return false;
        // A label the system gave the new file already is not set again (that may need rights).
        if (attributeValue(to, name) == value) continue;
        if (::fsetxattr(to, name.constData(), value->constData(), value->size(), 0) != 0) {
            return false;
        }
    }
    return true;
}

// Gives the temporary the owner, group, extended attributes and mode of the file it replaces;
// false when the system refuses any of them. The mode comes last: it sets the ACL's mask.
bool keepAttributes(int old, int temporary, const struct stat& seen) {
    return ::fchown(temporary, seen.st_uid, seen.st_gid) == 0 && copyAttributes(old, temporary) &&
           ::fchmod(temporary, seen.st_mode & 07777) == 0;
}

QString replacedReason() { return QStringLiteral("保存の途中でファイルが置き換えられました。"); }

// Writes bytes into the file name of the open folder itself, which keeps its owner, links and
// everything else. Its old content goes first into the temporary backup, whose record says so:
// a write that fails puts it back, and a kill before the write is whole leaves it for the next
// start to put back. The backup goes once the write is whole.
bool writeInPlace(int folder, const QByteArray& name, const struct stat& seen, int backup,
                  const QString& backupPath, Record& record, const QByteArray& bytes, Flush flush,
                  QString& error) {
    const QByteArray backupName = nameIn(backupPath);
    const auto drop = [&] {
        ::unlinkat(folder, backupName.constData(), 0);
        dropRecord(record);
    };
    addLine(record, kInPlaceLine);
    const Descriptor file(
        ::openat(folder, name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    if (!file || ::fstat(file.get(), &now) != 0) {
        error = systemReason(errno);
        drop();
        return false;
    }
    const std::optional<QByteArray> old = contentOf(file.get());
    if (identityOf(now) != identityOf(seen) || !S_ISREG(now.st_mode) || !old) {
        error = old ? replacedReason() : systemReason(errno);
        drop();
        return false;
    }
    if (!fill(backup, *old, flush, error)) {
        drop();
        return false;
    }
    addLine(record, kCompleteLine);
    if (kept().stopBeforeRename) {
        error = QStringLiteral("名前を変える前に止めました。");
        return false;
    }
    if (fill(file.get(), bytes, flush, error)) {
        addLine(record, kWrittenLine);
        drop();
        return true;
    }
    QString again;
    if (fill(file.get(), *old, flush, again)) {
        drop();
        return false;
    }
    // The record stays: the next start puts the old content back.
    error += QStringLiteral("元の内容は「%1」に残っています。")
                 .arg(QDir::toNativeSeparators(backupPath));
    return false;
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

SaveCheck checkBeforeSave(const QString& path) {
    const QString target = finalTarget(QFileInfo(path).absoluteFilePath());
    SaveCheck checked;
    struct stat seen {};
    if (::stat(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), &seen) == 0) {
        checked.folderFound = true;
        checked.folder = identityOf(seen);
    }
    if (::lstat(QFile::encodeName(target).constData(), &seen) == 0) {
        checked.fileFound = true;
        checked.file = identityOf(seen);
    }
    return checked;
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

// Every step after the folder is opened goes through its handle, so that a folder swapped in
// meanwhile is never written, and a temporary is never left where its record does not say.
bool replace(const QString& path, const QByteArray& bytes, QString& error, Flush flush, bool own,
             const SaveCheck* checked = nullptr) {
    error = filenames::refusal(path);
    if (!error.isEmpty()) return false;
    // Only a link the person chose is followed, by name, to the file it leads to.
    QString target = QFileInfo(path).absoluteFilePath();
    struct stat seen {};
    if (!own && ::lstat(QFile::encodeName(path).constData(), &seen) == 0 && S_ISLNK(seen.st_mode)) {
        target = finalTarget(path);
    }
    const Descriptor folder(openFolderOf(target, own, error));
    if (!folder) return false;
    const QByteArray name = nameIn(target);
    // What stands there is looked at once open, never opened after a look by name.
    const Descriptor old(::openat(folder.get(), name.constData(),
                                  O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    bool present = false;
    if (old) {
        present = true;
        if (::fstat(old.get(), &seen) != 0) {
            error = systemReason(errno);
            return false;
        }
    } else if (const int failure = errno; failure != ENOENT) {
        // A link or a socket cannot be opened so; anything else says why.
        if (::fstatat(folder.get(), name.constData(), &seen, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISREG(seen.st_mode)) {
            error = systemReason(failure);
            return false;
        }
        present = true;
    }
    if (checked != nullptr) {
        struct stat opened {};
        const bool sameFolder = checked->folderFound && ::fstat(folder.get(), &opened) == 0 &&
                                identityOf(opened) == checked->folder;
        const bool sameFile =
            present == checked->fileFound && (!present || identityOf(seen) == checked->file);
        if (!sameFolder || !sameFile) {
            error = QStringLiteral(
                "保存を確かめた後に、ファイルかその入っているフォルダーが入れ替わりました。"
                "何も書き込んでいません。");
            return false;
        }
    }
    if (own && present) {
        error = ownfiles::refusalOf(path, seen, ownfiles::Kind::File);
        if (!error.isEmpty()) return false;
    }
    if (present && !S_ISREG(seen.st_mode)) {
        error = notRegularReason();
        return false;
    }
    // A file that may not be written is not replaced, though its folder would take a new one.
    if (present) {
        error = writeRefusal(folder.get(), name);
        if (!error.isEmpty()) return false;
    }
    Record record;
    QString temporary;
    QByteArray temporaryName;
    Descriptor made;
    // Names are tried, not looked up first: a taken one fails to open and another is drawn.
    for (;;) {
        const QString suffix = randomSuffix();
        temporary = temporaryPath(target, suffix);
        temporaryName = nameIn(temporary);
        if (!writeRecord(record, suffix, target, temporary, folder.get())) continue;
        made.reset(createTemporary(folder.get(), temporaryName));
        if (made || errno != EEXIST) break;
        dropRecord(record);
    }
    if (!made) {
        error = systemReason(errno);
        dropRecord(record);
        return false;
    }
    addMadeFile(record, made.get());
    // A file the new one could not replace whole (another owner or group, other links) is
    // written where it is.
    if (present && (seen.st_nlink > 1 || !keepAttributes(old.get(), made.get(), seen))) {
        return writeInPlace(folder.get(), name, seen, made.get(), temporary, record, bytes, flush,
                            error);
    }
    if (!present) ::fchmod(made.get(), newFileMode());
    bool done = fill(made.get(), bytes, flush, error);
    if (done) addLine(record, kCompleteLine);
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
        targetRemoved = ::unlinkat(folder.get(), name.constData(), 0) == 0;
        if (!targetRemoved) {
            error = systemReason(errno);
            done = false;
        }
    }
    if (done &&
        ::renameat(folder.get(), temporaryName.constData(), folder.get(), name.constData()) != 0) {
        error = systemReason(errno);
        done = false;
    }
    if (!done && targetRemoved) return false;  // the temporary and its record are the copy now
    if (!done) ::unlinkat(folder.get(), temporaryName.constData(), 0);
    dropRecord(record);
    struct stat written {};
    if (done && (::fstat(made.get(), &written) != 0 || written.st_size != bytes.size())) {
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

// Opening for a read never blocks (a FIFO would wait for a writer); what was opened is then
// looked at. -1 with the reason in error; a file the program names is never reached through a
// link.
int openForReading(int folder, const QString& path, const QByteArray& name, bool own,
                   QString& error) {
    const int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (own ? O_NOFOLLOW : 0);
    const int fd = ::openat(folder, name.constData(), flags);
    if (fd >= 0) return fd;
    const int failure = errno;
    // Why a socket or a link was not opened, told for the message only.
    struct stat seen {};
    if (failure == ENOENT ||
        ::fstatat(folder, name.constData(), &seen, own ? AT_SYMLINK_NOFOLLOW : 0) != 0) {
        error = systemReason(failure);
    } else if (own) {
        error = ownfiles::refusalOf(path, seen, ownfiles::Kind::File);
    } else if (!S_ISREG(seen.st_mode)) {
        error = notRegularReason();
    }
    if (error.isEmpty()) error = systemReason(failure);
    return -1;
}

// The bytes of the file open at fd, a regular file (of this user, when own is set) within
// maxBytes.
std::optional<QByteArray> readDescriptor(Descriptor fd, const QString& path, qint64 maxBytes,
                                         bool own, QString& error) {
    struct stat seen {};
    if (::fstat(fd.get(), &seen) != 0) {
        error = systemReason(errno);
        return std::nullopt;
    }
    if (own) error = ownfiles::refusalOf(path, seen, ownfiles::Kind::File);
    if (error.isEmpty() && !S_ISREG(seen.st_mode)) error = notRegularReason();
    if (!error.isEmpty()) return std::nullopt;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = systemReason(EBADF);
        return std::nullopt;
    }
    fd.release();
    return readOpenFile(file, maxBytes, error);
}

std::optional<QByteArray> readPath(const QString& path, qint64 maxBytes, bool own, QString& error) {
    error.clear();
    Descriptor fd(openForReading(AT_FDCWD, path, QFile::encodeName(path), own, error));
    if (!fd) return std::nullopt;
    return readDescriptor(std::move(fd), path, maxBytes, own, error);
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
    const Descriptor folder(openRecordedFolder(save));
    return folder && isRecordedTemporary(folder.get(), nameIn(save.temporary), save);
}

}  // namespace

bool replaceFile(const QString& path, const QByteArray& bytes, QString& error, Flush flush) {
    return replace(path, bytes, error, flush, false);
}

bool replaceCheckedFile(const QString& path, const QByteArray& bytes, const SaveCheck& checked,
                        QString& error) {
    return replace(path, bytes, error, Flush::ToDisk, false, &checked);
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
    return readPath(path, maxBytes, false, error);
}

std::optional<QByteArray> readOwnFile(const QString& path, qint64 maxBytes, QString& error) {
    return readPath(path, maxBytes, true, error);
}

void setSaveRecordFolder(const QString& folder) {
    if (folder == kept().recordFolder) return;
    removeRecordFolder();
    kept().recordFolder = folder;
}

std::vector<UnfinishedSave> unfinishedSaves() {
    std::vector<UnfinishedSave> saves;
    Descriptor parent;
    const Descriptor folder(openRecordFolder(false, parent));
    if (!folder) return saves;
    static const QRegularExpression suffixName(QStringLiteral("^[A-Za-z0-9]{6}$"));
    for (const QByteArray& entry : entryNames(folder.get())) {
        const QString name = QFile::decodeName(entry);
        if (!suffixName.match(name).hasMatch()) continue;
        const QString path = QDir(kept().recordFolder).filePath(name);
        QString error;
        Descriptor fd(openForReading(folder.get(), path, entry, true, error));
        const std::optional<QByteArray> text =
            fd ? readDescriptor(std::move(fd), path, kMaxRecordBytes, true, error) : std::nullopt;
        const QStringList lines =
            text ? QString::fromUtf8(*text).split(QLatin1Char('\n')) : QStringList();
        // Only a temporary of the record's own suffix beside its target, and the very file the
        // write made, is ever touched.
        if (lines.size() < 4 || lines[1] != temporaryPath(lines[0], name)) continue;
        const std::optional<DiskIdentity> folderId = parseIdentity(lines[2], "folder");
        const std::optional<DiskIdentity> fileId = parseIdentity(lines[3], "file");
        if (!folderId || !fileId) continue;
        const QStringList marks = lines.mid(4);
        const auto marked = [&](const QByteArray& line) {
            return marks.contains(QString::fromLatin1(line.chopped(1)));
        };
        const UnfinishedSave save{lines[0],
                                  lines[1],
                                  marked(kCompleteLine),
                                  *folderId,
                                  *fileId,
                                  marked(kInPlaceLine),
                                  marked(kWrittenLine)};
        if (recordedTemporaryThere(save)) saves.push_back(save);
    }
    return saves;
}

bool removeTemporary(const UnfinishedSave& save) {
    const Descriptor folder(openRecordedFolder(save));
    if (!folder) return false;
    const QByteArray name = nameIn(save.temporary);
    return isRecordedTemporary(folder.get(), name, save) &&
           ::unlinkat(folder.get(), name.constData(), 0) == 0;
}

bool renameTemporaryToTarget(const UnfinishedSave& save) {
    const Descriptor folder(openRecordedFolder(save));
    if (!folder) return false;
    const QByteArray name = nameIn(save.temporary);
    return isRecordedTemporary(folder.get(), name, save) &&
           ::renameat(folder.get(), name.constData(), folder.get(),
                      nameIn(save.target).constData()) == 0;
}

bool putBackInPlace(const UnfinishedSave& save) {
    const Descriptor folder(openRecordedFolder(save));
    if (!folder) return false;
    const QByteArray name = nameIn(save.temporary);
    const Descriptor backup(
        ::openat(folder.get(), name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const Descriptor target(::openat(folder.get(), nameIn(save.target).constData(),
                                     O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat backupSeen {};
    struct stat targetSeen {};
    if (!backup || !target || ::fstat(backup.get(), &backupSeen) != 0 ||
        identityOf(backupSeen) != save.file || ::fstat(target.get(), &targetSeen) != 0 ||
        !S_ISREG(targetSeen.st_mode)) {
        return false;
    }
    const std::optional<QByteArray> old = contentOf(backup.get());
    QString error;
    return old && fill(target.get(), *old, Flush::ToDisk, error) &&
           ::unlinkat(folder.get(), name.constData(), 0) == 0;
}

void forgetUnfinishedSaves() {
    Descriptor parent;
    Descriptor folder(openRecordFolder(false, parent));
    if (!folder) return;
    for (const QByteArray& name : entryNames(folder.get())) {
        struct stat seen {};
        if (::fstatat(folder.get(), name.constData(), &seen, AT_SYMLINK_NOFOLLOW) == 0 &&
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

void setSpaceLeftForTests(qint64 bytes) { kept().spaceLeft = bytes; }

void setStopBeforeRenameForTests(bool stop) { kept().stopBeforeRename = stop; }

void setReadOnlyForTests(bool readOnly) { kept().readOnlyForTests = readOnly; }
void setReadOnlyFileSystemForTests(bool readOnly) { kept().readOnlyFileSystem = readOnly; }

}  // namespace checkedfile
