#pragma once
// The files and folders the program names itself in its working folder (Morvel.ini, the lock,
// Recovery and what it holds, Interface.tab). The working folder may come from anyone (an
// unpacked archive, a shared folder), so such a name is used only when it is what it seems: a
// real file or folder of this user, never a symbolic link. Folders are listed and emptied through
// a handle opened without following a link, so that nothing outside them is touched.

#include <sys/stat.h>

#include <QString>
#include <QStringList>

namespace ownfiles {

enum class Kind { File, Folder };

// Why path may not serve as one of the program's own files or folders, naming it: a symbolic
// link, another user's, or not of its kind. Empty when it may, or when nothing is there.
QString refusal(const QString& path, Kind kind);

// The working folder's folder of save records, Recovery/saving: the editor's writes and its
// component's are recorded there alike.
QString saveRecordFolder();

// The same for what lstat or fstat saw at path.
QString refusalOf(const QString& path, const struct stat& seen, Kind kind);

// Whether anything stands at path, a link included (pointing anywhere or nowhere).
bool present(const QString& path);

// Makes the folder when nothing is there (the folder above must exist). The refusal of what is
// there now, or the reason it could not be made; empty when the folder is one of the program's.
QString makeFolder(const QString& path);

// The regular files of this user in the folder, by name; links and anything else are left out.
// Empty when the folder is missing or refused.
QStringList fileNames(const QString& folder);

// Removes the named files from the folder, each relative to the folder's handle and only when it
// is a regular file of this user. The refusal of the folder, when nothing was removed.
QString removeFiles(const QString& folder, const QStringList& names);

}  // namespace ownfiles
