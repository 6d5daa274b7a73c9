#pragma once
// The row windows of the program in the order they were loaded. A window joins when it is made
// and leaves when it is unloaded; which of them count as row windows is decided by the caption
// ("N段目", see CheckDanForm).

#include <QString>
#include <vector>

class frmDocument;

// Loaded row windows, in load order.
const std::vector<frmDocument*>& loadedRowWindows();
void registerRowWindow(frmDocument* window);
// Removing a window that is not registered does nothing.
void unregisterRowWindow(frmDocument* window);

// True for a row window's caption: one or two characters followed by "段目".
bool IsDanFormCaption(const QString& caption);

// A new row window (LoadNewDoc), made by the window host installed (windowHost()); throws
// std::logic_error when it makes none.
frmDocument* createRowWindow();
