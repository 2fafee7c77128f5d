#pragma once
// Screenshots. A capture asked for during a frame is taken when that frame has been drawn: the
// frame is drawn again off screen at superSize times the screen size (so 5 gives a picture of
// five times the resolution) and written as a PNG. A relative file name goes to the capture
// folder (the working folder unless set). Headless runs have no picture: the request is
// logged and recorded, and no file is written.
#include <string>
#include <vector>

namespace eng {

struct CaptureRequest {
    std::string path;  // as resolved
    int superSize = 1;
    bool written = false;
    std::string error;
};

class ScreenCapture {
  public:
    static void captureScreenshot(const std::string& fileName, int superSize = 1);
    static void setDirectory(std::string dir);
    static const std::string& directory();

    // For the render system: the requests of this frame, taken once.
    static std::vector<CaptureRequest> takePending();
    // Every request of the run with its outcome (tests, the headless dump).
    static const std::vector<CaptureRequest>& history();
    static void record(const CaptureRequest& r);
    static void clearHistory();
};

}  // namespace eng
