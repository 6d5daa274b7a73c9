#include "documents/recovery_writer.h"

#include <pthread.h>

#include <exception>
#include <utility>

#include "platform/checked_file.h"
#include "platform/own_files.h"

RecoveryWriter::RecoveryWriter(std::function<void()> finished) : finished_(std::move(finished)) {}

RecoveryWriter::~RecoveryWriter() { finish(); }

void RecoveryWriter::write(const QString& path, const QByteArray& bytes) {
    std::unique_lock lock(mutex_);
    for (Copy& copy : waiting_) {
        if (copy.path == path) {
            copy.bytes = bytes;
            return;
        }
    }
    waiting_.push_back({path, bytes});
    if (working_) return;
    working_ = true;
    lock.unlock();
    // The thread of the copies before has found the queue empty and is ending.
    if (thread_.joinable()) thread_.join();
    thread_ = std::thread([this] { run(); });
    // Named, so that what the process runs can be told apart.
    ::pthread_setname_np(thread_.native_handle(), "recovery-copies");
}

void RecoveryWriter::finish() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !working_; });
    lock.unlock();
    if (thread_.joinable()) thread_.join();
}

std::optional<RecoveryWriter::Result> RecoveryWriter::takeResult() {
    const std::lock_guard lock(mutex_);
    if (results_.empty()) return std::nullopt;
    Result result = std::move(results_.front());
    results_.pop_front();
    return result;
}

RecoveryWriter::Result RecoveryWriter::writeCopy(const QString& path, const QByteArray& bytes) {
    Result result{path, false, QString()};
    try {
        // The folder is made at start; it may have been removed since.
        result.error = ownfiles::makeFolder(path.left(path.lastIndexOf(QLatin1Char('/'))));
        // A power cut leaves this copy or the one before: see checkedfile::Flush.
        result.written =
            result.error.isEmpty() &&
            checkedfile::replaceOwnFile(path, bytes, result.error, checkedfile::Flush::Copy);
    } catch (const std::exception& e) {
        result.written = false;
        result.error = checkedfile::exceptionReason(e);
    }
    return result;
}

void RecoveryWriter::run() {
    std::unique_lock lock(mutex_);
    while (!waiting_.empty()) {
        const Copy copy = std::move(waiting_.front());
        waiting_.pop_front();
        lock.unlock();
        Result result = writeCopy(copy.path, copy.bytes);
        lock.lock();
        results_.push_back(std::move(result));
        lock.unlock();
        if (finished_) finished_();
        lock.lock();
    }
    working_ = false;
    idle_.notify_all();
}
