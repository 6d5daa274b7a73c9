#pragma once
// Runs one event handler of a window so that nothing of the score code escapes into the event
// loop: an exception shows its message and the current row's record, layout and key and its
// window's texts and marks are put back as they were before the handler.

#include <QString>
#include <exception>
#include <functional>

void RunGuardedHandler(const std::function<void()>& handler);

// What a person is told of a fault that ended a command: the reason a file reader or the table
// library gives, or a sentence of ours for a fault of the program, never its internal text.
QString FaultText(const std::exception& e);
