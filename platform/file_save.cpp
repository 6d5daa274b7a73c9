#include "platform/file_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <vector>

namespace checkedfile {
namespace {

QString replacedReason() { return QStringLiteral("保存の途中でファイルが置き換えられました。"); }
QString changedReason() {
    return QStringLiteral(
        "保存の途中で、ほかのプログラムがファイルを保存しました。このファイルには何も書き込んで"
        "いません。");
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

RecordText replacingRecord(const SaveTarget& target, const QByteArray& bytes) {
    RecordText text;
    text.target = target.path();
    text.newBytes = bytes;
    return text;
}

}  // namespace

ReplacingSave::ReplacingSave(const SaveTarget& target, const QByteArray& bytes, Flush flush)
    : target_(target), bytes_(bytes), temporary_(target, replacingRecord(target, bytes), flush) {}

ReplacingSave::Prepared ReplacingSave::prepare(QString& error) {
    // A new file gets what the system gives a file made with 0666 (the umask and the folder's
    // default ACL); one that replaces a file is readable by no one else until it has the old
    // file's own.
    if (!temporary_.make(target_.present() ? 0600 : 0666, error)) return Prepared::Failed;
    if (!target_.present() || keepAttributes(target_.old(), temporary_.fd(), target_.seen())) {
        return Prepared::Ready;
    }
    QString left;
    temporary_.discard(left);
    if (!left.isEmpty()) {
        error = left;
        return Prepared::Failed;
    }
    return Prepared::NotWhole;
}

bool ReplacingSave::write(QString& error) {
    // Synced before it takes the name, a recovery copy too.
    if (fill(temporary_.fd(), bytes_, Flush::ToDisk, error)) return true;
    temporary_.discard(error);
    return false;
}

SaveResult ReplacingSave::commit() {
    SaveResult result;
    QString& error = result.message;
    if (!temporary_.named() && !temporary_.name(error)) return result;
    // A save another program made since this one looked is not overwritten. What remains open
    // is the time between this look and the rename, two system calls apart: nothing in the
    // system holds off another program's rename for that time.
    struct stat now {};
    const bool there =
        ::fstatat(target_.folder(), target_.name().constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (!there && errno != ENOENT) {
        error = systemReason(errno);
        temporary_.discard(error);
        return result;
    }
    if (there != target_.present() || (there && !target_.unchanged(now))) {
        error = changedReason();
        temporary_.discard(error);
        return result;
    }
    // The rename replaces the old file in one step, a recovery copy too: a kill or a power cut
    // leaves the old or the new, and the new only once its bytes are on the disk.
    if (::renameat(target_.folder(), nameIn(temporary_.path()).constData(), target_.folder(),
                   target_.name().constData()) != 0) {
        error = systemReason(errno);
        temporary_.discard(error);
        return result;
    }
    temporary_.forget();
    // The file holds the new content now and the old is gone: a folder that cannot be synced
    // leaves the save done, and that is said with what is not sure.
    result.state = SaveState::Durable;
    QString unsynced;
    if (!syncFolder(target_.folder(), unsynced)) {
        result.state = SaveState::NotYetDurable;
        error =
            QStringLiteral(
                "新しい内容はファイルに入りましたが、ディスクに書き込まれたことを確かめられません"
                "でした（%1）。電源が切れると、保存前の内容に戻ることがあります。")
                .arg(unsynced);
    }
    struct stat written {};
    if (::fstat(temporary_.fd(), &written) != 0 || written.st_size != bytes_.size()) {
        return {SaveState::NotAsWritten,
                QStringLiteral("書き込んだファイルの大きさが合いません。")};
    }
    return result;
}

InPlaceSave::InPlaceSave(const SaveTarget& target, const QByteArray& bytes)
    : target_(target), bytes_(bytes) {}

bool InPlaceSave::prepare(QString& error) {
    file_.reset(::openat(target_.folder(), target_.name().constData(),
                         O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat now {};
    if (!file_ || ::fstat(file_.get(), &now) != 0) {
        error = systemReason(errno);
        return false;
    }
    if (!S_ISREG(now.st_mode) || !target_.unchanged(now)) {
        error = identityOf(now) != identityOf(target_.seen()) ? replacedReason() : changedReason();
        return false;
    }
    const std::optional<QByteArray> old = contentOf(file_.get());
    if (!old) {
        error = systemReason(errno);
        return false;
    }
    oldBytes_ = *old;
    return true;
}

// The old content is read before the backup is made, so that its record says from the start
// what it is to hold; the backup is named and recorded on the disk before a byte of the file is
// touched.
bool InPlaceSave::write(QString& error) {
    RecordText what;
    what.target = target_.path();
    what.newBytes = bytes_;
    what.inPlace = true;
    what.targetFile = identityOf(target_.seen());
    what.oldBytes = oldBytes_;
    // A file written in place is always forced to the disk, its record too.
    backup_.emplace(target_, what, Flush::ToDisk);
    if (!backup_->make(0600, error)) return false;
    if (!fill(backup_->fd(), oldBytes_ + bytes_, Flush::ToDisk, error) ||
        (!backup_->named() && !backup_->name(error)) || !syncFolder(target_.folder(), error)) {
        backup_->discard(error);
        return false;
    }
    return true;
}

// A write that fails puts the old content back, but only while the file holds what this write
// could have left there: a save another program made meanwhile is never overwritten.
SaveResult InPlaceSave::commit() {
    SaveResult result;
    QString& error = result.message;
    struct stat now {};
    if (::fstat(file_.get(), &now) != 0 || !target_.unchanged(now)) {
        error = changedReason();
        backup_->discard(error);
        return result;
    }
    if (fill(file_.get(), bytes_, Flush::ToDisk, error)) return end();
    const std::optional<QByteArray> after = contentOf(file_.get());
    if (after && isStateOfWrite(*after, oldBytes_, bytes_)) {
        QString again;
        if (fill(file_.get(), oldBytes_, Flush::ToDisk, again)) {
            backup_->discard(error);
            result.state = SaveState::OldContentBack;
            return result;
        }
    } else if (after) {
        error += QStringLiteral(
            "ファイルはその間にほかの保存で書き換えられたため、元に戻していません。");
    }
    // The record stays: the next start settles the file from what it holds then.
    error += QStringLiteral("元の内容は「%1」に残っています。")
                 .arg(QDir::toNativeSeparators(backup_->path()));
    backup_->keep();
    result.state = SaveState::OldContentInBackup;
    return result;
}

// The backup's removal, synced, then the record's (a record whose backup is gone does nothing),
// so that no start finds a backup to put back over the new content. A backup that cannot be
// removed, or whose removal is not sure, is recorded as left over, synced: a start only removes
// it. Where even that record cannot be written, the save says that the old content may come back.
SaveResult InPlaceSave::end() {
    const QString backup = backup_->path();
    QString why;
    const bool removed =
        ::unlinkat(target_.folder(), nameIn(backup).constData(), 0) == 0 || errno == ENOENT;
    if (!removed) why = systemReason(errno);
    if (removed && syncFolder(target_.folder(), why)) {
        backup_->forget();
        return {SaveState::Durable, QString()};
    }
    // Named at the next start.
    if (backup_->keepLeftOver()) return {SaveState::Durable, QString()};
    return {SaveState::NotYetDurable,
            QStringLiteral("新しい内容はファイルに入りましたが、元の内容を残した「%1」の後始末を"
                           "確かめられませんでした（%2）。次に起動したときに、保存前の内容に"
                           "戻ることがあります。")
                .arg(QDir::toNativeSeparators(backup), why)};
}

FileSave::FileSave(const QString& path, Flush flush, bool own, const SaveCheck* checked)
    : flush_(flush), target_(path, own, checked) {}

bool FileSave::prepare(QString& error) { return target_.prepare(error); }

bool FileSave::write(const QByteArray& bytes, QString& error) {
    // A file with other links is written in place: a new file would part it from them.
    if (!target_.present() || target_.seen().st_nlink <= 1) {
        replacing_.emplace(target_, bytes, flush_);
        switch (replacing_->prepare(error)) {
            case ReplacingSave::Prepared::Ready:
                return replacing_->write(error);
            case ReplacingSave::Prepared::Failed:
                return false;
            case ReplacingSave::Prepared::NotWhole:
                // Another owner or group: the backup is a file of this process's own.
                replacing_.reset();
                break;
        }
    }
    inPlace_.emplace(target_, bytes);
    return inPlace_->prepare(error) && inPlace_->write(error);
}

SaveResult FileSave::commit() { return replacing_ ? replacing_->commit() : inPlace_->commit(); }

}  // namespace checkedfile
