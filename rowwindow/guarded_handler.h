#pragma once
// Runs one event handler of a window so that nothing of the score code escapes into the event
// loop: an exception shows its message and the current row's record and layout are put back as
// they were before the handler.

#include <functional>

void RunGuardedHandler(const std::function<void()>& handler);
