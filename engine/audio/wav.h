#pragma once
// WAV files: a streaming writer for captures of the mix (16-bit PCM) and a reader that turns
// PCM or float WAV data into a clip.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace eng {

class WavWriter {
  public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Creates (or truncates) the file. False with error() set when it cannot be written.
    bool open(const std::string& path, int channels = 2, int sampleRate = kAudioSampleRate);
    // Appends interleaved float frames; samples are held within [-1, 1] and rounded to 16 bits
    // without dither, so that captures stay reproducible.
    bool write(const float* samples, int frames);
    // Completes the header; called by the destructor too. False when the file could not be
    // completed.
    bool close();
    bool isOpen() const { return file_ != nullptr; }
    int64_t framesWritten() const { return frames_; }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

  private:
    bool fail(const std::string& what);
    std::FILE* file_ = nullptr;
    std::string path_, error_;
    int channels_ = 2;
    int64_t frames_ = 0;
    std::vector<int16_t> scratch_;
};

struct WavData {
    int channels = 0;
    int sampleRate = 0;
    std::vector<float> samples;  // interleaved, in [-1, 1]
};

// Parses a RIFF/WAVE image (PCM 8/16/24/32-bit or IEEE float 32-bit, 1 or 2 channels).
// False with `error` set on anything malformed or unsupported.
bool parseWav(const std::vector<uint8_t>& bytes, WavData& out, std::string& error);
bool readWavFile(const std::string& path, WavData& out, std::string& error);
// A clip from a WAV file, resampled to 44.1 kHz when needed; null with `error` set on failure.
ClipPtr loadWavClip(const std::string& path, const std::string& name, std::string& error);

}  // namespace eng
