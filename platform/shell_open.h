#pragma once
// Opens a document with the program the desktop associates with it. The path is passed as a
// URL, never through a command line, so no text of it is ever run.

#include <QString>

namespace platform {

// Returns false when the desktop could not open it (callers may ignore that).
bool openDocument(const QString& path);

}  // namespace platform
