#include "app/game_runtime.h"

#include <fstream>

#include "app/game_systems.h"
#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/platform/app_links.h"
#include "engine/platform/screen.h"
#include "engine/render/quality.h"
#include "engine/store/data_dir.h"
#include "engine/store/player_prefs.h"

GameRuntime::GameRuntime() = default;

GameRuntime::~GameRuntime() {
    shutdown();
}

eng::EngineSystem* GameRuntime::system(const std::string& name) const {
    for (auto& [n, s] : systems_)
        if (n == name) return s.get();
    return nullptr;
}

namespace {
// Product name, identifier, version, starting quality, the interstitial cap and web addresses
// from content/app.json, when the content has one.
void readAppInfo(const std::string& contentDir) {
    eng::AppLinks::clear();
    std::ifstream in(contentDir + "/app.json");
    if (!in) return;
    try {
        auto j = nlohmann::json::parse(in, nullptr, true, true);
        eng::Application::setInfo(j.value("productName", std::string("Trialbike")),
                                  j.value("identifier", std::string("org.trialbike.game")),
                                  j.value("version", std::string("0.1.0")));
        // The quality drawn until the game applies the player's own (the splash screen).
        int quality = 1;
        if (auto q = j.find("qualityLevel"); q != j.end()) {
            // The engine holds the level within its range; the number must be one an int holds.
            if (eng::fitsInt(*q))
                quality = q->get<int>();
            else
                eng::Log::warning(contentDir + "/app.json: qualityLevel must be a whole number");
        }
        eng::QualitySettings::setQualityLevel(quality);
        // The interstitial cap holds in every advert mode; 0 switches it off.
        eng::Ads::setInterstitialInterval(j.value("interstitialIntervalSeconds", 0.f));
        // The web addresses the buttons open.
        if (auto it = j.find("links"); it != j.end() && it->is_object())
            for (auto l = it->begin(); l != it->end(); ++l)
                if (l->is_string()) eng::AppLinks::set(l.key(), l->get<std::string>());
    } catch (const std::exception& e) {
        eng::Log::warning(contentDir + "/app.json: " + e.what());
    }
}
}  // namespace

bool GameRuntime::start(const Options& options, std::string* error) {
    options_ = options;
    eng::Log::setEcho(!options.quiet);
    registerComponentTypes();
    engine_ = std::make_unique<eng::Engine>();
    engine_->random().setSeed(options.seed);

    std::string dataDir = options.dataDir.empty() ? eng::defaultDataDir() : options.dataDir;
    store_.setDurability(options.scratchStore ? eng::SettingsStore::Durability::Scratch
                                              : eng::SettingsStore::Durability::Durable);
    store_.open(dataDir);
    eng::PlayerPrefs::setStore(&store_);

    bool headless = options.mode != Options::Mode::Play;
    int w = options.screenW, h = options.screenH;
    eng::Screen::setSize(w, h);
    if (options.orientation == "portrait")
        eng::Screen::setOrientation(eng::ScreenOrientation::Portrait);
    else if (options.orientation == "landscape")
        eng::Screen::setOrientation(eng::ScreenOrientation::LandscapeLeft);
    else
        eng::Screen::setOrientation(h > w ? eng::ScreenOrientation::Portrait
                                          : eng::ScreenOrientation::LandscapeLeft);
    if (options.memoryMb > 0) eng::SystemInfo::setSystemMemorySize(options.memoryMb);
    eng::Application::setOpenURLEnabled(!headless);

    std::string contentDir = options.contentDir.empty() ? defaultContentDir() : options.contentDir;
    eng::ModuleConfig config;
    config.headless = headless;
    config.width = w;
    config.height = h;
    config.audioOut = options.audioOut;
    config.contentDir = contentDir;
    config.adsMode = options.ads;
    config.seed = options.seed;
    systems_ = createGameSystems(config, error);
    if (systems_.empty()) return false;
    // Some systems join the engine when they are made; the list's order is the one that counts.
    for (auto& [name, s] : systems_) engine_->removeSystem(s.get());
    for (auto& [name, s] : systems_) engine_->addSystem(s.get());
    input_ = dynamic_cast<eng::InputSystem*>(system("input"));
    scenes_ = dynamic_cast<eng::SceneManager*>(system("scenes"));

    scenes_->addBeforeLoadHook([this] { store_.flush(); });
    readAppInfo(contentDir);
    std::string err;
    if (!scenes_->loadBuildList(&err)) {
        if (error) *error = err;
        return false;
    }
    if (scenes_->buildList().empty()) {
        if (error) *error = contentDir + "/build.json: the build list is empty";
        return false;
    }
    std::string first = options.scene.empty() ? scenes_->buildList().front() : options.scene;
    if (!scenes_->loadSceneNow(first, &err)) {
        if (error) *error = err;
        return false;
    }
    started_ = true;
    return true;
}

void GameRuntime::shutdown() {
    if (!engine_) return;
    store_.flush();
    // Scene objects first (their disable handlers may still use systems), then the systems,
    // last to first.
    engine_->destroyAll();
    for (auto it = systems_.rbegin(); it != systems_.rend(); ++it) {
        engine_->removeSystem(it->second.get());
        it->second.reset();
    }
    systems_.clear();
    input_ = nullptr;
    scenes_ = nullptr;
    eng::PlayerPrefs::setStore(nullptr);
    store_.close();
    engine_.reset();
}
