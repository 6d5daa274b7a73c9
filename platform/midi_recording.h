#pragma once
// A MIDI back end that plays nothing and keeps a log of what it was asked: for tests, and for
// runs with MORVEL_MIDI=record:FILE, where every entry is also appended to FILE as a line. FILE
// is made new by the first line: a file or link already there is never written, and the log
// stops (said on the standard error) when FILE is no longer the file it made.

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/midi.h"

namespace midi {

struct RecordedCall {
    enum Kind { Open, Message, Close };
    Kind kind = Message;
    int32_t deviceId = 0;
    uint32_t message = 0;  // Message only
    int64_t time = 0;      // from the time source, 0 without one
    bool operator==(const RecordedCall&) const = default;
};

class RecordingBackend : public Backend {
public:
    // Devices 0..names.size()-1 with these product names; the mapper is "MIDI Mapper".
    explicit RecordingBackend(std::vector<std::string> names = {}, std::string logPath = {});

    // Opening this device fails with rc.
    void failOpen(int32_t deviceId, uint32_t rc) { failures_[deviceId] = rc; }
    // Stamps each entry with the time it gives; the log file gets it as a last item "@TIME".
    void setTimeSource(std::function<int64_t()> now) override { now_ = std::move(now); }

    const std::vector<RecordedCall>& calls() const { return calls_; }
    // The messages alone, in order.
    std::vector<uint32_t> messages() const;
    void clear() { calls_.clear(); }

    uint32_t deviceCount() override;
    std::string deviceName(int32_t deviceId) override;
    std::unique_ptr<Port> open(int32_t deviceId, uint32_t& rc) override;

    // Called by the ports it hands out.
    void record(RecordedCall::Kind kind, int32_t deviceId, uint32_t message);

private:
    // The log file, open for one more line: made new when this back end has made none or it was
    // removed since; -1 when it is not the file made.
    int openLog();
    void appendToLog(const std::string& line);

    std::vector<std::string> names_;
    std::string logPath_;
    bool logMade_ = false;
    dev_t logDevice_ = 0;
    ino_t logInode_ = 0;
    std::map<int32_t, uint32_t> failures_;
    std::function<int64_t()> now_;
    std::vector<RecordedCall> calls_;
};

}  // namespace midi
