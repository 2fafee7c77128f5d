/*
 * Settles a run's display settings. Decide() only calculates, while start() feeds it the device's
 * values and applies the result. The static OnlyOnce lets just the first manager do so, whereas
 * the frame rate cap in onEnable() is set by each one.
 */
#include "framework/oru_resolution_manager.h"

#include "engine/core/log.h"
#include "engine/render/quality.h"
#include "framework/oru_events.h"

namespace game {

TB_REGISTER(OruResolutionManager)

OruResolutionManager::Decision OruResolutionManager::Decide(int w, int h, eng::ScreenOrientation o,
                                                            int memoryMb) {
    using O = eng::ScreenOrientation;
    bool portrait = o == O::Portrait || o == O::PortraitUpsideDown;
    bool landscape = o == O::LandscapeLeft || o == O::LandscapeRight;
    Decision d;
    d.fullscreen = true;
    // The bounds are strict and need a matching orientation: 1280 x 720 in landscape falls through
    // to the last branch and becomes 1024 x 576.
    if (h > 1300 && portrait) {
        d.width = 720;
        d.height = 1280;
        d.effects = true;
    } else if (w > 1300 && landscape) {
        d.width = 1280;
        d.height = 720;
        d.effects = true;
    } else {
        d.width = int(float(w) / 1.25f);
        d.height = int(float(h) / 1.25f);
        d.effects = false;
    }
    // Must come before the quality level, which follows from effects. The size is kept: a 1080 x
    // 1920 portrait screen with 1024 MB gets 720 x 1280 at quality 0.
    if (memoryMb < 2048) d.effects = false;
    d.qualityLevel = d.effects ? 1 : 0;
    return d;
}

void OruResolutionManager::onEnable() {
    eng::Application::setTargetFrameRate(30);
}

void OruResolutionManager::start() {
    if (OnlyOnce) return;
    OnlyOnce = true;
    Decision d = Decide(eng::Screen::width(), eng::Screen::height(), eng::Screen::orientation(),
                        eng::SystemInfo::systemMemorySize());
    eng::Screen::setResolution(d.width, d.height, d.fullscreen);
    OruEvents::isEffectsEnabled = d.effects;
    eng::QualitySettings::setQualityLevel(d.qualityLevel);
    eng::Log::info("Current QualitySetting level is " +
                   std::to_string(eng::QualitySettings::getQualityLevel()));
}

}  // namespace game
