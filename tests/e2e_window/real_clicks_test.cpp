// The game in its own window on a private X server, played with real X input: pointer clicks
// and key presses sent through the XTest extension reach the game the way a mouse and a
// keyboard do. From the splash screen through the menus to a finished first level and out
// through the quit dialog, checked in the game's log and in the store it leaves behind.
// Skipped where there is no Xvfb or no XTest.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/store/settings_store.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/virtual_display.h"

#ifdef TB_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

namespace tbtest {
namespace {

using Clock = std::chrono::steady_clock;

void pause(double seconds) {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

// The game as a child process whose output is read line by line.
class GameProcess {
  public:
    ~GameProcess() { stop(); }

    bool start(const std::vector<std::string>& args) {
        int fds[2];
        if (pipe(fds) != 0) return false;
        pid_ = fork();
        if (pid_ < 0) return false;
        if (pid_ == 0) {
            close(fds[0]);
            dup2(fds[1], 1);
            dup2(fds[1], 2);
            setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound card to probe on a test machine
            std::vector<char*> argv;
            for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
        return true;
    }

    // Waits for a line holding `text` after what earlier waits matched; false on a timeout or
    // when the game ends first.
    bool waitFor(const std::string& text, double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (true) {
            size_t at = output_.find(text, searchFrom_);
            if (at != std::string::npos) {
                searchFrom_ = at + text.size();
                return true;
            }
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
            if (left.count() <= 0 || out_ < 0) return false;
            pollfd p{out_, POLLIN, 0};
            if (poll(&p, 1, int(left.count())) <= 0) continue;
            char buf[4096];
            ssize_t n = read(out_, buf, sizeof buf);
            if (n <= 0) {
                close(out_);
                out_ = -1;
            } else {
                output_.append(buf, size_t(n));
            }
        }
    }

    // The exit status once the game has ended by itself within `seconds`, else -1.
    int waitExit(double seconds) {
        const auto until = Clock::now() + std::chrono::duration<double>(seconds);
        while (pid_ > 0 && Clock::now() < until) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pause(0.05);
        }
        return -1;
    }

    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = 0;
        }
        if (out_ >= 0) close(out_);
        out_ = -1;
    }

    const std::string& output() const { return output_; }

  private:
    pid_t pid_ = 0;
    int out_ = -1;
    std::string output_;
    size_t searchFrom_ = 0;
};

#ifdef TB_HAVE_XTEST
// Pointer and keyboard input through the XTest extension, as a user's devices give it.
class XInput {
  public:
    XInput() : display_(XOpenDisplay(nullptr)) {
        int event, error, major, minor;
        if (display_ && !XTestQueryExtension(display_, &event, &error, &major, &minor)) {
            XCloseDisplay(display_);
            display_ = nullptr;
        }
    }
    ~XInput() {
        if (display_) XCloseDisplay(display_);
    }
    bool ok() const { return display_ != nullptr; }

    // Moves the pointer to (x, y) (pixels from the top left of the screen) and clicks.
    void click(int x, int y) {
        XTestFakeMotionEvent(display_, -1, x, y, 0);
        XFlush(display_);
        pause(0.1);
        XTestFakeButtonEvent(display_, 1, True, 0);
        XFlush(display_);
        pause(0.1);
        XTestFakeButtonEvent(display_, 1, False, 0);
        XFlush(display_);
    }
    void key(KeySym sym, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, 0);
        XFlush(display_);
    }

  private:
    Display* display_;
};
#endif

TEST(RealClicks, FromTheSplashThroughTheMenusToAFinishedLevelAndOutThroughTheQuitDialog) {
#ifndef TB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest extension";
#else
    // A screen the size of the window, so screen and window pixels are the same.
    std::string error;
    if (!startPrivateDisplay("1280x720x24", &error)) GTEST_SKIP() << error;
    XInput x;
    if (!x.ok()) GTEST_SKIP() << "no XTest on the private display";
    TempDir data;
    GameProcess game;
    ASSERT_TRUE(game.start({TB_BINARY_DIR "/app/trialbike", "--window", "1280x720", "--data-dir",
                            data.str(), "--content", TB_SOURCE_DIR "/content", "--ads", "never"}));
    // The places below are where the controls are drawn in a 1280x720 window (pixels from
    // the top left); a pause after each scene lets its panels settle.
    const double kScene = 30;  // seconds a scene may take to come, on a loaded machine
    ASSERT_TRUE(game.waitFor("Scene loaded: Splash", kScene)) << game.output();
    ASSERT_TRUE(game.waitFor("Scene loaded: MainMenu", kScene)) << game.output();
    pause(1.5);
    x.click(640, 420);  // PLAY
    ASSERT_TRUE(game.waitFor("Scene loaded: LevelSelection", kScene)) << game.output();
    pause(1.5);
    x.click(404, 570);  // the valley's PLAY
    pause(1.0);
    x.click(372, 342);  // level 1
    ASSERT_TRUE(game.waitFor("Scene loaded: VehicleSelection", kScene)) << game.output();
    pause(1.5);
    x.click(795, 625);  // RIDE on the free bike
    ASSERT_TRUE(game.waitFor("Scene loaded: LoadingScene", kScene)) << game.output();
    ASSERT_TRUE(game.waitFor("Scene loaded: GamePlay", kScene)) << game.output();
    x.key(XK_Up, true);  // the throttle, held to the finish
    const bool finished = game.waitFor("Level Complete", 180);
    x.key(XK_Up, false);
    ASSERT_TRUE(finished) << game.output();
    pause(2.0);
    x.click(755, 555);  // MENU on the level-complete card
    ASSERT_TRUE(game.waitFor("Scene loaded: MainMenu", kScene)) << game.output();
    pause(1.5);
    x.click(1197, 146);  // the quit button
    pause(1.0);
    x.click(769, 480);  // YES
    EXPECT_EQ(game.waitExit(kScene), 0) << game.output();
    game.stop();

    eng::SettingsStore store;
    ASSERT_TRUE(store.open(data.str()));
    EXPECT_EQ(store.getInt("coins"), 2000);
    EXPECT_EQ(store.getInt("levelUnlock"), 2);
    EXPECT_EQ(store.getInt("level"), 1);
#endif
}

// The keyboard's Escape is the back key in a window too: the store goes back to level selection,
// level selection to the main menu, and there it asks the exit question, whose YES quits.
TEST(RealClicks, EscapeGoesBackScreenByScreenAndAsksTheExitQuestion) {
#ifndef TB_HAVE_XTEST
    GTEST_SKIP() << "built without the XTest extension";
#else
    std::string error;
    if (!startPrivateDisplay("1280x720x24", &error)) GTEST_SKIP() << error;
    XInput x;
    if (!x.ok()) GTEST_SKIP() << "no XTest on the private display";
    TempDir data;
    GameProcess game;
    ASSERT_TRUE(game.start({TB_BINARY_DIR "/app/trialbike", "--window", "1280x720", "--data-dir",
                            data.str(), "--content", TB_SOURCE_DIR "/content", "--scene",
                            "VehicleSelection", "--ads", "never"}));
    const double kScene = 30;
    ASSERT_TRUE(game.waitFor("Scene loaded: VehicleSelection", kScene)) << game.output();
    auto escape = [&] {
        pause(1.0);
        x.key(XK_Escape, true);
        pause(0.1);
        x.key(XK_Escape, false);
    };
    escape();
    ASSERT_TRUE(game.waitFor("Scene loaded: LevelSelection", kScene)) << game.output();
    escape();
    ASSERT_TRUE(game.waitFor("Scene loaded: MainMenu", kScene)) << game.output();
    escape();
    pause(1.0);
    x.click(769, 480);  // YES on the exit question
    EXPECT_EQ(game.waitExit(kScene), 0) << game.output();
#endif
}

}  // namespace
}  // namespace tbtest
