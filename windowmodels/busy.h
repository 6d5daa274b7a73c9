#pragma once
// Long work that lets the window system run in between (a project loading, a score composing):
// while it runs, no command of the windows starts. A command that arrives meanwhile is refused,
// not kept for later. The main window is disabled and shows the hourglass while a scope is open.

class BusyScope {
public:
    BusyScope();
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// True while a BusyScope is open.
bool ProgramBusy();
