#pragma once
// The system's MIDI outputs, used by the default back end: the FluidSynth mapper and the ALSA
// sequencer ports reached through RtMidi.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/midi.h"

namespace midi {

// A device of the General MIDI synthesizer, which renders to the first audio output that
// opens, or to none. The synthesizer is made once for the run, in the background; until it is
// ready the device takes messages and plays nothing. kNoDriver once it is known that there is
// no SoundFont.
std::unique_ptr<Port> openFluidSynthPort(uint32_t& rc);
// Starts making the synthesizer for the SoundFont in use, when not started yet.
void startSynthLoad();
// Waits up to the given time for that synthesizer; true when it is done (made or failed).
bool waitForSynthLoad(int milliseconds);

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
