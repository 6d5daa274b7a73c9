#pragma once
// Long drawing loops let the window system handle pending events (menus, clicks, closing the
// row window) between their steps.

// Processes every pending event of the user-interface thread, then returns.
void LetWindowSystemRun();
