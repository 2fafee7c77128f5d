#include "engine/audio/audio_system.h"

#include <atomic>
#include <thread>

#include "engine/core/log.h"

namespace eng {

namespace {

// Stands in for a device that is being opened: playback holds still.
class OpeningAudioDevice : public AudioDevice {
  public:
    using AudioDevice::AudioDevice;
    const char* name() const override { return "opening"; }
    void update(double) override {}
};

// The platform's device being opened on a thread of its own. The thread only makes the device
// (which keeps a reference to the mixer but does not touch it until the main thread updates
// it); `done` hands the result over.
struct BackgroundOpen {
    bool wanted = false;  // from openInBackground() until the device is in place
    std::thread thread;
    std::atomic<bool> done{false};
    std::unique_ptr<AudioDevice> device;
    std::string error;
};

struct State {
    std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>();
    ClipLibrary clips;
    std::unique_ptr<AudioDevice> device;
    std::unique_ptr<WavWriter> capture;
    BackgroundOpen opening;
    unsigned generation = 1;
    // A program that ends without shutting the audio down must not end with the opener running.
    ~State() {
        if (opening.thread.joinable()) opening.thread.join();
    }
};

State& state() {
    static State s;
    return s;
}

void putInPlace(State& s, std::unique_ptr<AudioDevice> device, const std::string& error) {
    if (!device) {
        Log::warning("No audio device (" + error + "); playing silently");
        device = std::make_unique<NullAudioDevice>(*s.mixer);
    }
    s.device = std::move(device);
    s.device->capture(s.capture.get());
}

// Waits for a background open still on its way and drops what it made.
void abandonBackgroundOpen(State& s) {
    BackgroundOpen& o = s.opening;
    if (o.thread.joinable()) o.thread.join();
    o.device.reset();
    o.error.clear();
    o.done = false;
    o.wanted = false;
}

// Starts the thread on the first update after openInBackground(), and puts its device in
// place on the first update after it has finished.
void advanceBackgroundOpen(State& s) {
    BackgroundOpen& o = s.opening;
    if (!o.wanted) return;
    if (!o.thread.joinable()) {
        Mixer* mixer = s.mixer.get();
        o.thread = std::thread([&o, mixer] {
            o.device = openPlatformAudioDevice(*mixer, o.error);
            o.done.store(true, std::memory_order_release);
        });
        return;
    }
    if (!o.done.load(std::memory_order_acquire)) return;
    o.thread.join();
    std::unique_ptr<AudioDevice> device = std::move(o.device);
    std::string error = std::move(o.error);
    abandonBackgroundOpen(s);
    putInPlace(s, std::move(device), error);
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
    abandonBackgroundOpen(s);
    s.device.reset();
    if (kind != AudioDeviceKind::Sdl) {
        putInPlace(s, std::make_unique<NullAudioDevice>(*s.mixer), {});
        return AudioDeviceKind::Null;
    }
    std::string error;
    std::unique_ptr<AudioDevice> device = openPlatformAudioDevice(*s.mixer, error);
    const bool opened = device != nullptr;
    putInPlace(s, std::move(device), error);
    return opened ? AudioDeviceKind::Sdl : AudioDeviceKind::Null;
}

void Audio::openInBackground() {
#if defined(__EMSCRIPTEN__)
    open(AudioDeviceKind::Sdl);  // no threads there, and nothing slow to wait for
#else
    State& s = state();
    abandonBackgroundOpen(s);
    s.device = std::make_unique<OpeningAudioDevice>(*s.mixer);
    s.device->capture(s.capture.get());
    s.opening.wanted = true;
#endif
}

bool Audio::isOpening() {
    return state().opening.wanted;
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
    advanceBackgroundOpen(state());
    device().update(dt);
}

void Audio::shutdown() {
    State& s = state();
    abandonBackgroundOpen(s);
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
