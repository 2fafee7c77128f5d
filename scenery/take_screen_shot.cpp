#include "scenery/take_screen_shot.h"

#include <filesystem>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/platform/screen.h"
#include "engine/render/screen_capture.h"
#include "engine/store/data_dir.h"
#include "engine/store/player_prefs.h"
#include "persistence/store_keys.h"

namespace game {

TB_REGISTER(takeScreenShot)

namespace {
// The product name comes from content; a separator in it must not lead out of the folder.
std::string fileSafe(std::string name) {
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return name;
}
}  // namespace

std::string takeScreenShot::folder() {
    const std::string& db = eng::PlayerPrefs::store().path();
    if (!db.empty()) return std::filesystem::path(db).parent_path().string();
    return eng::defaultDataDir();
}

std::string takeScreenShot::Capture(bool high) {
    resolution = std::to_string(eng::Screen::width()) + "X" + std::to_string(eng::Screen::height());
    int number = eng::PlayerPrefs::GetInt(keys::kNumber, 0);
    std::string name = fileSafe(eng::Application::productName()) +
                       (high ? "_HIGH_ScreenShot-" : "_ScreenShot-") + resolution + "-" +
                       std::to_string(number) + ".png";
    std::string path = folder() + "/" + name;
    eng::ScreenCapture::captureScreenshot(path, high ? kHighFactor : 1);
    eng::PlayerPrefs::SetInt(keys::kNumber, number + 1);
    eng::Log::info("Screenshot " + path);
    return path;
}

void takeScreenShot::update() {
    if (eng::Input::getKeyDown("G")) Capture(false);
    if (eng::Input::getKeyDown("H")) Capture(true);
}

}  // namespace game
