#pragma once
// Audio clips: named, 44.1 kHz, mono or stereo float samples. A clip either holds its samples
// (interleaved) or is streamed: each playing voice then opens its own ClipStream that renders the
// samples on demand, which keeps long procedural music out of memory and out of start-up time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

constexpr int kAudioSampleRate = 44100;

// Sequential renderer of a streamed clip. `render` is called with consecutive frame ranges,
// starting at frame 0; a looping voice keeps reading past the clip's length and the stream
// continues seamlessly into the next pass. Output must not depend on how the range is split.
class ClipStream {
  public:
    virtual ~ClipStream() = default;
    // Writes `frames` frames (interleaved, clip's channel count) starting at `firstFrame`.
    virtual void render(int64_t firstFrame, float* out, int frames, bool looping) = 0;
};

class AudioClip {
  public:
    using StreamFactory = std::function<std::unique_ptr<ClipStream>()>;

    // A clip that holds its samples; `samples` is interleaved with `channels` (1 or 2) channels.
    static std::shared_ptr<const AudioClip> fromSamples(std::string name, int channels,
                                                        std::vector<float> samples);
    // A clip whose samples are rendered while it plays.
    static std::shared_ptr<const AudioClip> streamed(std::string name, int channels,
                                                     int64_t lengthFrames, StreamFactory factory);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return kAudioSampleRate; }
    int64_t frames() const { return frames_; }
    double length() const { return double(frames_) / kAudioSampleRate; }
    bool isStreamed() const { return static_cast<bool>(factory_); }
    // Interleaved samples; empty for a streamed clip.
    const std::vector<float>& samples() const { return samples_; }
    std::unique_ptr<ClipStream> openStream() const { return factory_ ? factory_() : nullptr; }

  private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    int64_t frames_ = 0;
    std::vector<float> samples_;
    StreamFactory factory_;
};

using ClipPtr = std::shared_ptr<const AudioClip>;

// Clips by name, for components and scenes that refer to clips by their names.
class ClipLibrary {
  public:
    // Adds or replaces the clip of the same name.
    void add(ClipPtr clip);
    ClipPtr find(const std::string& name) const;
    bool contains(const std::string& name) const { return find(name) != nullptr; }
    std::vector<std::string> names() const;
    void clear() { clips_.clear(); }
    size_t size() const { return clips_.size(); }

  private:
    std::vector<ClipPtr> clips_;  // few clips; kept in insertion order for stable listings
};

}  // namespace eng
