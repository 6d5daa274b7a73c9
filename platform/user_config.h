#pragma once
// The user's configuration folder, where the per-user settings and the registry hive are kept:
// the one place that decides it. It is XDG_CONFIG_HOME when that is an absolute path, else
// .config in HOME when that is one; a relative value names no folder (the base-directory
// convention ignores it, and it would put per-user files in whatever folder the program runs
// in). Without either there is none, and nothing per user is read or written: the system's
// library would take the root of the file system for the home folder and write /.config there.

#include <QString>

namespace userconfig {

// The folder; empty when there is none.
QString folder();

// Whether there is one.
bool known();

// The program's per-user file of that name (in Morvel/ of the folder); empty when there is no
// folder.
QString file(const QString& name);

// Points Qt's own per-user settings (those of its dialogs) at the folder, or, when there is none,
// at a place where no file can be made, so that Qt writes none either.
void directQtSettings();

}  // namespace userconfig
