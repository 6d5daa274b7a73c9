#pragma once
// The recovery copies written on a thread of their own, so that an edit does not wait for the
// disk: each copy is written whole and synced as checkedfile::Flush::Copy writes it (a power cut
// leaves the previous copy or this one), one at a time, in the order they were handed on. Of
// several copies of one file waiting, only the newest is written. The thread touches nothing but
// the files and its own queue: the caller is told of each result by the callback and takes the
// results on its own thread. Of the program's state it only reads the save-record folder
// (platform/platform_state.h), which is set only while no copy is being written: resetState() and
// the release of the working folder wait for the copies first. A thread is started for each burst
// of copies and ends when the queue is empty, so that a process forked after finish() (a test's
// child) starts its own.

#include <QByteArray>
#include <QString>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

class RecoveryWriter {
public:
    struct Result {
        QString path;
        bool written = false;
        QString error;  // why not, or what is not sure of a copy written
    };

    // finished runs on the writer's thread after each copy, with the result ready to be taken.
    explicit RecoveryWriter(std::function<void()> finished);
    // Finishes the copies handed on.
    ~RecoveryWriter();
    RecoveryWriter(const RecoveryWriter&) = delete;
    RecoveryWriter& operator=(const RecoveryWriter&) = delete;

    // Hands on a copy of bytes for path, whose folder is made when it is missing. A copy of path
    // still waiting is replaced by this one. Called from one thread only, as finish is.
    void write(const QString& path, const QByteArray& bytes);
    // Returns once every copy handed on is written or has failed, with the thread ended.
    void finish();
    // The oldest result not yet taken.
    std::optional<Result> takeResult();

    // The write itself, as the thread does it.
    static Result writeCopy(const QString& path, const QByteArray& bytes);

private:
    struct Copy {
        QString path;
        QByteArray bytes;
    };
    void run();

    const std::function<void()> finished_;
    std::mutex mutex_;
    std::condition_variable idle_;
    std::deque<Copy> waiting_;
    std::deque<Result> results_;
    // A thread is at work on the queue; it ends when it finds the queue empty.
    bool working_ = false;
    std::thread thread_;
};
