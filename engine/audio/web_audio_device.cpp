#include "engine/audio/web_audio_device.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>

namespace eng {

// The page side keeps one audio context and the time up to which blocks are scheduled.
// clang-format off
EM_JS(int, tb_audio_open, (int rate), {
    var Ctx = window.AudioContext || window.webkitAudioContext;
    if (!Ctx) return 0;
    var ctx;
    try {
        ctx = new Ctx();
    } catch (e) {
        return 0;
    }
    Module.tbAudio = {ctx : ctx, rate : rate, until : 0};
    // Started (or resumed, after the page was hidden) on the player's touch, click or key.
    var resume = function() {
        if (ctx.state != "running") ctx.resume().catch(function() {});
    };
    ["touchend", "mouseup", "keydown"].forEach(function(t) {
        window.addEventListener(t, resume, true);
    });
    // clang-format on
    Module.tbAudio.resume = resume;
    return 1;
});

// clang-format off
EM_JS(void, tb_audio_close, (), {
    var a = Module.tbAudio;
    if (!a) return;
    ["touchend", "mouseup", "keydown"].forEach(function(t) {
        window.removeEventListener(t, a.resume, true);
    });
    // clang-format on
    a.ctx.close().catch(function(){});
    Module.tbAudio = null;
});

// Seconds of audio scheduled ahead of what is playing; -1 while the context is not running.
// clang-format off
EM_JS(double, tb_audio_queued, (), {
    var a = Module.tbAudio;
    if (!a || a.ctx.state != "running") return -1;
    return Math.max(0, a.until - a.ctx.currentTime);
});
// clang-format on

// Schedules `frames` interleaved stereo frames at `ptr` right after the last block.
// clang-format off
EM_JS(void, tb_audio_play, (const float* ptr, int frames), {
    var a = Module.tbAudio;
    if (!a) return;
    var buffer = a.ctx.createBuffer(2, frames, a.rate);
    var l = buffer.getChannelData(0), r = buffer.getChannelData(1);
    var base = ptr >> 2;
    for (var i = 0; i < frames; i++) {
        l[i] = Math.max(-1, Math.min(1, HEAPF32[base + 2 * i]));
        r[i] = Math.max(-1, Math.min(1, HEAPF32[base + 2 * i + 1]));
    }
    var src = a.ctx.createBufferSource();
    src.buffer = buffer;
    src.connect(a.ctx.destination);
    // After a gap (a stalled frame, the context just started) a little lead keeps the next
    // blocks from arriving late.
    var now = a.ctx.currentTime;
    if (a.until < now + 0.005) a.until = now + 0.02;
    src.start(a.until);
    a.until += frames / a.rate;
});
// clang-format on

std::unique_ptr<WebAudioDevice> WebAudioDevice::open(Mixer& mixer, std::string& error) {
    if (!tb_audio_open(kAudioSampleRate)) {
        error = "this browser has no Web Audio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioDevice>(new WebAudioDevice(mixer));
}

WebAudioDevice::~WebAudioDevice() {
    tb_audio_close();
}

void WebAudioDevice::update(double dt) {
    const double queued = tb_audio_queued();
    if (queued < 0) {
        // Not started yet: playback moves on unheard, as the null device does it.
        silentPending_ += std::clamp(dt, 0.0, 1.0) * kAudioSampleRate;
        const double whole = std::floor(silentPending_);
        silentPending_ -= whole;
        if (capture())
            produce(int(whole));
        else
            mixer_.advance(int(whole));
        return;
    }
    // Keep about three frames at 60 a second scheduled (at least 50 ms): enough for an uneven
    // frame, little enough that a sound follows its cause closely.
    const double target = std::clamp(3.0 * dt, 0.05, 0.2);
    if (queued >= target) return;
    const int frames = int(std::ceil((target - queued) * kAudioSampleRate));
    produce(frames);
    tb_audio_play(buffer().data(), frames);
}

std::unique_ptr<AudioDevice> openPlatformAudioDevice(Mixer& mixer, std::string& error) {
    return WebAudioDevice::open(mixer, error);
}

}  // namespace eng
