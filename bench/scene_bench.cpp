// Load time of a generated scene file of 5,000 objects (500 trees of 10, each object with a
// component of six fields, one of them a reference): read, parse, build, resolve references,
// check and start (target: under 12 ms). The same for 500 objects shows how load time grows.
// Baselines in the same run: parsing the file alone, and freeing the loaded scene.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/scene/registry.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"

namespace fs = std::filesystem;

namespace {

class BenchPart : public eng::Behaviour {
    TB_COMPONENT(BenchPart, eng::Behaviour)
  public:
    int id = 0;
    float mass = 1;
    bool on = true;
    std::string label;
    eng::Vec3 offset;
    eng::Ref<eng::Object> link;
    static void reflect(eng::Reflector<BenchPart>& r) {
        r.field("id", &BenchPart::id)
            .field("mass", &BenchPart::mass)
            .field("on", &BenchPart::on)
            .field("label", &BenchPart::label)
            .field("offset", &BenchPart::offset)
            .field("link", &BenchPart::link);
    }
};
TB_REGISTER(BenchPart)

constexpr int kTrees = 500, kPerTree = 10;

std::string generateScene(int trees) {
    std::ostringstream s;
    s << "// generated: " << trees * kPerTree << " objects\n{\"objects\": [\n";
    int id = 0;
    for (int t = 0; t < trees; ++t) {
        std::string root = "Tree" + std::to_string(t);
        s << (t ? ",\n" : "") << "{\"name\": \"" << root << "\", \"position\": [" << t << ", 0, 0],"
          << " \"components\": [{\"type\": \"BenchPart\", \"id\": " << id++
          << ", \"mass\": 2.5, \"label\": \"root\", \"offset\": [0, 1, 0], \"link\": null}],"
          << " \"children\": [";
        for (int c = 1; c < kPerTree; ++c) {
            std::string link = c == 1 ? root : root + "/Part" + std::to_string(c - 1);
            s << (c > 1 ? ", " : "") << "{\"name\": \"Part" << c << "\", \"position\": [0, " << c
              << ", 0], \"rotation\": [0, " << c * 10 << ", 0], \"components\": [{\"type\": "
              << "\"BenchPart\", \"id\": " << id++ << ", \"mass\": " << c * 0.5
              << ", \"on\": " << (c % 2 ? "true" : "false") << ", \"label\": \"part " << c
              << "\", \"offset\": [" << c << ", 0, 1], \"link\": \"" << link << "\"}]}";
        }
        s << "]}";
    }
    s << "\n]}\n";
    return s.str();
}

// A content folder with the generated scene, under the working directory.
struct Content {
    explicit Content(int trees = kTrees) {
        std::string tmpl = (fs::current_path() / "scene-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) std::abort();
        dir = tmpl;
        fs::create_directories(dir + "/scenes");
        std::ofstream(dir + "/build.json") << R"({"scenes": ["Big", "Empty"]})";
        std::ofstream(dir + "/scenes/Big.json") << generateScene(trees);
        std::ofstream(dir + "/scenes/Empty.json") << R"({"objects": []})";
        bytes = fs::file_size(dir + "/scenes/Big.json");
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
    uintmax_t bytes = 0;
};

struct Game {
    explicit Game(const std::string& dir) : scenes(dir) {
        eng::Log::setEcho(false);
        engine.addSystem(&scenes);
        if (!scenes.loadBuildList()) std::abort();
    }
    ~Game() {
        engine.destroyAll();
        engine.removeSystem(&scenes);
    }
    eng::Engine engine;
    eng::SceneManager scenes;
};

void load(Game& g, const char* name) {
    std::string error;
    if (!g.scenes.loadSceneNow(name, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
}

// From an empty scene: read, parse, build, resolve, check, wake.
void loadFromEmpty(benchmark::State& state, int trees) {
    Content c(trees);
    Game g(c.dir);
    for (auto _ : state) {
        state.PauseTiming();
        load(g, "Empty");
        state.ResumeTiming();
        load(g, "Big");
    }
    if (g.engine.objectCount() != size_t(trees * kPerTree)) std::abort();
    state.counters["file_kB"] = double(c.bytes) / 1024;
}
void BM_LoadScene5000(benchmark::State& state) {
    loadFromEmpty(state, kTrees);
}
BENCHMARK(BM_LoadScene5000)->Unit(benchmark::kMillisecond);
// A tenth of the objects: load time should fall about as much.
void BM_LoadScene500(benchmark::State& state) {
    loadFromEmpty(state, kTrees / 10);
}
BENCHMARK(BM_LoadScene500)->Unit(benchmark::kMillisecond);

// The same scene loaded over itself: the old 5,000 objects are disabled and freed first.
void BM_SwitchScene5000(benchmark::State& state) {
    Content c;
    Game g(c.dir);
    load(g, "Big");
    for (auto _ : state) load(g, "Big");
}
BENCHMARK(BM_SwitchScene5000)->Unit(benchmark::kMillisecond);

// Baseline: reading and parsing the file, nothing else.
void BM_ParseFileOnly(benchmark::State& state) {
    Content c;
    for (auto _ : state)
        benchmark::DoNotOptimize(eng::SceneBuilder::parseFile(c.dir + "/scenes/Big.json"));
}
BENCHMARK(BM_ParseFileOnly)->Unit(benchmark::kMillisecond);

// Baseline: unloading the loaded scene.
void BM_UnloadScene5000(benchmark::State& state) {
    Content c;
    Game g(c.dir);
    for (auto _ : state) {
        state.PauseTiming();
        load(g, "Big");
        state.ResumeTiming();
        g.engine.destroySceneObjects();
    }
}
BENCHMARK(BM_UnloadScene5000)->Unit(benchmark::kMillisecond);

}  // namespace
