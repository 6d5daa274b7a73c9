/*
 * Ports report their opening, messages and closing to the back end that made them, which stores
 * each call in memory and, given a path, appends it to a log as text. The log is opened and closed
 * again for every line, and its device and inode numbers are compared each time with those of the
 * file first made. Once the log cannot be opened it is given up for good, while the calls in
 * memory go on.
 */
#include "platform/midi_recording.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace midi {

namespace {

// Lifetime is what gets logged: construction records the open, destruction the close. The back end
// must therefore outlive its ports.
class RecordingPort : public Port {
public:
    RecordingPort(RecordingBackend& owner, int32_t deviceId) : owner_(owner), deviceId_(deviceId) {
        owner_.record(RecordedCall::Open, deviceId_, 0);
    }
    ~RecordingPort() override { owner_.record(RecordedCall::Close, deviceId_, 0); }

    uint32_t send(uint32_t message) override {
        owner_.record(RecordedCall::Message, deviceId_, message);
        return kNoError;
    }

private:
    RecordingBackend& owner_;
    int32_t deviceId_;
};

}  // namespace

RecordingBackend::RecordingBackend(std::vector<std::string> names, std::string logPath)
    : names_(std::move(names)), logPath_(std::move(logPath)) {}

std::vector<uint32_t> RecordingBackend::messages() const {
    std::vector<uint32_t> out;
    for (const RecordedCall& c : calls_) {
        if (c.kind == RecordedCall::Message) out.push_back(c.message);
    }
    return out;
}

uint32_t RecordingBackend::deviceCount() { return static_cast<uint32_t>(names_.size()); }

std::string RecordingBackend::deviceName(int32_t deviceId) {
    if (deviceId == kMapper) return "MIDI Mapper";
    return names_.at(static_cast<size_t>(deviceId));
}

std::unique_ptr<Port> RecordingBackend::open(int32_t deviceId, uint32_t& rc) {
    // A device set up to fail gets no port, so the attempt leaves no entry among the calls.
    auto failure = failures_.find(deviceId);
    if (failure != failures_.end()) {
        rc = failure->second;
        return nullptr;
    }
    return std::make_unique<RecordingPort>(*this, deviceId);
}

void RecordingBackend::record(RecordedCall::Kind kind, int32_t deviceId, uint32_t message) {
    // The clock is read once, so the stored entry and its log line carry the same time.
    RecordedCall call{kind, deviceId, message, now_ ? now_() : 0};
    calls_.push_back(call);
    if (logPath_.empty()) return;
    // Indexed by RecordedCall::Kind, so the order must follow that enum.
    static const char* const kKindNames[] = {"open", "msg", "close"};
    std::string line(96, '\0');
    int length = 0;
    if (kind == RecordedCall::Message) {
        // Note-on 0x90 with key 60 and velocity 100 on the mapper gives "msg -1 0x643C90".
        length = std::snprintf(line.data(), line.size(), "%s %d 0x%06X", kKindNames[kind], deviceId,
                               message);
    } else {
        length = std::snprintf(line.data(), line.size(), "%s %d", kKindNames[kind], deviceId);
    }
    line.resize(static_cast<size_t>(length));
    if (now_) line += " @" + std::to_string(call.time);
    appendToLog(line + '\n');
}

int RecordingBackend::openLog() {
    if (logMade_) {
        // No O_CREAT here: a missing file must show as ENOENT, the one failure that leads to
        // making it anew.
        const int fd = ::open(logPath_.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
        struct stat seen {};
        if (fd >= 0 && ::fstat(fd, &seen) == 0 && seen.st_dev == logDevice_ &&
            seen.st_ino == logInode_) {
            return fd;
        }
        if (fd >= 0 || errno != ENOENT) {
            if (fd >= 0) ::close(fd);
            return -1;
        }
        // Removed since (a test empties it so): made new again.
    }
    // O_EXCL fails on whatever already has the name, so the numbers kept below belong to a file
    // made here.
    const int fd =
        ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat made {};
    if (fd < 0 || ::fstat(fd, &made) != 0) {
        if (fd >= 0) ::close(fd);
        return -1;
    }
    logMade_ = true;
    logDevice_ = made.st_dev;
    logInode_ = made.st_ino;
    return fd;
}

void RecordingBackend::appendToLog(const std::string& line) {
    const int fd = openLog();
    if (fd < 0) {
        std::fprintf(stderr, "MORVEL_MIDI: no log written to %s: %s\n", logPath_.c_str(),
                     logMade_ ? "it is no longer the file this run made"
                              : "it exists already or cannot be made");
        // An empty path makes record() stop before the log, so this complaint appears once.
        logPath_.clear();
        return;
    }
    // A short write counts as failed, but the path stays and the next line is tried.
    const bool written = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    ::close(fd);
    if (!written)
        std::fprintf(stderr, "MORVEL_MIDI: a line was not written to %s\n", logPath_.c_str());
}

std::unique_ptr<Backend> makeFileRecordingBackend(const std::string& path) {
    return std::make_unique<RecordingBackend>(std::vector<std::string>{}, path);
}

}  // namespace midi
