#pragma once
// Time for note playback: milliseconds since an arbitrary start, and one pending step that runs
// at an absolute deadline. The wall clock runs the step from the event loop, so the window stays
// live between notes; tests put in a clock of their own and move time by hand.

#include <QElapsedTimer>
#include <QTimer>
#include <cstdint>
#include <functional>

class PlaybackClock {
public:
    virtual ~PlaybackClock() = default;
    virtual int64_t now() = 0;
    // Runs step at the deadline (at once, from the event loop, when it has passed). Replaces a
    // step that is still pending.
    virtual void callAt(int64_t deadline, std::function<void()> step) = 0;
    // Drops the pending step.
    virtual void cancel() = 0;
};

class WallPlaybackClock : public PlaybackClock {
public:
    WallPlaybackClock();
    int64_t now() override;
    void callAt(int64_t deadline, std::function<void()> step) override;
    void cancel() override;

private:
    QElapsedTimer elapsed_;
    QTimer timer_;
    std::function<void()> step_;
};
