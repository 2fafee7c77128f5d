#pragma once
// The advertising mediation package, simulated on the device: no network, no accounts. It
// keeps the package's interface (initialisation, a banner at the top or bottom, interstitial
// and rewarded-video availability, showing either) and shows each advert as a full-screen
// overlay with a count-down and a close control, above every canvas of the game.
//
// - Availability comes from the mode (`--ads always|never|random`, default always). In random
//   mode each format is loaded or not at random (seeded, so runs repeat): rolled when the
//   package starts, again after each advert of that format has been shown, and every
//   kReloadSeconds of unscaled time while the format has none loaded.
// - An advert counts down on unscaled time, so it runs while the game is paused (time scale 0).
//   When the count-down ends the advert closes itself; a rewarded video then reports true.
//   The close control ends it at once; a rewarded video closed that way reports false.
// - While an advert shows, the game is suspended (Engine::setSuspended: game time, physics,
//   behaviours and the game's input stand still) and the audio listener is held paused; when
//   it closes the pause the listener had before comes back, the game goes on from the next
//   frame, and only then does the completion handler run.
// - Interstitials are frequency-capped as mediation does it: after one has closed, none is
//   available for the interval that setInterstitialInterval gives (unscaled seconds; 0, the
//   default, caps nothing), whatever the mode.
// - The overlay and the banner survive scene loads, as a native advert view does. The overlay's
//   close control is the object named "Close" (label "Close"), so scripts can `press Close`;
//   its count-down text is on "AdCountdown".
// - Completion handlers run on the main thread, from the frame loop, never inside the call
//   that asked for the advert. A handler given with an owner is skipped when the owner is gone
//   by then (a scene that was left while the video played). A rewarded video that cannot be
//   shown (none available, or an advert already up) reports false at the next frame.
// - Nothing shows before initialisation; the first query or request initialises the package.
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/core/engine.h"

namespace eng {

class Component;

enum class AdsMode { Always, Never, Random };
enum class AdFormat { Interstitial, RewardedVideo };
enum class BannerPosition { Top, Bottom };
// Standard: a fixed 6.4 : 1 strip in the middle; Adaptive: the screen's full width.
enum class BannerSize { Standard, Adaptive };

class Ads {
  public:
    static constexpr float kReloadSeconds = 10.f;
    static constexpr float kDefaultInterstitialSeconds = 5.f;
    static constexpr float kDefaultRewardedSeconds = 15.f;

    // ---- settings (the application sets these from its command line) ----
    static void setMode(AdsMode mode);
    // "always", "never" or "random"; false, and no change, for anything else.
    static bool setMode(std::string_view name);
    static AdsMode mode();
    static void setSeed(uint64_t seed);
    // Count-down lengths in seconds (at least 0.1).
    static void setDuration(AdFormat format, float seconds);
    static float duration(AdFormat format);
    // Least time between the close of an interstitial and the next one (0: no cap; negative
    // and non-numbers count as 0).
    static void setInterstitialInterval(float seconds);
    static float interstitialInterval();

    // ---- the package interface ----
    static void initialize();
    static bool isInitialized();

    static void showBanner(BannerPosition position, BannerSize size = BannerSize::Adaptive);
    static void hideBanner();
    static bool isBannerShown();
    // Height of the shown banner in screen pixels, 0 when none shows (for layouts that leave
    // room for it).
    static float bannerHeight();

    static bool isInterstitialAvailable();
    // False when no interstitial is available or an advert is already up.
    static bool showInterstitial();
    static bool isRewardedVideoAvailable();
    // onComplete(true) when the video was watched to the end, (false) when it was closed early
    // or could not be shown. Returns whether it is showing.
    static bool showRewardedVideo(std::function<void(bool watched)> onComplete,
                                  const Component* owner = nullptr);

    // ---- the advert on screen ----
    static bool isShowing();
    static std::optional<AdFormat> showing();
    // Seconds left on the count-down (0 when nothing shows).
    static float remaining();
    // The close control.
    static void close();

    // One frame of the package (the ads module calls this in the frame's drawing step): the
    // count-down, reloads in random mode, handlers that are due.
    static void update();
    // Back to the state at program start: mode always, nothing shown, not initialised
    // (tests).
    static void reset();

    // Shown advert count by format since start (tests, the state dump).
    static int shownCount(AdFormat format);
};

// The frame-loop side of the package (module "ads"). Tests that run an engine without the
// modules add one: `AdsSystem ads; engine.addSystem(&ads);`.
class AdsSystem final : public EngineSystem {
  public:
    void render() override { Ads::update(); }
};

struct ModuleConfig;
// Resets the package, sets its mode and seed from the configuration, and makes its system.
std::unique_ptr<EngineSystem> createAdsSystem(const ModuleConfig& config);

}  // namespace eng
