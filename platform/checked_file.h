#pragma once
// Whole-file writes that either replace the file with every byte given or leave it as it was,
// and reads that refuse anything but a regular file. Every writer of the program goes through
// here: each step is checked (a buffered write can leave an empty file after a full disk) and
// the new file's size is compared before it takes the old one's place. A write opens the folder
// once and takes every later step through that handle, so a folder swapped in meanwhile is never
// written; a read opens without blocking and looks at what it opened.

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
};
SaveCheck checkBeforeSave(const QString& path);

// The temporary of a write to target: the target's name, a dot and the six letters or digits of
// suffix; when that name would be too long for the folder, a short hidden name in the same
// folder (a dot, the suffix, ".tmp").
QString temporaryPath(const QString& target, const QString& suffix);

// Whether the temporary's bytes are forced to the disk before the rename.
enum class Flush {
    // Every file the user keeps: it must survive a power cut.
    ToDisk,
    // A recovery copy guards against this program's own abnormal end, which loses no page
    // already written. The old copy is removed before the rename; the complete save record
    // makes the replacement all or nothing at the next start.
    ToSystem,
};

// Replaces path by bytes through a temporary file beside it (temporaryPath), made readable by
// its owner alone and given the old file's owner, group, extended attributes (its ACL among
// them) and mode before it is renamed over it. Where the system refuses one of them, or the file
// has other hard links, the bytes are written into the file itself instead, its old content kept
// in the temporary until they are all there. False, with the reason in error, when any step
// fails; the old file then stays as it was and the temporary is removed. A path that names
// something other than a regular file is refused before anything is written.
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

// While a folder is set, each write records its target and temporary there before the
// temporary is made, and removes the record once the temporary is renamed or removed. A
// record that outlives its process names a temporary that a kill left beside its target.
// The folder is made at the first write and kept between writes; it is removed, when empty, as
// another folder is set or by forgetUnfinishedSaves. An empty folder records nothing, and so
// does one that is a link or another user's, or whose parent is a link.
void setSaveRecordFolder(const QString& folder);

struct UnfinishedSave {
    QString target;
    QString temporary;
    // The temporary holds every byte of the write: only its rename was missing.
    bool complete = false;
    // The folder of the target and the temporary, and the temporary the write made.
    DiskIdentity folder;
    DiskIdentity file;
    // The write went into the target itself; the temporary holds the target's old content.
    bool inPlace = false;
    // Written in place and whole: the old content is no longer needed.
    bool written = false;
};
// The saves recorded in the folder that never finished and whose temporary is still there, in
// the folder the record names and the very file the write made. Only for records of a process
// that has ended.
std::vector<UnfinishedSave> unfinishedSaves();
// Removes the save's temporary, or gives it the target's name, while the folder and the
// temporary are still the ones recorded; false, touching nothing, when they are not.
bool removeTemporary(const UnfinishedSave& save);
bool renameTemporaryToTarget(const UnfinishedSave& save);
// For a save written in place: puts the old content the temporary holds back into the target,
// which keeps its owner and links, and removes the temporary.
bool putBackInPlace(const UnfinishedSave& save);
// Removes every record, and the folder.
void forgetUnfinishedSaves();
// unfinishedSaves, then forgetUnfinishedSaves.
std::vector<UnfinishedSave> takeUnfinishedSaves();

// Tests only: every write of more than bytes bytes fails as on a full disk (after writing that
// many into its temporary file); a negative value lifts it.
void setSpaceLeftForTests(qint64 bytes);
// Tests only: while set, a write stops after its temporary is complete and before the rename
// (in place: once the old content is kept, before the file is written), leaving the temporary
// and its record as a kill at that point leaves them, and fails.
void setStopBeforeRenameForTests(bool stop);
// Tests only: while set, the system's answer to whether an existing file may be written is
// EACCES, as for a read-only file for anyone but root; the system is not asked.
void setReadOnlyForTests(bool readOnly);

// Tests only: while set, the system's answers to whether a file may be written and to the
// making of a temporary are EROFS, as on a read-only file system; the system is not asked.
void setReadOnlyFileSystemForTests(bool readOnly);

}  // namespace checkedfile
