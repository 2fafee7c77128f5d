/*
 * Saves numbered screenshots on a key press. Capture builds the file name from the product, the
 * screen size and a stored counter, and folder() supplies the place by trying candidates in order.
 * The counter lives in the player preferences, so numbering carries on from one run to the next.
 */
#include "scenery/take_screen_shot.h"

#include <cstdlib>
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
    // "A/B" becomes "A_B", which stays a single file name.
    for (char& c : name)
        if (c == '/' || c == '\\' || c == '\0') c = '_';
    return name;
}
}  // namespace

namespace {
// An absolute folder that exists or could be made.
bool usableFolder(const std::filesystem::path& dir) {
    if (dir.empty() || !dir.is_absolute()) return false;
    // The error code overloads report failure without throwing, so a folder that cannot be made
    // just leads to the next choice.
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return true;
    std::filesystem::create_directories(dir, ec);
    return !ec && std::filesystem::is_directory(dir, ec);
}
}  // namespace

std::string takeScreenShot::folderFor(const char* xdgPictures, const char* home,
                                      const std::string& dataFolder) {
    // An empty variable counts as unset.
    if (xdgPictures && *xdgPictures && usableFolder(xdgPictures)) return xdgPictures;
    if (home && *home) {
        std::filesystem::path pictures = std::filesystem::path(home) / "Pictures";
        if (usableFolder(pictures)) return pictures.string();
    }
    return dataFolder;
}

std::string takeScreenShot::folder() {
    const std::string& db = eng::PlayerPrefs::store().path();
    // The store's path names a file, so its parent is the folder; a store without a path gives the
    // default folder.
    std::string data =
        db.empty() ? eng::defaultDataDir() : std::filesystem::path(db).parent_path().string();
    return folderFor(std::getenv("XDG_PICTURES_DIR"), std::getenv("HOME"), data);
}

std::string takeScreenShot::Capture(bool high) {
    // This is the screen's size for high shots too, though their image is five times larger each
    // way.
    resolution = std::to_string(eng::Screen::width()) + "X" + std::to_string(eng::Screen::height());
    int number = eng::PlayerPrefs::GetInt(keys::kNumber, 0);
    std::string name = fileSafe(eng::Application::productName()) +
                       (high ? "_HIGH_ScreenShot-" : "_ScreenShot-") + resolution + "-" +
                       std::to_string(number) + ".png";
    std::string path = folder() + "/" + name;
    eng::ScreenCapture::captureScreenshot(path, high ? kHighFactor : 1);
    // Both kinds of shot share this counter, so pressing G and H in the same frame still gives two
    // different numbers.
    eng::PlayerPrefs::SetInt(keys::kNumber, number + 1);
    eng::Log::info("Screenshot " + path);
    return path;
}

void takeScreenShot::update() {
    if (eng::Input::getKeyDown("G")) Capture(false);
    if (eng::Input::getKeyDown("H")) Capture(true);
}

}  // namespace game
