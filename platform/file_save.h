#pragma once
// One save of a file, in steps, in the manner of QSaveFile: prepare looks at what stands at the
// path (platform/save_target.h), write makes the new content whole beside it, commit puts it in
// place and says what the disk holds then; a save that is not committed leaves the old file as
// it was. The record of each save (platform/save_record.h) is on the disk before the step it
// protects.
//
// A save goes one of two ways, chosen once, in FileSave::write. A ReplacingSave writes the new
// content into an unnamed file in the folder (O_TMPFILE; a named one where the file system has
// none), gives it the old file's owner, group, extended attributes and mode, syncs it, and links
// it in under a temporary name and renames it over the file once what stands there is still what
// prepare saw: a kill before the commit leaves nothing. Where the old file cannot be replaced
// whole (another owner the process may not give a file, other hard links), an InPlaceSave writes
// the content into the file itself, its old content and the new one kept in a backup beside it
// until the write is whole, and the backup's removal is on the disk before the save says it is
// done. Both are for one use, prepare, write and commit in that order, each only after the one
// before went through.

#include <QByteArray>
#include <QString>
#include <optional>

#include "platform/checked_file.h"
#include "platform/save_target.h"

namespace checkedfile {

// What a committed save left at the path.
enum class SaveState {
    // Nothing at the name was touched: the old file, or none, stands there as it was.
    Untouched,
    // The new content is at the name, and on the disk.
    Durable,
    // The new content is at the name, but its folder could not be synced after the rename, or
    // the backup of a write in place could not surely be removed: a power cut, or in place the
    // next start, may bring the old content back.
    NotYetDurable,
    // A write into the file failed, and its old content was put back.
    OldContentBack,
    // A write into the file failed and could not be undone (or another program wrote the file
    // meanwhile): the old content is in the backup, which its record keeps for the next start.
    OldContentInBackup,
    // The new file took the name, but does not hold what was written.
    NotAsWritten,
};

struct SaveResult {
    SaveState state = SaveState::Untouched;
    // Why the save did not go through, or what is not sure about one that did; a temporary that
    // could not be removed is named here.
    QString message;
    // Whether the file holds the new content.
    bool saved() const { return state == SaveState::Durable || state == SaveState::NotYetDurable; }
};

// The new content in a file of its own, renamed over the target.
class ReplacingSave {
public:
    ReplacingSave(const SaveTarget& target, const QByteArray& bytes, Flush flush);

    enum class Prepared { Ready, Failed, NotWhole };
    // Makes the new file with what the old one has. NotWhole: the system would not give it the
    // old file's owner, group, extended attributes or mode, so the file is to be written in
    // place; the new file is gone then.
    Prepared prepare(QString& error);
    // Writes the bytes into the new file, synced: it takes the target's name synced, a recovery
    // copy too.
    bool write(QString& error);
    SaveResult commit();

private:
    const SaveTarget& target_;
    const QByteArray bytes_;
    SaveTemporary temporary_;
};

// The new content written into the target itself, its old content safe in a backup meanwhile.
class InPlaceSave {
public:
    InPlaceSave(const SaveTarget& target, const QByteArray& bytes);

    // Opens the file for writing, still the one prepare saw, and reads its old content.
    bool prepare(QString& error);
    // Makes the backup of the old content and the new, named and recorded on the disk.
    bool write(QString& error);
    SaveResult commit();

private:
    // The end of a save in place, on the disk before the save says it is done.
    SaveResult end();

    const SaveTarget& target_;
    const QByteArray bytes_;
    // The file itself, open for writing, and its content before the save.
    Descriptor file_;
    QByteArray oldBytes_;
    std::optional<SaveTemporary> backup_;
};

// A save of a file, the way it goes chosen once the old file is known.
class FileSave {
public:
    // A file the program names itself (own) is never reached through a link, nor its folder;
    // where checked is given, the save goes only while the folder and the file are the ones
    // it saw.
    FileSave(const QString& path, Flush flush, bool own, const SaveCheck* checked);
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;

    bool prepare(QString& error);
    bool write(const QByteArray& bytes, QString& error);
    SaveResult commit();

private:
    const Flush flush_;
    SaveTarget target_;
    std::optional<ReplacingSave> replacing_;
    std::optional<InPlaceSave> inPlace_;
};

}  // namespace checkedfile
