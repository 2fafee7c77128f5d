/*
 * Plays the mixer's output through SDL using two threads that share only the ring and the underrun
 * counter. Once a frame, update works out how much sound is missing, has produce make it and
 * copies it into the ring. SDL's audio thread drains the ring in callback and fills any shortfall
 * with silence.
 */
#include "engine/audio/audio_device.h"

#include "engine/platform/sdl_library.h"

#include <algorithm>
#include <cstring>

namespace eng {

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : AudioDevice(mixer), ring_(16384 * kMixerChannels) {}

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::open(Mixer& mixer, std::string& error) {
    if (!loadSdl(error)) {
        error = "SDL audio: " + error;
        return nullptr;
    }
    if (initSdlSubsystem(SDL_INIT_AUDIO) != 0) {
        error = std::string("SDL audio: ") + sdl().GetError();
        return nullptr;
    }
    std::unique_ptr<SdlAudioDevice> dev(new SdlAudioDevice(mixer));
    SDL_AudioSpec want{}, have{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kMixerChannels;
    want.samples = 512;
    want.callback = &SdlAudioDevice::callback;
    want.userdata = dev.get();
    // No allowed changes: SDL converts to whatever the hardware wants.
    dev->device_ = sdl().OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Here the destructor sees device_ == 0 and leaves the subsystem alone, so it has to be
    // released by hand.
    if (dev->device_ == 0) {
        error = std::string("SDL audio: ") + sdl().GetError();
        quitSdlSubsystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    dev->deviceFrames_ = have.samples > 0 ? have.samples : 512;
    sdl().PauseAudioDevice(dev->device_, 0);
    return dev;
}

SdlAudioDevice::~SdlAudioDevice() {
    if (device_ != 0) {
        // The callback reads ring_, so the device must be closed before the members are destroyed.
        sdl().CloseAudioDevice(device_);  // waits for a running callback to finish
        quitSdlSubsystem(SDL_INIT_AUDIO);
    }
}

void SdlAudioDevice::update(double dt) {
    // Keep one device buffer plus about two frames' worth of audio queued: enough to ride out
    // an uneven frame, little enough to keep the latency near 40 ms at 60 frames a second.
    const double frameAudio = std::clamp(dt, 0.0, 0.25) * kAudioSampleRate;
    // At 60 frames a second a frame is 735 samples per channel, so with a 512-frame device buffer
    // the target is 512 + 1470 = 1982 frames.
    const size_t target =
        size_t(deviceFrames_) + size_t(std::clamp(2.0 * frameAudio, 1024.0, 8192.0));
    const size_t queued = ring_.available() / kMixerChannels;
    if (queued >= target) return;
    // The audio thread can only drain the ring meanwhile, so this room is a lower bound and the
    // write below fits whole.
    const size_t room = (ring_.capacity() - ring_.available()) / kMixerChannels;
    const int frames = int(std::min(target - queued, room));
    produce(frames);
    ring_.write(buffer().data(), size_t(frames) * kMixerChannels);
}

void SdlAudioDevice::callback(void* self, unsigned char* stream, int bytes) {
    auto* dev = static_cast<SdlAudioDevice*>(self);
    float* out = reinterpret_cast<float*>(stream);
    const size_t want = size_t(bytes) / sizeof(float);
    const size_t got = dev->ring_.read(out, want);
    if (got < want) {
        std::memset(out + got, 0, (want - got) * sizeof(float));
        dev->underruns_.fetch_add(1, std::memory_order_relaxed);
    }
    // Only the samples read need limiting; the rest are zeros.
    for (size_t i = 0; i < got; ++i) out[i] = std::clamp(out[i], -1.0f, 1.0f);
}

std::unique_ptr<AudioDevice> openPlatformAudioDevice(Mixer& mixer, std::string& error) {
    return SdlAudioDevice::open(mixer, error);
}

}  // namespace eng
