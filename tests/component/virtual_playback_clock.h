#pragma once
// Playback time that moves only when a test says so; due steps run in deadline order.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>

#include "component/playback_clock.h"

class VirtualPlaybackClock : public PlaybackClock {
public:
    int64_t now() override { return now_; }
    void callAt(int64_t deadline, std::function<void()> step) override {
        deadline_ = deadline;
        step_ = std::move(step);
    }
    void cancel() override { step_ = nullptr; }
    bool pending() const { return static_cast<bool>(step_); }

    // Runs every step that falls due within the next milliseconds, then stands at their end.
    void advance(int64_t milliseconds) {
        const int64_t end = now_ + milliseconds;
        // A loop of notes that take no time would never end: give up after many steps.
        for (int steps = 0; step_ && deadline_ <= end && steps < kStepLimit; ++steps) {
            now_ = std::max(now_, deadline_);
            std::function<void()> step = std::move(step_);
            step_ = nullptr;
            step();
        }
        now_ = end;
    }

    // Runs steps until none is pending; time moves to each deadline.
    void runUntilIdle() {
        for (int steps = 0; step_ && steps < kStepLimit; ++steps)
            advance(std::max<int64_t>(0, deadline_ - now_));
    }

private:
    static constexpr int kStepLimit = 100000;
    int64_t now_ = 0;
    int64_t deadline_ = 0;
    std::function<void()> step_;
};
