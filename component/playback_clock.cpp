#include "component/playback_clock.h"

#include <algorithm>

WallPlaybackClock::WallPlaybackClock() {
    elapsed_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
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
