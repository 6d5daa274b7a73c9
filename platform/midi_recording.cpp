#include "platform/midi_recording.h"

#include <cstdio>
#include <fstream>

namespace midi {

namespace {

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
    auto failure = failures_.find(deviceId);
    if (failure != failures_.end()) {
        rc = failure->second;
        return nullptr;
    }
    return std::make_unique<RecordingPort>(*this, deviceId);
}

void RecordingBackend::record(RecordedCall::Kind kind, int32_t deviceId, uint32_t message) {
    RecordedCall call{kind, deviceId, message, now_ ? now_() : 0};
    calls_.push_back(call);
    if (logPath_.empty()) return;
    std::ofstream log(logPath_, std::ios::app);
    static const char* const kKindNames[] = {"open", "msg", "close"};
    char line[64];
    if (kind == RecordedCall::Message) {
        std::snprintf(line, sizeof line, "%s %d 0x%06X", kKindNames[kind], deviceId, message);
    } else {
        std::snprintf(line, sizeof line, "%s %d", kKindNames[kind], deviceId);
    }
    log << line;
    if (now_) log << " @" << call.time;
    log << '\n';
}

std::unique_ptr<Backend> makeFileRecordingBackend(const std::string& path) {
    return std::make_unique<RecordingBackend>(std::vector<std::string>{}, path);
}

}  // namespace midi
