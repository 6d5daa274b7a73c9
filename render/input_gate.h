#pragma once
// While the program is busy (a row drawing, a project loading, a score composing) the event
// loop still runs, for painting and for closing windows, but no input of the user reaches a
// window: mouse, keys, shortcuts and menus of the frame, the rows, the palette and its aids are
// refused there, not kept for later. A modal box that the busy work itself shows still takes
// its input; every other window is blocked by it anyway.

// True while the program is busy.
bool CommandsRefused();

// Puts the gate on the application; later calls do nothing.
void InstallInputGate();
