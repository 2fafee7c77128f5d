/*
 * Runs the real game without a window and lets the menu tests act on it and read it. Presses and
 * keys reach the headless runner as script events, and frames are then advanced so that the game
 * handles them. The lookup functions search the engine's global object list rather than a given
 * run, so they need a live run.
 */
#include "tests/e2e/menus_fixture.h"

#include "app/options.h"
#include "app/script.h"
#include "engine/ads/ads.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/scene/scene_manager.h"

namespace tbtest {

MenuRun::MenuRun(const std::string& dataDir, const std::string& scene, int width, int height) {
    // The log is shared by the whole process; clearing it here keeps an earlier run's lines out of
    // logged().
    eng::Log::clear();
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = TB_SOURCE_DIR "/content";
    o.dataDir = dataDir;
    o.scene = scene;
    o.screenW = width;
    o.screenH = height;
    o.quiet = true;
    ok_ = rt_.start(o, &error_);
    runner_ = std::make_unique<HeadlessRunner>(rt_);
}

MenuRun::~MenuRun() {
    // The runner was built on the runtime, so it goes before the shutdown.
    runner_.reset();
    rt_.shutdown();
}

void MenuRun::frames(long n) {
    runner_->run(n, 60);
}

void MenuRun::press(const std::string& name) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Press;
    e.name = name;
    runner_->deliver(e);
    frames(1);
}

void MenuRun::tap(const std::string& key) {
    for (auto kind : {ScriptEvent::Kind::KeyDown, ScriptEvent::Kind::KeyUp}) {
        ScriptEvent e;
        e.kind = kind;
        e.name = key;
        runner_->deliver(e);
        // A frame after each event keeps key down and key up from falling into the same frame.
        frames(1);
    }
}

std::string MenuRun::scene() {
    return rt_.scenes().activeSceneName();
}

eng::Object* findAny(const std::string& path) {
    auto slash = path.find('/');
    std::string root = path.substr(0, slash);
    for (eng::Object* o : eng::Engine::get().sceneObjects()) {
        // Only live roots count, and one lacking the rest of the path does not end the search.
        if (o->transform().parent() || o->name() != root || o->isDestroyed()) continue;
        if (slash == std::string::npos) return o;
        if (eng::Transform* t = o->transform().find(path.substr(slash + 1)))
            return &t->gameObject();
    }
    return nullptr;
}

bool isActive(const std::string& path) {
    eng::Object* o = findAny(path);
    EXPECT_NE(o, nullptr) << path;
    return o && o->activeInHierarchy();
}

std::string textOf(const std::string& path) {
    eng::Object* o = findAny(path);
    EXPECT_NE(o, nullptr) << path;
    if (!o) return {};
    for (auto& c : o->components())
        if (const std::string* t = c->displayText()) return *t;
    ADD_FAILURE() << path << " shows no text";
    return {};
}

bool logged(const std::string& line) {
    for (auto& e : eng::Log::entries())
        if (e.text == line) return true;
    return false;
}

}  // namespace tbtest
