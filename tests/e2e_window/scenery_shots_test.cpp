// The shipped game in a window on a private X server, on simulated time (`--shot`): the G key
// writes numbered screenshots into the pictures folder, and the bent world shows in the picture.
// Skipped where no X server can be had.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "engine/render/texture.h"
#include "tests/engine/store/temp_dir.h"
#include "tests/support/virtual_display.h"

namespace tbtest {
namespace {

namespace fs = std::filesystem;

struct Ride {
    std::string content = TB_SOURCE_DIR "/content";
    std::string data, pictures, script, level = "1", shotTime = "2.5", shotFile, window = "640x360";
};

std::string shellQuoted(const std::string& s) {
    return "'" + s + "'";
}

int run(const std::string& args) {
    int status = std::system(args.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const std::string kBinary = TB_BINARY_DIR "/app/trialbike";

// Plays "GamePlay" on the stored level with the script, shooting the frame at shotTime.
int play(const Ride& r) {
    if (run(shellQuoted(kBinary) + " prefs set level --int " + r.level + " --data-dir " +
            shellQuoted(r.data) + " > /dev/null 2>&1") != 0)
        return -1;
    return run("SDL_AUDIODRIVER=dummy XDG_PICTURES_DIR=" + shellQuoted(r.pictures) + " " +
               shellQuoted(kBinary) + " --window " + r.window + " --scene GamePlay --content " +
               shellQuoted(r.content) + " --data-dir " + shellQuoted(r.data) +
               (r.script.empty() ? "" : " --script " + shellQuoted(r.script)) + " --shot " +
               r.shotTime + " " + shellQuoted(r.shotFile) + " > " +
               shellQuoted(r.data + "/out.txt") + " 2>&1");
}

TEST(SceneryShots, ThreePressesOfGWriteThreeNumberedShotsIntoThePicturesFolder) {
    if (!ensureDisplay("1280x1280x24")) GTEST_SKIP() << "no X server and no Xvfb";
    TempDir dir;
    Ride r;
    r.data = dir.file("data");
    r.pictures = dir.file("pictures");  // made by the game
    r.script = dir.file("keys.txt");
    r.shotFile = dir.file("end.png");
    fs::create_directories(r.data);
    std::ofstream(r.script) << "0.5 key down G\n0.52 key up G\n1.0 key down G\n1.02 key up G\n"
                               "1.5 key down G\n1.52 key up G\n";
    ASSERT_EQ(play(r), 0);
    std::ifstream log(r.data + "/out.txt");
    std::stringstream out;
    out << log.rdbuf();
    for (int i = 0; i < 3; ++i) {
        const std::string file =
            r.pictures + "/Trialbike_ScreenShot-640X360-" + std::to_string(i) + ".png";
        auto shot = eng::Texture::load(file);
        ASSERT_TRUE(shot) << file;
        EXPECT_EQ(shot->width(), 640);
        EXPECT_EQ(shot->height(), 360);
        EXPECT_NE(out.str().find("Screenshot " + file), std::string::npos) << "not announced";
    }
    int shots = 0;
    for (auto& e : fs::directory_iterator(r.pictures)) shots += e.is_regular_file();
    EXPECT_EQ(shots, 3);
    ASSERT_EQ(run(shellQuoted(kBinary) + " prefs get number --data-dir " + shellQuoted(r.data) +
                  " > " + shellQuoted(dir.file("number.txt"))),
              0);
    std::ifstream number(dir.file("number.txt"));
    std::string value;
    number >> value;
    EXPECT_EQ(value, "3");
}

// Mean absolute difference of two pictures over the rows from y0 to y1 (top down, 0..1).
double difference(const eng::Texture& a, const eng::Texture& b, double y0, double y1) {
    double sum = 0;
    int n = 0;
    for (int y = int(y0 * a.height()); y < int(y1 * a.height()); y += 2)
        for (int x = 0; x < a.width(); x += 2) {
            // Rows of the texture count from the bottom.
            eng::Color p = a.getPixel(x, a.height() - 1 - y), q = b.getPixel(x, b.height() - 1 - y);
            sum += std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b);
            ++n;
        }
    return n ? sum / n : 0;
}

TEST(SceneryShots, TheFarWorldBendsWhileTheRideAheadStaysWhereItIs) {
    if (!ensureDisplay("1280x1280x24")) GTEST_SKIP() << "no X server and no Xvfb";
    TempDir dir;
    // The same moment of the same sea level with and without the bend (a content copy whose
    // curved world has no distance): the roll of the horizon is the same in both.
    const std::string flat = dir.file("content");
    fs::copy(TB_SOURCE_DIR "/content", flat, fs::copy_options::recursive);
    {
        std::ifstream in(flat + "/scenes/GamePlay.json");
        std::stringstream s;
        s << in.rdbuf();
        std::string text =
            std::regex_replace(s.str(), std::regex("\"Distance\": [0-9.]+"), "\"Distance\": 0");
        ASSERT_NE(text, s.str());
        std::ofstream(flat + "/scenes/GamePlay.json") << text;
    }
    Ride bent, plain;
    for (Ride* r : {&bent, &plain}) {
        r->level = "21";
        r->shotTime = "9";
        r->pictures = dir.file("pictures");
        r->window = "1280x720";
    }
    bent.data = dir.file("bent");
    bent.shotFile = dir.file("bent.png");
    plain.data = dir.file("plain");
    plain.shotFile = dir.file("plain.png");
    plain.content = flat;
    for (Ride* r : {&bent, &plain}) {
        fs::create_directories(r->data);
        ASSERT_EQ(play(*r), 0) << r->shotFile;
    }
    auto a = eng::Texture::load(bent.shotFile), b = eng::Texture::load(plain.shotFile);
    ASSERT_TRUE(a && b);
    // The far shore and the sea's horizon move; the bike's part of the picture hardly does.
    const double far = difference(*a, *b, 0.40, 0.62);
    const double near = difference(*a, *b, 0.70, 0.85);
    EXPECT_GT(far, 0.05) << "the bend does not show";
    EXPECT_LT(near, far / 3);
}

}  // namespace
}  // namespace tbtest
