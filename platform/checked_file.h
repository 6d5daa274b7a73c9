#pragma once
// Whole-file writes that either replace the file with every byte given or leave it as it was,
// and reads that refuse anything but a regular file. Every writer of the program goes through
// here: each step is checked (a buffered write can leave an empty file after a full disk) and
// the new file's size is compared before it takes the old one's place. A write opens the folder
// once and takes every later step through that handle, so a folder swapped in meanwhile is never
// written; a read opens without blocking and looks at what it opened. The records of saves in
// progress are in platform/save_record.h.

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <exception>
#include <optional>
#include <vector>

namespace checkedfile {

// The system's reason for an error number, in Japanese whatever the locale; a number the table
// does not hold is named by its symbol and number.
QString systemReason(int code);
// The reason an exception gives for a message: a failed allocation as the system's ENOMEM,
// anything else by its own text.
QString exceptionReason(const std::exception& e);

// What identifies a file on disk while it exists, whatever path reaches it.
struct DiskIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const DiskIdentity&) const = default;
};

// What stands at a path, the path itself looked at (a symbolic link is not followed).
struct FileIdentity {
    bool exists = false;
    DiskIdentity disk;
    bool link = false;
    // Where the link leads, as an absolute path; empty for anything but a link.
    QString linkTarget;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
FileIdentity identityAt(const QString& path);

// What a save of path was agreed on: the folder that holds the file it writes (through a link at
// path, the file the link leads to) and that file, as they stood when they were checked.
struct SaveCheck {
    bool folderFound = false;
    DiskIdentity folder;
    bool fileFound = false;
    DiskIdentity file;
    friend bool operator==(const SaveCheck&, const SaveCheck&) = default;
};
SaveCheck checkBeforeSave(const QString& path);

// The temporary of a write to target: the target's name, a dot and the six letters or digits of
// suffix; when that name would be too long for the folder, a short hidden name in the same
// folder (a dot, the suffix, ".tmp").
QString temporaryPath(const QString& target, const QString& suffix);

// How a save is forced to the disk.
enum class Flush {
    // Every file the user keeps: it must survive a power cut. Its bytes, then its name in the
    // folder, are synced, and its record before the file is touched.
    ToDisk,
    // A recovery copy: its bytes are synced before it takes the copy's name and the name after,
    // so that a power cut at any moment leaves the previous copy or the new one. Its record,
    // which guards against this program's own end (that loses no page written), is not synced.
    Copy,
};

// Replaces path by bytes (see platform/file_save.h): a new file in the folder, given the old
// file's owner, group, extended attributes (its ACL among them) and mode, renamed over it; a
// new file gets what the system gives a file made with mode 0666. Where the system refuses one
// of them, or the file has other hard links, the bytes are written into the file itself, its
// old content kept beside it until they are all there. False, with the reason in error, when
// any step fails; the old file then stays as it was, except where a write into the file
// itself could not be undone, which error says, naming where the old content is. True with
// error not empty: the file holds the new content, and error says what is not sure (the folder
// could not be synced after the rename: the name may not be on the disk yet). A temporary that
// could not be removed is named in error too (after a save that went through, at the next
// start). A path that names something other than a regular file is refused before anything is
// written, and so is a save that finds the file changed by another program since it looked.
bool replaceFile(const QString& path, const QByteArray& bytes, QString& error,
                 Flush flush = Flush::ToDisk);
// The same, refused before anything is written when the folder opened, or what stands in it at
// the file's name, is no longer what checked saw (a folder swapped for a link since, a file put
// in its place): the save goes only where the person agreed to it.
bool replaceCheckedFile(const QString& path, const QByteArray& bytes, const SaveCheck& checked,
                        QString& error);
// The same for a file the program names itself (see platform/own_files.h): refused, naming it,
// when it or its folder is a symbolic link, or it is another user's, where replaceFile follows a
// link to its file.
bool replaceOwnFile(const QString& path, const QByteArray& bytes, QString& error,
                    Flush flush = Flush::ToDisk);

// The bytes of a regular file; nullopt, with the reason in error, when it cannot be read. It is
// opened without blocking and then looked at: a FIFO, device or folder is refused, never waited
// on.
std::optional<QByteArray> readFile(const QString& path, QString& error);
// The same, refusing at once (with its size in error) a file of more than maxBytes bytes.
std::optional<QByteArray> readFile(const QString& path, qint64 maxBytes, QString& error);
// The same for a file the program names itself: never through a link, only a file of this user.
std::optional<QByteArray> readOwnFile(const QString& path, qint64 maxBytes, QString& error);

// Where saves in progress are recorded (platform/save_record.h); empty: nowhere. The folder is
// made at the first write and kept between writes; it is removed, when empty, as another folder
// is set or by forgetUnfinishedSaves. An empty folder records nothing, and so does one that is a
// link or another user's, or whose parent is a link.
void setSaveRecordFolder(const QString& folder);

}  // namespace checkedfile
