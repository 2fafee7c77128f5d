/*
 * Loads the scene named in the player preferences in the background and turns its progress into a
 * fill, a percentage and a caption. onEnable() starts the routine and sets the first display;
 * after its wait the routine puts the operation in async, which update() reads on each call. Until
 * then update() returns early and the first display stays.
 */
#include "session/loading.h"

#include <algorithm>

#include "engine/scene/scene_manager.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "framework/extensions.h"
#include "framework/rounding.h"
#include "persistence/store_keys.h"

namespace game {

namespace {
constexpr float kWaitBeforeLoad = 1.f;
// Progress runs to 0.9 before the new scene replaces this one.
constexpr float kProgressEnd = 0.9f;
}  // namespace

TB_REGISTER(Loading)

void Loading::reflect(eng::Reflector<Loading>& r) {
    r.field("progressBallImage", &Loading::progressBallImage)
        .field("loadinTextCount", &Loading::loadinTextCount)
        .field("loadingHeader", &Loading::loadingHeader);
}

void Loading::onEnable() {
    startRoutine(LoadRoutine());
    if (eng::Text* t = loadinTextCount.get()) t->setText("1%");
    if (eng::Image* i = progressBallImage.get()) i->setFillAmount(0);
    for (const char* caption :
         {"Loading", "Loading.", "Loading..", "Loading...", "Loading....", "Loading....."})
        loadingStrings.emplace_back(caption);
}

eng::Routine Loading::LoadRoutine() {
    co_await eng::WaitForSeconds(kWaitBeforeLoad);
    async = eng::SceneManager::LoadSceneAsync(eng::PlayerPrefs::GetString(keys::kLevelName, ""));
    // The wait holds its own shared pointer, so its operation stays alive even if the object is
    // switched on again and async is replaced by another load.
    std::shared_ptr<eng::AsyncOperation> op = async;
    eng::WaitUntil loaded([op] { return op->isDone; });  // a named wait: see engine/core/routine.h
    co_await loaded;
}

void Loading::update() {
    if (!async) return;
    const float progress = async->progress;
    // Stretches 0 to 0.9 over the whole bar: a progress of 0.45 gives a fill of 0.5.
    const float mapped = Extensions::Remap(progress, 0, kProgressEnd, 0, 1);
    eng::Image* image = progressBallImage.get();
    if (image) image->setFillAmount(mapped);
    if (eng::Text* t = loadinTextCount.get()) {
        // Read back from the image, so the number agrees with the fill it really holds; without an
        // image the mapped value stands in.
        const float fill = image ? *image->fillAmount() : mapped;
        t->setText(std::to_string(RoundToInt(fill * 100)) + "%");
    }
    if (eng::Text* header = loadingHeader.get(); header && !loadingStrings.empty()) {
        // The check for an empty list keeps this from being -1, which would give the clamp below
        // an upper bound under its lower one. With six captions it is 5, so a progress of 0.36
        // maps to 2 and shows "Loading..".
        const int last = int(loadingStrings.size()) - 1;
        // Past 0.9 the scene is being replaced; the caption stays on its last entry.
        const int index = std::clamp(
            RoundToInt(Extensions::Remap(progress, 0, kProgressEnd, 0, float(last))), 0, last);
        header->setText(loadingStrings[size_t(index)]);
    }
}

}  // namespace game
