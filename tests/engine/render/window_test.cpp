// The window's event translation, fed with synthetic SDL events.
#include <gtest/gtest.h>
#include "engine/platform/sdl_library.h"

#include "engine/platform/window.h"
#include "gl_fixture.h"

using namespace eng;

namespace {

// Checks how pollEvents turns raw SDL events into WindowEvents, by pushing hand-made events into
// SDL's queue and reading back the translated list. The queue is drained first, then keys, mouse
// and touch go through in one poll. Quit comes last in a poll of its own, because it changes what
// the poll returns.
SDL_Event key(Uint32 type, SDL_Keycode k, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = k;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

TEST(Window, KeysPointersAndTouchesBecomeEvents) {
    auto& ctx = tbtest::glContext(320, 180);
    // With no window to be had the test is skipped, showing the fixture's error, instead of
    // failed.
    if (!ctx.window) GTEST_SKIP() << ctx.error;
    Window& w = *ctx.window;
    std::vector<WindowEvent> out;
    w.pollEvents(out);  // drop whatever the window system sent so far
    out.clear();
    const int width = w.width(), height = w.height();

    std::vector<SDL_Event> in = {
        key(SDL_KEYDOWN, SDLK_a),        key(SDL_KEYDOWN, SDLK_a, true),
        key(SDL_KEYUP, SDLK_a),          key(SDL_KEYDOWN, SDLK_7),
        key(SDL_KEYDOWN, SDLK_LEFT),     key(SDL_KEYDOWN, SDLK_ESCAPE),
        key(SDL_KEYDOWN, SDLK_RETURN),   key(SDL_KEYDOWN, SDLK_SPACE),
        key(SDL_KEYDOWN, SDLK_CAPSLOCK),
    };
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 10;
    down.button.y = 0;  // the top row
    in.push_back(down);
    SDL_Event fromTouch = down;
    fromTouch.button.which = SDL_TOUCH_MOUSEID;  // made by SDL from a touch: not a mouse
    in.push_back(fromTouch);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 42;
    finger.tfinger.x = 0.25f;
    finger.tfinger.y = 0.75f;  // normalised, from the top
    in.push_back(finger);
    for (SDL_Event& e : in) sdl().PushEvent(&e);

    EXPECT_TRUE(w.pollEvents(out));
    // The sign keeps presses and releases apart in one ordered list, so order and kind are checked
    // together.
    std::vector<std::string> keys;
    for (const WindowEvent& e : out)
        if (e.type == WindowEventType::KeyDown || e.type == WindowEventType::KeyUp)
            keys.push_back((e.type == WindowEventType::KeyDown ? "+" : "-") + e.key);
    EXPECT_EQ(keys,
              (std::vector<std::string>{"+A", "-A", "+7", "+Left", "+Escape", "+Return", "+Space"}))
        << "repeats and unnamed keys are dropped";
    int mice = 0, touches = 0;
    for (const WindowEvent& e : out) {
        if (e.type == WindowEventType::MouseDown) {
            ++mice;
            EXPECT_EQ(e.button, 0);
            // Positions come in on the 320-wide scale asked for and leave scaled to w.width():
            // with a width of 640, x 10 becomes 20.
            EXPECT_FLOAT_EQ(e.x, 10.0f * width / 320);
            EXPECT_FLOAT_EQ(e.y, float(height)) << "origin at the lower left";
        }
        if (e.type == WindowEventType::TouchDown) {
            ++touches;
            EXPECT_EQ(e.touchId, 42);
            EXPECT_FLOAT_EQ(e.x, 0.25f * width);
            // 0.75 from the top is 0.25 from the bottom, so a height of 180 gives 45.
            EXPECT_FLOAT_EQ(e.y, 0.25f * height);
        }
    }
    // Two button events went in; a count of 1 shows the one made from a touch was dropped, so a
    // tap does not also arrive as a click.
    EXPECT_EQ(mice, 1);
    EXPECT_EQ(touches, 1);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    sdl().PushEvent(&quit);
    out.clear();
    EXPECT_FALSE(w.pollEvents(out));
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back().type, WindowEventType::Quit);
    EXPECT_TRUE(w.quitRequested());
}

}  // namespace
