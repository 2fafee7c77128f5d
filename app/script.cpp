/*
 * Turns the text of an input script into a list of events ordered by time. Each line is checked as
 * UTF-8, cut at its comment mark and split into words; the second word then decides how many words
 * must follow and which fields of the event are filled. The first bad line ends the parse with its
 * file name and line number, so a caller gets either the whole script or nothing. loadScript only
 * adds the reading of the file.
 */
#include "app/script.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/core/utf8.h"
#include "engine/input/input.h"

namespace {

// The whole word has to be a finite number, so "nan", "inf" and "3s" are refused. out may be
// overwritten even on failure.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

bool integer(const std::string& s, int& out) {
    double d;
    // The limit of 1e9 keeps the cast to int in range. The word goes through a double, so "1e3" is
    // a valid 1000 while "1.5" is refused.
    if (!number(s, d) || d != std::floor(d) || std::fabs(d) > 1e9) return false;
    out = int(d);
    return true;
}

}  // namespace

std::optional<std::vector<ScriptEvent>> parseScript(const std::string& text,
                                                    const std::string& fileName,
                                                    std::string* error) {
    std::vector<ScriptEvent> events;
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    auto fail = [&](const std::string& m) -> std::optional<std::vector<ScriptEvent>> {
        if (error) *error = fileName + ":" + std::to_string(lineNo) + ": " + m;
        return std::nullopt;
    };
    while (std::getline(in, raw)) {
        // Counts blank and comment lines too, so messages match the line numbers of an editor.
        ++lineNo;
        // Names from a script end up in messages and the dump, which must be well-formed text.
        if (!eng::isValidUtf8(raw)) return fail("the line is not UTF-8 text");
        auto hash = raw.find('#');
        // The mark cuts the line wherever it stands, so "6.0 press Play # go" leaves three words.
        // A name therefore cannot contain a #.
        std::string line = hash == std::string::npos ? raw : raw.substr(0, hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        // Splits on any run of white space, which also drops the carriage return of a Windows line
        // ending.
        for (std::string x; words >> x;) w.push_back(x);
        if (w.empty()) continue;
        ScriptEvent e;
        e.line = lineNo;
        if (!number(w[0], e.time) || e.time < 0)
            return fail("expected a time in seconds, got '" + w[0] + "'");
        if (w.size() < 2) return fail("expected an event after the time");
        const std::string& verb = w[1];
        auto need = [&](size_t n) { return w.size() == n; };
        // Reads w[i] and w[i + 1] without a bounds check, so callers test need() first and rely on
        // || to stop there.
        auto pos = [&](size_t i, eng::Vec2& p) {
            double x, y;
            if (!number(w[i], x) || !number(w[i + 1], y)) return false;
            p = {float(x), float(y)};
            return true;
        };
        if (verb == "key") {
            if (!need(4) || (w[2] != "down" && w[2] != "up"))
                return fail("expected: key down|up NAME");
            // Key names are checked while parsing, whereas the names of press, hold and release
            // are taken as written.
            if (!eng::Input::isValidKeyName(w[3])) return fail("unknown key name '" + w[3] + "'");
            e.kind = w[2] == "down" ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
            e.name = w[3];
        } else if (verb == "pointer") {
            if (!need(5) || !pos(3, e.position)) return fail("expected: pointer down|move|up X Y");
            if (w[2] == "down")
                e.kind = ScriptEvent::Kind::PointerDown;
            else if (w[2] == "move")
                e.kind = ScriptEvent::Kind::PointerMove;
            else if (w[2] == "up")
                e.kind = ScriptEvent::Kind::PointerUp;
            else
                return fail("expected: pointer down|move|up X Y");
        } else if (verb == "touch") {
            if (!need(6) || !integer(w[3], e.id) || !pos(4, e.position))
                return fail("expected: touch down|move|up ID X Y");
            if (w[2] == "down")
                e.kind = ScriptEvent::Kind::TouchDown;
            else if (w[2] == "move")
                e.kind = ScriptEvent::Kind::TouchMove;
            else if (w[2] == "up")
                e.kind = ScriptEvent::Kind::TouchUp;
            else
                return fail("expected: touch down|move|up ID X Y");
        } else if (verb == "press" || verb == "hold" || verb == "release") {
            if (w.size() < 3) return fail("expected: " + verb + " NAME");
            // A label may hold spaces: the rest of the line is the name.
            std::string name = w[2];
            // Words are joined again with one space each, so a label written with two spaces
            // between its words ends up with one.
            for (size_t i = 3; i < w.size(); ++i) name += " " + w[i];
            e.name = name;
            e.kind = verb == "press"
                         ? ScriptEvent::Kind::Press
                         : (verb == "hold" ? ScriptEvent::Kind::Hold : ScriptEvent::Kind::Release);
        } else if (verb == "accel") {
            double x, y, z;
            if (!need(5) || !number(w[2], x) || !number(w[3], y) || !number(w[4], z))
                return fail("expected: accel X Y Z");
            e.kind = ScriptEvent::Kind::Accel;
            e.acceleration = {float(x), float(y), float(z)};
        } else {
            return fail("unknown event '" + verb + "'");
        }
        events.push_back(e);
    }
    // The sort is stable, so events with equal times keep their order in the file: a key down and
    // up both at 2.0 stay in that order.
    std::stable_sort(events.begin(), events.end(),
                     [](auto& a, auto& b) { return a.time < b.time; });
    return events;
}

// The path doubles as the file name in parse errors.
std::optional<std::vector<ScriptEvent>> loadScript(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot read the script";
        return std::nullopt;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return parseScript(ss.str(), path, error);
}
