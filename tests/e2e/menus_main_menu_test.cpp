// The main menu end to end: first start, the start counter, sound and quality applied for the
// whole run and kept across restarts, the master volume, the sliding panels, keyboard focus, free
// coins, the web pages and quitting.
#include <sqlite3.h>

#include <climits>
#include <cmath>

#include "engine/ads/ads.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/time.h"
#include "engine/platform/screen.h"
#include "engine/render/quality.h"
#include "engine/scene/scene_manager.h"
#include "engine/store/settings_store.h"
#include "engine/ui/keyboard_navigation.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "framework/oru_events.h"
#include "menus/main_menu_ui.h"
#include "menus_fixture.h"

namespace tbtest {
namespace {

using eng::PlayerPrefs;

// Runs the main menu scene and checks each action where it takes effect: in the stored settings,
// in engine-wide state such as volume, quality, time scale and ads, and in the objects on the
// canvas. Stored values are set before the first frame, when the menu reads them. Engine-wide
// state outlives a run, so restart tests put it back to another value before the second run, which
// can then get the expected one only from the store. Tests that use a sliding panel wait for the
// slide to end before pressing what is inside.
constexpr const char* kSettings = "Canvas/SettingsPanel";
constexpr const char* kSettingsSlider = "Canvas/SettingsPanel/Slider";
constexpr const char* kSoundOn = "Canvas/SettingsPanel/Slider/SoundRow/SoundOnBtn";
constexpr const char* kSoundOff = "Canvas/SettingsPanel/Slider/SoundRow/SoundOffBtn";
constexpr const char* kLowTick = "Canvas/SettingsPanel/Slider/QualityRow/LowBtn/LowTick";
constexpr const char* kHighTick = "Canvas/SettingsPanel/Slider/QualityRow/HighBtn/HighTick";
constexpr const char* kCoins = "Canvas/TopBar/Coins/CoinsText";
constexpr const char* kVolume = "Canvas/SettingsPanel/Slider/VolumeRow/VolumeSlider";

// Looked up anew at each call, because the slider belongs to the current run and a pointer kept
// over a restart would dangle. It is found even while the settings panel is closed.
eng::Slider* volumeSlider() {
    return findAny(kVolume)->getComponent<eng::Slider>();
}

// A key pressed and released, a frame each.
void tap(MenuRun& run, const char* key) {
    for (auto kind : {eng::InputEvent::Kind::KeyDown, eng::InputEvent::Kind::KeyUp}) {
        // Built afresh for each half of the tap, since the queue takes the event by move.
        eng::InputEvent e;
        e.kind = kind;
        e.key = key;
        run.runtime().input().queue(std::move(e));
        run.frames(1);
    }
}

eng::KeyboardNavigation* navigation() {
    return findAny("Canvas")->getComponent<eng::KeyboardNavigation>();
}

// An empty name stands for no focus, so a comparison fails with a readable message instead of
// dereferencing null.
std::string focusedName() {
    eng::Object* f = navigation()->focused();
    return f ? f->name() : "";
}

// Where the slide has got to: the Transform a tween moves, once laid out; before its first
// layout the rectangle's own position.
float sliderY(const char* path) {
    eng::Object* o = findAny(path);
    if (!o->activeInHierarchy()) return o->getComponent<eng::RectTransform>()->anchoredPosition().y;
    return o->transform().localPosition().y;
}

TEST(MenusMainMenu, FirstStartAppliesTheStoredDefaults) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    // Both values differ from the defaults expected below (1 against 0, 0.3 against 1), so the
    // checks cannot pass on what was there before.
    eng::QualitySettings::setQualityLevel(1);  // the menu, not a leftover, decides
    eng::AudioListener::volume(0.3f);
    run.frames(1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.f);
    EXPECT_EQ(eng::QualitySettings::getQualityLevel(), 0);
    EXPECT_EQ(textOf(kCoins), "1000 $");
    // With nothing stored, the first start leaves the counter at 2, and a second start on the same
    // data makes it 3.
    EXPECT_EQ(PlayerPrefs::GetInt("rateUs"), 2);
    EXPECT_TRUE(logged("2"));
    EXPECT_FALSE(logged("in rateus"));
    EXPECT_TRUE(isActive("Canvas/PlayBtn"));
    EXPECT_FALSE(isActive("Canvas/TemporaryLoading"));
    EXPECT_FALSE(isActive(kSettings));
    EXPECT_TRUE(eng::Ads::isInitialized());
    EXPECT_TRUE(eng::Ads::isBannerShown());
    // The switches inside the closed panel already show the stored state.
    EXPECT_TRUE(findAny(kSoundOn)->activeSelf());
    EXPECT_FALSE(findAny(kSoundOff)->activeSelf());
    EXPECT_TRUE(findAny(kLowTick)->activeSelf());
    EXPECT_FALSE(findAny(kHighTick)->activeSelf());
}

TEST(MenusMainMenu, EveryEighthStartLogsTheRatingHint) {
    struct Case {
        int stored, expected;
        bool hint;
    };
    // The counter goes up first and the new value is tested: stored 7 becomes 8, a multiple of 8,
    // and gives the hint, while stored 8 becomes 9 and does not.
    for (Case c : {Case{7, 8, true}, Case{8, 9, false}, Case{15, 16, true}, Case{23, 24, true},
                   Case{12, 13, false}}) {
        TempDir data;
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        PlayerPrefs::SetInt("rateUs", c.stored);
        // Two frames, yet the expected value is one higher: the count goes up once per start, not
        // per frame.
        run.frames(2);
        EXPECT_EQ(PlayerPrefs::GetInt("rateUs"), c.expected) << c.stored;
        EXPECT_TRUE(logged(std::to_string(c.expected))) << c.stored;
        EXPECT_EQ(logged("in rateus"), c.hint) << c.stored;
    }
}

TEST(MenusMainMenu, SoundSwitchSurvivesARestart) {
    TempDir data;
    {
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        run.frames(1);
        run.press("SettingsBtn");
        // Longer than the slide, which is over within 0.55 s, so the button is pressed with the
        // panel at rest.
        run.seconds(0.6);
        run.press("SoundOnBtn");  // on shows while sound is on; pressing it switches it off
        EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.f);
        EXPECT_EQ(PlayerPrefs::GetInt("sound"), 0);
        EXPECT_FALSE(isActive(kSoundOn));
        EXPECT_TRUE(isActive(kSoundOff));
    }
    // Turned up again so that the silence found after the restart has to come from the stored
    // switch.
    eng::AudioListener::volume(1.f);
    MenuRun again(data.str(), "MainMenu");
    ASSERT_TRUE(again.ok()) << again.error();
    again.frames(1);
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.f);
    // The panel is closed after a restart, so the buttons' own flags are compared.
    EXPECT_FALSE(findAny(kSoundOn)->activeSelf());
    EXPECT_TRUE(findAny(kSoundOff)->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("rateUs"), 3);
    // And back on.
    again.press("SettingsBtn");
    again.seconds(0.6);
    again.press("SoundOffBtn");
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 1.f);
    EXPECT_EQ(PlayerPrefs::GetInt("sound"), 1);
}

TEST(MenusMainMenu, VolumeSliderScalesTheMixIsStoredAndTheSoundSwitchStillMutes) {
    TempDir data;
    {
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        run.frames(1);
        EXPECT_FLOAT_EQ(volumeSlider()->value(), 1.f);
        EXPECT_FLOAT_EQ(eng::AudioListener::masterVolume(), 1.f);
        run.press("SettingsBtn");
        run.seconds(0.6);
        volumeSlider()->setValue(0.4f);  // as a drag would
        run.frames(1);
        EXPECT_FLOAT_EQ(eng::AudioListener::masterVolume(), 0.4f);
        EXPECT_FLOAT_EQ(eng::Audio::mixer().volume(), 0.4f);
        // The volume is stored as a whole percentage: 0.4 becomes 40, and 40 is read back as 0.4
        // in the second run.
        EXPECT_EQ(PlayerPrefs::GetInt("masterVolume"), 40);
        run.press("SoundOnBtn");  // sound off
        // What is heard combines the switch and the slider. Switched off, the mixer is at 0 while
        // the master volume keeps 0.4, which is how switching on again brings back 0.4 and not
        // full volume.
        EXPECT_FLOAT_EQ(eng::Audio::mixer().volume(), 0.f);
        EXPECT_FLOAT_EQ(eng::AudioListener::masterVolume(), 0.4f);
        run.press("SoundOffBtn");  // and on again, at the player's level
        EXPECT_FLOAT_EQ(eng::Audio::mixer().volume(), 0.4f);
    }
    // Moved away from 0.4 so that the second run has to restore it from the stored 40.
    eng::AudioListener::masterVolume(1.f);
    MenuRun again(data.str(), "MainMenu");
    ASSERT_TRUE(again.ok()) << again.error();
    again.frames(1);
    EXPECT_FLOAT_EQ(volumeSlider()->value(), 0.4f);
    EXPECT_FLOAT_EQ(eng::AudioListener::masterVolume(), 0.4f);
    EXPECT_FLOAT_EQ(eng::Audio::mixer().volume(), 0.4f);
}

TEST(MenusMainMenu, AStoredVolumeOutsideTheRangeIsHeldToIt) {
    // Read as percentages these would be 2.5 and -0.05; they end at the nearest limits, 1 and 0.
    for (auto [stored, expected] : {std::pair{250, 1.f}, std::pair{-5, 0.f}}) {
        TempDir data;
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        PlayerPrefs::SetInt("masterVolume", stored);
        run.frames(1);
        EXPECT_FLOAT_EQ(eng::AudioListener::masterVolume(), expected) << stored;
        // The slider has to agree with the mix, or the panel would show a level other than the one
        // applied.
        EXPECT_FLOAT_EQ(volumeSlider()->value(), expected) << stored;
    }
}

TEST(MenusMainMenu, TabAndArrowsMoveAVisibleFocusAndReturnPressesIt) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    // Nothing has the focus until a navigation key is used.
    EXPECT_EQ(navigation()->focused(), nullptr);
    // Tab goes through every control of the screen in reading order and comes round again.
    std::vector<std::string> order;
    // Nine controls and eleven steps: the last two show the wrap to the start and leave the focus
    // on SettingsBtn, where the arrow checks begin.
    for (int i = 0; i < 11; ++i) {
        tap(run, "Tab");
        order.push_back(focusedName());
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"ChallengeBtn", "SettingsBtn", "ExitBtn", "EndlessBtn",
                                        "PlayBtn", "RateBtn", "MoreGamesBtn", "FreeCoinsBtn",
                                        "PrivacyBtn", "ChallengeBtn", "SettingsBtn"}));
    EXPECT_TRUE(isActive("Canvas/TopBar/SettingsBtn/FocusRing"));
    // Arrows go to the nearest control that way, sideways distance counting double.
    tap(run, "Down");
    EXPECT_EQ(focusedName(), "PrivacyBtn");
    EXPECT_TRUE(isActive("Canvas/BottomRow/PrivacyBtn/FocusRing"));
    // The lookup also finds inactive objects, so null means the ring has left this button and was
    // not merely hidden there.
    EXPECT_EQ(findAny("Canvas/TopBar/SettingsBtn/FocusRing"), nullptr) << "one ring, moved";
    tap(run, "Left");
    EXPECT_EQ(focusedName(), "FreeCoinsBtn");
    tap(run, "Up");
    EXPECT_EQ(focusedName(), "PlayBtn");
    tap(run, "Up");
    ASSERT_EQ(focusedName(), "ChallengeBtn");
    tap(run, "Right");
    ASSERT_EQ(focusedName(), "SettingsBtn");
    // Return presses the focused control: here the settings button opens its panel, whose
    // controls are then the only ones the focus reaches.
    tap(run, "Return");
    EXPECT_TRUE(isActive(kSettings));
    run.seconds(0.6);
    for (int i = 0; i < 7; ++i) {
        tap(run, "Tab");
        eng::Object* f = navigation()->focused();
        // Has to stop the test here, as the next line goes through the pointer to the parent.
        ASSERT_NE(f, nullptr);
        // TopBar holds the button that opened the panel, so a focus found there would have escaped
        // to the screen behind.
        EXPECT_NE(f->transform().parent()->gameObject().name(), "TopBar") << focusedName();
        EXPECT_NE(focusedName(), "PlayBtn");
    }
    // On the volume slider Left and Right move the value.
    for (int i = 0; i < 8 && focusedName() != "VolumeSlider"; ++i) tap(run, "Tab");
    ASSERT_EQ(focusedName(), "VolumeSlider");
    tap(run, "Left");
    // One key press moves the slider by a tenth: from 1.0 to 0.9, stored as 90.
    EXPECT_NEAR(eng::AudioListener::masterVolume(), 0.9f, 1e-5);
    EXPECT_EQ(PlayerPrefs::GetInt("masterVolume"), 90);
}

TEST(MenusMainMenu, QualitySwitchSetsTheEngineLevelAndTicks) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    run.press("SettingsBtn");
    run.seconds(0.6);
    // High goes first because low is already the default; the other way round, the first press
    // would change nothing that could be checked.
    run.press("HighBtn");
    EXPECT_EQ(eng::QualitySettings::getQualityLevel(), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("quality"), 1);
    // The effects flag has to follow the same switch as the engine level and the stored value; the
    // riding cameras take their view range from it.
    EXPECT_TRUE(game::OruEvents::isEffectsEnabled);
    EXPECT_FALSE(isActive(kLowTick));
    EXPECT_TRUE(isActive(kHighTick));
    run.press("LowBtn");
    EXPECT_EQ(eng::QualitySettings::getQualityLevel(), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("quality"), 0);
    EXPECT_FALSE(game::OruEvents::isEffectsEnabled);
    EXPECT_TRUE(isActive(kLowTick));
    EXPECT_FALSE(isActive(kHighTick));
}

TEST(MenusMainMenu, EnteredFromAPausedLevelItRunsAndPlays) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    // Time scale and audio pause are engine-wide, so a level left while paused hands them to the
    // menu. They are set before the first frame because that is where the menu undoes them.
    eng::Time::setTimeScale(0);
    eng::AudioListener::pause(true);
    run.frames(1);
    EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_FALSE(eng::AudioListener::pause());
}

TEST(MenusMainMenu, SettingsAndExitPanelsSlideInAndOut) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    struct Panel {
        const char *panel, *slider, *open, *close;
    };
    // Both panels are tried in one run, so the settings panel must be fully closed before the exit
    // panel opens.
    for (Panel p : {Panel{kSettings, kSettingsSlider, "SettingsBtn", "CloseBtn"},
                    Panel{"Canvas/ExitPanel", "Canvas/ExitPanel/Slider", "ExitBtn", "NoBtn"}}) {
        EXPECT_FLOAT_EQ(sliderY(p.slider), -1200.f) << p.panel;
        run.press(p.open);
        EXPECT_TRUE(isActive(p.panel));
        run.seconds(0.2);
        // Strictly between the two ends at 0.2 s, which shows a slide and not a jump; at 0.55 s it
        // has arrived at 0.
        float mid = sliderY(p.slider);
        EXPECT_GT(mid, -1200.f) << p.panel;
        EXPECT_LT(mid, 0.f) << p.panel;
        run.seconds(0.35);
        EXPECT_NEAR(sliderY(p.slider), 0.f, 1e-3) << p.panel;
        run.press(p.close);
        // The panel has to stay active while it moves, or the slide out could not be seen. It is
        // still up at 0.3 s and switched off by 0.6 s.
        run.seconds(0.3);  // still up while it slides out
        EXPECT_TRUE(isActive(p.panel)) << p.panel;
        EXPECT_LT(sliderY(p.slider), 0.f) << p.panel;
        run.seconds(0.3);
        EXPECT_FALSE(isActive(p.panel)) << p.panel;
        // The panel is inactive again, so this reads the rectangle's own position, which must be
        // back at the start for the next opening.
        EXPECT_NEAR(sliderY(p.slider), -1200.f, 1e-3) << p.panel;
    }
}

TEST(MenusMainMenu, ReopeningWhileClosingKeepsThePanelUp) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    run.press("SettingsBtn");
    run.seconds(0.6);
    run.press("CloseBtn");
    // A third of the way or more into the closing slide, with the hiding of the panel still to
    // come.
    run.seconds(0.2);
    run.press("SettingsBtn");
    // The first closing would have hidden the panel within 0.6 s, that is 0.4 s after the
    // reopening. Waiting 0.7 s goes past that moment, so a hide that was not called off would
    // show.
    run.seconds(0.7);
    EXPECT_TRUE(isActive(kSettings));
    EXPECT_NEAR(sliderY(kSettingsSlider), 0.f, 1e-3);
}

TEST(MenusMainMenu, RewardedVideosPayOnlyWhenWatchedToTheEnd) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    // Shorter than the 0.7 s waited below, so an untouched video runs to its end.
    eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 0.5f);
    run.frames(1);
    for (int i = 1; i <= 2; ++i) {
        run.press("FreeCoinsBtn");
        EXPECT_TRUE(eng::Ads::isShowing());
        run.seconds(0.7);
        EXPECT_FALSE(eng::Ads::isShowing());
        // The balance starts at 1000 and each video adds 1000: 2000 after the first, 3000 after
        // the second.
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), 1000 + 1000 * i);
        EXPECT_EQ(textOf(kCoins), std::to_string(1000 + 1000 * i) + " $");
        EXPECT_TRUE(isActive("Canvas/CongratsPanel"));
        // Dismissed in each round, so the notice seen in the second belongs to the second video.
        run.press("OkBtn");
        EXPECT_FALSE(isActive("Canvas/CongratsPanel"));
    }
    // Closed early: no coins, no notice.
    run.press("FreeCoinsBtn");
    run.press("Close");
    // Waits past the full length of the video, so a reward that went by time alone would have been
    // paid by now.
    run.seconds(0.7);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), 3000);
    EXPECT_FALSE(isActive("Canvas/CongratsPanel"));
}

TEST(MenusMainMenu, NoVideoNoFeedback) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    eng::Ads::setMode(eng::AdsMode::Never);
    run.frames(1);
    run.press("FreeCoinsBtn");
    run.seconds(1);
    EXPECT_FALSE(eng::Ads::isShowing());
    // Falls back to the starting balance of 1000 if the key was never written, so either way no
    // coins were added.
    EXPECT_EQ(PlayerPrefs::GetInt("coins", 1000), 1000);
    EXPECT_FALSE(isActive("Canvas/CongratsPanel"));
}

TEST(MenusMainMenu, ButtonsOpenTheConfiguredPages) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    EXPECT_EQ(eng::Application::productName(), "Trialbike");
    struct Case {
        const char *button, *url;
    };
    for (Case c :
         {Case{"RateBtn", "https://trialbike.example/store/apps/details?id=org.trialbike.game"},
          Case{"MoreGamesBtn", "https://trialbike.example/store/developer/trialbike-studio"},
          Case{"PrivacyBtn", "https://trialbike.example/privacy-policy"}}) {
        // Counted before each press, so pages opened earlier do not matter and exactly one new
        // page is required.
        size_t before = eng::Application::openedURLs().size();
        run.press(c.button);
        ASSERT_EQ(eng::Application::openedURLs().size(), before + 1) << c.button;
        EXPECT_EQ(eng::Application::openedURLs().back(), c.url);
    }
}

TEST(MenusMainMenu, PlayShowsTheLoadingCoverThenLevelSelection) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    run.frames(1);
    auto* menu = findAny("Canvas")->getComponent<game::MainMenuUI>();
    ASSERT_NE(menu, nullptr);
    // The handler is called directly and no frame is run before the checks, so they see the moment
    // when the cover is up but the scene has not changed yet.
    menu->btn_Play();
    EXPECT_TRUE(isActive("Canvas/TemporaryLoading"));
    EXPECT_EQ(run.scene(), "MainMenu");
    run.frames(1);
    EXPECT_EQ(run.scene(), "LevelSelection");
    EXPECT_NE(findAny("Canvas/ModePanel"), nullptr);
}

TEST(MenusMainMenu, AcceptingTheExitQuits) {
    TempDir data;
    MenuRun run(data.str(), "MainMenu");
    ASSERT_TRUE(run.ok()) << run.error();
    // The request is engine-wide: cleared here so that an earlier one cannot pass for this one,
    // and again at the end so that it does not reach later tests.
    eng::Application::clearQuitRequest();
    run.frames(1);
    run.press("ExitBtn");
    run.seconds(0.6);
    // Opening the panel must not quit by itself; it takes the Yes button.
    EXPECT_FALSE(eng::Application::isQuitRequested());
    run.press("YesBtn");
    EXPECT_TRUE(eng::Application::isQuitRequested());
    eng::Application::clearQuitRequest();
}

}  // namespace
}  // namespace tbtest

namespace tbtest {
namespace {

// A store at the top of the int range: the start counter and the free-coins reward stay at the
// top instead of wrapping, and what is saved is that top, not a negative balance.
TEST(MenusMainMenu, TheStartCounterAndFreeCoinsStopAtTheTop) {
    TempDir data;
    {
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        PlayerPrefs::SetInt("rateUs", INT_MAX);
        // The reward of 1000 would go 990 past the largest int, so the balance has to stop at
        // INT_MAX.
        PlayerPrefs::SetInt("coins", INT_MAX - 10);
        eng::Ads::setDuration(eng::AdFormat::RewardedVideo, 0.5f);
        run.frames(1);
        EXPECT_EQ(PlayerPrefs::GetInt("rateUs"), INT_MAX);
        run.press("FreeCoinsBtn");
        run.seconds(0.7);
        EXPECT_EQ(PlayerPrefs::GetInt("coins"), INT_MAX);
        EXPECT_EQ(textOf(kCoins), std::to_string(INT_MAX) + " $");
    }
    MenuRun again(data.str(), "MainMenu");
    ASSERT_TRUE(again.ok()) << again.error();
    again.frames(1);
    EXPECT_EQ(PlayerPrefs::GetInt("coins"), INT_MAX);
    // The second start counts once more from the top and must stay there too.
    EXPECT_EQ(PlayerPrefs::GetInt("rateUs"), INT_MAX);
}

// With a settings file another program holds locked, the menu shows the stored progress, says
// once (on screen and in the log) that it cannot be saved, and the file keeps what it had.
TEST(MenusMainMenu, ASettingsFileThatCannotBeWrittenIsReportedOnce) {
    constexpr const char* kNotice = "Canvas/SaveNotice";
    // The flag is static and outlives a run, so it is cleared to let the notice appear here, and
    // once more at the end for the tests that follow.
    game::MainMenuUI::saveNoticeShown = false;
    TempDir data;
    {
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        // Saved while the file is still free; this is the value the locked file has to keep.
        PlayerPrefs::SetInt("coins", 4242);
        run.frames(2);
        EXPECT_EQ(findAny(kNotice), nullptr) << "a writable store needs no notice";
    }
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open((data.str() + "/settings.db").c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes SQLite's write lock at once, while other connections can still read.
    // That is why the menu below can show 4242 but not save.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    {
        MenuRun run(data.str(), "MainMenu");
        ASSERT_TRUE(run.ok()) << run.error();
        run.frames(2);
        EXPECT_EQ(textOf(kCoins), "4242 $");
        ASSERT_NE(findAny(kNotice), nullptr);
        EXPECT_TRUE(isActive(kNotice));
        EXPECT_EQ(textOf(kNotice), game::MainMenuUI::kSaveNoticeText);
        EXPECT_TRUE(
            logged("Main menu: progress cannot be saved to " + data.str() + "/settings.db"));
        // Back on the menu later in the same run: said already.
        eng::SceneManager::LoadScene("MainMenu");
        run.frames(3);
        EXPECT_EQ(run.scene(), "MainMenu");
        EXPECT_EQ(findAny(kNotice), nullptr);
        // A change made while the file is locked: it must not turn up in the file later.
        PlayerPrefs::SetInt("coins", 1);
    }
    // Released only after the run has ended, so the run had no chance to write once the lock was
    // gone.
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Reads the file through the store itself, without a menu run that could change it first: 4242
    // is expected, not the 1 set under the lock.
    eng::SettingsStore store;
    ASSERT_TRUE(store.open(data.str()));
    EXPECT_EQ(store.getInt("coins"), 4242);
    game::MainMenuUI::saveNoticeShown = false;
}

}  // namespace
}  // namespace tbtest
