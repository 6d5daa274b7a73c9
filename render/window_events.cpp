#include "render/window_events.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Polling the window system costs a system call, and a row redraw yields hundreds of times;
// once in this interval is soon enough for a click or a close to be noticed.
constexpr qint64 kWindowSystemIntervalMs = 5;

}  // namespace

void LetWindowSystemRun() {
    if (QCoreApplication::instance() == nullptr) return;
    static QElapsedTimer sinceWindowSystem;
    if (!sinceWindowSystem.isValid() || sinceWindowSystem.elapsed() >= kWindowSystemIntervalMs) {
        QCoreApplication::processEvents();
        sinceWindowSystem.start();
        return;
    }
    // Events posted in the program (a close, a deferred delete, a repaint) still go at every
    // yield, as a full pass would deliver them.
    QCoreApplication::sendPostedEvents();
}
