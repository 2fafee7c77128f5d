// The game's own test course drawn in a window on a private X server and captured with
// `trialbike --scene TestCourse --shot T FILE`, in landscape and portrait and at five times the
// window's size. Each picture must show the scene: sky above, ground below, the red bike and
// its blue-clad rider, not a cleared or half-drawn frame. Skipped where no X server can be had.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/render/texture.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace tbtest {
namespace {

// Runs the game binary to its screenshot; the exit status.
int shoot(const std::string& window, int scale, const std::string& data, const std::string& file) {
    std::string cmd = "SDL_AUDIODRIVER=dummy '" TB_BINARY_DIR "/app/trialbike' --window " + window +
                      " --scene TestCourse --content '" TB_SOURCE_DIR "/content' --data-dir '" +
                      data + "' --shot 3 '" + file + "' --shot-scale " + std::to_string(scale) +
                      " > /dev/null 2>&1";
    int status = std::system(cmd.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Look {
    int colours = 0;         // distinct colours, each channel in steps of 1/16
    eng::Color top, bottom;  // mean colours of the top and bottom fifths
    float spread = 0;        // standard deviation of the brightness
    int bikeRed = 0;         // pixels of the bike's red frame
    int riderBlue = 0;       // pixels of the rider's blue suit below the horizon
};

Look look(const eng::Texture& t) {
    Look l;
    std::set<int> colours;
    double sum = 0, sum2 = 0;
    int n = 0, nTop = 0, nBottom = 0;
    const int step = std::max(1, t.width() / 320);
    for (int y = 0; y < t.height(); y += step)
        for (int x = 0; x < t.width(); x += step) {
            eng::Color c = t.getPixel(x, y);
            colours.insert(int(c.r * 15.99f) << 8 | int(c.g * 15.99f) << 4 | int(c.b * 15.99f));
            if (c.r > 0.7f && c.g < 0.35f && c.b < 0.3f) ++l.bikeRed;
            if (y < t.height() / 2 && c.b > 0.55f && c.r < 0.35f && c.g < 0.5f) ++l.riderBlue;
            double v = (c.r + c.g + c.b) / 3;
            sum += v;
            sum2 += v * v;
            ++n;
            eng::Color* into = y >= t.height() * 4 / 5 ? &l.top
                               : y < t.height() / 5    ? &l.bottom
                                                       : nullptr;
            if (!into) continue;
            into->r += c.r;
            into->g += c.g;
            into->b += c.b;
            ++(into == &l.top ? nTop : nBottom);
        }
    for (auto [c, k] : {std::pair{&l.top, nTop}, std::pair{&l.bottom, nBottom}}) {
        c->r /= k;
        c->g /= k;
        c->b /= k;
    }
    l.colours = int(colours.size());
    const double mean = sum / n;
    l.spread = float(std::sqrt(std::max(0.0, sum2 / n - mean * mean)));
    return l;
}

TEST(TestCourseShot, TheCourseIsDrawnInLandscapePortraitAndAtFiveTimesTheSize) {
    if (!ensureDisplay("1280x1280x24")) GTEST_SKIP() << "no X server and no Xvfb";
    TempDir dir;
    struct Case {
        const char* window;
        int scale, wantW, wantH;
    } cases[] = {{"1280x720", 1, 1280, 720}, {"720x1280", 1, 720, 1280}, {"256x144", 5, 1280, 720}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " x" + std::to_string(c.scale));
        const std::string file = dir.file(std::string("shot-") + c.window + ".png");
        ASSERT_EQ(shoot(c.window, c.scale, dir.file("data"), file), 0);
        auto shot = eng::Texture::load(file);
        ASSERT_TRUE(shot);
        EXPECT_EQ(shot->width(), c.wantW);
        EXPECT_EQ(shot->height(), c.wantH);
        Look l = look(*shot);
        EXPECT_GT(l.colours, 40);
        EXPECT_GT(l.spread, 0.05f);
        // The bike and its rider, a few hundred pixels each at full size (sampled 1 in step²).
        EXPECT_GT(l.bikeRed, 40);
        EXPECT_GT(l.riderBlue, 20);
        // A blue sky over a darker, less blue ground.
        EXPECT_GT(l.top.b, l.top.r);
        EXPECT_GT(l.top.b - l.top.r, l.bottom.b - l.bottom.r + 0.05f);
    }
}

}  // namespace
}  // namespace tbtest
