#pragma once
// Opens a file as text in the user's text editor: $VISUAL, else $EDITOR, else the desktop's
// application for text/plain, whatever the file's own type. The program is started with the
// absolute path as an argument of its own, after "--" where the editor takes it; no command line
// is built from the path. An editor that draws in a terminal is started in the desktop's
// terminal (x-terminal-emulator -e); without one, the next choice is tried.

#include <QString>

namespace platform {

// False when no editor could be started.
bool openInTextEditor(const QString& path);

}  // namespace platform
