// Scene and template files on arbitrary bytes, read and built the way the scene manager does:
// the same bytes as a scene file and as a template file. Copies of the shipped templates
// ("template": "bikes/Bike0") resolve against the shipped content. A bad file must be refused
// with a SceneError and leave nothing behind.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_builder.h"
#include "engine/scene/scene_manager.h"
#include "fuzz/fuzz_support.h"

namespace {

struct World {
    eng::Engine engine;
    eng::SceneManager scenes{TB_CONTENT_DIR};
    tbfuzz::ScratchDir dir;
    World() { engine.addSystem(&scenes); }
    ~World() {
        engine.destroyAll();
        engine.removeSystem(&scenes);
    }
};

World& world() {
    static World w;
    return w;
}

void reportRefusal(const eng::SceneError& e) {
    if (std::string(e.what()).empty()) {
        std::fprintf(stderr, "a file was refused without a message\n");
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    eng::Log::setEcho(false);
    world();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World& w = world();
    eng::Log::clear();
    std::string path = w.dir.write("Input.json", tbfuzz::asText(data, size));
    auto templates = [&w](const std::string& name) { return w.scenes.loadTemplate(name); };
    eng::JsonDocument root;
    try {
        root = eng::SceneBuilder::parseFile(path);
    } catch (const eng::SceneError& e) {
        reportRefusal(e);
        return 0;
    }
    // Built roots that are not released are freed by the builder.
    try {
        eng::SceneBuilder scene(w.engine, path, templates);
        scene.buildScene(root);
    } catch (const eng::SceneError& e) {
        reportRefusal(e);
    }
    try {
        eng::SceneBuilder tmpl(w.engine, path, templates);
        tmpl.buildTemplate(root);
    } catch (const eng::SceneError& e) {
        reportRefusal(e);
    }
    return 0;
}
