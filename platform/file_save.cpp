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
QString changedReason() {
    return QStringLiteral(
        "保存の途中で、ほかのプログラムがファイルを保存しました。このファイルには何も書き込んで"
        "いません。");
}

// Whether what stands at a name is still what was seen there: the same file, not written nor
// changed since (size, modification and change times).
bool unchanged(const struct stat& now, const struct stat& seen) {
    return identityOf(now) == identityOf(seen) && now.st_size == seen.st_size &&
           now.st_mtim.tv_sec == seen.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == seen.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == seen.st_ctim.tv_sec && now.st_ctim.tv_nsec == seen.st_ctim.tv_nsec;
}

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
    // written again; what it put back is what this save has seen.
    if (!settleOpenRecordsOf(identityOf(seen_), error)) return false;
    if (old_ && ::fstat(old_.get(), &seen_) != 0) {
        error = systemReason(errno);
        return false;
    }
    return true;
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

Flush FileSave::recordFlush() const { return inPlace_ ? Flush::ToDisk : flush_; }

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
// linked in when it is made already, else made under that name. Where records are kept, a save
// that cannot keep one (its folder a link, or not to be made) is refused.
bool FileSave::nameTemporary(QString& error) {
    const bool recorded = SaveRecord::wanted();
    if (recorded && !record_.open(error)) return false;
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
        if (recorded && !record_.write(recordText(), recordFlush(), error)) {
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
    // A temporary made under its name is recorded again with its identity before a byte goes
    // into it: only that file is ever touched on the record's word. Until then the start takes
    // it only while it is empty.
    if (recorded && !linked && !record_.write(recordText(), recordFlush(), error)) {
        discardTemporary(error);
        return false;
    }
    return true;
}

bool FileSave::write(const QByteArray& bytes, QString& error) {
    bytes_ = bytes;
    inPlace_ = present_ && seen_.st_nlink > 1;
    if (!inPlace_) {
        // A new file gets what the system gives a file made with 0666 (the umask and the
        // folder's default ACL); one that replaces a file is readable by no one else until it
        // has the old file's own.
        if (!makeTemporary(present_ ? 0600 : 0666, error)) return false;
        if (!present_ || keepAttributes(old_.get(), made_.get(), seen_)) {
            // Synced before it takes the name, a recovery copy too.
            if (fill(made_.get(), bytes_, Flush::ToDisk, error)) return true;
            discardTemporary(error);
            return false;
        }
        // A file the new one could not replace whole (another owner or group) is written
        // where it is; the backup is a file of this process's own.
        discardTemporary(error);
        if (!error.isEmpty()) return false;
        made_.reset();
        inPlace_ = true;
    }
    return writeBackup(error);
}

// Keeps the file's old content, and the new one after it, in the backup, named and recorded on
// the disk before a byte of the file is touched. The old content is read before the backup is
// made, so that its record says from the start what it is to hold.
bool FileSave::writeBackup(QString& error) {
    file_.reset(
        ::openat(folder_.get(), name_.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    if (!file_ || ::fstat(file_.get(), &now) != 0) {
        error = systemReason(errno);
        return false;
    }
    if (!S_ISREG(now.st_mode) || !unchanged(now, seen_)) {
        error = identityOf(now) != identityOf(seen_) ? replacedReason() : changedReason();
        return false;
    }
    const std::optional<QByteArray> old = contentOf(file_.get());
    if (!old) {
        error = systemReason(errno);
        return false;
    }
    oldBytes_ = *old;
    if (!makeTemporary(0600, error)) return false;
    if (!fill(made_.get(), oldBytes_ + bytes_, Flush::ToDisk, error) ||
        (temporary_.isEmpty() && !nameTemporary(error)) || !syncFolder(folder_.get(), error)) {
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
    // A save another program made since this one looked is not overwritten. What remains open
    // is the time between this look and the rename, two system calls apart: nothing in the
    // system holds off another program's rename for that time.
    struct stat now {};
    const bool there = ::fstatat(folder_.get(), name_.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there && errno != ENOENT) {
        error = systemReason(errno);
        discardTemporary(error);
        return false;
    }
    if (there != present_ || (there && !unchanged(now, seen_))) {
        error = changedReason();
        discardTemporary(error);
        return false;
    }
    // The rename replaces the old file in one step, a recovery copy too: a kill or a power cut
    // leaves the old or the new, and the new only once its bytes are on the disk.
    if (::renameat(folder_.get(), nameIn(temporary_).constData(), folder_.get(),
                   name_.constData()) != 0) {
        error = systemReason(errno);
        discardTemporary(error);
        return false;
    }
    temporary_.clear();
    record_.drop();
    // The file holds the new content now and the old is gone: a folder that cannot be synced
    // leaves the save done, and that is said with what is not sure.
    QString unsynced;
    if (!syncFolder(folder_.get(), unsynced)) {
        error =
            QStringLiteral(
                "新しい内容はファイルに入りましたが、ディスクに書き込まれたことを確かめられません"
                "でした（%1）。電源が切れると、保存前の内容に戻ることがあります。")
                .arg(unsynced);
    }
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
    struct stat now {};
    if (::fstat(file_.get(), &now) != 0 || !unchanged(now, seen_)) {
        error = changedReason();
        discardTemporary(error);
        return false;
    }
    if (fill(file_.get(), bytes_, Flush::ToDisk, error)) {
        endInPlace();
        return true;
    }
    const std::optional<QByteArray> after = contentOf(file_.get());
    if (after && isStateOfWrite(*after, oldBytes_, bytes_)) {
        QString again;
        if (fill(file_.get(), oldBytes_, Flush::ToDisk, again)) {
            discardTemporary(error);
            return false;
        }
    } else if (after) {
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

// The end of a save in place is on the disk before the save says it is done: the backup's
// removal, synced, then the record's (a record whose backup is gone does nothing), so that no
// start finds a backup to put back over it. A backup that cannot be removed, or whose removal
// is not sure, is recorded as left over, synced: a start only removes it.
void FileSave::endInPlace() {
    QString ignored;
    if ((::unlinkat(folder_.get(), nameIn(temporary_).constData(), 0) == 0 || errno == ENOENT) &&
        syncFolder(folder_.get(), ignored)) {
        record_.drop();
        temporary_.clear();
        return;
    }
    // Named at the next start.
    keepLeftOver();
}

void FileSave::keepLeftOver() {
    RecordText text = recordText();
    text.leftOver = true;
    QString ignored;
    if (record_.claimed()) record_.write(text, recordFlush(), ignored);
    record_.keep();
    temporary_.clear();
}

void FileSave::discardTemporary(QString& error) {
    if (!temporary_.isEmpty() &&
        ::unlinkat(folder_.get(), nameIn(temporary_).constData(), 0) != 0 && errno != ENOENT) {
        const QString reason = systemReason(errno);
        error += QStringLiteral("一時ファイル「%1」を削除できませんでした（%2）。")
                     .arg(QDir::toNativeSeparators(temporary_), reason);
        // Named at every start until it is gone.
        keepLeftOver();
        return;
    }
    record_.drop();
    temporary_.clear();
}

}  // namespace checkedfile
