#pragma once
// Runs one event handler of a window so that nothing of the score code escapes into the event
// loop: an exception shows its message and the current row's record, layout and key and its
// window's texts and marks are put back as they were before the handler.

#include <functional>

void RunGuardedHandler(const std::function<void()>& handler);
