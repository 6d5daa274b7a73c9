#include "platform/save_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/file_names.h"
#include "platform/own_files.h"

namespace checkedfile {
namespace {

QString notRegularReason() { return QStringLiteral("通常のファイルではありません。"); }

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

}  // namespace

SaveTarget::SaveTarget(const QString& path, bool own, const SaveCheck* checked)
    : path_(path), own_(own), checked_(checked) {}

bool SaveTarget::unchanged(const struct stat& now) const {
    return identityOf(now) == identityOf(seen_) && now.st_size == seen_.st_size &&
           now.st_mtim.tv_sec == seen_.st_mtim.tv_sec &&
           now.st_mtim.tv_nsec == seen_.st_mtim.tv_nsec &&
           now.st_ctim.tv_sec == seen_.st_ctim.tv_sec &&
           now.st_ctim.tv_nsec == seen_.st_ctim.tv_nsec;
}

bool SaveTarget::prepare(QString& error) {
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

SaveTemporary::SaveTemporary(const SaveTarget& target, const RecordText& what, Flush recordFlush)
    : target_(target), what_(what), recordFlush_(recordFlush) {}

SaveTemporary::~SaveTemporary() {
    QString ignored;
    discard(ignored);
}

bool SaveTemporary::make(mode_t mode, QString& error) {
    made_.reset(::openat(target_.folder(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
    if (made_) return true;
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        error = systemReason(errno);
        return false;
    }
    // A file system without unnamed files: the temporary is named at once, and recorded
    // before it is made.
    return name(error);
}

RecordText SaveTemporary::recordText() const {
    RecordText text = what_;
    text.temporary = path_;
    text.folder = identityOf(target_.folder()).value_or(DiskIdentity());
    if (made_) text.file = identityOf(made_.get());
    return text;
}

// The name is free beside the target, its record on the disk before the name: linked in when
// it is made already, else made under that name. Where records are kept, a save that cannot
// keep one (its folder a link, or not to be made) is refused.
bool SaveTemporary::name(QString& error) {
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
        path_ = temporaryPath(target_.path(), suffix);
        const QByteArray name = nameIn(path_);
        if (recorded && !record_.write(recordText(), recordFlush_, error)) {
            record_.drop();
            path_.clear();
            return false;
        }
        int made = 0;
        linked = bool(made_);
        if (linked) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(made_.get());
            made = ::linkat(AT_FDCWD, self.constData(), target_.folder(), name.constData(),
                            AT_SYMLINK_FOLLOW);
        } else {
            made_.reset(::openat(target_.folder(), name.constData(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                                 target_.present() ? 0600 : 0666));
            made = made_ ? 0 : -1;
        }
        if (made == 0) break;
        const int failure = errno;
        record_.drop();
        path_.clear();
        if (failure != EEXIST) {
            error = systemReason(failure);
            return false;
        }
    }
    // A temporary made under its name is recorded again with its identity before a byte goes
    // into it: only that file is ever touched on the record's word. Until then the start takes
    // it only while it is empty.
    if (recorded && !linked && !record_.write(recordText(), recordFlush_, error)) {
        discard(error);
        return false;
    }
    return true;
}

void SaveTemporary::discard(QString& error) {
    if (!path_.isEmpty() && ::unlinkat(target_.folder(), nameIn(path_).constData(), 0) != 0 &&
        errno != ENOENT) {
        const QString reason = systemReason(errno);
        error += QStringLiteral("一時ファイル「%1」を削除できませんでした（%2）。")
                     .arg(QDir::toNativeSeparators(path_), reason);
        // Named at every start until it is gone.
        keepLeftOver();
        return;
    }
    record_.drop();
    path_.clear();
}

void SaveTemporary::forget() {
    path_.clear();
    record_.drop();
}

void SaveTemporary::keep() {
    record_.keep();
    path_.clear();
}

bool SaveTemporary::keepLeftOver() {
    RecordText text = recordText();
    text.leftOver = true;
    QString ignored;
    const bool said = !record_.claimed() || record_.write(text, recordFlush_, ignored);
    keep();
    return said;
}

}  // namespace checkedfile
