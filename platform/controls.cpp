#include "platform/controls.h"

int nextZOrder() {
    static int counter = 0;
    return ++counter;
}
