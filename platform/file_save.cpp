#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <cerrno>
#include <vector>

#include "platform/file_names.h"
#include "platform/own_files.h"

namespace checkedfile {
namespace {

QString notRegularReason() { return QStringLiteral("通常のファイルではありません。"); }
QString replacedReason() { return QStringLiteral("保存の途中でファイルが置き換えられました。"); }

QString randomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString suffix;
    for (int i = 0; i < 6; ++i) {
        suffix += QLatin1Char(kLetters[QRandomGenerator::global()->bounded(62)]);
    }
    return suffix;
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
// (system.posix_acl_access), and no other: what it took from the folder's default ACL goes.
// False when the system refuses one.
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

}  // namespace

FileSave::FileSave(const QString& path, Flush flush, bool own, const SaveCheck* checked)
    : path_(path), flush_(flush), own_(own), checked_(checked) {}

FileSave::~FileSave() {
    if (committed_) return;
    QString ignored;
    discardTemporary(ignored);
}

bool FileSave::prepare(QString& error) {
    error = filenames::refusal(path_);
    if (!error.isEmpty()) return false;
    // Only a link the person chose is followed, by name, to the file it leads to.
    target_ = QFileInfo(path_).absoluteFilePath();
    struct stat link {};
    if (!own_ && ::lstat(QFile::encodeName(path_).constData(), &link) == 0 &&
        S_ISLNK(link.st_mode)) {
        target_ = finalTarget(path_);
    }
    folder_.reset(openFolderOf(target_, own_, error));
    if (!folder_) return false;
    name_ = nameIn(target_);
    // What stands there is looked at once open, never opened after a look by name.
    old_.reset(::openat(folder_.get(), name_.constData(),
                        O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (old_) {
        present_ = true;
        if (::fstat(old_.get(), &seen_) != 0) {
            error = systemReason(errno);
            return false;
        }
    } else if (const int failure = errno; failure != ENOENT) {
        // A link or a socket cannot be opened so; anything else says why.
        if (::fstatat(folder_.get(), name_.constData(), &seen_, AT_SYMLINK_NOFOLLOW) != 0 ||
            S_ISREG(seen_.st_mode)) {
            error = systemReason(failure);
            return false;
        }
        present_ = true;
    }
    if (checked_ != nullptr) {
        // The folder is the one opened, looked at through its handle.
        const bool sameFolder =
            checked_->folderFound && identityOf(folder_.get()) == checked_->folder;
        const bool sameFile =
            present_ == checked_->fileFound && (!present_ || identityOf(seen_) == checked_->file);
        if (!sameFolder || !sameFile) {
            error = QStringLiteral(
                "保存を確かめた後に、ファイルかその入っているフォルダーが入れ替わりました。"
                "何も書き込んでいません。");
            return false;
        }
    }
    if (own_ && present_) {
        error = ownfiles::refusalOf(path_, seen_, ownfiles::Kind::File);
        if (!error.isEmpty()) return false;
    }
    if (present_ && !S_ISREG(seen_.st_mode)) {
        error = notRegularReason();
        return false;
    }
    if (!present_) return true;
    // A file that may not be written is not replaced, though its folder would take a new one.
    if (::faccessat(folder_.get(), name_.constData(), W_OK, 0) != 0) {
        error = systemReason(errno);
        return false;
    }
    // What an earlier save left half-written in this very file is settled before it is
    // written again.
    return settleOpenRecordsOf(identityOf(seen_), error);
}

bool FileSave::makeTemporary(mode_t mode, QString& error) {
    made_.reset(::openat(folder_.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (made_) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = systemReason(errno);
        return false;
    }
    // A file system without unnamed files: the temporary is named at once, and recorded
    // before it is made.
    return nameTemporary(error);
}

RecordText FileSave::recordText() const {
    RecordText text;
    text.target = target_;
    text.temporary = temporary_;
    text.folder = identityOf(folder_.get()).value_or(DiskIdentity());
    if (made_) text.file = identityOf(made_.get());
    text.newBytes = bytes_;
    text.inPlace = inPlace_;
    if (inPlace_) {
        text.targetFile = identityOf(seen_);
        text.oldBytes = oldBytes_;
    }
    return text;
}

// Gives the temporary a free name beside the target, its record on the disk before the name:
// linked in when it is made already, else made under that name.
bool FileSave::nameTemporary(QString& error) {
    bool recorded = SaveRecord::wanted();
    // A new file that takes its name in one rename goes on unrecorded where no record can be
    // kept (the folder is a link, or cannot be made); the old content of a file written in
    // place is never left without one.
    if (recorded && !record_.open(error)) {
        if (inPlace_) return false;
        error.clear();
        recorded = false;
    }
    bool linked = false;
    // Names are tried, not looked up first: a taken one fails and another is drawn.
    for (;;) {
        const QString suffix = randomSuffix();
        if (recorded && !record_.claim(suffix, error)) {
            if (!error.isEmpty()) return false;
            continue;
        }
        temporary_ = temporaryPath(target_, suffix);
        const QByteArray name = nameIn(temporary_);
        if (recorded && !record_.write(recordText(), flush_, error)) {
            record_.drop();
            temporary_.clear();
            return false;
        }
        int made = 0;
        linked = bool(made_);
        if (linked) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(made_.get());
            made = ::linkat(AT_FDCWD, self.constData(), folder_.get(), name.constData(),
                            AT_SYMLINK_FOLLOW);
        } else {
            made_.reset(::openat(folder_.get(), name.constData(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 present_ ? 0600 : 0666));
            made = made_ ? 0 : -1;
        }
        if (made == 0) break;
        const int failure = errno;
        record_.drop();
        temporary_.clear();
        if (failure != EEXIST) {
            error = systemReason(failure);
            return false;
        }
    }
    // A temporary made under its name is recorded again with its identity: only that file is
    // ever touched on the record's word.
    if (recorded && !linked && !record_.write(recordText(), flush_, error)) {
        discardTemporary(error);
        return false;
    }
    return true;
}

bool FileSave::write(const QByteArray& bytes, QString& error) {
    bytes_ = bytes;
    inPlace_ = present_ && seen_.st_nlink > 1;
    // A new file gets what the system gives a file made with 0666 (the umask and the folder's
    // default ACL); one that replaces a file is readable by no one else until it has the old
    // file's own.
    if (!makeTemporary(present_ ? 0600 : 0666, error)) return false;
    if (present_ && !inPlace_ && !keepAttributes(old_.get(), made_.get(), seen_)) {
        // A file the new one could not replace whole (another owner or group) is written where
        // it is; the backup is a file of this process's own.
        discardTemporary(error);
        if (!error.isEmpty()) return false;
        made_.reset();
        inPlace_ = true;
        if (!makeTemporary(0600, error)) return false;
    }
    if (inPlace_) return writeBackup(error);
    if (!fill(made_.get(), bytes_, flush_, error)) {
        discardTemporary(error);
        return false;
    }
    return true;
}

// Keeps the file's old content, and the new one after it, in the backup, named and recorded on
// the disk before a byte of the file is touched.
bool FileSave::writeBackup(QString& error) {
    file_.reset(
        ::openat(folder_.get(), name_.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    if (!file_ || ::fstat(file_.get(), &now) != 0) {
        error = systemReason(errno);
        discardTemporary(error);
        return false;
    }
    const std::optional<QByteArray> old = contentOf(file_.get());
    if (identityOf(now) != identityOf(seen_) || !S_ISREG(now.st_mode) || !old) {
        error = old ? replacedReason() : systemReason(errno);
        discardTemporary(error);
        return false;
    }
    oldBytes_ = *old;
    if (!fill(made_.get(), oldBytes_ + bytes_, flush_, error)) {
        discardTemporary(error);
        return false;
    }
    const bool named = !temporary_.isEmpty();
    if (named ? record_.claimed() && !record_.write(recordText(), flush_, error)
              : !nameTemporary(error)) {
        discardTemporary(error);
        return false;
    }
    if (flush_ == Flush::ToDisk && !syncFolder(folder_.get(), error)) {
        discardTemporary(error);
        return false;
    }
    return true;
}

bool FileSave::commit(QString& error) {
    const bool done = inPlace_ ? commitInPlace(error) : commitRename(error);
    committed_ = true;
    return done;
}

bool FileSave::commitRename(QString& error) {
    if (temporary_.isEmpty() && !nameTemporary(error)) return false;
    const QByteArray temporaryName = nameIn(temporary_);
    // Renaming over an existing file makes ext4 write the new one out there and then, which a
    // person would wait for at every edit. A recovery copy is removed first instead: its record
    // is on the disk by now, and a start after an end between the two steps puts the temporary
    // in its place.
    if (flush_ == Flush::ToSystem && present_ &&
        ::unlinkat(folder_.get(), name_.constData(), 0) != 0) {
        error = systemReason(errno);
        discardTemporary(error);
        return false;
    }
    if (::renameat(folder_.get(), temporaryName.constData(), folder_.get(), name_.constData()) !=
        0) {
        error = systemReason(errno);
        // Without the file, the temporary and its record are the copy now.
        if (flush_ == Flush::ToSystem && present_) {
            record_.keep();
            return false;
        }
        discardTemporary(error);
        return false;
    }
    temporary_.clear();
    if (flush_ == Flush::ToDisk && !syncFolder(folder_.get(), error)) {
        record_.drop();
        return false;
    }
    record_.drop();
    supersedeRecordsOf(identityOf(folder_.get()).value_or(DiskIdentity()), target_);
    struct stat written {};
    if (::fstat(made_.get(), &written) != 0 || written.st_size != bytes_.size()) {
        error = QStringLiteral("書き込んだファイルの大きさが合いません。");
        return false;
    }
    return true;
}

// Writes the new content into the file itself. A write that fails puts the old content back,
// but only while the file holds what this write could have left there: a save another program
// made meanwhile is never overwritten.
bool FileSave::commitInPlace(QString& error) {
    if (fill(file_.get(), bytes_, flush_, error)) {
        // The file holds the new content: a backup that cannot be removed is left over, named
        // at the next start, and the save is done.
        QString left;
        discardTemporary(left);
        return true;
    }
    const std::optional<QByteArray> now = contentOf(file_.get());
    if (now && isStateOfWrite(*now, oldBytes_, bytes_)) {
        QString again;
        if (fill(file_.get(), oldBytes_, flush_, again)) {
            discardTemporary(error);
            return false;
        }
    } else if (now) {
        error += QStringLiteral(
            "ファイルはその間にほかの保存で書き換えられたため、元に戻していません。");
    }
    // The record stays: the next start settles the file from what it holds then.
    error += QStringLiteral("元の内容は「%1」に残っています。")
                 .arg(QDir::toNativeSeparators(temporary_));
    record_.keep();
    temporary_.clear();
    return false;
}

void FileSave::discardTemporary(QString& error) {
    if (!temporary_.isEmpty() &&
        ::unlinkat(folder_.get(), nameIn(temporary_).constData(), 0) != 0 && errno != ENOENT) {
        const QString reason = systemReason(errno);
        error += QStringLiteral("一時ファイル「%1」を削除できませんでした（%2）。")
                     .arg(QDir::toNativeSeparators(temporary_), reason);
        // Named at every start until it is gone.
        RecordText text = recordText();
        text.leftOver = true;
        QString ignored;
        if (record_.claimed()) record_.write(text, flush_, ignored);
        record_.keep();
    } else {
        record_.drop();
    }
    temporary_.clear();
}

}  // namespace checkedfile
