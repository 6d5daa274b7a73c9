#pragma once
// Opens a file as text in the user's text editor: $VISUAL, else $EDITOR, else the desktop's
// application for text/plain, whatever the file's own type. The program is started with the
// path as an argument of its own; no command line is built from the path.

#include <QString>

namespace platform {

// False when no editor could be started.
bool openInTextEditor(const QString& path);

}  // namespace platform
