/*
 * Answers questions about the screen, the application and the memory from one process-wide record,
 * which the setters overwrite. Nothing here touches a window: a resolution request waits in the
 * record until takeResolutionRequest collects it, and quitting is a flag that the running loop has
 * to poll. Web addresses go further: openURL checks them, records them and, unless opening is
 * switched off, passes them to openWebAddress.
 */
#include "engine/platform/screen.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include "engine/core/log.h"
#include "engine/platform/url_opener.h"

namespace eng {

namespace {
struct PlatformState {
    int width = 1280, height = 720;
    ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
    bool fullscreen = false;
    float dpi = 160;
    int sleepTimeout = -2;
    bool resolutionRequested = false;
    int reqW = 0, reqH = 0;
    bool reqFull = false;
    int targetFrameRate = -1;
    std::string productName = "Trialbike", identifier = "org.trialbike.game", version = "0.1.0";
    std::vector<std::string> opened;
    bool openEnabled = true;
    bool quit = false;
    // 0 means not measured yet; systemMemorySize fills it in on demand.
    int memoryMb = 0;
};
PlatformState& S() {
    static PlatformState s;
    return s;
}

// Each pass takes a key and its number, then skips the rest of the line with the unit. "MemTotal:
// 16384000 kB" gives 16000. If the file can't be read or has no such line, the result is 4096.
int readMemoryMb() {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long kb = 0;
    while (in >> key >> kb) {
        if (key == "MemTotal:") return int(kb / 1024);
        in.ignore(256, '\n');
    }
    return 4096;
}
}  // namespace

int Screen::width() {
    return S().width;
}
int Screen::height() {
    return S().height;
}
ScreenOrientation Screen::orientation() {
    return S().orientation;
}
bool Screen::fullScreen() {
    return S().fullscreen;
}
float Screen::dpi() {
    return S().dpi;
}
// width() and height() keep their values here. A second request before the first is collected
// replaces it.
void Screen::setResolution(int w, int h, bool full) {
    auto& s = S();
    s.resolutionRequested = true;
    s.reqW = w;
    s.reqH = h;
    s.reqFull = full;
    Log::info("Screen resolution set to " + std::to_string(w) + "x" + std::to_string(h) +
              (full ? " (full screen)" : ""));
}
int Screen::sleepTimeout() {
    return S().sleepTimeout;
}
void Screen::setSleepTimeout(int seconds) {
    S().sleepTimeout = seconds;
}
// A size of 0x0 is stored as 1x1, so an aspect ratio never divides by zero.
void Screen::setSize(int w, int h) {
    S().width = std::max(1, w);
    S().height = std::max(1, h);
}
void Screen::setOrientation(ScreenOrientation o) {
    S().orientation = o;
}
void Screen::setDpi(float dpi) {
    S().dpi = dpi;
}
// Hands out each request once; with none waiting, the arguments are left untouched.
bool Screen::takeResolutionRequest(int& w, int& h, bool& full) {
    auto& s = S();
    if (!s.resolutionRequested) return false;
    s.resolutionRequested = false;
    w = s.reqW;
    h = s.reqH;
    full = s.reqFull;
    return true;
}

int Application::targetFrameRate() {
    return S().targetFrameRate;
}
void Application::setTargetFrameRate(int fps) {
    S().targetFrameRate = fps;
}
const std::string& Application::productName() {
    return S().productName;
}
const std::string& Application::identifier() {
    return S().identifier;
}
const std::string& Application::version() {
    return S().version;
}
void Application::setInfo(std::string productName, std::string identifier, std::string version) {
    S().productName = std::move(productName);
    S().identifier = std::move(identifier);
    S().version = std::move(version);
}

bool isSafeWebAddress(const std::string& url) {
    auto lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    bool scheme = lower.rfind("https://", 0) == 0 || lower.rfind("http://", 0) == 0;
    if (!scheme || url.size() > 2048) return false;
    // No control characters or spaces: the address goes to another program as one argument.
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= 0x20 || c == 0x7f; });
}

bool Application::openURL(const std::string& url) {
    if (!isSafeWebAddress(url)) {
        Log::warning("Refused to open address '" + url +
                     "': only http and https addresses are opened.");
        return false;
    }
    // Recorded before the switch is looked at, so the list also holds addresses that were not
    // launched, but no refused ones.
    S().opened.push_back(url);
    Log::info("Open URL: " + url);
    // With opening switched off the caller still sees success.
    if (!S().openEnabled) return true;
    return openWebAddress(url);
}

const std::vector<std::string>& Application::openedURLs() {
    return S().opened;
}
void Application::setOpenURLEnabled(bool enabled) {
    S().openEnabled = enabled;
}
void Application::quit() {
    S().quit = true;
    Log::info("Application quit requested");
}
bool Application::isQuitRequested() {
    return S().quit;
}
void Application::clearQuitRequest() {
    S().quit = false;
}

int SystemInfo::systemMemorySize() {
    // The measurement is kept after the first call. Setting 0 or less makes the next call measure
    // again.
    if (S().memoryMb <= 0) S().memoryMb = readMemoryMb();
    return S().memoryMb;
}
void SystemInfo::setSystemMemorySize(int mb) {
    S().memoryMb = mb;
}

}  // namespace eng
