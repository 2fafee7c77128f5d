/*
 * Builds a throw-away game on disk and steps it through the runtime without a window. Scenes,
 * templates, presets and the build list are gathered first; start() writes the list and the store
 * and boots the runtime on that folder, after which the stepping calls move it and the lookups
 * read the live scene and store. Events, the restart flag and the log are process-wide, so
 * construction resets them. The second half generates a whole session scene as JSON whose nodes
 * refer to each other by path, and counts respawn events in a file-level number.
 */
#include "session_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "app/script.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/store/settings_store.h"
#include "engine/ui/text.h"
#include "framework/oru.h"
#include "framework/oru_events.h"

namespace fs = std::filesystem;

namespace game::testing {

SessionGame::SessionGame() {
    // mkdtemp overwrites the six X's in place, hence the writable string, and creates a folder
    // with an unused name, so two fixtures alive at once don't share files.
    std::string tmpl = (fs::temp_directory_path() / "tb-session-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    root_ = tmpl;
    content_ = root_ + "/content";
    data_ = root_ + "/data";
    fs::create_directories(content_ + "/scenes");
    fs::create_directories(content_ + "/templates");
    OruEvents::Reset();
    Oru::GameRestart = false;
    eng::Log::clear();
}

SessionGame::~SessionGame() {
    // The runner was built on rt_, so it goes before the runtime shuts down; the folder goes last,
    // once nothing runs on it.
    runner_.reset();
    rt_.shutdown();
    OruEvents::Reset();
    // With an error_code a failed delete is reported there instead of thrown; an exception leaving
    // a destructor would end the process.
    std::error_code ec;
    fs::remove_all(root_, ec);
}

void SessionGame::writeScene(const std::string& name, const Json& scene) {
    std::ofstream(content_ + "/scenes/" + name + ".json") << scene.dump(1);
    // Writing a scene again replaces its file but keeps its first place in the build list.
    if (std::find(written_.begin(), written_.end(), name) == written_.end())
        written_.push_back(name);
}

void SessionGame::writeTemplate(const std::string& name, const Json& root) {
    // A name may hold folders: "bikes/Stub0" needs templates/bikes to exist before the stream can
    // open the file.
    fs::path p = fs::path(content_) / "templates" / (name + ".json");
    fs::create_directories(p.parent_path());
    std::ofstream(p) << root.dump(1);
}

bool SessionGame::start(const std::string& scene, const std::string& ads) {
    std::ofstream(content_ + "/build.json")
        << Json{{"scenes", build_.empty() ? written_ : build_}}.dump();
    {
        // The presets go through a store of their own, closed before the runtime starts on the
        // same data folder, so the run finds them as saved values. A preset given after start()
        // isn't written.
        eng::SettingsStore store;
        store.open(data_);
        for (auto& [k, v] : presets_) store.setInt(k, v);
        for (auto& [k, v] : stringPresets_) store.setString(k, v);
        store.close();
    }
    Options o;
    o.mode = Options::Mode::Headless;
    o.contentDir = content_;
    o.dataDir = data_;
    o.scene = scene;
    o.ads = ads;
    o.quiet = true;
    std::string err;
    started_ = rt_.start(o, &err);
    // EXPECT rather than ASSERT: the fatal form returns without a value, which a bool function
    // can't do. The runner is created after a failed start too, so runner() has an object to refer
    // to.
    EXPECT_TRUE(started_) << err;
    runner_ = std::make_unique<HeadlessRunner>(rt_);
    return started_;
}

void SessionGame::script(const std::string& text) {
    std::string err;
    auto events = parseScript(text, "session.script", &err);
    // A fatal failure leaves this function but not the calling test. Call start() first, as
    // runner_ is null until then.
    ASSERT_TRUE(events) << err;
    runner_->setScript(*events);
}

void SessionGame::frames(long n) {
    if (started_) runner_->run(n, 60);
}

bool SessionGame::runUntil(const std::function<bool()>& done, double maxSeconds) {
    if (!started_) return false;
    bool reached = false;
    // Adding 0.5 rounds to the nearest frame: 1.5 s gives long(90.5) = 90 frames. The callback
    // keeps its last answer in reached, so the result is what the runner last saw.
    runner_->run(long(maxSeconds * 60 + 0.5), 60, [&] { return reached = done(); });
    return reached;
}

double SessionGame::time() const {
    return eng::Time::timeAsDouble();
}

std::string SessionGame::scene() {
    return rt_.scenes().activeSceneName();
}

eng::Object* SessionGame::find(const std::string& path) const {
    if (!started_) return nullptr;
    // Objects destroyed but still listed are passed over. When two objects share a path, the first
    // in the engine's list is returned.
    for (eng::Object* o : eng::Engine::get().sceneObjects())
        if (!o->isDestroyed() && o->path() == path) return o;
    return nullptr;
}

bool SessionGame::active(const std::string& path) const {
    eng::Object* o = find(path);
    // A path with no object also gives false; use find() to tell a missing object from an inactive
    // one.
    return o && o->activeInHierarchy();
}

std::string SessionGame::text(const std::string& path) const {
    eng::Object* o = find(path);
    auto* t = o ? o->getComponent<eng::Text>() : nullptr;
    // The marker carries the path, so a failed comparison names the missing text, and it differs
    // from the "" of a text that is there but empty.
    return t ? t->text() : "<no text at " + path + ">";
}

int SessionGame::pref(const std::string& key, int def) {
    return rt_.store().getInt(key, def);
}

// ---- the small game ------------------------------------------------------------------------

namespace {

Json node(const std::string& name, Json components = Json::array(), Json children = Json::array(),
          bool active = true) {
    Json o = {{"name", name}, {"components", components}};
    if (!children.empty()) o["children"] = children;
    if (!active) o["active"] = false;
    return o;
}

Json textNode(const std::string& name) {
    return node(name, Json::array({{{"type", "Text"}}}));
}

}  // namespace

// Call this before start(), which turns the scenes written here into the build list. Nodes refer
// to each other by path strings, so renaming one means changing the paths that lead to it.
void writeSessionGame(SessionGame& game, const SessionSetup& s) {
    for (int b = 0; b < s.bikes; ++b)
        game.writeTemplate("bikes/Stub" + std::to_string(b),
                           {{"name", "Stub" + std::to_string(b)},
                            {"rotation", {0, 90, 0}},
                            {"components", Json::array({{{"type", "bikeController"}}})}});
    game.writeTemplate("ui/Notice", node("Notice"));

    Json levels = Json::array(), levelRefs = Json::array(), levelTemplates = Json::array(),
         spawns = Json::array(), spawnRefs = Json::array();
    for (int n = 1; n <= s.levels; ++n) {
        std::string name = "Level" + std::to_string(n);
        // Paths inside a template start at its root.
        const std::string levelPath = s.levelTemplates ? name : "Levels/" + name;
        // Start points and spawns differ by level, so a position tells which one was used: level 2
        // starts at x = 20, and its spawn is at y = 10 turned by 60.
        Json start = {{"name", "Start"}, {"tag", "StartSpawnPoint"}, {"position", {10 * n, 1, 0}}};
        Json checkpoint = node(
            "CheckPoint", Json::array(),
            Json::array({node(
                "Signal",
                Json::array({{{"type", "Signal"},
                              {"RedC", levelPath + "/CheckPoint/Signal/Red"},
                              {"GreenC", levelPath + "/CheckPoint/Signal/Green"}}}),
                Json::array({node("Red"), node("Green", Json::array(), Json::array(), false)}))}));
        Json level = {{"name", name},
                      {"components", Json::array({{{"type", "LevelObject"}},
                                                  {{"type", "LivesAder"}, {"Lives", s.lives}}})},
                      {"children", Json::array({start, checkpoint})}};
        // A level goes either into a template, with its name in levelTemplates, or into the scene
        // switched off, with its path in levelRefs. The other list stays empty but is still
        // written.
        if (s.levelTemplates) {
            game.writeTemplate("levels/" + name, level);
            levelTemplates.push_back("levels/" + name);
        } else {
            level["active"] = false;
            levels.push_back(level);
            levelRefs.push_back("Levels/" + name);
        }
        spawns.push_back({{"name", "Spawn" + std::to_string(n)},
                          {"position", {0, 5 * n, 0}},
                          {"rotation", {0, 30 * n, 0}}});
        spawnRefs.push_back("Spawns/Spawn" + std::to_string(n));
    }
    Json bikes = Json::array();
    for (int b = 0; b < s.bikes; ++b)
        bikes.push_back({{"template", "bikes/Stub" + std::to_string(b)}});
    // Node i and path i are added together, so the manager's counter list matches the nodes under
    // UI/Countdown; with 0 images both are empty.
    Json counter = Json::array(), counterNodes = Json::array();
    for (int i = 0; i < s.countdownImages; ++i) {
        counterNodes.push_back(
            node("Count" + std::to_string(i), Json::array(), Json::array(), false));
        counter.push_back("UI/Countdown/Count" + std::to_string(i));
    }
    // pnPleaseWait starts switched on, while the revive, pause, game-over and complete panels
    // start off.
    Json ui =
        node("UI", Json::array(),
             Json::array({
                 node("pnGamePlay", Json::array(),
                      Json::array({{{"name", "Controls"}, {"position", {0, -1200, 0}}},
                                   textNode("TotalLives"),
                                   textNode("RemainLives")})),
                 node("Countdown", Json::array(), counterNodes),
                 node("pnRevive", Json::array(),
                      Json::array(
                          {node("Dim"),
                           {{"name", "Card"},
                            {"position", {0, -1200, 0}},
                            {"children", Json::array({node("ReviveCoinBtn"), node("ReviveVideoBtn"),
                                                      textNode("CoinsText")})}}}),
                      false),
                 node("pnPause", Json::array(), Json::array({node("PauseSkip")}), false),
                 node("pnGameOver", Json::array(), Json::array({node("OverSkip")}), false),
                 node("pnLevelComplete", Json::array(), Json::array({node("Next")}), false),
                 node("pnPleaseWait", Json::array(), Json::array(), true),
                 node("Notices"),
             }));
    Json session = {{"type", "GameManager2"},
                    {"pnLevelComplete", "UI/pnLevelComplete"},
                    {"pnGamePlay", "UI/pnGamePlay"},
                    {"pnGameOver", "UI/pnGameOver"},
                    {"pnPause", "UI/pnPause"},
                    {"nextButton", "UI/pnLevelComplete/Next"},
                    {"pnPleaseWait", "UI/pnPleaseWait"},
                    {"pnRevive", "UI/pnRevive"},
                    {"CoinsText", "UI/pnRevive/Card/CoinsText"},
                    {"Bikes", bikes},
                    {"ChkPointObj", {{"template", "ui/Notice"}}},
                    {"Canva", "UI/Notices"},
                    {"counter", counter},
                    {"Controls", "UI/pnGamePlay/Controls"},
                    {"counterSpeaker", "Session/Speaker"},
                    {"counterClips", s.clips},
                    {"ReviveCoinBtn", "UI/pnRevive/Card/ReviveCoinBtn"},
                    {"ReviveVideoBtn", "UI/pnRevive/Card/ReviveVideoBtn"},
                    {"TotalLivetext", "UI/pnGamePlay/TotalLives"},
                    {"RemainLivetext", "UI/pnGamePlay/RemainLives"},
                    {"PauseSkip", "UI/pnPause/PauseSkip"},
                    {"OverSkip", "UI/pnGameOver/OverSkip"}};
    Json levelManager = {{"type", "LevelManager"},           {"Levels", levelRefs},
                         {"LevelTemplates", levelTemplates}, {"Player", "Player"},
                         {"respawnPlayer", s.respawnPlayer}, {"playerSpawns", spawnRefs},
                         {"testLevel", s.levelManagerTest},  {"testLevelNum", s.testLevelNum}};
    // Player waits at (-3, -3, -3), which is no start or spawn position, so a move to either
    // shows.
    Json scene = {
        {"objects",
         Json::array({
             node("BGMusic", Json::array({{{"type", "AudioSource"}, {"clip", "BG_Music1"}}})),
             node("Session", Json::array({session}),
                  Json::array({node("Speaker", Json::array({{{"type", "AudioSource"},
                                                             {"playOnAwake", false}}}))})),
             {{"name", "Player"}, {"position", {-3, -3, -3}}},
             node("Spawns", Json::array(), spawns),
             node("Levels", Json::array({levelManager}), levels),
             ui,
         })}};
    // GamePlay leads the build list unless a scene was written earlier or buildList() gave its
    // own.
    game.writeScene("GamePlay", scene);
    game.writeScene(
        "LoadingScene",
        {{"objects", Json::array({node("Loading", Json::array({{{"type", "LoadingScene"}}}))})}});
    game.writeScene("MainMenu", {{"objects", Json::array({node("Menu")})}});
    game.writeScene("LevelSelection", {{"objects", Json::array({node("Levels")})}});
}

namespace {
// At file level because the handler is a plain function with no object to count in. Counters alive
// at the same time would share it, and a new one sets it back to 0.
int gRespawns = 0;
void heardRespawn(const Sender&, const EventArgs&) {
    ++gRespawns;
}
}  // namespace

RespawnCounter::RespawnCounter() {
    gRespawns = 0;
    OruEvents::OnPlayerRespawn.Subscribe(&heardRespawn);
}
RespawnCounter::~RespawnCounter() {
    OruEvents::OnPlayerRespawn.Unsubscribe(&heardRespawn);
}
int RespawnCounter::count() const {
    return gRespawns;
}

}  // namespace game::testing
