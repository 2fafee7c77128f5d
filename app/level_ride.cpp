#include "app/level_ride.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/game_runtime.h"
#include "app/headless_runner.h"
#include "app/level_gen.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/time.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/store/settings_store.h"
#include "persistence/store_keys.h"
#include "riding/bike_controller.h"
#include "session/game_controller.h"
#include "session/in_game_ui.h"
#include "session/upgrade_tuning.h"

namespace fs = std::filesystem;

namespace levels {

namespace {

// A folder of our own under the system's temporary folder, removed with this object.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "trialbike-ride-XXXXXX").string();
        if (char* made = mkdtemp(pattern.data()))
            path_ = made;
        else
            error_ = std::strerror(errno);
    }
    ~TempDir() {
        std::error_code ec;
        if (!path_.empty()) fs::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    const std::string& error() const { return error_; }

  private:
    std::string path_, error_;
};

constexpr const char* kOwnScene = "LevelRide";

// The scene of our own: the riding pieces, the level and the bike, without a level session.
nlohmann::json ownScene(int level) {
    using J = nlohmann::json;
    J objects = J::array();
    objects.push_back(
        {{"name", "Main Camera"},
         {"tag", "MainCamera"},
         {"position", {-4, 3.5, -9}},
         {"components",
          {{{"type", "Camera"}, {"fieldOfView", 55}, {"farClipPlane", 400}, {"clearFlags", 1}},
           {{"type", "CameraController"}, {"offset", {-4, 2.5, -9}}}}}});
    objects.push_back(
        {{"name", "Directional Light"},
         {"rotation", {50, -30, 0}},
         {"components", {{{"type", "Light"}, {"intensity", 1.1}, {"shadows", true}}}}});
    objects.push_back(
        {{"name", "InputController"}, {"components", {{{"type", "InputController"}}}}});
    objects.push_back({{"template", "sounds/SoundController"}});
    objects.push_back({{"name", "Tutorial"}, {"components", {{{"type", "Tutorial"}}}}});
    // The level comes before the bike: the bike looks for the start point when it is created.
    objects.push_back({{"template", "levels/" + levelName(level)}, {"name", levelName(level)}});
    objects.push_back({{"template", "bikes/Bike0"},
                       {"name", "Bike"},
                       {"position", {0, 0.05, 0}},
                       {"rotation", {0, 90, 0}}});
    return {{"objects", objects}};
}

// A copy of the content with the scene of our own added to its build list.
bool ownContent(const std::string& from, const std::string& to, int level, std::string* error) {
    std::error_code ec;
    fs::copy(from, to, fs::copy_options::recursive, ec);
    if (ec) {
        *error = "cannot copy " + from + ": " + ec.message();
        return false;
    }
    // Only the scene names are taken over: anything else in the file is not written back (a
    // value nested too deep to write would otherwise stop the tool).
    nlohmann::json scenes = nlohmann::json::array();
    try {
        std::ifstream in(to + "/build.json");
        auto build = nlohmann::json::parse(in, nullptr, true, true);
        for (const auto& s : build.at("scenes")) {
            if (!s.is_string()) {
                *error = from + "/build.json: scene names are plain names";
                return false;
            }
            scenes.push_back(s);
        }
    } catch (const std::exception& e) {
        *error = from + "/build.json: " + e.what();
        return false;
    }
    scenes.push_back(kOwnScene);
    std::ofstream(to + "/build.json") << nlohmann::json{{"scenes", scenes}}.dump(2);
    std::ofstream(to + "/scenes/" + kOwnScene + ".json") << ownScene(level).dump(2);
    return true;
}

double pitchOf(const eng::Transform& t) {
    eng::Vec3 f = t.forward();
    return std::atan2(double(f.y), double(f.x)) * 180.0 / 3.14159265358979323846;
}

void keyEvent(std::vector<ScriptEvent>& out, double time, bool down, const char* key) {
    ScriptEvent e;
    e.time = time;
    e.kind = down ? ScriptEvent::Kind::KeyDown : ScriptEvent::Kind::KeyUp;
    e.name = key;
    out.push_back(e);
}

const char* throttleKey(int v) {
    return v > 0 ? "Up" : "Down";
}
const char* leanKey(int v) {
    return v > 0 ? "Right" : "Left";
}

// Turns wanted controls into key events. A key released in the same frame as another of its
// axis is pressed would cancel the press, so a change of direction lets go first and presses
// the new key a frame later.
class KeyPlanner {
  public:
    void plan(const Control& want, double time, std::vector<ScriptEvent>& out) {
        axis(throttle_, want.throttle, time, out, throttleKey);
        axis(lean_, want.lean, time, out, leanKey);
    }

  private:
    static void axis(int& held, int want, double time, std::vector<ScriptEvent>& out,
                     const char* (*key)(int)) {
        if (want == held) return;
        if (held != 0) {
            keyEvent(out, time, false, key(held));
            held = 0;
            return;  // the new key goes down next frame
        }
        keyEvent(out, time, true, key(want));
        held = want;
    }
    int throttle_ = 0, lean_ = 0;
};

}  // namespace

std::string rideFile(const std::string& contentDir, int level) {
    return contentDir + "/levels/" + levelName(level) + ".txt";
}

std::string challengeRideFile(const std::string& contentDir, const std::string& scene) {
    return contentDir + "/levels/" + scene + ".txt";
}

std::string scriptText(const std::vector<ScriptEvent>& events, const std::string& header) {
    std::string out = header;
    for (const auto& e : events) {
        char buf[96];
        const char* verb = e.kind == ScriptEvent::Kind::KeyDown ? "down" : "up";
        std::snprintf(buf, sizeof buf, "%.4f key %s %s\n", e.time, verb, e.name.c_str());
        out += buf;
    }
    return out;
}

RideResult ride(const RideSetup& setup, const std::vector<ScriptEvent>& script, const Pilot& pilot,
                std::vector<ScriptEvent>* recorded, const Watch& watch) {
    RideResult result;
    TempDir temp;
    if (temp.path().empty()) {
        result.error = "cannot make a temporary folder: " + temp.error();
        return result;
    }
    std::string content = setup.contentDir.empty() ? defaultContentDir() : setup.contentDir;
    std::string scene = setup.scene;
    if (scene.empty()) {
        std::string own = temp.path() + "/content";
        if (!ownContent(content, own, setup.level, &result.error)) return result;
        content = own;
        scene = kOwnScene;
    }
    Options options;
    options.mode = Options::Mode::Headless;
    options.dataDir = temp.path() + "/data";
    options.contentDir = content;
    options.scene = scene;
    options.fps = setup.fps;
    options.quiet = true;
    options.scratchStore = true;  // thrown away with the ride
    GameRuntime rt;
    // A fresh store that holds only the level to play, filled before the game reads it.
    eng::SettingsStore& store = rt.openStore(options);
    if (!store.isOpen()) {
        result.error = "cannot open a settings store in " + options.dataDir;
        return result;
    }
    store.setInt(game::keys::kLevel, setup.level);
    store.setInt(game::keys::kLevelUnlock, setup.level);
    if (setup.challenge) {
        // As the Challenge menu leaves it, with the first bike and nothing upgraded.
        const game::UpgradeTuning tuning;
        store.setString(game::keys::kLevelName, setup.scene);
        store.setInt(game::keys::kPlayerIndex, 0);
        store.setInt(tuning.SpeedUpgradeKey, 0);
        store.setInt(tuning.GripUpgradeKey, 0);
    }
    eng::Log::clear();
    if (!rt.start(options, &result.error)) return result;
    HeadlessRunner runner(rt);
    runner.setScript(script);

    eng::Ref<game::bikeController> bike;
    size_t logSeen = 0;
    bool crossed = false, wasCrashed = false;
    double crossedAt = -1;
    int gates = 0;
    KeyPlanner planner;
    const long frames = long(std::ceil(setup.maxSeconds * setup.fps));

    auto observe = [&]() {
        BikeState s;
        s.time = eng::Time::timeSinceLevelLoad();
        s.checkpoints = gates;
        if (!bike) bike.reset(eng::Object::findObjectOfType<game::bikeController>());
        game::bikeController* b = bike.get();
        if (!b) return s;
        eng::Transform& t = b->transform();
        s.position = t.position();
        s.pitch = pitchOf(t);
        if (auto* rb = b->getComponent<eng::Rigidbody>()) s.velocity = rb->velocity();
        if (b->wheelColliders.size() >= 2) {
            if (auto* w = b->wheelColliders[0].get()) s.frontGrounded = w->isGrounded();
            if (auto* w = b->wheelColliders[1].get()) s.rearGrounded = w->isGrounded();
        }
        if (auto* rider = b->PlayerObject.get()) s.crashed = !rider->activeSelf();
        return s;
    };

    bool stopEarly = false;
    for (long f = 0; f < frames && !stopEarly; ++f) {
        if (pilot) {
            BikeState s = observe();
            std::vector<ScriptEvent> events;
            double at = rt.engine().time().realtimeSinceStartup + 0.001;
            planner.plan(pilot(s), at, events);
            for (auto& e : events) {
                runner.deliver(e);
                if (recorded) recorded->push_back(e);
            }
        }
        runner.run(1, setup.fps);
        // What the frame logged: the finish line, checkpoints, the session's verdict.
        const auto& log = eng::Log::entries();
        for (; logSeen < log.size(); ++logSeen) {
            const std::string& text = log[logSeen].text;
            if (!crossed && text.find("LevelComplete") != std::string::npos) {
                crossed = true;
                crossedAt = eng::Time::timeSinceLevelLoad();
            }
            if (text.find("CheckPoint") != std::string::npos) ++gates;
            if (text == "Level Complete") result.finished = true;
            // The Challenge level's controller logs this when it hears the game complete.
            if (setup.challenge && text == "Done") result.finished = true;
        }
        BikeState s = observe();
        if (bike) result.started = true;
        result.maxX = std::max(result.maxX, double(s.position.x));
        if (s.crashed && !wasCrashed) ++result.crashes;
        wasCrashed = s.crashed;
        // Without a session the bike ends the game itself 4 s after the line.
        if (setup.scene.empty() && crossed && bike && !bike->isActiveAndEnabled())
            result.finished = true;
        if (result.finished && setup.challenge) {
            result.raceTime = game::INGameUI::currentRaceTime;
            if (auto* gc = game::GameController::Static.get())
                result.stars = gc->StarsFor(float(result.raceTime));
        }
        if (result.finished) break;
        if (watch && watch(s)) stopEarly = true;
    }
    result.finishTime = crossed ? crossedAt : -1;
    result.seconds = eng::Time::timeSinceLevelLoad();
    if (!result.started && result.error.empty()) result.error = "no bike in the level";
    rt.shutdown();
    return result;
}

}  // namespace levels
