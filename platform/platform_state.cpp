#include "platform/platform_state.h"

namespace {
PlatformState current;
}  // namespace

PlatformState& platformState() { return current; }

void resetPlatformState() {
    PlatformState fresh;
    fresh.messageBox = current.messageBox;
    fresh.fileDialog = current.fileDialog;
    current = fresh;
}
