#pragma once
// The browser's output: Web Audio. The mixer runs on the main thread once a frame, as on
// desktop; the mixed frames go to the page in blocks that it schedules back to back on its
// audio context. Browsers start an audio context only after the player touches the page: until
// then playback moves on silently, as with the null device, so sounds stay in step.
#include <memory>
#include <string>

#include "engine/audio/audio_device.h"

namespace eng {

class WebAudioDevice : public AudioDevice {
  public:
    // Null, with `error` set, when the browser has no Web Audio.
    static std::unique_ptr<WebAudioDevice> open(Mixer& mixer, std::string& error);
    ~WebAudioDevice() override;
    const char* name() const override { return "webaudio"; }
    void update(double dt) override;

  private:
    using AudioDevice::AudioDevice;
    double silentPending_ = 0;  // frames not yet moved on while the context is not running
};

}  // namespace eng
