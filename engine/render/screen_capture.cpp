/*
 * Screenshot requests queue here until the render system takes them, and return through record()
 * with their outcome to form the history. The state is made on first use.
 */
#include "engine/render/screen_capture.h"

#include <algorithm>

namespace eng {

namespace {
struct State {
    std::string dir;
    std::vector<CaptureRequest> pending, history;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

void ScreenCapture::captureScreenshot(const std::string& fileName, int superSize) {
    CaptureRequest r;
    const std::string& dir = state().dir;
    // With the directory "shots", "a.png" becomes "shots/a.png", while a name starting with a
    // slash is kept as given.
    r.path =
        (!dir.empty() && !fileName.empty() && fileName[0] != '/') ? dir + "/" + fileName : fileName;
    r.superSize = std::clamp(superSize, 1, 16);
    state().pending.push_back(std::move(r));
}

void ScreenCapture::setDirectory(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    state().dir = std::move(dir);
}

const std::string& ScreenCapture::directory() {
    return state().dir;
}

std::vector<CaptureRequest> ScreenCapture::takePending() {
    std::vector<CaptureRequest> out;
    // The swap empties the queue as it hands it over, so each request is given out once.
    out.swap(state().pending);
    return out;
}

const std::vector<CaptureRequest>& ScreenCapture::history() {
    return state().history;
}

void ScreenCapture::record(const CaptureRequest& r) {
    state().history.push_back(r);
}

void ScreenCapture::clearHistory() {
    state().history.clear();
    state().pending.clear();
}

}  // namespace eng
