#include "render/window_events.h"

#include <QCoreApplication>
#include <ctime>

namespace {

// Polling the window system costs a system call, and a row redraw yields hundreds of times;
// once in this interval is soon enough for a click or a close to be noticed.
constexpr qint64 kWindowSystemIntervalMs = 5;

// The coarse monotonic clock: reading it costs a memory load where the precise clock reads the
// hardware counter, and a few milliseconds of grain do not matter to a yield.
qint64 coarseMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

void LetWindowSystemRun() {
    if (QCoreApplication::instance() == nullptr) return;
    static qint64 lastWindowSystem = -1;
    const qint64 now = coarseMilliseconds();
    if (lastWindowSystem < 0 || now - lastWindowSystem >= kWindowSystemIntervalMs) {
        QCoreApplication::processEvents();
        lastWindowSystem = coarseMilliseconds();
        return;
    }
    // Events posted in the program (a close, a deferred delete, a repaint) still go at every
    // yield, as a full pass would deliver them.
    QCoreApplication::sendPostedEvents();
}
