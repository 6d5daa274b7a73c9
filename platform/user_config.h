#pragma once
// The user's configuration folder, where the per-user settings and the registry hive are kept.
// It is known from XDG_CONFIG_HOME or HOME; without either the system's library would take the
// root of the file system for the home folder and write /.config there.

namespace userconfig {

// Whether XDG_CONFIG_HOME or HOME names the folder.
bool known();

}  // namespace userconfig
