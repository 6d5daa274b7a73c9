/*
 * Counts nested BusyScope objects in the program state and keeps the main window disabled until
 * the last one ends.
 */
#include "core/busy.h"

#include "core/frm_main.h"
#include "core/program_state.h"

namespace {
int& depth() { return programState().editing.busyDepth; }
}  // namespace

BusyScope::BusyScope() {
    ++depth();
    if (frmMain* main = frmMainInstance()) {
        main->Enabled = false;
        main->SyncEnabled();
        main->SetBusyPointer(true);
    }
}

BusyScope::~BusyScope() {
    --depth();
    if (frmMain* main = frmMainInstance()) {
        main->SetBusyPointer(false);
        // With two nested scopes, the inner one's end leaves depth 1 and the window stays
        // disabled.
        if (depth() == 0) {
            main->Enabled = true;
            main->SyncEnabled();
        }
    }
}

bool ProgramBusy() { return depth() > 0; }
