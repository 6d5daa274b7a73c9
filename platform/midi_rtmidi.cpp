/*
 * Numbered devices are reached through RtMidi: one long-lived client lists the ports, and each
 * opened port gets a client of its own. Once a client is constructed its errors arrive through a
 * callback that sets a flag, which the port turns into a result code.
 */
#include <rtmidi/RtMidi.h>

#include <QLoggingCategory>

#include "platform/midi_system.h"

namespace midi {

namespace {

Q_LOGGING_CATEGORY(lcRtMidi, "morvel.midi.rtmidi")

constexpr const char* kClientName = "Morvel";

// Errors after construction are reported here instead of thrown; the port remembers them.
void noteError(RtMidiError::Type, const std::string& text, void* failed) {
    qCInfo(lcRtMidi, "%s", text.c_str());
    if (failed != nullptr) *static_cast<bool*>(failed) = true;
}

// An ALSA sequencer client, or null when the machine has no sequencer.
std::unique_ptr<RtMidiOut> makeClient(bool* failed) {
    // The constructor can still throw, since the callback is installed only after it.
    try {
        auto client = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, kClientName);
        client->setErrorCallback(noteError, failed);
        return client;
    } catch (const RtMidiError& e) {
        qCInfo(lcRtMidi, "no MIDI sequencer: %s", e.what());
        return nullptr;
    }
}

class RtMidiPort : public Port {
public:
    // The callback keeps the address of failed_, so a port must stay where it was built; open()
    // makes it on the heap.
    RtMidiPort() : client_(makeClient(&failed_)) {}

    bool connect(uint32_t index) {
        if (!client_) return false;
        // Cleared first, so that the flag tells of this call alone.
        failed_ = false;
        client_->openPort(index, kClientName);
        return !failed_ && client_->isPortOpen();
    }

    uint32_t send(uint32_t message) override {
        unsigned char bytes[3] = {static_cast<unsigned char>(message & 0xFF),
                                  static_cast<unsigned char>((message >> 8) & 0xFF),
                                  static_cast<unsigned char>((message >> 16) & 0xFF)};
        failed_ = false;
        // Only the bytes the status calls for are sent: a program change (0xC0) takes two, and the
        // third is left out.
        client_->sendMessage(bytes, static_cast<size_t>(shortMsgLength(bytes[0])));
        return failed_ ? kError : kNoError;
    }

private:
    bool failed_ = false;  // before client_: the callback is given its address
    std::unique_ptr<RtMidiOut> client_;
};

}  // namespace

// Defined here so that the header needs no RtMidi; failed precedes client because its address is
// passed on.
struct RtMidiPorts::Lister {
    bool failed = false;
    std::unique_ptr<RtMidiOut> client = makeClient(&failed);
};

RtMidiPorts::RtMidiPorts() : lister_(std::make_unique<Lister>()) {}
RtMidiPorts::~RtMidiPorts() = default;

std::vector<std::string> RtMidiPorts::names() {
    std::vector<std::string> out;
    if (!lister_->client) return out;
    const unsigned int count = lister_->client->getPortCount();
    // A name's place in the list is the index open() expects.
    for (unsigned int i = 0; i < count; ++i) out.push_back(lister_->client->getPortName(i));
    return out;
}

std::unique_ptr<Port> RtMidiPorts::open(uint32_t index, uint32_t& rc) {
    auto port = std::make_unique<RtMidiPort>();
    if (!port->connect(index)) {
        rc = kError;
        return nullptr;
    }
    return port;
}

}  // namespace midi
