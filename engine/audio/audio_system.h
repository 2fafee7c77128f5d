#pragma once
// The process-wide audio state: one mixer, the clip library, the output device and an optional
// WAV capture of the mix. Everything here is used from the main thread only (a device opened in
// the background is made on a thread of its own, which touches nothing here).
#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_device.h"
#include "engine/audio/mixer.h"
#include "engine/audio/wav.h"

namespace eng {

enum class AudioDeviceKind { Null, Sdl };

class Audio {
  public:
    static Mixer& mixer();
    static ClipLibrary& clips();

    // Opens the output, replacing any open one. The SDL device falls back to the null device,
    // with a warning in the log, when no audio device can be opened. Returns the kind opened.
    static AudioDeviceKind open(AudioDeviceKind kind);
    // Opens the platform's device (as open(Sdl) does) on a thread of its own, which starts at
    // the next update(): a sound server that is slow to answer, or the seconds a failing one
    // can take to give up, then hold up no frame. Until the device is there playback holds
    // still: sounds played meanwhile are not lost but start when it opens. When it cannot be
    // opened, the null device takes its place with the same warning as open(Sdl). In the
    // browser build it opens at once.
    static void openInBackground();
    // True from openInBackground() until an update() has put the opened device in place.
    static bool isOpening();
    // The open device ("opening" while openInBackground's device is on its way); the null
    // device is opened on first use when none was asked for.
    static AudioDevice& device();
    static bool isOpen();

    // Captures every mixed frame from now on to a 16-bit stereo WAV file (`--audio-out`).
    // False, with the reason in the log and in `error`, when the file cannot be created.
    static bool captureTo(const std::string& path, std::string* error = nullptr);
    // Completes the capture file; false when it could not be completed.
    static bool stopCapture();
    static bool isCapturing();

    // Advances the output by one frame of `dt` unscaled seconds (called by the frame loop).
    static void update(double dt);

    // Closes the device and completes the capture. Clips and sources stay.
    static void shutdown();
    // Shuts down and forgets every source, clip and setting (tests).
    static void reset(MixerSettings settings = {});
    // Counts resets, so that holders of mixer sources know when theirs are gone.
    static unsigned generation();
};

class EngineSystem;
struct ModuleConfig;
// Opens the device (null when headless, with a capture file when one is asked for) and makes
// the system that mixes at the end of each frame; null when the capture file cannot be written.
std::unique_ptr<EngineSystem> createAudioSystem(const ModuleConfig& config);

}  // namespace eng
