/*
 * Writes 16-bit PCM captures as a stream and reads WAV files back into clips. The writer puts down
 * a header with provisional sizes, appends converted blocks, and patches the sizes in close, which
 * therefore has to seek in the file. Loading runs in three layers: loadWavClip calls readWavFile,
 * which hands the whole file to parseWav, and then resamples the result if its rate differs from
 * the mixer's.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace eng {

namespace {

// These helpers work byte by byte, so the header fields come out little-endian whatever the host's
// byte order or the pointer's alignment.
void put16(uint8_t* p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
uint32_t get32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t get16(const uint8_t* p) {
    return uint16_t(p[0] | p[1] << 8);
}

constexpr uint32_t kHeaderBytes = 44;

}  // namespace

WavWriter::~WavWriter() {
    close();
}

// The message is built before fclose, which may change errno. With file_ null and error_ set,
// later calls to write and close return false until the next open.
bool WavWriter::fail(const std::string& what) {
    error_ = what + " '" + path_ + "': " + std::strerror(errno);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    return false;
}

bool WavWriter::open(const std::string& path, int channels, int sampleRate) {
    close();
    path_ = path;
    error_.clear();
    channels_ = std::clamp(channels, 1, 2);
    frames_ = 0;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) return fail("cannot create WAV file");
    uint8_t h[kHeaderBytes] = {};
    std::memcpy(h, "RIFF", 4);
    // Sizes for an empty file: 36 is the 44-byte header less the 8 bytes of the RIFF tag and this
    // field. The data size at offset 40 starts at 0, and close fills in both.
    put32(h + 4, 36);
    std::memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16);
    put16(h + 20, 1);  // PCM
    put16(h + 22, uint16_t(channels_));
    put32(h + 24, uint32_t(sampleRate));
    // Bytes per second: 44100 Hz stereo gives 44100 * 2 * 2 = 176400, with 4 bytes per frame in
    // the next field.
    put32(h + 28, uint32_t(sampleRate * channels_ * 2));
    put16(h + 32, uint16_t(channels_ * 2));
    put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    put32(h + 40, 0);
    if (std::fwrite(h, 1, sizeof h, file_) != sizeof h) return fail("cannot write WAV file");
    return true;
}

bool WavWriter::write(const float* samples, int frames) {
    if (!file_ || frames <= 0) return file_ != nullptr;
    const size_t count = size_t(frames) * size_t(channels_);
    scratch_.resize(count);
    for (size_t i = 0; i < count; ++i) {
        float s = samples[i];
        // Only NaN differs from itself. It would pass through the clamp, and lrint has no defined
        // result for it.
        if (!(s == s)) s = 0;
        s = std::clamp(s, -1.0f, 1.0f);
        // The scale is symmetric: 1 becomes 32767 and -1 becomes -32767, so -32768 is not
        // produced.
        scratch_[i] = int16_t(std::lrint(s * 32767.0f));
    }
    // The file is little-endian; so is every platform we build for.
    if (std::fwrite(scratch_.data(), sizeof(int16_t), count, file_) != count)
        return fail("cannot write WAV file");
    // Counted only after a complete write, since close derives the header sizes from frames_.
    frames_ += frames;
    return true;
}

bool WavWriter::close() {
    // Closing twice is harmless: with no file open this only reports whether an error is on
    // record.
    if (!file_) return error_.empty();
    const uint64_t dataBytes = uint64_t(frames_) * uint64_t(channels_) * 2;
    // Capped so that adding 36 still fits in 32 bits. One second of 44100 Hz stereo gives 176400
    // here and 176436 at offset 4.
    const uint32_t data32 = uint32_t(std::min<uint64_t>(dataBytes, 0xFFFFFFFFull - 36));
    uint8_t b[4];
    bool ok = true;
    put32(b, 36 + data32);
    ok = ok && std::fseek(file_, 4, SEEK_SET) == 0 && std::fwrite(b, 1, 4, file_) == 4;
    put32(b, data32);
    ok = ok && std::fseek(file_, 40, SEEK_SET) == 0 && std::fwrite(b, 1, 4, file_) == 4;
    // fclose stands first so that the file is closed even when patching failed; its own failure
    // counts too, as buffered data may be written only now.
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!ok) {
        error_ = "cannot complete WAV file '" + path_ + "'";
        return false;
    }
    return true;
}

// Walks the chunks, skipping unknown ones, and returns at the first data chunk. The format fields
// are checked only there, so fmt must come earlier. On failure out may hold format fields but no
// samples.
bool parseWav(const std::vector<uint8_t>& bytes, WavData& out, std::string& error) {
    out = WavData{};
    const size_t size = bytes.size();
    if (size < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        error = "not a RIFF/WAVE file";
        return false;
    }
    int format = 0, bits = 0;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* c = bytes.data() + pos;
        const uint64_t chunk = get32(c + 4);
        const size_t body = pos + 8;
        // body is at most size here, so the subtraction cannot wrap, and no sum with an untrusted
        // length is needed.
        if (chunk > size - body) {
            error = "truncated chunk";
            return false;
        }
        if (std::memcmp(c, "fmt ", 4) == 0) {
            if (chunk < 16) {
                error = "short fmt chunk";
                return false;
            }
            const uint8_t* f = bytes.data() + body;
            format = get16(f);
            out.channels = get16(f + 2);
            out.sampleRate = int(get32(f + 4));
            bits = get16(f + 14);
            // The extensible form keeps the real format code in bytes 24 and 25, hence the minimum
            // of 26.
            if (format == 0xFFFE && chunk >= 26) format = get16(f + 24);  // extensible
            haveFmt = true;
        } else if (std::memcmp(c, "data", 4) == 0) {
            if (!haveFmt) {
                error = "data before fmt";
                return false;
            }
            if (out.channels < 1 || out.channels > 2) {
                error = "only mono and stereo are supported";
                return false;
            }
            if (out.sampleRate < 8000 || out.sampleRate > 192000) {
                error = "unsupported sample rate";
                return false;
            }
            const bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            const bool flt = format == 3 && bits == 32;
            if (!pcm && !flt) {
                error = "unsupported sample format";
                return false;
            }
            const size_t width = size_t(bits / 8);
            // Rounds down to whole frames: 10 bytes of 16-bit stereo are 5 samples, of which 4 are
            // kept.
            const size_t count =
                size_t(chunk) / width / size_t(out.channels) * size_t(out.channels);
            out.samples.resize(count);
            const uint8_t* d = bytes.data() + body;
            for (size_t i = 0; i < count; ++i, d += width) {
                float s = 0;
                if (flt) {
                    uint32_t u = get32(d);
                    std::memcpy(&s, &u, 4);
                    if (!std::isfinite(s)) s = 0;
                    s = std::clamp(s, -1.0f, 1.0f);
                } else if (bits == 8) {
                    // 8-bit WAV samples are unsigned with silence at 128, so 0 gives -1 and 255
                    // gives about 0.992.
                    s = (float(d[0]) - 128.0f) / 128.0f;
                } else if (bits == 16) {
                    s = float(int16_t(get16(d))) / 32768.0f;
                } else if (bits == 24) {
                    // The three bytes go to the top of the word so that the shift back down
                    // extends the sign: FF FF FF becomes 0xFFFFFF00 and then -1.
                    int32_t v = int32_t(uint32_t(d[0]) << 8 | uint32_t(d[1]) << 16 |
                                        uint32_t(d[2]) << 24) >>
                                8;
                    s = float(v) / 8388608.0f;
                } else {
                    // Divided as double because a float cannot hold all 32 bits; rounding happens
                    // once, at the end.
                    s = float(double(int32_t(get32(d))) / 2147483648.0);
                }
                out.samples[i] = s;
            }
            return true;
        }
        // Chunks are padded to an even length that the size field leaves out: a 5-byte chunk
        // occupies 6.
        pos = body + size_t(chunk) + (chunk & 1);
    }
    error = "no data chunk";
    return false;
}

bool readWavFile(const std::string& path, WavData& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open '" + path + "'";
        return false;
    }
    // The extra parentheses keep this from being parsed as a function declaration.
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    if (!parseWav(bytes, out, error)) {
        error = "'" + path + "': " + error;
        return false;
    }
    return true;
}

ClipPtr loadWavClip(const std::string& path, const std::string& name, std::string& error) {
    WavData wav;
    if (!readWavFile(path, wav, error)) return nullptr;
    std::vector<float> samples = std::move(wav.samples);
    if (wav.sampleRate != kAudioSampleRate) {
        // Linear resampling on load; clips play at the mixer's rate.
        const int ch = wav.channels;
        const size_t inFrames = samples.size() / size_t(ch);
        const double ratio = double(wav.sampleRate) / kAudioSampleRate;
        // A 22050 Hz file has ratio 0.5, so 100 frames become 200. An empty file gives 0, and the
        // loop that uses inFrames - 1 never runs.
        const size_t outFrames = size_t(double(inFrames) / ratio);
        std::vector<float> res(outFrames * size_t(ch));
        for (size_t i = 0; i < outFrames; ++i) {
            const double p = double(i) * ratio;
            const size_t a = size_t(p);
            // The last output frames can lie past the last input frame: in that example frame 199
            // maps to 99.5, so a is 99 and b is held at 99 too.
            const size_t b = std::min(a + 1, inFrames - 1);
            const float t = float(p - double(a));
            for (int c = 0; c < ch; ++c)
                res[i * ch + c] = samples[a * ch + c] * (1 - t) + samples[b * ch + c] * t;
        }
        samples = std::move(res);
    }
    return AudioClip::fromSamples(name, wav.channels, std::move(samples));
}

}  // namespace eng
