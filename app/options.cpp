/*
 * Turns the words of the command line into one Options value, or into an error message and no
 * value. The words are read left to right by a single index that the helpers also move, so a
 * flag's value is consumed with its flag. A leading sub-command sets the mode before any flag is
 * read, and some flags count only in that mode. Rules that join several flags are checked after
 * the loop, when their order no longer matters. The content folder is looked up separately by
 * defaultContentDir.
 */
#include "app/options.h"

#include <cstdlib>
#include <filesystem>

namespace {

// Accepts a whole decimal number within lo to hi, both included, and leaves out alone on failure.
// "12x" fails because strtol stops at the x, so *end is not the terminator.
bool parseInt(const std::string& s, long lo, long hi, long& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    // strtol sets errno on overflow but never clears it, so an older error would otherwise refuse
    // a good number.
    errno = 0;
    long v = std::strtol(s.c_str(), &end, 10);
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

bool parseDouble(const std::string& s, double lo, double hi, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The range test is written as a negation so that "nan", which strtod accepts, is refused too:
    // each comparison with it is false. "inf" fails against hi.
    if (*end || !(v >= lo && v <= hi)) return false;
    out = v;
    return true;
}

bool parseSize(const std::string& s, int& w, int& h) {
    auto x = s.find('x');
    long a, b;
    // "1280x720" splits at the first x into 1280 and 720. A second x, as in "1280x720x2", stays in
    // the height and makes parseInt fail. w and h are written only when both halves pass.
    if (x == std::string::npos || !parseInt(s.substr(0, x), 16, 16384, a) ||
        !parseInt(s.substr(x + 1), 16, 16384, b))
        return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

const char* usageText() {
    return "usage: trialbike [--window WxH] [--fullscreen] [--data-dir DIR] [--content DIR] "
           "[--scene NAME]\n"
           "                 [--script FILE] [--shot T FILE] [--shot-scale N] [--frames N]\n"
           "                 [--uncapped [--fps N]] [--ads always|never|random] [--trace-startup]\n"
           "       trialbike --headless [--data-dir DIR] [--content DIR] [--scene NAME] [--script "
           "FILE]\n"
           "                 [--seconds S | --frames N] [--fps N] [--dump FILE] [--audio-out "
           "FILE.wav]\n"
           "                 [--screen WxH] [--orientation portrait|landscape] [--memory-mb N]\n"
           "                 [--ads always|never|random] [--seed N] [--quiet]\n"
           "       trialbike prefs list | get KEY | set KEY --int N | set KEY --string S | delete "
           "KEY | reset\n"
           "                 [--data-dir DIR]\n"
           "       trialbike verify-levels [N...] [--content DIR] [--quiet] [--challenge] [--jobs "
           "N]\n";
}

// The first match wins: the environment variable, taken as given without looking inside the
// folder, then the two installed places, then the built-in default.
std::string defaultContentDir() {
    if (const char* env = std::getenv("TRIALBIKE_CONTENT"); env && *env) return env;
    // Next to the executable when installed, else the source tree it was built from.
    std::error_code ec;
    // Where this link cannot be read, ec is set and the installed places are skipped.
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto candidate = exe.parent_path() / "content";
        // The folder counts only when it holds build.json, so some other folder named content does
        // not end the search.
        if (std::filesystem::exists(candidate / "build.json", ec)) return candidate.string();
        // For /opt/tb/bin/trialbike this gives /opt/tb/share/trialbike/content.
        candidate = exe.parent_path().parent_path() / "share" / "trialbike" / "content";
        if (std::filesystem::exists(candidate / "build.json", ec)) return candidate.string();
    }
#ifdef TB_CONTENT_DIR
    return TB_CONTENT_DIR;
#else
    return "content";
#endif
}

std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string* error) {
    Options o;
    size_t i = 0;
    auto fail = [&](const std::string& m) -> std::optional<Options> {
        if (error) *error = m;
        return std::nullopt;
    };
    // Only the first word can name a sub-command. The prefs words are handed on unread, since
    // runPrefsCommand has its own parser and its own --data-dir.
    if (!args.empty() && args[0] == "prefs") {
        o.mode = Options::Mode::Prefs;
        o.rest.assign(args.begin() + 1, args.end());
        return o;
    }
    if (!args.empty() && args[0] == "verify-levels") {
        o.mode = Options::Mode::VerifyLevels;
        i = 1;
    }
    // Returns the word after the flag and moves i onto it, so the loop's ++i goes on behind it.
    // Null means the line ended. The word is taken whatever it looks like: "--scene --quiet" asks
    // for a scene called "--quiet".
    auto value = [&](const std::string& flag) -> const std::string* {
        if (i + 1 >= args.size()) return nullptr;
        (void)flag;
        return &args[++i];
    };
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        const std::string* v = nullptr;
        long n;
        double d;
        if (a == "--help" || a == "-h") {
            // Help ends the parsing at once: later words are not looked at and the combined checks
            // below are skipped. An error in an earlier word has already been returned.
            o.mode = Options::Mode::Help;
            return o;
        } else if (a == "--headless") {
            // Only the default mode gives way, so the flag does not turn verify-levels into a
            // headless run.
            if (o.mode == Options::Mode::Play) o.mode = Options::Mode::Headless;
        } else if (a == "--quiet") {
            o.quiet = true;
        } else if (a == "--trace-startup") {
            o.traceStartup = true;
        } else if (a == "--challenge" && o.mode == Options::Mode::VerifyLevels) {
            // Outside verify-levels this flag matches no branch and ends as an unknown argument,
            // as --jobs does.
            o.challenge = true;
        } else if (a == "--jobs" && o.mode == Options::Mode::VerifyLevels) {
            if (!(v = value(a)) || !parseInt(*v, 1, 256, n))
                return fail("--jobs needs a whole number from 1 to 256");
            o.jobs = int(n);
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--uncapped") {
            o.uncapped = true;
        } else if (a == "--data-dir") {
            if (!(v = value(a)) || v->empty()) return fail("--data-dir needs a folder");
            o.dataDir = *v;
        } else if (a == "--content") {
            if (!(v = value(a)) || v->empty()) return fail("--content needs a folder");
            o.contentDir = *v;
        } else if (a == "--scene") {
            if (!(v = value(a)) || v->empty()) return fail("--scene needs a scene name");
            o.scene = *v;
        } else if (a == "--script") {
            if (!(v = value(a)) || v->empty()) return fail("--script needs a file");
            o.scriptFile = *v;
        } else if (a == "--dump") {
            if (!(v = value(a)) || v->empty()) return fail("--dump needs a file");
            o.dumpFile = *v;
        } else if (a == "--audio-out") {
            if (!(v = value(a)) || v->empty()) return fail("--audio-out needs a file");
            o.audioOut = *v;
        } else if (a == "--seconds") {
            if (!(v = value(a)) || !parseDouble(*v, 0, 86400, d))
                return fail("--seconds needs a number of seconds");
            // Tested here and again under --frames, so the clash is found in either order. The
            // test asks whether a value was given, so "--frames 0" counts as well.
            if (o.frames) return fail("give --seconds or --frames, not both");
            o.seconds = d;
        } else if (a == "--frames") {
            if (!(v = value(a)) || !parseInt(*v, 0, 100000000, n))
                return fail("--frames needs a whole number");
            if (o.seconds) return fail("give --seconds or --frames, not both");
            o.frames = n;
        } else if (a == "--fps") {
            if (!(v = value(a)) || !parseInt(*v, 1, 1000, n))
                return fail("--fps needs a whole number from 1 to 1000");
            o.fps = int(n);
        } else if (a == "--screen") {
            if (!(v = value(a)) || !parseSize(*v, o.screenW, o.screenH))
                return fail("--screen needs WxH, e.g. 1280x720");
            o.screenGiven = true;
        } else if (a == "--window") {
            if (!(v = value(a)) || !parseSize(*v, o.windowW, o.windowH))
                return fail("--window needs WxH, e.g. 1280x720");
        } else if (a == "--orientation") {
            if (!(v = value(a)) || (*v != "portrait" && *v != "landscape"))
                return fail("--orientation is portrait or landscape");
            o.orientation = *v;
        } else if (a == "--memory-mb") {
            if (!(v = value(a)) || !parseInt(*v, 1, 1 << 24, n))
                return fail("--memory-mb needs a whole number");
            o.memoryMb = int(n);
        } else if (a == "--shot") {
            // Two values are needed, so value() does not fit. Both are checked before i moves by
            // 2.
            if (i + 2 >= args.size() || !parseDouble(args[i + 1], 0, 86400, d) ||
                args[i + 2].empty())
                return fail("--shot needs a game time and a file: --shot 3 shot.png");
            // A time of 0 or more also marks that a shot was asked for; the default of -1 means
            // none.
            o.shotTime = d;
            o.shotFile = args[i + 2];
            i += 2;
        } else if (a == "--shot-scale") {
            if (!(v = value(a)) || !parseInt(*v, 1, 8, n)) return fail("--shot-scale is 1 to 8");
            o.shotScale = int(n);
        } else if (a == "--ads") {
            if (!(v = value(a)) || (*v != "always" && *v != "never" && *v != "random"))
                return fail("--ads is always, never or random");
            o.ads = *v;
        } else if (a == "--seed") {
            if (!(v = value(a)) || !parseInt(*v, 0, 2147483647, n))
                return fail("--seed needs a whole number");
            o.seed = (unsigned long long)n;
        } else if (o.mode == Options::Mode::VerifyLevels && parseInt(a, 1, 999, n)) {
            o.rest.push_back(a);  // the levels to verify; all when none are given
        } else {
            return fail("unknown argument '" + a + "'");
        }
    }
    // Checked after the loop because --headless may follow --frames. A headless run may have 0
    // frames.
    if (o.mode == Options::Mode::Play && o.frames && *o.frames < 1)
        return fail("--frames in a window needs 1 or more frames");
    // A shot ends the run itself; a frame count could end it before the shot is taken.
    if (o.mode == Options::Mode::Play && o.frames && o.shotTime >= 0)
        return fail("give --shot or --frames, not both");
    if (o.uncapped && o.mode != Options::Mode::Play)
        return fail("--uncapped is for a window, not for --headless or a tool");
    if (o.uncapped && o.shotTime >= 0) return fail("give --shot or --uncapped, not both");
    // A windowed run without --screen takes the window's size as its screen, so "--window 800x600"
    // gives an 800x600 screen.
    if (!o.screenGiven && o.mode == Options::Mode::Play) {
        o.screenW = o.windowW;
        o.screenH = o.windowH;
    }
    return o;
}
