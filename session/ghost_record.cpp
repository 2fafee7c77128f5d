/*
 * Turns a GhostRecord into one JSON text and back. On the way out, encode gathers the fields,
 * hashes their text and adds the hash last. On the way in, decode goes from cheap tests to costly
 * ones: size, nesting, parse, format, checksum, then the fields and their fit with the step count,
 * so that a caller can index the input and track of an accepted record by step. Binary data
 * travels as base64, and one packed byte holds each physics step.
 */
#include "session/ghost_record.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include <nlohmann/json.hpp>

namespace game {

namespace {

using Json = nlohmann::json;

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Each three bytes become four characters of six bits; a short last group is filled up with zero
// bits and marked with '='. The single byte 0x4D gives 19, 16 and two pads: "TQ==".
std::string toBase64(const std::vector<uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) n |= bytes[i + 2];
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kBase64[n & 63] : '=';
    }
    return out;
}

bool fromBase64(const std::string& text, std::vector<uint8_t>& out) {
    if (text.size() % 4 != 0) return false;
    out.clear();
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            int v;
            // Padding counts only as the third or fourth character of the last group. "TQ==" has
            // two pads, so only the top byte of the 24 bits, 0x4D, is put out below.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                v = 0;
                ++pad;
            } else if (pad) {
                return false;  // data after padding
            } else {
                const char* at = std::strchr(kBase64, c);
                // strchr also finds the closing zero of the alphabet, so a zero character would
                // pass as the value 64 without its own test.
                if (!at || c == '\0') return false;
                v = int(at - kBase64);
            }
            n = (n << 6) | uint32_t(v);
        }
        out.push_back(uint8_t(n >> 16));
        if (pad < 2) out.push_back(uint8_t(n >> 8));
        if (pad < 1) out.push_back(uint8_t(n));
    }
    return true;
}

// Positions as little-endian 32-bit floats, x then y.
std::vector<uint8_t> trackBytes(const std::vector<eng::Vec2>& track) {
    std::vector<uint8_t> out;
    out.reserve(track.size() * 8);
    for (const eng::Vec2& p : track)
        for (float f : {p.x, p.y}) {
            uint32_t u;
            std::memcpy(&u, &f, 4);
            for (int b = 0; b < 4; ++b) out.push_back(uint8_t(u >> (8 * b)));
        }
    return out;
}

std::vector<eng::Vec2> trackFrom(const std::vector<uint8_t>& bytes) {
    std::vector<eng::Vec2> out;
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
        float f[2];
        for (int k = 0; k < 2; ++k) {
            uint32_t u = 0;
            for (int b = 0; b < 4; ++b) u |= uint32_t(bytes[i + 4 * k + b]) << (8 * b);
            std::memcpy(&f[k], &u, 4);
        }
        out.push_back({f[0], f[1]});
    }
    return out;
}

// Every field but the checksum, in a fixed order (nlohmann keeps object keys sorted).
Json body(const GhostRecord& r) {
    return Json{{"format", GhostRecord::kFormat},
                {"game", r.game},
                {"level", r.level},
                {"bike", r.bike},
                {"raceTime", r.raceTime},
                {"steps", r.steps()},
                {"input", toBase64(r.input)},
                {"track", toBase64(trackBytes(r.track))}};
}

// A record nests one level deep. Deeper text is refused before it is parsed: the JSON library
// frees nested values recursively, and a few hundred thousand levels would overflow the stack.
bool nestsAtMost(std::string_view text, int most) {
    int depth = 0;
    // Brackets inside strings are plain text, and an escaped quote does not end a string, so both
    // states are tracked.
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            if (++depth > most) return false;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return true;
}

// Zero and not-a-number both give 0.
int8_t sign(float v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

}  // namespace

std::string ghostHash(std::string_view bytes) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    char buf[17];
    // Leading zeros are kept, so all hashes have the same length; the 17th byte is the terminator.
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// Bit 0: driven; bits 1-2: lean + 1; bits 3-4: throttle + 1.
uint8_t GhostRecord::pack(bool drive, float lean, float throttle) {
    // Each axis is shifted from -1..1 to 0..2 to fit two bits without a sign. Driven, with lean -1
    // and throttle +1, gives 1 | 0 << 1 | 2 << 3 = 17.
    return uint8_t((drive ? 1 : 0) | ((sign(lean) + 1) << 1) | ((sign(throttle) + 1) << 3));
}

void GhostRecord::unpack(uint8_t step, bool& drive, float& lean, float& throttle) {
    drive = step & 1;
    lean = float(((step >> 1) & 3) - 1);
    throttle = float(((step >> 3) & 3) - 1);
}

std::string GhostRecord::encode() const {
    Json j = body(*this);
    // The hash has to be taken before "check" is added, since decode removes that key and hashes
    // the rest.
    j["check"] = ghostHash(j.dump());
    return j.dump();
}

std::optional<GhostRecord> GhostRecord::decode(std::string_view text, std::string* why) {
    auto fail = [why](std::string reason) -> std::optional<GhostRecord> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    if (text.size() > kMaxTextBytes) return fail("it is larger than any record");
    if (!nestsAtMost(text, 2)) return fail("it is not a record");
    Json j = Json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object()) return fail("it is not a record");
    try {
        if (!j.contains("format") || !j["format"].is_number_integer())
            return fail("it has no format");
        if (j["format"].get<int>() != kFormat)
            return fail("it has format " + j["format"].dump() + ", not " + std::to_string(kFormat));
        if (!j.contains("check") || !j["check"].is_string()) return fail("it has no checksum");
        const std::string check = j["check"].get<std::string>();
        // The parsed fields are written out again for the hash, so spacing and key order in the
        // text make no difference.
        Json rest = j;
        rest.erase("check");
        if (ghostHash(rest.dump()) != check) return fail("its checksum does not match");

        GhostRecord r;
        // at() throws on a missing key and get() on a wrong kind; the catch below turns both into
        // a reason.
        r.game = j.at("game").get<std::string>();
        r.level = j.at("level").get<std::string>();
        r.bike = j.at("bike").get<std::string>();
        r.raceTime = j.at("raceTime").get<float>();
        const int steps = j.at("steps").get<int>();
        if (steps < 1 || steps > kMaxSteps) return fail("its length is out of range");
        std::vector<uint8_t> track;
        if (!fromBase64(j.at("input").get<std::string>(), r.input) ||
            !fromBase64(j.at("track").get<std::string>(), track))
            return fail("its data is damaged");
        r.track = trackFrom(track);
        // 51 steps need 50 / 25 + 2 = 4 samples: those before steps 0, 25 and 50, and the finish.
        // The replay relies on this when it indexes the track.
        if (r.steps() != steps || track.size() % 8 != 0 || r.track.size() != samplesFor(steps))
            return fail("its data does not fit its length");
        // Only five bits are in use, and a two-bit field of 3 would unpack to 2, outside the range
        // that pack writes.
        for (uint8_t s : r.input)
            if (s >= (1 << 5) || ((s >> 1) & 3) == 3 || ((s >> 3) & 3) == 3)
                return fail("its input is damaged");
        for (const eng::Vec2& p : r.track)
            if (!std::isfinite(p.x) || !std::isfinite(p.y)) return fail("its track is damaged");
        return r;
    } catch (const nlohmann::json::exception&) {
        return fail("a field is missing or of the wrong kind");
    }
}

}  // namespace game
