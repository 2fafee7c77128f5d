/*
 * Counts frames in update and, when the real-time deadline passes, turns the count into a rate and
 * rebuilds the text. Real time keeps the measurement independent of the game's time scale.
 */
#include "scenery/fps_counter.h"

#include <cstdio>
#include <string>

#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/scene/scene_manager.h"

namespace game {

TB_REGISTER(FPSCounter)

namespace {
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
std::string vector(eng::Vec3 v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "(%.1f, %.1f, %.1f)", double(v.x), double(v.y), double(v.z));
    return buf;
}
}  // namespace

// DeveloperKeys sets shownByKey before activating the object; the other way round, this check
// would hide it again at once.
void FPSCounter::onEnable() {
    if (!shownByKey && eng::SceneManager::exists() &&
        eng::SceneManager::current().sceneCountInBuildSettings() > kLargestBuildShown)
        gameObject().setActive(false);
}

void FPSCounter::start() {
    m_FpsNextPeriod = eng::Time::realtimeSinceStartup() + fpsMeasurePeriod;
    m_Text.reset(getComponent<eng::Text>());
    if (!m_Text)
        eng::Log::warning("FPSCounter on " + gameObject().path() +
                          " has no Text beside it to show the frame rate in.");
}

void FPSCounter::update() {
    ++m_FpsAccumulator;
    if (eng::Time::realtimeSinceStartup() <= m_FpsNextPeriod) return;
    // Thirty frames in a half-second period give 60.
    m_CurrentFps = int(float(m_FpsAccumulator) / fpsMeasurePeriod);
    m_FpsAccumulator = 0;
    // Stepping on from the old deadline keeps frame overshoot from adding up.
    m_FpsNextPeriod += fpsMeasurePeriod;
    eng::Text* text = m_Text.get();
    if (!text) return;
    eng::Vec3 a = eng::Input::acceleration();
    std::string res =
        std::to_string(eng::Screen::width()) + " x " + std::to_string(eng::Screen::height());
    std::string s = std::string(display);
    // display must contain "{0}": without it find returns npos and replace throws.
    s.replace(s.find("{0}"), 3, std::to_string(m_CurrentFps));
    s += "  Y:   " + number(a.y) + "\nres  " + res + " \n X:    " + number(a.x);
    s += "\n " + vector(a);
    text->setText(std::move(s));
}

}  // namespace game
