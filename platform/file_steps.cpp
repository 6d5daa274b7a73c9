/*
 * Low-level steps on open descriptors that writers string together: see what a path really names,
 * fill a file, sync its folder, and read back or compare what stands there. fill moves the file
 * offset while contentOf reads by position, so reading never disturbs a later write. Steps that
 * take an error text set it only when they fail. No state is kept between calls, and descriptors
 * passed as plain numbers stay the caller's to close.
 */
#include "platform/file_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>

namespace checkedfile {

// fd must not be the number already held, since that one is closed first. A move onto itself is
// harmless: the exchange has emptied fd_ before the test here.
void Descriptor::reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
}

DiskIdentity identityOf(const struct stat& seen) {
    return {static_cast<quint64>(seen.st_dev), static_cast<quint64>(seen.st_ino)};
}

std::optional<DiskIdentity> identityOf(int fd) {
    struct stat seen {};
    if (::fstat(fd, &seen) != 0) return std::nullopt;
    return identityOf(seen);
}

QString finalTarget(const QString& path) {
    QFileInfo info(path);
    // At most 32 links are followed, so links that point at each other end the loop; path then
    // comes back unchanged.
    for (int depth = 0; depth < 32 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
    return info.isSymLink() ? path : info.absoluteFilePath();
}

QByteArray nameIn(const QString& path) { return QFile::encodeName(QFileInfo(path).fileName()); }

namespace {

// Writes every byte to the descriptor; a full disk cuts a write short and then fails.
bool writeAll(int fd, const QByteArray& bytes, QString& error) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it counts as an
        // input/output error.
        if (n <= 0) {
            error = systemReason(n < 0 ? errno : EIO);
            return false;
        }
        done += n;
    }
    return true;
}

}  // namespace

bool fill(int fd, const QByteArray& bytes, Flush flush, QString& error) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        error = systemReason(errno);
        return false;
    }
    // The cut comes after the write: 3 new bytes over 10 old ones leave 7 old bytes behind them
    // until ftruncate, and a failure here leaves such a mix.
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

std::optional<QByteArray> contentOf(int fd, qint64 most) {
    QByteArray bytes;
    char buffer[64 * 1024];
    for (;;) {
        // With most at 100000 the rounds ask for 65536 and then 34464 bytes, and the third finds
        // no room and returns.
        const qint64 room =
            most < 0 ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, most - bytes.size());
        if (room <= 0) return bytes;
        const ssize_t n = ::pread(fd, buffer, static_cast<size_t>(room), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return bytes;
        bytes.append(buffer, n);
    }
}

bool syncFolder(int folder, QString& error) {
    // A file system that cannot sync a folder (EINVAL) keeps its names as it may.
    if (::fsync(folder) == 0 || errno == EINVAL) return true;
    error = systemReason(errno);
    return false;
}

std::vector<QByteArray> entryNames(int folder) {
    std::vector<QByteArray> names;
    // closedir closes its descriptor, so it gets a duplicate and folder stays open. The duplicate
    // shares the read position, hence the rewind before reading.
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

bool isStateOfWrite(const QByteArray& now, const QByteArray& oldBytes, const QByteArray& newBytes) {
    const qsizetype shorter = std::min(oldBytes.size(), newBytes.size());
    const qsizetype longer = std::max(oldBytes.size(), newBytes.size());
    // With old "abcd" and new "xy", "xycd" and "xy" pass, "x" is too short, and "xyzd" fails at
    // the z, which neither content has there.
    if (now.size() < shorter || now.size() > longer) return false;
    for (qsizetype i = 0; i < now.size(); ++i) {
        const bool isNew = i < newBytes.size() && now[i] == newBytes[i];
        const bool isOld = i < oldBytes.size() && now[i] == oldBytes[i];
        if (!isNew && !isOld) return false;
    }
    return true;
}

QByteArray digestOf(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

}  // namespace checkedfile
