/*
 * Keeps a count of open scopes in the program state, so that scopes can nest and the main window
 * is enabled again when the last one closes.
 */
#include "windowmodels/busy.h"

#include "core/program_state.h"
#include "windowmodels/frm_main.h"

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
        // An inner scope ending must not enable the window under an outer one.
        if (depth() == 0) {
            main->Enabled = true;
            main->SyncEnabled();
        }
    }
}

bool ProgramBusy() { return depth() > 0; }
