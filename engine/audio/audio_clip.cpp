/*
 * Builds clips that hold their samples or open streams on demand, and keeps them in a library
 * searched by name. Both factories check their arguments first, then fill a clip that callers
 * receive only as a pointer to const, so it stays unchanged while shared.
 */
#include "engine/audio/audio_clip.h"

#include <algorithm>
#include <stdexcept>

namespace eng {

std::shared_ptr<const AudioClip> AudioClip::fromSamples(std::string name, int channels,
                                                        std::vector<float> samples) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("audio clip: 1 or 2 channels");
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    // Integer division drops an incomplete frame: 5 stereo floats give 2 frames, and the resize
    // keeps 4 floats.
    clip->frames_ = int64_t(samples.size() / size_t(channels));
    samples.resize(size_t(clip->frames_) * size_t(channels));  // drop a partial last frame
    clip->samples_ = std::move(samples);
    return clip;
}

std::shared_ptr<const AudioClip> AudioClip::streamed(std::string name, int channels,
                                                     int64_t lengthFrames, StreamFactory factory) {
    if (channels != 1 && channels != 2) throw std::invalid_argument("audio clip: 1 or 2 channels");
    if (!factory || lengthFrames <= 0) throw std::invalid_argument("audio clip: empty stream");
    auto clip = std::shared_ptr<AudioClip>(new AudioClip());
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frames_ = lengthFrames;
    clip->factory_ = std::move(factory);
    return clip;
}

void ClipLibrary::add(ClipPtr clip) {
    if (!clip) return;
    for (auto& c : clips_) {
        if (c->name() == clip->name()) {
            // Replacing in place keeps the listing order and one entry per name; whoever still
            // holds the old clip keeps it alive.
            c = std::move(clip);
            return;
        }
    }
    clips_.push_back(std::move(clip));
}

ClipPtr ClipLibrary::find(const std::string& name) const {
    for (const auto& c : clips_)
        if (c->name() == name) return c;
    return nullptr;
}

std::vector<std::string> ClipLibrary::names() const {
    std::vector<std::string> out;
    out.reserve(clips_.size());
    for (const auto& c : clips_) out.push_back(c->name());
    return out;
}

}  // namespace eng
