#include <fluidsynth.h>

#include <QLoggingCategory>
#include <cstdlib>

#include "platform/midi_system.h"

namespace midi {

namespace {

Q_LOGGING_CATEGORY(lcSynth, "morvel.midi.fluidsynth")

// The General MIDI SoundFont of package timgm6mb-soundfont.
constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Audio outputs in the order they are tried; the "file" driver is left out on purpose, so that
// a machine without sound writes nothing into the working folder.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};

// A missing audio output is normal here: keep the synthesizer's complaints out of the console.
void logQuietly(int, const char* message, void*) { qCDebug(lcSynth, "%s", message); }

void installQuietLog() {
    static const bool done = [] {
        for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
            fluid_set_log_function(level, logQuietly, nullptr);
        }
        return true;
    }();
    (void)done;
}

const char* soundFontPath() {
    const char* overridden = std::getenv("MORVEL_SOUNDFONT");
    return overridden != nullptr ? overridden : kSoundFontPath;
}

class FluidSynthPort : public Port {
public:
    FluidSynthPort(fluid_settings_t* settings, fluid_synth_t* synth, fluid_audio_driver_t* driver)
        : settings_(settings), synth_(synth), driver_(driver) {}
    ~FluidSynthPort() override {
        if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }

    uint32_t send(uint32_t message) override {
        const int status = message & 0xFF;
        const int channel = status & 0x0F;
        const int data1 = (message >> 8) & 0x7F;
        const int data2 = (message >> 16) & 0x7F;
        switch (status & 0xF0) {
            case 0x80:
                fluid_synth_noteoff(synth_, channel, data1);
                break;
            case 0x90:
                // A note-on with velocity 0 is a note-off.
                if (data2 == 0) {
                    fluid_synth_noteoff(synth_, channel, data1);
                } else {
                    fluid_synth_noteon(synth_, channel, data1, data2);
                }
                break;
            case 0xA0:
                fluid_synth_key_pressure(synth_, channel, data1, data2);
                break;
            case 0xB0:
                fluid_synth_cc(synth_, channel, data1, data2);
                break;
            case 0xC0:
                fluid_synth_program_change(synth_, channel, data1);
                break;
            case 0xD0:
                fluid_synth_channel_pressure(synth_, channel, data1);
                break;
            case 0xE0:
                fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
                break;
            default:  // system messages mean nothing to the synthesizer
                break;
        }
        return kNoError;
    }

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    fluid_audio_driver_t* driver_;
};

}  // namespace

std::unique_ptr<Port> openFluidSynthPort(uint32_t& rc) {
    installQuietLog();
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) {
        rc = kNoDriver;
        return nullptr;
    }
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || fluid_synth_sfload(synth, soundFontPath(), 1) == FLUID_FAILED) {
        qCInfo(lcSynth, "no General MIDI SoundFont at %s", soundFontPath());
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        rc = kNoDriver;
        return nullptr;
    }
    fluid_audio_driver_t* driver = nullptr;
    for (const char* name : kAudioDrivers) {
        fluid_settings_setstr(settings, "audio.driver", name);
        driver = new_fluid_audio_driver(settings, synth);
        if (driver != nullptr) break;
    }
    // Without an audio output the synthesizer still takes every message and plays silently.
    if (driver == nullptr) qCInfo(lcSynth, "no audio output; playing silently");
    rc = kNoError;
    return std::make_unique<FluidSynthPort>(settings, synth, driver);
}

}  // namespace midi
