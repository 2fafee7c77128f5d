#include "app/game_runtime.h"

#include <fstream>
#include <utility>

#include "app/game_systems.h"
#include "audio/sound_bank.h"
#include "engine/ads/ads.h"
#include "engine/core/log.h"
#include "engine/core/startup_trace.h"
#include "engine/platform/app_links.h"
#include "engine/platform/screen.h"
#include "engine/render/font.h"
#include "engine/render/quality.h"
#include "engine/render/sprite.h"
#include "engine/store/data_dir.h"
#include "engine/store/player_prefs.h"

GameRuntime::GameRuntime() = default;

GameRuntime::~GameRuntime() {
    shutdown();
}

namespace {
std::string dataDirOf(const Options& options) {
    return options.dataDir.empty() ? eng::defaultDataDir() : options.dataDir;
}
}  // namespace

void GameRuntime::prepare(const Options& options) {
    if (preparing_.joinable() || storeOpened_ || engine_) return;
    eng::Log::setEcho(!options.quiet);
    storeOpened_ = true;
    // Everything here is process-wide and made once; the main thread touches none of it until
    // finishPreparing() has joined. What goes wrong is logged as it would be on the main thread.
    preparing_ = std::thread([this, dataDir = dataDirOf(options)] {
        eng::StartupTrace::setThreadName("loader");
        {
            eng::StartupTrace::Span phase("settings store");
            store_.open(dataDir);
        }
        {
            eng::StartupTrace::Span phase("sounds");
            game::SoundBank::ensureLoaded();
        }
        {
            eng::StartupTrace::Span phase("sprites");
            // Drawn here so the first frame only uploads it; the upload lets the pixels go.
            std::as_const(*eng::Sprites::atlas()).pixels();
        }
        {
            eng::StartupTrace::Span phase("fonts");
            eng::Font::get("DejaVuSans");
            eng::Font::get("DejaVuSans-Bold");
        }
    });
}

void GameRuntime::finishPreparing() {
    if (!preparing_.joinable()) return;
    eng::StartupTrace::Span phase("wait for the loader");
    preparing_.join();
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

eng::SettingsStore& GameRuntime::openStore(const Options& options) {
    finishPreparing();
    if (!storeOpened_) {
        eng::StartupTrace::Span phase("settings store");
        store_.setDurability(options.scratchStore ? eng::SettingsStore::Durability::Scratch
                                                  : eng::SettingsStore::Durability::Durable);
        store_.open(dataDirOf(options));
        storeOpened_ = true;
    }
    return store_;
}

bool GameRuntime::start(const Options& options, std::string* error) {
    finishPreparing();
    options_ = options;
    eng::Log::setEcho(!options.quiet);
    {
        eng::StartupTrace::Span phase("component types");
        registerComponentTypes();
    }
    engine_ = std::make_unique<eng::Engine>();
    engine_->random().setSeed(options.seed);

    openStore(options);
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
    eng::StartupTrace::Span phase("build list and first scene");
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
    finishPreparing();
    if (!engine_) {
        // Prepared but never started (the window did not open): the store closes unchanged.
        if (storeOpened_) store_.close();
        storeOpened_ = false;
        return;
    }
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
    storeOpened_ = false;
    engine_.reset();
}
