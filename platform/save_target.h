#pragma once
// What both ways of a save share (platform/file_save.h): the file's folder, opened once, and
// what stands at the name, looked at once through that handle (an open record of an earlier
// save of that file settled into it first); and the temporary a save makes beside the file,
// with the record that names it. Every later step goes through the folder's handle, so that a
// folder swapped in meanwhile is never written. Nothing here touches a widget or state shared
// with another thread but the record folder's name (platform/save_record.h).

#include <sys/stat.h>
#include <sys/types.h>

#include <QByteArray>
#include <QString>

#include "platform/checked_file.h"
#include "platform/file_steps.h"
#include "platform/save_record.h"

namespace checkedfile {

// The file a save writes and its folder, as prepare found them.
class SaveTarget {
public:
    // A file the program names itself (own) is never reached through a link, nor its folder;
    // where checked is given, the save goes only while the folder and the file are the ones
    // it saw.
    SaveTarget(const QString& path, bool own, const SaveCheck* checked);
    SaveTarget(const SaveTarget&) = delete;
    SaveTarget& operator=(const SaveTarget&) = delete;

    // Opens the folder and looks at what stands at the name; false, with the reason in error,
    // when it may not be written.
    bool prepare(QString& error);

    // The file written: through a link the person chose, the file it leads to.
    const QString& path() const { return target_; }
    const QByteArray& name() const { return name_; }
    int folder() const { return folder_.get(); }
    // The old file open for reading; -1 when there is none.
    int old() const { return old_.get(); }
    bool present() const { return present_; }
    const struct stat& seen() const { return seen_; }
    // Whether now is still the file prepare saw, neither written nor changed since.
    bool unchanged(const struct stat& now) const;

private:
    const QString path_;
    const bool own_;
    const SaveCheck* const checked_;
    QString target_;
    QByteArray name_;
    Descriptor folder_;
    Descriptor old_;
    struct stat seen_ {};
    bool present_ = false;
};

// The temporary of a save beside its target: a new file to be renamed over it, or the backup
// of a file written in place. Made unnamed where the file system allows, it gets a name, with
// its record on the disk first, only when it is to be seen beside the file. A temporary not
// handed on is removed when this goes.
class SaveTemporary {
public:
    // what: what the record says of the save, all but the temporary itself; recordFlush: how
    // the record is synced.
    SaveTemporary(const SaveTarget& target, const RecordText& what, Flush recordFlush);
    SaveTemporary(const SaveTemporary&) = delete;
    SaveTemporary& operator=(const SaveTemporary&) = delete;
    ~SaveTemporary();

    // Makes it with mode: unnamed, or named at once where the file system has no unnamed files.
    bool make(mode_t mode, QString& error);
    // Gives it a free name beside the target, its record on the disk before the name.
    bool name(QString& error);
    int fd() const { return made_.get(); }
    bool named() const { return !path_.isEmpty(); }
    const QString& path() const { return path_; }
    // Removes the named temporary; when it cannot be, adds its name to error and keeps the
    // record that names it.
    void discard(QString& error);
    // The temporary is no longer beside the target (it took the target's name, or was removed):
    // its record goes.
    void forget();
    // Leaves it and its record as they are, for the next start.
    void keep();
    // Records it as left over, to be removed at a later start, never put back; false when its
    // record cannot say so, and still says what it said.
    bool keepLeftOver();

private:
    RecordText recordText() const;

    const SaveTarget& target_;
    const RecordText what_;
    const Flush recordFlush_;
    Descriptor made_;
    QString path_;
    SaveRecord record_;
};

}  // namespace checkedfile
