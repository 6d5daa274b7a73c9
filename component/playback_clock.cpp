/*
 * Both clocks hold one pending step; the wall clock turns its deadline into a single-shot timer
 * delay, the virtual one runs it inside advance.
 */
#include "component/playback_clock.h"

#include <algorithm>

WallPlaybackClock::WallPlaybackClock() {
    elapsed_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
        // Emptied before the call, since the step may book its successor through callAt and
        // clearing afterwards would drop it.
        std::function<void()> step = std::move(step_);
        step_ = nullptr;
        if (step) step();
    });
}

int64_t WallPlaybackClock::now() { return elapsed_.elapsed(); }

void WallPlaybackClock::callAt(int64_t deadline, std::function<void()> step) {
    step_ = std::move(step);
    timer_.start(static_cast<int>(std::clamp<int64_t>(deadline - now(), 0, INT32_MAX)));
}

void WallPlaybackClock::cancel() {
    timer_.stop();
    step_ = nullptr;
}

VirtualPlaybackClock::VirtualPlaybackClock(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("playbackClock"));
}

void VirtualPlaybackClock::callAt(int64_t deadline, std::function<void()> step) {
    deadline_ = deadline;
    step_ = std::move(step);
}

void VirtualPlaybackClock::advance(qint64 milliseconds) {
    const int64_t end = now_ + milliseconds;
    // Steps booked meanwhile count too: from 0, advance(100) runs a step at 30 and the one it
    // books for 80.
    for (int steps = 0; step_ && deadline_ <= end && steps < kStepLimit; ++steps) {
        // An overdue deadline must not turn time back.
        now_ = std::max(now_, deadline_);
        std::function<void()> step = std::move(step_);
        step_ = nullptr;
        step();
    }
    now_ = end;
}

void VirtualPlaybackClock::runUntilIdle() {
    for (int steps = 0; step_ && steps < kStepLimit; ++steps) {
        advance(std::max<int64_t>(0, deadline_ - now_));
    }
}
