#include <fluidsynth.h>

#include <QLoggingCategory>
#include <QtGlobal>
#include <chrono>
#include <cstdlib>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/midi_system.h"

namespace midi {

namespace {

Q_LOGGING_CATEGORY(lcSynth, "morvel.midi.fluidsynth")

// The General MIDI SoundFont of package timgm6mb-soundfont.
constexpr const char* kSoundFontPath = "/usr/share/sounds/sf2/TimGM6mb.sf2";
// Audio outputs in the order they are tried; the "file" driver is left out on purpose, so that
// a machine without sound writes nothing into the working folder.
constexpr const char* kAudioDrivers[] = {"pulseaudio", "alsa"};

// The role PulseAudio is told; FluidSynth would write it into the environment from the thread
// that makes its driver, and the environment is not safe to write beside other threads.
constexpr const char* kMediaRoleVariable = "PULSE_PROP_media.role";
constexpr const char* kMediaRole = "music";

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

// A synthesizer with its SoundFont and, when one opened, its audio output.
class Synth {
public:
    Synth(fluid_settings_t* settings, fluid_synth_t* synth, fluid_audio_driver_t* driver)
        : settings_(settings), synth_(synth), driver_(driver) {}
    ~Synth() {
        if (driver_ != nullptr) delete_fluid_audio_driver(driver_);
        delete_fluid_synth(synth_);
        delete_fluid_settings(settings_);
    }
    Synth(const Synth&) = delete;
    Synth& operator=(const Synth&) = delete;

    fluid_synth_t* get() const { return synth_; }

private:
    fluid_settings_t* settings_;
    fluid_synth_t* synth_;
    fluid_audio_driver_t* driver_;
};

using SynthLoad = std::shared_future<std::shared_ptr<Synth>>;

// Loads the SoundFont and probes the audio outputs: slow (seconds where a sound server does
// not answer), so it runs on a thread of its own. Null when there is no SoundFont.
std::shared_ptr<Synth> loadSynth(const std::string& soundFont) {
    installQuietLog();
    fluid_settings_t* settings = new_fluid_settings();
    if (settings == nullptr) return nullptr;
    fluid_synth_t* synth = new_fluid_synth(settings);
    if (synth == nullptr || fluid_synth_sfload(synth, soundFont.c_str(), 1) == FLUID_FAILED) {
        qCInfo(lcSynth, "no General MIDI SoundFont at %s", soundFont.c_str());
        if (synth != nullptr) delete_fluid_synth(synth);
        delete_fluid_settings(settings);
        return nullptr;
    }
    fluid_audio_driver_t* driver = nullptr;
    // The role is already in the environment (synthLoad): an empty one keeps FluidSynth from it.
    fluid_settings_setstr(settings, "audio.pulseaudio.media-role", "");
    for (const char* name : kAudioDrivers) {
        fluid_settings_setstr(settings, "audio.driver", name);
        driver = new_fluid_audio_driver(settings, synth);
        if (driver != nullptr) break;
    }
    // Without an audio output the synthesizer still takes every message and plays silently.
    if (driver == nullptr) qCInfo(lcSynth, "no audio output; playing silently");
    return std::make_shared<Synth>(settings, synth, driver);
}

// One load per SoundFont for the whole run, started by the first that asks for it.
SynthLoad synthLoad() {
    static std::mutex guard;
    static std::map<std::string, SynthLoad> loads;
    const std::string path = soundFontPath();
    std::lock_guard<std::mutex> lock(guard);
    auto found = loads.find(path);
    if (found == loads.end()) {
        // Written here, on the thread that starts the load, not on the loading one.
        if (!qEnvironmentVariableIsSet(kMediaRoleVariable)) qputenv(kMediaRoleVariable, kMediaRole);
        found = loads.emplace(path, std::async(std::launch::async, loadSynth, path).share()).first;
    }
    return found->second;
}

bool finished(const SynthLoad& load) {
    return load.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void sendToSynth(fluid_synth_t* synth, uint32_t message) {
    const int status = message & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    switch (status & 0xF0) {
        case 0x80:
            fluid_synth_noteoff(synth, channel, data1);
            break;
        case 0x90:
            // A note-on with velocity 0 is a note-off.
            if (data2 == 0) {
                fluid_synth_noteoff(synth, channel, data1);
            } else {
                fluid_synth_noteon(synth, channel, data1, data2);
            }
            break;
        case 0xA0:
            fluid_synth_key_pressure(synth, channel, data1, data2);
            break;
        case 0xB0:
            fluid_synth_cc(synth, channel, data1, data2);
            break;
        case 0xC0:
            fluid_synth_program_change(synth, channel, data1);
            break;
        case 0xD0:
            fluid_synth_channel_pressure(synth, channel, data1);
            break;
        case 0xE0:
            fluid_synth_pitch_bend(synth, channel, data1 | (data2 << 7));
            break;
        default:  // system messages mean nothing to the synthesizer
            break;
    }
}

// The mapper as one open device of the shared synthesizer. While the synthesizer is still
// loading, notes are dropped (they could only sound late) and the channel settings are kept
// for it, so the instrument chosen at load is the one that plays.
class FluidSynthPort : public Port {
public:
    explicit FluidSynthPort(SynthLoad load) : load_(std::move(load)) {}
    ~FluidSynthPort() override {
        // The synthesizer outlives the device: nothing may go on sounding.
        if (fluid_synth_t* synth = ready()) fluid_synth_system_reset(synth);
    }

    uint32_t send(uint32_t message) override {
        if (fluid_synth_t* synth = ready()) {
            sendToSynth(synth, message);
        } else if (!finished(load_)) {
            const int kind = message & 0xF0;
            if (kind != 0x80 && kind != 0x90 && kind != 0xA0) pending_.push_back(message);
        }
        return kNoError;
    }

private:
    // The synthesizer once loaded, after the messages kept for it; null before, or without one.
    fluid_synth_t* ready() {
        if (!finished(load_)) return nullptr;
        const std::shared_ptr<Synth>& synth = load_.get();
        if (!synth) return nullptr;
        if (!reset_) {
            reset_ = true;
            fluid_synth_system_reset(synth->get());
            for (uint32_t message : pending_) sendToSynth(synth->get(), message);
            pending_.clear();
        }
        return synth->get();
    }

    SynthLoad load_;
    bool reset_ = false;
    std::vector<uint32_t> pending_;
};

}  // namespace

void startSynthLoad() { (void)synthLoad(); }

bool waitForSynthLoad(int milliseconds) {
    return synthLoad().wait_for(std::chrono::milliseconds(milliseconds)) ==
           std::future_status::ready;
}

std::unique_ptr<Port> openFluidSynthPort(uint32_t& rc) {
    SynthLoad load = synthLoad();
    // A load that has finished without a synthesizer is a missing driver; one that is still
    // running gives a device that plays as soon as it is done.
    if (finished(load) && !load.get()) {
        rc = kNoDriver;
        return nullptr;
    }
    rc = kNoError;
    return std::make_unique<FluidSynthPort>(std::move(load));
}

}  // namespace midi
