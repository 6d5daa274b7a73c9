#pragma once
// The shared state a new process of the editor starts from, before its main window is made.

#include <QString>

// The zero state with the start defaults, workFolder as the working and the last folder, the
// given twips per pixel, the font substitutions and the row drawing installed.
void PrepareProcessState(const QString& workFolder, double twipsPerPixelX, double twipsPerPixelY);
