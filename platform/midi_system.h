#pragma once
// The system's MIDI outputs, used by the default back end: the FluidSynth mapper and the ALSA
// sequencer ports reached through RtMidi.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi.h"

namespace midi {

// A General MIDI synthesizer that renders to the first audio output that opens, or to none.
std::unique_ptr<Port> openFluidSynthPort(uint32_t& rc);

// The sequencer's output ports; none when there is no sequencer.
class RtMidiPorts {
public:
    RtMidiPorts();
    ~RtMidiPorts();
    std::vector<std::string> names();
    std::unique_ptr<Port> open(uint32_t index, uint32_t& rc);

private:
    struct Lister;
    std::unique_ptr<Lister> lister_;
};

}  // namespace midi
