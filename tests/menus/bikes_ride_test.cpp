// Every bike of the store rides the test course to the finish with the throttle held.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "tests/engine/store/temp_dir.h"

namespace fs = std::filesystem;

namespace tbtest {
namespace {

const std::string kContent = TB_SOURCE_DIR "/content";
constexpr int kBikes = 4;

// The test course with another bike on it, in a content folder of its own that shares the rest.
class CourseWith {
  public:
    // Copies the scene's text with the bike's template path swapped and links the other content
    // instead of copying it. Bike 0 is replaced by itself, so all bikes take the same route.
    explicit CourseWith(int bike) {
        fs::create_directories(dir_.file("content/scenes"));
        for (const char* shared : {"templates", "sounds", "app.json"})
            if (fs::exists(kContent + "/" + shared))
                fs::create_symlink(kContent + "/" + shared, dir_.file("content/") + shared);
        std::ifstream in(kContent + "/scenes/TestCourse.json");
        std::stringstream src;
        src << in.rdbuf();
        std::string scene = src.str();
        const std::string from = "\"bikes/Bike0\"",
                          to = "\"bikes/Bike" + std::to_string(bike) + "\"";
        // A fatal assertion cannot be used in a constructor, so a missing path is recorded as a
        // failure and the guard below keeps replace from throwing on npos. Only the first
        // occurrence is changed.
        size_t at = scene.find(from);
        EXPECT_NE(at, std::string::npos);
        if (at != std::string::npos) scene.replace(at, from.size(), to);
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the game reads it.
        std::ofstream(dir_.file("content/scenes/TestCourse.json")) << scene;
        std::ofstream(dir_.file("content/build.json")) << R"({"scenes": ["TestCourse"]})";
    }
    std::string content() const { return dir_.file("content"); }
    std::string data() const { return dir_.file("data"); }

  private:
    TempDir dir_;
};

TEST(MenusBikes, EveryBikeRidesTheTestCourseToTheFinish) {
    // Larger than any possible finish time, so the first bike passes the comparison with its
    // predecessor.
    double previous = 1e9;
    for (int i = 0; i < kBikes; ++i) {
        // Declared before the runtime, so it is destroyed after it. Each bike also gets its own
        // data folder, and no saved progress carries over.
        CourseWith course(i);
        // A LevelComplete line left by the previous bike would end this ride at once.
        eng::Log::clear();
        Options o;
        o.mode = Options::Mode::Headless;
        o.contentDir = course.content();
        o.dataDir = course.data();
        o.quiet = true;
        GameRuntime rt;
        std::string err;
        ASSERT_TRUE(rt.start(o, &err)) << err;
        HeadlessRunner runner(rt);
        // The key goes down at 1 s and is never released, which holds the throttle for the whole
        // ride.
        auto script = parseScript("1.0 key down Up\n", "ride.txt", &err);
        ASSERT_TRUE(script) << err;
        runner.setScript(*script);
        double finishAt = -1;
        // The cap is 60 * 75 = 4500 steps, 75 s at 60 a second. That is beyond the 60 s limit
        // checked below, so a slow ride still reports its time. Returning true stops the run on
        // the step where the finish is first seen.
        runner.run(60 * 75, 60, [&] {
            if (eng::Log::contains("LevelComplete")) finishAt = eng::Time::timeAsDouble();
            return finishAt >= 0;
        });
        // A ride that never finishes leaves -1, which would pass both upper bounds, so this check
        // is the one that catches it.
        EXPECT_GT(finishAt, 0) << "bike " << i << " never reached the finish";
        EXPECT_LT(finishAt, 60.0) << "bike " << i;
        // A faster bike in the store is a faster ride.
        EXPECT_LT(finishAt, previous) << "bike " << i;
        previous = finishAt;
        std::printf("bike %d finished the test course at %.2f s\n", i, finishAt);
        rt.shutdown();
    }
}

}  // namespace
}  // namespace tbtest
