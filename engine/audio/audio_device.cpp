#include "engine/audio/audio_device.h"

#include <algorithm>
#include <cmath>

namespace eng {

void AudioDevice::produce(int frames) {
    if (frames <= 0) return;
    buffer_.resize(size_t(frames) * kMixerChannels);
    mixer_.render(buffer_.data(), frames);
    if (capture_) capture_->write(buffer_.data(), frames);
}

void NullAudioDevice::update(double dt) {
    if (!(dt > 0)) return;
    // At most a second per frame, so that a stalled frame does not mix minutes of audio.
    pending_ += std::min(dt, 1.0) * kAudioSampleRate;
    const double whole = std::floor(pending_ + 1e-6);  // 1/60 s is 735 frames, not 734.999
    pending_ -= whole;
    if (pending_ < 0) pending_ = 0;
    // Unheard and uncaptured, playback only needs to move on.
    if (capture())
        produce(int(whole));
    else
        mixer_.advance(int(whole));
}

}  // namespace eng
