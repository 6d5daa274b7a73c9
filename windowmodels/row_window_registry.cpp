/*
 * Keeps one list of row windows, held in the window layer: registering appends a window unless it
 * is already there, and unregistering takes it out by pointer.
 */
#include "windowmodels/row_window_registry.h"

#include <algorithm>
#include <stdexcept>

#include "windowmodels/window_hooks.h"
#include "windowmodels/window_layer.h"

namespace {
std::vector<frmDocument*>& windows() { return windowLayer().windows.rows; }
}  // namespace

const std::vector<frmDocument*>& loadedRowWindows() { return windows(); }

void registerRowWindow(frmDocument* window) {
    auto& list = windows();
    if (std::find(list.begin(), list.end(), window) == list.end()) list.push_back(window);
}

void unregisterRowWindow(frmDocument* window) {
    auto& list = windows();
    list.erase(std::remove(list.begin(), list.end(), window), list.end());
}

bool IsDanFormCaption(const QString& caption) {
    // Dropping one or two leading characters must leave the tail, so "3段目" and "12段目" match;
    // whether those characters are digits is not tested.
    const QString tail = QStringLiteral("段目");
    return caption.mid(1) == tail || caption.mid(2) == tail;
}

frmDocument* createRowWindow() {
    frmDocument* window = windowHost().makeRowWindow();
    if (!window) throw std::logic_error("no row window is made");
    return window;
}
