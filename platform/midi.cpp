/*
 * Routes MIDI output from calls that name a handle to ports opened by a backend. That backend is
 * the one installed by setBackend, or else a default made on first use, which records to a file or
 * plays through the system as the environment chooses. open files each new port under a fresh
 * handle, and shortMsg and close find it again by that handle. All of this shares one Layer
 * without a lock, so callers must keep their calls from overlapping.
 */
#include "platform/midi.h"

#include <cstdlib>
#include <cstring>
#include <map>

#include "platform/midi_system.h"

namespace midi {

namespace {

// Members are destroyed from the last to the first, so the open ports go before the default
// backend that made them.
struct Layer {
    Backend* installed = nullptr;
    std::unique_ptr<Backend> own;  // the default, made on first use
    std::map<Handle, std::unique_ptr<Port>> open;
    Handle lastHandle = 0;
};

Layer& layer() {
    static Layer instance;
    return instance;
}

// The mapper is the synthesizer; the numbered devices are the sequencer's ports.
class SystemBackend : public Backend {
public:
    uint32_t deviceCount() override { return static_cast<uint32_t>(ports_.names().size()); }

    std::string deviceName(int32_t deviceId) override {
        if (deviceId == kMapper) return "MIDI Mapper";
        const std::vector<std::string> names = ports_.names();
        return static_cast<size_t>(deviceId) < names.size() ? names[deviceId] : std::string();
    }

    std::unique_ptr<Port> open(int32_t deviceId, uint32_t& rc) override {
        if (deviceId == kMapper) return openFluidSynthPort(rc);
        return ports_.open(static_cast<uint32_t>(deviceId), rc);
    }

private:
    RtMidiPorts ports_;
};

constexpr const char* kRecord = "record";

// The log file that the environment chooses ("record:FILE", or "" for "record"), or null when
// it chooses the system's outputs.
const char* recordingChoice() {
    const char* choice = std::getenv("MORVEL_MIDI");
    const size_t length = std::strlen(kRecord);
    if (choice == nullptr || std::strncmp(choice, kRecord, length) != 0) return nullptr;
    // The prefix alone is not enough: "recorder" has an e where the end or a colon must stand and
    // gives null. The result points into the environment's own string, so use it before that
    // changes.
    if (choice[length] == '\0') return choice + length;
    if (choice[length] == ':') return choice + length + 1;
    return nullptr;
}

std::unique_ptr<Backend> makeDefaultBackend() {
    if (const char* path = recordingChoice()) return makeFileRecordingBackend(path);
    return makeSystemBackend();
}

Backend& backend() {
    Layer& l = layer();
    if (l.installed != nullptr) return *l.installed;
    if (!l.own) l.own = makeDefaultBackend();
    return *l.own;
}

// The sign is tested before the cast, which would turn a negative number into a huge one.
bool knownDevice(int32_t deviceId) {
    return deviceId == kMapper ||
           (deviceId >= 0 && static_cast<uint32_t>(deviceId) < backend().deviceCount());
}

}  // namespace

int shortMsgLength(uint8_t status) {
    // A data byte cannot start a message here; the 0 makes shortMsg refuse it.
    if (status < 0x80) return 0;
    if (status < 0xC0 || (status >= 0xE0 && status < 0xF0)) return 3;
    if (status < 0xE0) return 2;
    switch (status) {
        case 0xF1:
        case 0xF3:
            return 2;
        case 0xF2:
            return 3;
        case 0xF0:  // exclusive messages do not fit a short message
        case 0xF7:
            return 0;
        default:
            return 1;
    }
}

uint32_t numDevs() { return backend().deviceCount(); }

uint32_t devCaps(int32_t deviceId, DevCaps& caps) {
    if (!knownDevice(deviceId)) return kBadDeviceId;
    caps = DevCaps{};
    const std::string name = backend().deviceName(deviceId);
    // strncpy ends no name it has to cut; the cleared caps supply the final zero.
    std::strncpy(caps.szPname, name.c_str(), kProductNameLength - 1);
    return kNoError;
}

uint32_t open(Handle& handle, int32_t deviceId) {
    if (!knownDevice(deviceId)) return kBadDeviceId;
    uint32_t rc = kNoError;
    std::unique_ptr<Port> port = backend().open(deviceId, rc);
    // A backend that gives no port but reports no error still counts as failed, so success always
    // comes with a handle.
    if (!port) return rc == kNoError ? kError : rc;
    Layer& l = layer();
    // Once the counter wraps, 0 and handles still open are passed over.
    do {
        ++l.lastHandle;
    } while (l.lastHandle == 0 || l.open.count(l.lastHandle) != 0);
    l.open[l.lastHandle] = std::move(port);
    handle = l.lastHandle;
    return kNoError;
}

uint32_t shortMsg(Handle handle, uint32_t message) {
    Layer& l = layer();
    auto it = l.open.find(handle);
    if (it == l.open.end()) return kInvalidHandle;
    if (shortMsgLength(message & 0xFF) == 0) return kInvalidParam;
    return it->second->send(message);
}

uint32_t close(Handle handle) {
    Layer& l = layer();
    auto it = l.open.find(handle);
    if (it == l.open.end()) return kInvalidHandle;
    // Destroying the port is the whole of closing it here.
    l.open.erase(it);
    return kNoError;
}

std::unique_ptr<Backend> makeSystemBackend() { return std::make_unique<SystemBackend>(); }

void prepare() {
    if (recordingChoice() == nullptr) startSynthLoad();
}

// Reaches only the backend in use now, making the default if need be; one installed later has to
// be told again.
void setTimeSource(std::function<int64_t()> now) { backend().setTimeSource(std::move(now)); }

void setBackend(Backend* backend) {
    Layer& l = layer();
    // Ports go before their backend does. Their old handles then give kInvalidHandle, and since
    // lastHandle keeps counting, new ports do not take those numbers at once.
    l.open.clear();
    l.installed = backend;
    // The default is chosen again at its next use, from the environment of that moment.
    l.own.reset();
}

}  // namespace midi
