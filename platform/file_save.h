#pragma once
// One save of a file, in steps, in the manner of QSaveFile: prepare looks at what stands at the
// path (and settles an open record of an earlier save into it), write makes the new content
// whole beside it, commit puts it in place; a save that is not committed leaves the old file as
// it was. Every step after the folder is opened goes through its handle, so that a folder
// swapped in meanwhile is never written.
//
// The new content goes into an unnamed file in the folder (O_TMPFILE; a named one where the file
// system has none), which is given the old file's owner, group, extended attributes and mode,
// synced, and is then linked in under a temporary name and renamed over the file, once what
// stands there is still what prepare saw: a kill before the commit leaves nothing. Where the
// old file cannot be replaced whole (another owner the process may not give a file, other hard
// links), the content is written into the file itself, its old content and the new one kept in
// a backup beside it until the write is whole, and the backup's removal is on the disk before
// the save says it is done. The record of each save (platform/save_record.h) is on the disk
// before the step it protects.

#include <sys/stat.h>

#include <QByteArray>
#include <QString>

#include "platform/checked_file.h"
#include "platform/file_steps.h"
#include "platform/save_record.h"

namespace checkedfile {

class FileSave {
public:
    // A file the program names itself (own) is never reached through a link, nor its folder;
    // where checked is given, the save goes only while the folder and the file are the ones
    // it saw.
    FileSave(const QString& path, Flush flush, bool own, const SaveCheck* checked);
    FileSave(const FileSave&) = delete;
    FileSave& operator=(const FileSave&) = delete;
    ~FileSave();

    bool prepare(QString& error);
    bool write(const QByteArray& bytes, QString& error);
    bool commit(QString& error);

private:
    bool makeTemporary(mode_t mode, QString& error);
    bool nameTemporary(QString& error);
    RecordText recordText() const;
    bool writeBackup(QString& error);
    bool commitInPlace(QString& error);
    void endInPlace();
    bool commitRename(QString& error);
    // Records the temporary as left over, to be removed at a later start, never put back.
    void keepLeftOver();
    // How the record is synced: a file written in place is always forced to the disk.
    Flush recordFlush() const;
    // Removes the named temporary; when it cannot be, adds its name to error and keeps the
    // record that names it.
    void discardTemporary(QString& error);

    const QString path_;
    const Flush flush_;
    const bool own_;
    const SaveCheck* const checked_;
    QString target_;
    QByteArray name_;
    Descriptor folder_;
    Descriptor old_;
    struct stat seen_ {};
    bool present_ = false;
    bool inPlace_ = false;
    QByteArray bytes_;
    // In place: the file itself, open for writing, and its content before the save.
    Descriptor file_;
    QByteArray oldBytes_;
    // The new file, or in place the backup; its name once it has one.
    Descriptor made_;
    QString temporary_;
    SaveRecord record_;
    bool committed_ = false;
};

}  // namespace checkedfile
