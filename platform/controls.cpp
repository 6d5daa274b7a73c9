/*
 * Hands out rising stacking numbers from a counter in the platform state.
 */
#include "platform/controls.h"

#include "platform/platform_state.h"

int nextZOrder() { return ++platformState().lastZOrder; }
