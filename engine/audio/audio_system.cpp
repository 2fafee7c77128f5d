#include "engine/audio/audio_system.h"

#include "engine/core/log.h"

namespace eng {

namespace {

struct State {
    std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>();
    ClipLibrary clips;
    std::unique_ptr<AudioDevice> device;
    std::unique_ptr<WavWriter> capture;
    unsigned generation = 1;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

Mixer& Audio::mixer() {
    return *state().mixer;
}
ClipLibrary& Audio::clips() {
    return state().clips;
}

AudioDeviceKind Audio::open(AudioDeviceKind kind) {
    State& s = state();
    s.device.reset();
    AudioDeviceKind opened = AudioDeviceKind::Null;
    if (kind == AudioDeviceKind::Sdl) {
        std::string error;
        s.device = openPlatformAudioDevice(*s.mixer, error);
        if (s.device) {
            opened = AudioDeviceKind::Sdl;
        } else {
            Log::warning("No audio device (" + error + "); playing silently");
        }
    }
    if (!s.device) s.device = std::make_unique<NullAudioDevice>(*s.mixer);
    s.device->capture(s.capture.get());
    return opened;
}

AudioDevice& Audio::device() {
    if (!state().device) open(AudioDeviceKind::Null);
    return *state().device;
}

bool Audio::isOpen() {
    return state().device != nullptr;
}

bool Audio::captureTo(const std::string& path, std::string* error) {
    State& s = state();
    stopCapture();
    auto writer = std::make_unique<WavWriter>();
    if (!writer->open(path)) {
        Log::error(writer->error());
        if (error) *error = writer->error();
        return false;
    }
    s.capture = std::move(writer);
    if (s.device) s.device->capture(s.capture.get());
    return true;
}

bool Audio::stopCapture() {
    State& s = state();
    if (!s.capture) return true;
    if (s.device) s.device->capture(nullptr);
    const bool ok = s.capture->close();
    if (!ok) Log::error(s.capture->error());
    s.capture.reset();
    return ok;
}

bool Audio::isCapturing() {
    return state().capture != nullptr;
}

void Audio::update(double dt) {
    device().update(dt);
}

void Audio::shutdown() {
    State& s = state();
    s.device.reset();
    stopCapture();
}

void Audio::reset(MixerSettings settings) {
    shutdown();
    State& s = state();
    s.mixer = std::make_unique<Mixer>(settings);
    s.clips.clear();
    ++s.generation;
}

unsigned Audio::generation() {
    return state().generation;
}

}  // namespace eng
