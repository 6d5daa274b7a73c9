#pragma once
// What the code below the windows asks of the window layer and the desktop: whether a window is
// loaded, and opening a document with its program.

#include <QString>
#include <functional>

// True when a loaded window of the program has that name (answered by the window layer).
bool IsFormLoaded(const QString& windowName);
void SetFormLoadedQuery(std::function<bool(const QString&)> query);

// Opens the document with its associated program; a failure is ignored.
void ShellOpen(const QString& documentPath, const QString& workFolder = QString());
