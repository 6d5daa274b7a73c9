#include "platform/platform_state.h"

PlatformState& platformState() {
    // Made on first use, so a service installed while other objects are made finds it.
    static PlatformState state;
    return state;
}

void resetPlatformState() {
    PlatformState& state = platformState();
    PlatformState fresh;
    fresh.messageBox = state.messageBox;
    fresh.fileDialog = state.fileDialog;
    state = fresh;
}
