#pragma once
// The device as game code sees it: screen size and orientation, the application (name,
// identifier, frame rate, web addresses, quitting) and system memory. The quality level is
// QualitySettings in engine/render/quality.h.
// A headless run sets these from its command line; the window keeps them current.
#include <string>
#include <vector>

namespace eng {

enum class ScreenOrientation {
    Portrait,
    PortraitUpsideDown,
    LandscapeLeft,
    LandscapeRight,
    AutoRotation
};

struct Screen {
    static int width();
    static int height();
    static ScreenOrientation orientation();
    static bool fullScreen();
    static float dpi();
    // Asks for a resolution; the window (if any) follows at the end of the frame.
    static void setResolution(int width, int height, bool fullscreen);
    static int sleepTimeout();
    static void setSleepTimeout(int seconds);  // -1: never sleep
    // Set by the platform layer (window, headless runner).
    static void setSize(int width, int height);
    static void setOrientation(ScreenOrientation o);
    static void setDpi(float dpi);
    static bool takeResolutionRequest(int& width, int& height, bool& fullscreen);
};

struct Application {
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);  // -1: the platform's default
    static const std::string& productName();
    static const std::string& identifier();
    static const std::string& version();
    static void setInfo(std::string productName, std::string identifier, std::string version);
    // Opens an http or https address in the user's browser, without a shell. Anything else
    // is refused with a log line. Returns whether it was handed to the system.
    static bool openURL(const std::string& url);
    static const std::vector<std::string>& openedURLs();  // for tests and the headless dump
    static void setOpenURLEnabled(bool enabled);          // off in headless runs
    static void quit();
    static bool isQuitRequested();
    static void clearQuitRequest();
};

struct SystemInfo {
    static int systemMemorySize();  // MB
    static void setSystemMemorySize(int mb);
};

bool isSafeWebAddress(const std::string& url);

}  // namespace eng
