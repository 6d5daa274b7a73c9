/*
 * Reads whole files and replaces them, telling failures in Japanese through an error string. Each
 * replacement runs a FileSave through prepare, write and commit; each read opens a descriptor,
 * examines what was opened and only then takes its bytes. One flag, own, runs down both paths and
 * selects the stricter rules for files the program names itself. The helpers on the read path hand
 * over an empty error as long as nothing has gone wrong, and the next step relies on that.
 */
#include "platform/checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>

#include "platform/file_names.h"
#include "platform/file_save.h"
#include "platform/file_steps.h"
#include "platform/own_files.h"

namespace checkedfile {
namespace {

QString notRegularReason() { return QStringLiteral("通常のファイルではありません。"); }

// The longest file name the folder takes, in bytes.
qint64 nameMax(const QString& folder) {
    // pathconf gives -1 both for a failure and for a folder without a limit; 255 stands in for
    // either.
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? max : 255;
}

// checked is passed on as a pointer, and it stays valid because the FileSave ends within this
// call.
bool replace(const QString& path, const QByteArray& bytes, QString& error, Flush flush, bool own,
             const SaveCheck* checked = nullptr) {
    FileSave save(path, flush, own, checked);
    if (!save.prepare(error) || !save.write(bytes, error)) return false;
    const SaveResult result = save.commit();
    error = result.message;
    return result.saved();
}

// The bytes of the open file, no more than maxBytes when that is not negative.
std::optional<QByteArray> readOpenFile(QFile& file, qint64 maxBytes, QString& error) {
    // Refuses a large file before any of it is read. A file whose reported size is too small gets
    // past this and is caught after the loop.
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
    // Reads up to one byte past the limit, which tells a full file from one that is too long. With
    // maxBytes 100, a file of 100 bytes ends on an empty second read, while one of 101 leaves the
    // loop with 101 bytes and is refused below.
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
    // A failed read also ends the reading early, just as the end of the file does; only error()
    // tells them apart, so a partial content is not returned as whole.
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
    // Kept at once, since fstatat below may overwrite errno.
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
    // Still empty when the look found nothing to object to, such as a regular file without read
    // permission; the reason for the failed open is then given.
    if (error.isEmpty()) error = systemReason(failure);
    return -1;
}

// The bytes of the file open at fd, a regular file (of this user, when own is set) within
// maxBytes.
std::optional<QByteArray> readDescriptor(Descriptor fd, const QString& path, qint64 maxBytes,
                                         bool own, QString& error) {
    // The descriptor is examined, not the path, so the file checked is the one read even if the
    // name has come to mean another file.
    struct stat seen {};
    if (::fstat(fd.get(), &seen) != 0) {
        error = systemReason(errno);
        return std::nullopt;
    }
    // error must be empty on entry: without own nothing is assigned here, and an old text would
    // count as a refusal.
    if (own) error = ownfiles::refusalOf(path, seen, ownfiles::Kind::File);
    if (error.isEmpty() && !S_ISREG(seen.st_mode)) error = notRegularReason();
    if (!error.isEmpty()) return std::nullopt;
    ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
    QFile file;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        error = systemReason(EBADF);
        return std::nullopt;
    }
    // From here the QFile closes the descriptor; keeping it in fd as well would close it twice. It
    // is released only after open succeeded, so that the failure path above still has an owner for
    // it.
    fd.release();
    return readOpenFile(file, maxBytes, error);
}

std::optional<QByteArray> readPath(const QString& path, qint64 maxBytes, bool own, QString& error) {
    error.clear();
    Descriptor fd(openForReading(AT_FDCWD, path, QFile::encodeName(path), own, error));
    if (!fd) return std::nullopt;
    return readDescriptor(std::move(fd), path, maxBytes, own, error);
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
    // A code outside the table, such as EPIPE (32 on Linux), is told as "EPIPE、番号 32"; a number
    // without a symbol gives a null pointer and reads 不明.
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
    // Any failure of lstat, not only a missing file, leaves exists false.
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0) return identity;
    identity.exists = true;
    identity.disk = identityOf(seen);
    identity.link = S_ISLNK(seen.st_mode);
    if (identity.link) identity.linkTarget = QFileInfo(path).symLinkTarget();
    return identity;
}

SaveCheck checkBeforeSave(const QString& path) {
    // Links are resolved first, so the folder recorded is the target's: for /a/x leading to /b/y
    // it is /b, not /a.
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
    // Counted in encoded bytes, as the limit is; a Japanese character usually takes three in
    // UTF-8. With a limit of 255 and a suffix of six, a name of 248 bytes still fits (248 + 1 + 6)
    // and one of 249 gets the short name.
    if (name.size() + 1 + suffix.size() <= nameMax(info.absolutePath())) {
        return target + QLatin1Char('.') + suffix;
    }
    // A name near the limit would not take the suffix.
    return QDir(info.absolutePath()).filePath(QLatin1Char('.') + suffix + QStringLiteral(".tmp"));
}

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
    // A negative limit means none.
    return readFile(path, -1, error);
}

std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString& error) {
    // The name is judged before anything is opened; an empty text lets the read go on.
    error = filenames::refusal(path);
    if (!error.isEmpty()) return std::nullopt;
    return readPath(path, maxBytes, false, error);
}

std::optional<QByteArray> readOwnFile(const QString& path, qint64 maxBytes, QString& error) {
    // own adds O_NOFOLLOW to the open and has refusalOf judge the opened file.
    return readPath(path, maxBytes, true, error);
}

}  // namespace checkedfile
