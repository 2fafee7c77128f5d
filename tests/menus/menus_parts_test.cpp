// The menus' own pieces on a bare engine: lock pictures of level buttons, the confetti burst,
// the showcase camera's framing and the store-page address.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/platform/app_links.h"
#include "engine/render/camera.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "menus/level_selection.h"
#include "menus/particle_burst.h"
#include "menus/showcase_camera.h"

namespace tbtest {
namespace {

// Saved settings and the log are global, so they are cleared before a test and the settings again
// after it; a level unlocked by one test cannot change the next. The engine is a member and so is
// new for each test.
class MenusParts : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::PlayerPrefs::DeleteAll();
        eng::Log::clear();
    }
    void TearDown() override { eng::PlayerPrefs::DeleteAll(); }
    void frame(double dt = 1.0 / 60) { engine.tick(dt); }

    // A level button with a "lock" child, as the scene has them.
    eng::Button* levelButton(int n) {
        eng::Object* b = eng::Object::create("Level" + std::to_string(n));
        b->addComponent<eng::RectTransform>();
        b->addComponent<eng::Image>();
        auto* button = b->addComponent<eng::Button>();
        eng::Object* lock = eng::Object::create("lock", &b->transform());
        lock->addComponent<eng::RectTransform>();
        lock->addComponent<eng::Image>();
        return button;
    }
    static std::string lockOf(eng::Button* b) {
        return b->transform().find("lock")->gameObject().getComponent<eng::Image>()->sprite();
    }

    eng::Engine engine;
};

TEST_F(MenusParts, LockedLevelsShowTheCommonOrTheirOwnLockPicture) {
    // Levels 1 and 2 are open and 3 to 5 locked, which is where the two checking loops below
    // split.
    eng::PlayerPrefs::SetInt("levelUnlock", 2);
    struct Case {
        bool multiple;
        std::vector<std::string> own;
        std::vector<std::string> expected;  // levels 3, 4, 5
        bool warned;
    };
    // A level's own picture stands at its number minus one in the list: level 3 takes entry 2,
    // "coin". With three entries, level 4 would need entry 3, which is not there, so it falls back
    // to "lock" and is named in the log.
    const Case cases[] = {
        {false, {"star", "heart", "coin", "video", "trophy"}, {"lock", "lock", "lock"}, false},
        {true, {"star", "heart", "coin", "video", "trophy"}, {"coin", "video", "trophy"}, false},
        // A list shorter than the levels: the common lock stands in, with a log line.
        {true, {"star", "heart", "coin"}, {"coin", "lock", "lock"}, true},
    };
    for (const Case& c : cases) {
        eng::Log::clear();
        eng::Object* screen = eng::Object::create("Screen");
        auto* sel = screen->addComponent<game::LevelSelection>();
        sel->lockSprite.name = "lock";
        sel->multipleLocks = c.multiple;
        for (auto& s : c.own) sel->multipleLockSprite.push_back({s});
        std::vector<eng::Button*> buttons;
        for (int n = 1; n <= 5; ++n) {
            buttons.push_back(levelButton(n));
            sel->levels.emplace_back(buttons.back());
        }
        // The pictures, the flag and the button list are filled in before this frame, the first
        // one the component gets and the one whose result is checked.
        frame();
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(buttons[size_t(i)]->enabled());
            EXPECT_FALSE(buttons[size_t(i)]->transform().find("lock")->gameObject().activeSelf());
        }
        for (int i = 2; i < 5; ++i) {
            EXPECT_FALSE(buttons[size_t(i)]->enabled()) << i;
            EXPECT_EQ(lockOf(buttons[size_t(i)]), c.expected[size_t(i - 2)]) << "level " << i + 1;
        }
        EXPECT_EQ(eng::Log::contains("no lock picture for level 4"), c.warned);
        eng::Object::destroy(screen);
        for (auto* b : buttons) eng::Object::destroy(&b->gameObject());
        frame();
    }
}

TEST_F(MenusParts, ConfettiFallsAndClearsItselfAway) {
    eng::Object* root = eng::Object::create("Confetti");
    root->addComponent<eng::RectTransform>();
    auto* burst = root->addComponent<game::ParticleBurst>();
    burst->count = 12;
    burst->lifetime = 1.f;
    frame();
    burst->Play();
    EXPECT_EQ(burst->pieceCount(), 12);
    EXPECT_EQ(root->transform().childCount(), 12);
    // 30 frames of 1/60 s are 0.5 s of the 1 s lifetime; the 40 that follow bring it to about 1.17
    // s, past the end.
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_TRUE(burst->isPlaying());
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(root->transform().childCount(), 0);
    // Hidden halfway through: the pieces go with it.
    burst->Play();
    frame();
    // Only two frames pass after this second Play, far less than the lifetime, so the pieces can
    // go only because of the hiding.
    root->setActive(false);
    frame();
    EXPECT_FALSE(burst->isPlaying());
    EXPECT_EQ(root->transform().childCount(), 0);
}

// Where a world point lands on a screen of w x h pixels, seen from the camera.
eng::Vec2 project(const eng::Transform& cam, float fov, float w, float h, eng::Vec3 p) {
    // The camera's position is already subtracted, so only its rotation is undone here. local.z is
    // the distance ahead of the camera and has to be above zero for the divisions below.
    eng::Vec3 local = cam.inverseTransformDirection(p - cam.position());
    // Half the height of the view at distance 1: with a field of view of 40 degrees, the tangent
    // of 20 degrees is about 0.364. The angle is the vertical one, so x is also divided by the
    // screen's aspect.
    float halfV = std::tan(fov * 0.5f * 3.14159265f / 180.f);
    float x = local.x / (local.z * halfV * (w / h));
    float y = local.y / (local.z * halfV);
    // The range -1 to 1 becomes 0 to w or h, with y growing upwards: x = 0 on a 1280 wide screen
    // gives 640.
    return {(x + 1) * 0.5f * w, (y + 1) * 0.5f * h};
}

TEST_F(MenusParts, ShowcaseCameraPutsTheSubjectInItsWindowOnEveryScreenShape) {
    eng::Object* subject = eng::Object::create("Stand");
    eng::Object* camObj = eng::Object::create("Camera");
    camObj->transform().setLocalEulerAngles({8, 0, 0});
    auto* cam = camObj->addComponent<eng::Camera>();
    cam->fieldOfView(40);
    auto* show = camObj->addComponent<game::ShowcaseCamera>();
    show->target.reset(&subject->transform());
    show->targetOffset = {0, 1, 0};
    show->subjectSize = {2.4f, 1.6f};
    // Leaves no extra room round the subject, as the check below expects the box to touch the
    // window.
    show->margin = 1.f;
    struct Case {
        float w, h;
        eng::ScreenRect window;
    };
    // The first window's centre, (640, 390), lies 30 pixels off the middle of its screen, so
    // aiming straight at the subject is not enough there.
    for (Case c : {Case{1280, 720, {170, 250, 940, 280}}, Case{720, 1280, {170, 250, 380, 780}},
                   Case{1280, 720, {0, 0, 1280, 720}}}) {
        camObj->transform().setPosition(show->placeFor(c.w, c.h, c.window));
        const eng::Transform& t = camObj->transform();
        eng::Vec3 focus{0, 1, 0};
        eng::Vec2 centre = project(t, 40, c.w, c.h, focus);
        EXPECT_NEAR(centre.x, c.window.x + c.window.width / 2, 0.5f);
        EXPECT_NEAR(centre.y, c.window.y + c.window.height / 2, 0.5f);
        // The box fits the window and touches it on one side.
        eng::Vec2 right = project(t, 40, c.w, c.h, focus + t.right() * 1.2f);
        eng::Vec2 top = project(t, 40, c.w, c.h, focus + t.up() * 0.8f);
        // The edges are taken along the camera's own axes, at the depth of the focus, so half the
        // box doubled is its full size on screen. The 1.5 to 1 box fills the height of the 940 x
        // 280 window at 420 x 280, and the width of the 380 x 780 one at about 380 x 253.
        float spanX = 2 * (right.x - centre.x), spanY = 2 * (top.y - centre.y);
        EXPECT_LE(spanX, c.window.width + 1);
        EXPECT_LE(spanY, c.window.height + 1);
        EXPECT_TRUE(std::fabs(spanX - c.window.width) < 1 || std::fabs(spanY - c.window.height) < 1)
            << spanX << " x " << spanY;
    }
}

TEST(MenusLinks, StorePageCarriesTheIdentifier) {
    eng::AppLinks::clear();
    EXPECT_EQ(eng::AppLinks::storePageFor("org.trialbike.game"), "");
    eng::AppLinks::set(eng::AppLinks::kStoreAppDetails,
                       "https://trialbike.example/store/apps/details");
    EXPECT_EQ(eng::AppLinks::storePageFor("org.trialbike.game"),
              "https://trialbike.example/store/apps/details?id=org.trialbike.game");
    // This address already has a query, so the identifier joins with & where the earlier one
    // needed ?.
    eng::AppLinks::set(eng::AppLinks::kStoreAppDetails, "https://trialbike.example/details?hl=en");
    EXPECT_EQ(eng::AppLinks::storePageFor("x.y"), "https://trialbike.example/details?hl=en&id=x.y");
    eng::AppLinks::clear();
}

}  // namespace
}  // namespace tbtest
