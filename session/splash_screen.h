#pragma once
// The splash scene's two interchangeable behaviours. SplashScreen loads the scene after the
// splash in the build order in the background, showing the progress on an optional bar, and
// keeps the screen from sleeping; SplashScene goes straight to "MainMenu".
#include <memory>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/scene/registry.h"

namespace eng {
class Image;
struct AsyncOperation;
}  // namespace eng

namespace game {

class SplashScreen : public eng::Behaviour {
    TB_COMPONENT(SplashScreen, eng::Behaviour)

  public:
    eng::Ref<eng::Image> LoadingBar;

  private:
    float fillamount = 0;
    std::shared_ptr<eng::AsyncOperation> async;
    bool isLoaded = false;

  public:
    static void reflect(eng::Reflector<SplashScreen>& r);

  protected:
    void start() override;
    void update() override;
};

class SplashScene : public eng::Behaviour {
    TB_COMPONENT(SplashScene, eng::Behaviour)

  protected:
    void start() override;
};

}  // namespace game
