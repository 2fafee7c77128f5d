#pragma once
// Audio outputs. The mixer always runs on the main thread, once a frame; a device decides how
// many frames to mix and where they go. Every mixed frame can also be captured to a WAV file.
#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/mixer.h"
#include "engine/audio/ring_buffer.h"
#include "engine/audio/wav.h"

namespace eng {

class AudioDevice {
  public:
    explicit AudioDevice(Mixer& mixer) : mixer_(mixer) {}
    virtual ~AudioDevice() = default;
    virtual const char* name() const = 0;
    // Called once a frame on the main thread with the frame's elapsed (unscaled) time.
    virtual void update(double dt) = 0;
    // Mixed frames are also written to `writer` (not owned; null stops capturing).
    void capture(WavWriter* writer) { capture_ = writer; }
    WavWriter* capture() const { return capture_; }

  protected:
    // Mixes `frames` frames into buffer() and hands them to the capture.
    void produce(int frames);
    const std::vector<float>& buffer() const { return buffer_; }
    Mixer& mixer_;

  private:
    WavWriter* capture_ = nullptr;
    std::vector<float> buffer_;
};

// Headless output: moves playback on by exactly as many frames as the simulated frame time
// covers, as a real device would; the frames are only mixed (and captured) while capturing.
class NullAudioDevice : public AudioDevice {
  public:
    using AudioDevice::AudioDevice;
    const char* name() const override { return "null"; }
    void update(double dt) override;

  private:
    double pending_ = 0;  // fraction of a frame carried to the next update
};

// The SDL audio device. The main thread keeps a small ring of mixed frames filled ahead of the
// device; SDL's callback thread only copies from the ring, and plays silence on an underrun.
class SdlAudioDevice : public AudioDevice {
  public:
    // Opens the default output device; null with `error` set when there is none.
    static std::unique_ptr<SdlAudioDevice> open(Mixer& mixer, std::string& error);
    ~SdlAudioDevice() override;
    const char* name() const override { return "sdl"; }
    void update(double dt) override;
    int deviceFrames() const { return deviceFrames_; }
    long underruns() const { return underruns_.load(std::memory_order_relaxed); }

  private:
    explicit SdlAudioDevice(Mixer& mixer);
    static void callback(void* self, unsigned char* stream, int bytes);

    uint32_t device_ = 0;
    int deviceFrames_ = 512;
    SpscFloatRing ring_;
    std::atomic<long> underruns_{0};
};

// The platform's real output: SDL's device on desktop, Web Audio in the browser build. Null,
// with `error` set, when there is none.
std::unique_ptr<AudioDevice> openPlatformAudioDevice(Mixer& mixer, std::string& error);

}  // namespace eng
