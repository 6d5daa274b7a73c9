#pragma once
// Time for note playback: milliseconds since an arbitrary start, and one pending step that runs
// at an absolute deadline. The wall clock runs the step from the event loop, so the window stays
// live between notes; tests put in a clock of their own and move time by hand.

#include <QElapsedTimer>
#include <QObject>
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

// Time that moves only when told; due steps run in deadline order. Tests drive it directly,
// or, inside the component, find it by its object name "playbackClock" among the children of
// the application and call its invokable members.
class VirtualPlaybackClock : public QObject, public PlaybackClock {
    Q_OBJECT
public:
    explicit VirtualPlaybackClock(QObject* parent = nullptr);

    int64_t now() override { return now_; }
    void callAt(int64_t deadline, std::function<void()> step) override;
    void cancel() override { step_ = nullptr; }
    Q_INVOKABLE bool pending() const { return static_cast<bool>(step_); }
    Q_INVOKABLE qint64 time() const { return now_; }

    // Runs every step that falls due within the next milliseconds, then stands at their end.
    Q_INVOKABLE void advance(qint64 milliseconds);
    // Runs steps until none is pending; time moves to each deadline.
    Q_INVOKABLE void runUntilIdle();

private:
    // A loop of notes that take no time would never end: give up after this many steps.
    static constexpr int kStepLimit = 100000;
    int64_t now_ = 0;
    int64_t deadline_ = 0;
    std::function<void()> step_;
};
