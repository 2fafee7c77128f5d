#include "session_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/settings_store.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "framework/oru.h"
#include "framework/oru_events.h"

namespace fs = std::filesystem;

namespace game::e2e {

namespace {
Json mesh(const char* shape, Json size, const char* color) {
    return Json::array(
        {{{"type", "MeshFilter"}, {"shape", shape}, {"size", size}},
         {{"type", "MeshRenderer"}, {"material", {{"shader", "Standard"}, {"color", color}}}}});
}
// The box is 3 high and centred at y = 1.5, so it stands on the ground and spans y = 0 to 3. Empty
// tags and children are left out of the JSON altogether.
Json trigger(const std::string& name, const std::string& tag, float x,
             Json children = Json::array()) {
    Json o = {{"name", name},
              {"position", {x, 1.5, 0}},
              {"components",
               Json::array({{{"type", "BoxCollider"}, {"size", {1, 3, 4}}, {"isTrigger", true}}})}};
    if (!tag.empty()) o["tag"] = tag;
    if (!children.empty()) o["children"] = children;
    return o;
}
}  // namespace

Json flatLevel(const std::string& name, const LevelSpec& spec) {
    // Level ground lies between x = -25 and 200; the outline climbs to 8 at the left end and to 30
    // at the right.
    Json outline = Json::array({{-30, 8}, {-26, 8}, {-25, 0}, {200, 0}, {201, 30}, {205, 30}});
    Json ground = {
        {"name", "Ground"},
        {"components",
         Json::array({{{"type", "TerrainCollider"}, {"outline", outline}, {"depth", 10}}})}};
    // mesh() returns an array of two components, appended singly so that they sit beside the
    // collider instead of nesting as an array.
    for (auto& c : mesh("Box", {230, 0.2, 8}, "#7BC65A")) ground["components"].push_back(c);
    Json children = Json::array(
        {{{"name", "StartSpawnPoint"}, {"tag", "StartSpawnPoint"}, {"position", {0, 0.05, 0}}},
         ground});
    if (spec.fallAt > 0) children.push_back(trigger("FallZone", "Fall", spec.fallAt));
    if (spec.finishAt > 0)
        children.push_back(trigger("LevelComplete", "", spec.finishAt,
                                   Json::array({{{"name", "FinishFlag"}, {"active", false}}})));
    return {{"name", name},
            {"components", Json::array({{{"type", "LevelObject"}},
                                        {{"type", "LivesAder"}, {"Lives", spec.lives}}})},
            {"children", children}};
}

ContentCopy::ContentCopy() {
    // mkdtemp overwrites the X's in place, hence the writable string; tmpl then holds the real
    // folder name.
    std::string tmpl = (fs::temp_directory_path() / "tb-e2e-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    content_ = root_ + "/content";
    data_ = root_ + "/data";
    fs::copy(TB_SOURCE_DIR "/content", content_, fs::copy_options::recursive);
}

ContentCopy::~ContentCopy() {
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void ContentCopy::writeLevel(const std::string& name, const Json& level) {
    fs::create_directories(content_ + "/templates/levels");
    std::ofstream(content_ + "/templates/levels/" + name + ".json") << level.dump(1);
}

void ContentCopy::useLevels(const std::vector<std::string>& names) {
    const std::string path = content_ + "/scenes/GamePlay.json";
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    // The last argument lets the parser accept comments; they are not kept when the scene is
    // written back.
    Json scene = Json::parse(text.str(), nullptr, true, true);
    for (Json& o : scene["objects"]) {
        // Indexing a missing key on a non-const Json would insert a null "components" into the
        // saved scene.
        if (!o.contains("components")) continue;
        for (Json& c : o["components"]) {
            if (c["type"] != "LevelManager") continue;
            Json templates = Json::array();
            for (auto& n : names) templates.push_back("levels/" + n);
            c["LevelTemplates"] = templates;
        }
    }
    std::ofstream(path) << scene.dump(1);
}

void ContentCopy::standIn(const std::string& scene) {
    const std::string path = content_ + "/scenes/" + scene + ".json";
    if (fs::exists(path)) return;
    std::ofstream(path) << Json{{"objects", Json::array({{{"name", scene + "StandIn"}}})}}.dump();
}

// Call this before constructing Play on the same data folder. Presets stay in the map, so a later
// call writes them all again, each key with its latest value.
void ContentCopy::writePresets() const {
    eng::SettingsStore store;
    store.open(data_);
    for (auto& [k, v] : presets_) store.setInt(k, v);
    store.close();
}

Play::Play(const std::string& content, const std::string& data, const std::string& scene,
           const std::string& ads, int screenW, int screenH) {
    OruEvents::Reset();
    Oru::GameRestart = false;
    eng::Log::clear();
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = content;
    o.dataDir = data;
    o.scene = scene;
    o.ads = ads;
    o.screenW = screenW;
    o.screenH = screenH;
    o.quiet = true;
    std::string err;
    // A failed start is recorded but does not end the test: frames() then does nothing and until()
    // returns false, so tests assert ok() first.
    ok_ = rt_.start(o, &err);
    EXPECT_TRUE(ok_) << err;
    runner_ = std::make_unique<HeadlessRunner>(rt_);
}

Play::~Play() {
    // The runner was built on rt_, so it goes before the runtime shuts down.
    runner_.reset();
    rt_.shutdown();
    OruEvents::Reset();
}

void Play::script(const std::string& text) {
    std::string err;
    auto events = parseScript(text, "e2e.script", &err);
    // ASSERT leaves only this function; after a parse error the runner gets no script and the
    // caller carries on.
    ASSERT_TRUE(events) << err;
    runner_->setScript(*events);
}

void Play::frames(long n) {
    if (ok_) runner_->run(n, 60);
}

bool Play::until(const std::function<bool()>& done, double maxSeconds) {
    if (!ok_) return false;
    bool reached = false;
    // Adding 0.5 rounds to the nearest frame: 0.33 s gives 20.3 and runs at most 20 frames. The
    // lambda also stores its answer, so reached holds the last check.
    runner_->run(long(maxSeconds * 60 + 0.5), 60, [&] { return reached = done(); });
    return reached;
}

void Play::press(const std::string& control) {
    ScriptEvent e;
    e.kind = ScriptEvent::Kind::Press;
    e.name = control;
    runner_->deliver(e);
    frames(1);
}

void Play::key(const std::string& name, bool down) {
    ScriptEvent e;
    e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    e.name = name;
    runner_->deliver(e);
    frames(1);
}

void Play::touch(int finger, const std::string& path, bool down) {
    eng::Object* o = find(path);
    auto* rect = o ? o->getComponent<eng::RectTransform>() : nullptr;
    ASSERT_NE(rect, nullptr) << path;
    const eng::ScreenRect r = rect->screenRect();
    ScriptEvent e;
    e.kind = down ? ScriptEvent::Kind::TouchDown : ScriptEvent::Kind::TouchUp;
    e.id = finger;
    // A rect at (100, 200) sized 80 by 40 is touched at (140, 220).
    e.position = {r.x + r.width / 2, r.y + r.height / 2};
    runner_->deliver(e);
    frames(1);
}

double Play::time() const {
    return eng::Time::timeAsDouble();
}

std::string Play::scene() {
    return rt_.scenes().activeSceneName();
}

eng::Object* Play::find(const std::string& path) const {
    if (!ok_) return nullptr;
    for (eng::Object* o : eng::Engine::get().sceneObjects())
        if (!o->isDestroyed() && o->path() == path) return o;
    return nullptr;
}

bool Play::active(const std::string& path) const {
    eng::Object* o = find(path);
    // A missing object also counts as inactive, so a false result does not prove that the path
    // exists.
    return o && o->activeInHierarchy();
}

std::string Play::text(const std::string& path) const {
    eng::Object* o = find(path);
    auto* t = o ? o->getComponent<eng::Text>() : nullptr;
    // The placeholder puts the path into the failure message of a text comparison.
    return t ? t->text() : "<no text at " + path + ">";
}

int Play::pref(const std::string& key, int def) {
    return rt_.store().getInt(key, def);
}

}  // namespace game::e2e
