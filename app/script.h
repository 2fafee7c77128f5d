#pragma once
// Scripts of timed input events for headless runs (format in docs/headless.md):
//   0.5 key down Up
//   4.0 pointer down 640 360
//   5.0 touch down 1 100 80
//   6.0 press Play
//   7.0 hold Gas
//   9.0 release Gas
//   9.5 accel 0 -1 0
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

struct ScriptEvent {
    enum class Kind {
        KeyDown,
        KeyUp,
        PointerDown,
        PointerMove,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Press,
        Hold,
        Release,
        Accel
    };
    double time = 0;
    Kind kind = Kind::KeyDown;
    std::string name;  // key name or control name/label
    int id = 0;        // touch id
    eng::Vec2 position;
    eng::Vec3 acceleration;
    int line = 0;
};

// Parses a script; on the first malformed line returns nullopt and sets *error to
// "FILE:LINE: message".
std::optional<std::vector<ScriptEvent>> parseScript(const std::string& text,
                                                    const std::string& fileName,
                                                    std::string* error);
std::optional<std::vector<ScriptEvent>> loadScript(const std::string& path, std::string* error);
