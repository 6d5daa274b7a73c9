#pragma once
// Long drawing loops let the window system handle pending events (menus, clicks, closing the
// row window) between their steps.

// Delivers every event posted in the program so far; the window system's own queue (input,
// timers) is read too when a few milliseconds have passed since it was last read.
void LetWindowSystemRun();
