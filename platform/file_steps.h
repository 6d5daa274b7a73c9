#pragma once
// The steps the checked writes and their records are made of, each on an open descriptor: the
// platform's writers share them; nothing outside platform/ uses them.

#include <sys/stat.h>

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

#include "platform/checked_file.h"

namespace checkedfile {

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
    void reset(int fd = -1);
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

DiskIdentity identityOf(const struct stat& seen);
// The identity of the open file; nullopt when the system cannot say.
std::optional<DiskIdentity> identityOf(int fd);
// The file a write to path replaces: through a symbolic link, the file it points to, so that
// the link stays a link.
QString finalTarget(const QString& path);
// The file name of path, as the system takes it.
QByteArray nameIn(const QString& path);

// Makes the open file hold bytes and nothing else, from its start; with Flush::ToDisk every
// byte has reached the disk when it returns true.
bool fill(int fd, const QByteArray& bytes, Flush flush, QString& error);
// Every byte of the open file, from its start; with most not negative, no more than most bytes.
std::optional<QByteArray> contentOf(int fd, qint64 most = -1);
// Forces the names in the open folder to the disk: a rename, link or removal in it is kept
// through a power cut once this returns true.
bool syncFolder(int folder, QString& error);
// The names in the open folder, "." and ".." left out.
std::vector<QByteArray> entryNames(int folder);

// What a write of newBytes over oldBytes can leave in the file when it is cut short: each
// byte from the start is the new one or the old one at its place, and the file is no shorter
// than the shorter of the two nor longer than the longer (the old bytes, the new ones and a
// write stopped midway all are).
bool isStateOfWrite(const QByteArray& now, const QByteArray& oldBytes, const QByteArray& newBytes);

// The digest a record keeps of content, in hexadecimal.
QByteArray digestOf(const QByteArray& bytes);

}  // namespace checkedfile
