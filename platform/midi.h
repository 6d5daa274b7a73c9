#pragma once
// MIDI output in the manner of the Windows multimedia calls: a device count, a product name per
// device, open by device id (-1 is the mapper), one packed short message at a time, close; each
// call answers with the classic result code.
//
// Here the mapper is a FluidSynth synthesizer with the system's General MIDI SoundFont, and the
// numbered devices are the ALSA sequencer ports that RtMidi lists. The environment variable
// MORVEL_MIDI=record:FILE swaps both for a recording back end that appends every call to FILE
// (with the time of the call when a time source is set), MORVEL_MIDI=record for one that only
// keeps them;
// tests install a back end of their own with setBackend.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace midi {

// Result codes.
constexpr uint32_t kNoError = 0;        // MMSYSERR_NOERROR
constexpr uint32_t kError = 1;          // MMSYSERR_ERROR
constexpr uint32_t kBadDeviceId = 2;    // MMSYSERR_BADDEVICEID
constexpr uint32_t kInvalidHandle = 5;  // MMSYSERR_INVALHANDLE
constexpr uint32_t kNoDriver = 6;       // MMSYSERR_NODRIVER
constexpr uint32_t kInvalidParam = 11;  // MMSYSERR_INVALPARAM

constexpr int32_t kMapper = -1;         // MIDI_MAPPER
constexpr int kProductNameLength = 32;  // product name field, terminating NUL included

// An open output; 0 is never a valid handle.
using Handle = uint32_t;

struct DevCaps {
    uint16_t wMid = 0;
    uint16_t wPid = 0;
    uint32_t vDriverVersion = 0;
    char szPname[kProductNameLength] = {};  // NUL-terminated, cut to fit
};

// Number of numbered output devices (the mapper is not counted).
uint32_t numDevs();
// Capabilities of a device: 0..numDevs()-1, or kMapper.
uint32_t devCaps(int32_t deviceId, DevCaps& caps);
// Opens a device into handle; on failure handle is left as it was.
uint32_t open(Handle& handle, int32_t deviceId);
// Sends one message: status byte in bits 0-7, first data byte in 8-15, second in 16-23.
uint32_t shortMsg(Handle handle, uint32_t message);
uint32_t close(Handle handle);

// Packs a short message.
constexpr uint32_t packShortMsg(uint8_t status, uint8_t data1, uint8_t data2) {
    return uint32_t{status} | (uint32_t{data1} << 8) | (uint32_t{data2} << 16);
}

// The bytes a status byte takes on the wire (status included); 0 for a byte that is no status.
int shortMsgLength(uint8_t status);

// One open device of a back end.
class Port {
public:
    virtual ~Port() = default;
    // The message has already been checked for a status byte.
    virtual uint32_t send(uint32_t message) = 0;
};

// A source of devices: the system's, or a test's.
class Backend {
public:
    virtual ~Backend() = default;
    virtual uint32_t deviceCount() = 0;
    // Product name of a device, kMapper included.
    virtual std::string deviceName(int32_t deviceId) = 0;
    // Opens a device known to exist (kMapper or 0..deviceCount()-1); null with rc set on failure.
    virtual std::unique_ptr<Port> open(int32_t deviceId, uint32_t& rc) = 0;
    // A clock for the entries of a back end that keeps a log; others ignore it.
    virtual void setTimeSource(std::function<int64_t()> now) { (void)now; }
};

// Starts the slow part of the system back end (loading the SoundFont, opening the audio
// output) in the background, so that the first device opened does not wait for it; nothing
// when the environment chooses the recording back end. The back end is still chosen at its
// first use.
void prepare();

// Gives the back end in use a clock for its log (null: none).
void setTimeSource(std::function<int64_t()> now);

// Installs a back end (not owned) in place of the default; null goes back to the default, chosen
// anew at its next use. Open handles of the earlier back end are dropped.
void setBackend(Backend* backend);

// The back ends this layer is built from.
std::unique_ptr<Backend> makeSystemBackend();
std::unique_ptr<Backend> makeFileRecordingBackend(const std::string& path);

}  // namespace midi
