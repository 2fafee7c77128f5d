#pragma once
// The stored record of a template level's best run, which the ghost rides again. The riding is
// deterministic, so the input is enough: one byte per physics step (whether the bike was driven,
// its lean and its throttle). Beside it go the rider's positions every kSampleEvery steps and at
// the end, by which a replay that no longer follows the run (another build rides differently) is
// caught.
//
// A record names what it was ridden with: the game version, the record format, the level (a hash
// of its scene file) and the bike (a hash of its riding setup, upgrades included). It is kept in
// the settings store as one JSON text with a checksum, at most kMaxSteps steps long; decode
// refuses anything else with the reason.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace game {

struct GhostRecord {
    static constexpr int kFormat = 1;
    static constexpr int kSampleEvery = 25;  // half a second of physics steps
    static constexpr int kMaxSteps = 30000;  // ten minutes
    // The longest text decode reads; a record of kMaxSteps steps takes about 60 kB.
    static constexpr size_t kMaxTextBytes = 256 * 1024;

    std::string game;   // game version it was ridden on
    std::string level;  // hash of the level's scene file
    std::string bike;   // hash of the bike's riding setup
    float raceTime = 0;
    std::vector<uint8_t> input;    // one packed step each
    std::vector<eng::Vec2> track;  // after 0, kSampleEvery, 2 kSampleEvery, ... steps, then last

    int steps() const { return int(input.size()); }
    // The position after the last step.
    eng::Vec2 finish() const { return track.empty() ? eng::Vec2{} : track.back(); }
    // How many samples a record of n steps holds: those before the steps 0, kSampleEvery, ...
    // that it rides, and the last.
    static size_t samplesFor(int n) { return n < 1 ? 0 : size_t((n - 1) / kSampleEvery) + 2; }

    // Lean and throttle are -1, 0 or +1 (any other value is taken by its sign).
    static uint8_t pack(bool drive, float lean, float throttle);
    static void unpack(uint8_t step, bool& drive, float& lean, float& throttle);

    std::string encode() const;
    // The record in `text`, or nothing with the reason in *why.
    static std::optional<GhostRecord> decode(std::string_view text, std::string* why);
};

// 16 hexadecimal digits (64-bit FNV-1a) of the bytes.
std::string ghostHash(std::string_view bytes);

}  // namespace game
