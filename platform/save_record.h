#pragma once
// The records of saves in progress, and their settling at a later start or a later save.
//
// While a folder is set, a save records what it is about to do there before the file it
// protects is touched: the target, its temporary (a new file about to be renamed over the
// target, or the backup of a file written in place), the identities of their folder and files,
// and the size and digest of the content being written (and, in place, of the old content,
// which the backup holds followed by the new). The record is written whole (it ends with its
// own end line) and, for a save meant for the disk, synced with its folder, before anything
// follows it; a record that cannot be written, or whose folder cannot be used, refuses the save.
// It goes once the save ends, unless a temporary is left that could not be removed: the record
// then names it at every start until it is gone. The settling acts on what the disk holds, never
// on what the record assumes, and reads no more of a temporary than the record says it holds.

#include <QByteArray>
#include <QString>
#include <optional>
#include <vector>

#include "platform/checked_file.h"
#include "platform/file_steps.h"

namespace checkedfile {

// The folder is set by setSaveRecordFolder (platform/checked_file.h).

struct UnfinishedSave {
    QString target;
    QString temporary;
    // The temporary holds every byte it was to hold: the new content whole (only the rename
    // was missing), or in place the old and the new content whole.
    bool complete = false;
    // The folder of the target and the temporary, and the temporary the write made (none when
    // a kill came between the naming of the temporary and the record of what it is).
    DiskIdentity folder;
    std::optional<DiskIdentity> file;
    // The write went into the target itself; the temporary is its backup.
    bool inPlace = false;
    // In place: the file written.
    DiskIdentity targetFile;
    // The save ended, but its temporary could not be removed: it is only to be removed, or
    // named while it cannot be.
    bool leftOver = false;
    // The record's own name in the record folder.
    QByteArray recordName;
};
// The saves recorded in the folder whose temporary is still there, in the folder the record
// names. Whether the process that wrote a record has ended is not asked: the start reads them
// before this run saves anything, and a save reads them for records of its own file.
std::vector<UnfinishedSave> unfinishedSaves();
// Removes the save's temporary, or gives it the target's name, while the folder and the
// temporary are still the ones recorded; false, touching nothing, when they are not or the
// system refuses.
bool removeTemporary(const UnfinishedSave& save);
bool renameTemporaryToTarget(const UnfinishedSave& save);

// What the settling of a save written in place found and did.
enum class InPlaceSettled {
    // The file held the old content, the new, or a write of one over the other cut short: it
    // holds the old content again and the backup, whole or not, is gone.
    PutBack,
    // The file is not there, is another file now, or holds what the write could not have left
    // (another program wrote it since), or the backup is not whole and the file no longer holds
    // its old content: nothing was touched and the backup stays.
    Left,
    // The old content could not be put back or the backup not removed: the backup stays.
    Failed,
};
InPlaceSettled settleInPlace(const UnfinishedSave& save);

// Removes every record whose temporary is gone, and the folder when nothing is left in it.
void forgetUnfinishedSaves();
// unfinishedSaves, then forgetUnfinishedSaves.
std::vector<UnfinishedSave> takeUnfinishedSaves();

// --- for the writers in platform/ ---

// What a record says of its save.
struct RecordText {
    QString target;
    QString temporary;
    DiskIdentity folder;
    std::optional<DiskIdentity> file;
    QByteArray newBytes;
    bool inPlace = false;
    DiskIdentity targetFile;
    QByteArray oldBytes;
    bool leftOver = false;
};

// The record of one save, named for its temporary's suffix, open while the save goes on.
class SaveRecord {
public:
    SaveRecord() = default;
    SaveRecord(const SaveRecord&) = delete;
    SaveRecord& operator=(const SaveRecord&) = delete;
    // Whether a record folder is set: without one, saves go unrecorded.
    static bool wanted();
    // Opens the record folder, made when it is missing; false, with the reason in error, when
    // it cannot be used.
    bool open(QString& error);
    // Claims the name suffix in the open record folder; false when it is taken, with error
    // empty, or cannot be made, with the reason in error.
    bool claim(const QString& suffix, QString& error);
    // Writes text as the record, replacing what it said: for a save meant for the disk whole
    // through a power cut, synced with its folder; for a copy over itself, unsynced. False,
    // with the reason in error, when it cannot be.
    bool write(const RecordText& text, Flush flush, QString& error);
    // Removes the record.
    void drop();
    // Leaves the record for the next start (its temporary could not be removed).
    void keep();
    bool claimed() const { return !name_.isEmpty(); }

private:
    Descriptor folder_;
    QByteArray name_;
};

// Settles, before a save of the file file, the open record of an earlier save written into it
// in place whose backup is still there (see settleInPlace). False, with the reason in error,
// when its old content could not be put back: the save must not go on.
bool settleOpenRecordsOf(const DiskIdentity& file, QString& error);

}  // namespace checkedfile
