#pragma once
// The asynchronous loader of the template level menus: when its object is switched on it waits
// a second, then loads the scene named under "LevelName" in the background and shows the
// progress as a fill, a percentage and a "Loading" caption whose dots grow with it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/scene/registry.h"

namespace eng {
class Image;
class Text;
struct AsyncOperation;
}  // namespace eng

namespace game {

class Loading : public eng::Behaviour {
    TB_COMPONENT(Loading, eng::Behaviour)

  public:
    eng::Ref<eng::Image> progressBallImage;
    eng::Ref<eng::Text> loadinTextCount;

  private:
    std::shared_ptr<eng::AsyncOperation> async;

  public:
    eng::Ref<eng::Text> loadingHeader;

  private:
    float startingVolume = 0;
    std::vector<std::string> loadingStrings;

  public:
    static void reflect(eng::Reflector<Loading>& r);

  protected:
    // Every time the object is switched on: another load, and the captions appended again.
    void onEnable() override;
    void update() override;

  private:
    friend struct LoadingProbe;  // read access for tests
    eng::Routine LoadRoutine();
};

}  // namespace game
