#pragma once
// What the code below the windows asks of the window layer and the desktop: whether a window is
// loaded, and opening a document with its program.

#include <QString>
#include <functional>

// True when a loaded window of the program has that name (answered by the window layer).
bool IsFormLoaded(const QString& windowName);
void SetFormLoadedQuery(std::function<bool(const QString&)> query);

// How an attempt to open a document ended.
enum class ShellOpenResult {
    Opened,      // handed to the desktop's opener
    NoDocument,  // no such file
    NoOpener,    // the desktop has no program to open it
};

// Opens the document with its associated program. A relative path is taken in workFolder, or in
// the current folder when workFolder is empty; documentPath is then its absolute path.
ShellOpenResult ShellOpen(const QString& documentPath, const QString& workFolder,
                          QString* absolutePath = nullptr);
