#include "render/window_events.h"

#include <QCoreApplication>

void LetWindowSystemRun() {
    if (QCoreApplication::instance() != nullptr) QCoreApplication::processEvents();
}
