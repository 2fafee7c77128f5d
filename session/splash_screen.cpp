/*
 * Both behaviours ask for the next scene in start. The background one keeps the operation that the
 * load returns, and each update copies its progress to the bar; without a bar the load runs just
 * the same.
 */
#include "session/splash_screen.h"

#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "framework/extensions.h"

namespace game {

namespace {
constexpr int kNeverSleep = -1;
constexpr float kProgressEnd = 0.9f;
}  // namespace

TB_REGISTER(SplashScreen)
TB_REGISTER(SplashScene)

void SplashScreen::reflect(eng::Reflector<SplashScreen>& r) {
    r.field("LoadingBar", &SplashScreen::LoadingBar);
}

void SplashScreen::start() {
    if (eng::Image* bar = LoadingBar.get()) bar->setFillAmount(0);
    eng::Screen::setSleepTimeout(kNeverSleep);
    if (!isLoaded) {
        async = eng::SceneManager::LoadSceneAsync(
            eng::SceneManager::current().activeSceneBuildIndex() + 1);
        isLoaded = true;
    }
}

void SplashScreen::update() {
    // Progress is stretched so that 0.9 counts as a full bar: 0.45 shows as half.
    if (eng::Image* bar = LoadingBar.get(); bar && async)
        bar->setFillAmount(Extensions::Remap(async->progress, 0, kProgressEnd, 0, 1));
}

void SplashScene::start() {
    eng::SceneManager::LoadScene("MainMenu");
}

}  // namespace game
