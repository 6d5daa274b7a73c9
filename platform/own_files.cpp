/*
 * File names are judged by what lstat or fstat reports: kind first, then owner, with an empty
 * string meaning no objection. Listing and removal go further, opening the folder once and
 * reaching its entries relative to that handle, so a folder swapped under the same name meanwhile
 * does not redirect them.
 */
#include "platform/own_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <cerrno>

#include "platform/checked_file.h"

namespace ownfiles {
namespace {

QString named(const QString& path, const char* text) {
    return QStringLiteral("「%1」").arg(QDir::toNativeSeparators(path)) + QString::fromUtf8(text);
}

QString systemRefusal(const QString& path, int code) {
    return QStringLiteral("「%1」: %2")
        .arg(QDir::toNativeSeparators(path), checkedfile::systemReason(code));
}

// The folder opened without following a link, or -1 with the refusal (empty when missing).
int openFolder(const QString& path, QString& why) {
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because refusal() makes system calls that may change errno.
        const int failure = errno;
        // A link, or something other than a folder: say which.
        why = refusal(path, Kind::Folder);
        // A folder of this user without read permission passes refusal(), so the system's reason
        // is given instead; a missing one leaves why empty.
        if (why.isEmpty() && failure != ENOENT) why = systemRefusal(path, failure);
        return -1;
    }
    struct stat seen {};
    // Checks the folder actually opened, not whatever the path names by now.
    if (::fstat(fd, &seen) != 0 || !(why = refusalOf(path, seen, Kind::Folder)).isEmpty()) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// True when the entry name of the open folder is a regular file of this user.
bool ownRegularFile(int folder, const char* name) {
    // Without following, a link shows as a link and so fails the regular file test.
    struct stat seen {};
    return ::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(seen.st_mode) &&
           seen.st_uid == ::geteuid();
}

}  // namespace

QString saveRecordFolder() { return QDir::current().filePath(QStringLiteral("Recovery/saving")); }

QString refusalOf(const QString& path, const struct stat& seen, Kind kind) {
    // Tested first, so that a link is reported as one and not as the wrong kind.
    if (S_ISLNK(seen.st_mode)) return named(path, "はシンボリックリンクです。");
    if (kind == Kind::Folder && !S_ISDIR(seen.st_mode))
        return named(path, "はフォルダーではありません。");
    if (kind == Kind::File && !S_ISREG(seen.st_mode)) {
        return named(path, "は通常のファイルではありません。");
    }
    if (seen.st_uid != ::geteuid()) return named(path, "はほかのユーザーのものです。");
    return QString();
}

QString refusal(const QString& path, Kind kind) {
    struct stat seen {};
    if (::lstat(QFile::encodeName(path).constData(), &seen) != 0) return QString();
    return refusalOf(path, seen, kind);
}

bool present(const QString& path) {
    struct stat seen {};
    return ::lstat(QFile::encodeName(path).constData(), &seen) == 0;
}

QString makeFolder(const QString& path) {
    // mkdir makes nothing through a link of that name: it fails as for anything else there.
    if (::mkdir(QFile::encodeName(path).constData(), 0777) != 0 && errno != EEXIST) {
        return systemRefusal(path, errno);
    }
    // Reached for a new folder and for EEXIST alike, so a file or link already there is refused
    // here.
    return refusal(path, Kind::Folder);
}

QStringList fileNames(const QString& folder) {
    QString why;
    const int fd = openFolder(folder, why);
    if (fd < 0) return {};
    QStringList names;
    // On success the stream owns fd and closedir closes it; on failure fd must be closed by hand.
    DIR* dir = ::fdopendir(fd);
    if (dir == nullptr) {
        ::close(fd);
        return names;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (ownRegularFile(fd, entry->d_name)) names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

QString removeFiles(const QString& folder, const QStringList& names) {
    QString why;
    const int fd = openFolder(folder, why);
    if (fd < 0) return why;
    for (const QString& name : names) {
        const QByteArray entry = QFile::encodeName(name);
        // A name with a slash, such as "../x", could lead out of the folder, so it is skipped.
        if (!entry.contains('/') && ownRegularFile(fd, entry.constData())) {
            ::unlinkat(fd, entry.constData(), 0);
        }
    }
    ::close(fd);
    // Speaks for the folder only: names passed over are not reported.
    return QString();
}

}  // namespace ownfiles
