/*
 * Runs simulated adverts from one shared state: a request checks availability, begin() freezes the
 * game and raises the overlay, and end() undoes that and reports the result. Ads::update() must
 * run once per frame, because it drives the count-down, the reloads of random mode and the results
 * of refused requests. One advert at most is up at a time, while the banner is tracked separately
 * and does not suspend the game. Timing uses the engine's unscaled clock, so it carries on while
 * game time stands still.
 */
#include "engine/ads/ads.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ads/ad_overlay.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/log.h"
#include "engine/core/modules.h"
#include "engine/core/random.h"

namespace eng {

namespace {

constexpr uint64_t kDefaultSeed = 0xAD5;

// hasOwner tells a handler given without an owner from one whose owner has died since; in both
// cases the owner reference is empty, but only the second is skipped.
struct Handler {
    std::function<void(bool)> fn;
    bool hasOwner = false;
    Ref<Component> owner;
};

struct Showing {
    AdFormat format = AdFormat::Interstitial;
    double start = 0;  // unscaled clock when it appeared
    float duration = 0;
    Handler handler;
};

// The two-element arrays are indexed by index(): 0 for interstitials, 1 for rewarded videos.
struct State {
    AdsMode mode = AdsMode::Always;
    uint64_t seed = kDefaultSeed;
    Random random{kDefaultSeed};
    bool initialized = false;
    float durations[2] = {Ads::kDefaultInterstitialSeconds, Ads::kDefaultRewardedSeconds};
    // Random mode: whether each format has an advert loaded, and when it tries again.
    bool loaded[2] = {true, true};
    double retryAt[2] = {0, 0};
    bool bannerShown = false;
    std::optional<Showing> showing;
    // Meaningful only while showing holds a value: begin() saves the game's own pause here, and
    // end() or reset() puts it back.
    bool listenerWasPaused = false;
    std::vector<Handler> refused;  // report false at the next frame
    int shown[2] = {0, 0};
    float interstitialInterval = 0;
    std::optional<double> lastInterstitialClosed;  // unscaled clock
    detail::AdOverlay overlay;
};

State& state() {
    static State s;
    return s;
}

int index(AdFormat f) {
    return f == AdFormat::Interstitial ? 0 : 1;
}
const char* label(AdFormat f) {
    return f == AdFormat::Interstitial ? "interstitial" : "rewarded video";
}
// These spellings are also what setMode(std::string_view) accepts, so changing one changes the
// accepted input.
const char* modeName(AdsMode m) {
    switch (m) {
        case AdsMode::Always:
            return "always";
        case AdsMode::Never:
            return "never";
        case AdsMode::Random:
            return "random";
    }
    return "always";
}

// Without an engine the clock stands at 0, so an advert begun then makes no progress.
double clock() {
    return Engine::exists() ? Engine::get().time().unscaledTime : 0.0;
}

// A load attempt of one format in random mode: half of them fill.
void roll(int f) {
    State& s = state();
    s.loaded[f] = s.random.range(0, 2) == 1;
    // Set after a successful roll too, where it has no effect: update() reads it only while the
    // format is unloaded.
    s.retryAt[f] = clock() + Ads::kReloadSeconds;
}

void ensureInitialized() {
    if (!state().initialized) Ads::initialize();
}

// Within the cap's interval after the last interstitial closed.
bool capped(AdFormat f) {
    const State& s = state();
    // With an interval of 30 and a close at 100, interstitials are capped until about 130; the
    // small tolerance lets exactly 30 seconds pass despite rounding.
    return f == AdFormat::Interstitial && s.interstitialInterval > 0 && s.lastInterstitialClosed &&
           clock() - *s.lastInterstitialClosed < double(s.interstitialInterval) - 1e-6;
}

void suspendGame(bool on) {
    if (Engine::exists()) Engine::get().setSuspended(on);
}

bool available(AdFormat f) {
    // Must come before the mode is consulted, since in random mode initialisation makes the first
    // rolls.
    ensureInitialized();
    State& s = state();
    if (capped(f)) return false;
    switch (s.mode) {
        case AdsMode::Always:
            return true;
        case AdsMode::Never:
            return false;
        case AdsMode::Random:
            return s.loaded[index(f)];
    }
    return false;
}

void call(Handler& h, bool watched) {
    // Interstitials come through here with an empty function, as does a rewarded video requested
    // without a callback.
    if (!h.fn) return;
    if (h.hasOwner && !h.owner) {
        Log::info("ads: the rewarded video's handler is gone; result dropped");
        return;
    }
    auto fn = std::move(h.fn);
    if (Engine::exists())
        Engine::get().guarded("ads completion", [&] { fn(watched); });
    else
        fn(watched);
}

// The caller must have checked that no advert is up. A second begin() would save the advert's own
// audio pause as the game's, and the listener would stay paused after closing.
void begin(AdFormat f, Handler handler) {
    State& s = state();
    Showing sh;
    sh.format = f;
    sh.start = clock();
    sh.duration = s.durations[index(f)];
    sh.handler = std::move(handler);
    // The duration is copied into the advert, so a later setDuration() affects only the next one.
    s.showing = std::move(sh);
    s.listenerWasPaused = AudioListener::pause();
    AudioListener::pause(true);
    suspendGame(true);
    ++s.shown[index(f)];
    s.overlay.show(f, s.durations[index(f)]);
    Log::info(std::string("ads: ") + label(f) + " shown");
}

void end(bool watched) {
    State& s = state();
    if (!s.showing) return;
    // Taken out of the shared state before anything else, so a handler that asks isShowing() gets
    // false and may start another advert.
    Showing sh = std::move(*s.showing);
    s.showing.reset();
    s.overlay.hide();
    AudioListener::pause(s.listenerWasPaused);
    suspendGame(false);
    int f = index(sh.format);
    // The cap counts from the close, so the time the advert spent on screen does not use up the
    // interval.
    if (sh.format == AdFormat::Interstitial) s.lastInterstitialClosed = clock();
    if (s.mode == AdsMode::Random) roll(f);  // the next advert of this format loads
    if (sh.format == AdFormat::RewardedVideo)
        Log::info(watched ? "ads: rewarded video watched" : "ads: rewarded video closed early");
    else
        Log::info("ads: interstitial closed");
    // Kept last: a handler may begin the next advert, and restoring the audio or lifting the
    // suspension after that would undo the new advert's freeze.
    call(sh.handler, watched);
}

}  // namespace

void Ads::setMode(AdsMode mode) {
    State& s = state();
    s.mode = mode;
    // Before initialisation no random numbers are drawn here, because initialize() makes the rolls
    // itself.
    if (mode == AdsMode::Random && s.initialized) {
        roll(0);
        roll(1);
    }
}

bool Ads::setMode(std::string_view name) {
    for (AdsMode m : {AdsMode::Always, AdsMode::Never, AdsMode::Random})
        if (name == modeName(m)) {
            setMode(m);
            return true;
        }
    return false;
}

AdsMode Ads::mode() {
    return state().mode;
}

void Ads::setSeed(uint64_t seed) {
    state().seed = seed;
    state().random.setSeed(seed);
}

void Ads::setDuration(AdFormat format, float seconds) {
    // NaN is not equal to itself and so becomes 0.1, the same floor that 0 or a negative length
    // gets.
    state().durations[index(format)] = std::max(0.1f, seconds == seconds ? seconds : 0.1f);
}

float Ads::duration(AdFormat format) {
    return state().durations[index(format)];
}

void Ads::setInterstitialInterval(float seconds) {
    state().interstitialInterval = seconds > 0 ? seconds : 0.f;  // NaN fails the test too
}

float Ads::interstitialInterval() {
    return state().interstitialInterval;
}

void Ads::initialize() {
    State& s = state();
    if (s.initialized) return;
    s.initialized = true;
    if (s.mode == AdsMode::Random) {
        roll(0);
        roll(1);
    }
    Log::info(std::string("ads: initialised, adverts ") + modeName(s.mode));
}

bool Ads::isInitialized() {
    return state().initialized;
}

void Ads::showBanner(BannerPosition position, BannerSize size) {
    ensureInitialized();
    State& s = state();
    // A banner fills unless adverts are off; in random mode it is a load like any other.
    bool fills =
        s.mode == AdsMode::Always || (s.mode == AdsMode::Random && s.random.range(0, 2) == 1);
    // A refusal leaves a banner that is already up in place. In random mode each request draws
    // from the generator shared with roll(), so it shifts the later load results.
    if (!fills) {
        Log::info("ads: no banner to show");
        return;
    }
    s.bannerShown = true;
    s.overlay.showBanner(position, size);
}

void Ads::hideBanner() {
    State& s = state();
    s.bannerShown = false;
    s.overlay.hideBanner();
}

bool Ads::isBannerShown() {
    return state().bannerShown;
}

float Ads::bannerHeight() {
    return state().bannerShown ? state().overlay.bannerHeight() : 0.f;
}

bool Ads::isInterstitialAvailable() {
    return available(AdFormat::Interstitial);
}

bool Ads::isRewardedVideoAvailable() {
    return available(AdFormat::RewardedVideo);
}

bool Ads::showInterstitial() {
    // Availability is tested first, so the request initialises the package even when another
    // advert is up.
    if (!available(AdFormat::Interstitial) || state().showing) {
        Log::info(capped(AdFormat::Interstitial) ? "ads: no interstitial to show (capped)"
                                                 : "ads: no interstitial to show");
        return false;
    }
    begin(AdFormat::Interstitial, {});
    return true;
}

bool Ads::showRewardedVideo(std::function<void(bool)> onComplete, const Component* owner) {
    Handler h;
    h.fn = std::move(onComplete);
    h.hasOwner = owner != nullptr;
    // The cast only fits the reference's type; the owner is used here just to test whether it is
    // still alive.
    h.owner.reset(const_cast<Component*>(owner));
    if (!available(AdFormat::RewardedVideo) || state().showing) {
        Log::info("ads: no rewarded video to show");
        // Queued rather than called, so the callback does not run inside the request; update()
        // reports false to it.
        state().refused.push_back(std::move(h));
        return false;
    }
    begin(AdFormat::RewardedVideo, std::move(h));
    return true;
}

bool Ads::isShowing() {
    return state().showing.has_value();
}

std::optional<AdFormat> Ads::showing() {
    auto& s = state().showing;
    return s ? std::optional<AdFormat>(s->format) : std::nullopt;
}

float Ads::remaining() {
    auto& s = state().showing;
    if (!s) return 0.f;
    return std::max(0.f, float(s->duration - (clock() - s->start)));
}

void Ads::close() {
    end(false);
}

void Ads::update() {
    State& s = state();
    if (!s.refused.empty()) {
        // The list is moved out because a handler may request again and be refused, which would
        // grow the vector during the loop. That new entry waits for the next update.
        auto refused = std::move(s.refused);
        s.refused.clear();
        for (auto& h : refused) call(h, false);
    }
    if (s.mode == AdsMode::Random && s.initialized) {
        double now = clock();
        // A failed roll at 40 sets the next try to 50, as roll() moves retryAt on by
        // kReloadSeconds.
        for (int f = 0; f < 2; ++f)
            if (!s.loaded[f] && now >= s.retryAt[f]) roll(f);
    }
    if (!s.showing) return;
    // Something else may have lifted the pause (a scene starting under the advert).
    if (!AudioListener::pause()) AudioListener::pause(true);
    // Asserted again on each frame for the same reason as the audio pause.
    suspendGame(true);
    double elapsed = clock() - s.showing->start;
    if (elapsed >= s.showing->duration - 1e-6) {
        end(true);
        // The handler called by end() may have begun another advert, whose overlay begin() has
        // already set up.
        return;
    }
    s.overlay.update(s.showing->format, remaining(), s.showing->duration);
}

void Ads::reset() {
    State& s = state();
    // end() is not used, because it would call the handler, start the cap and roll again. Here the
    // handler is dropped without a result, as are the queued refusals.
    if (s.showing) {
        s.overlay.hide();
        AudioListener::pause(s.listenerWasPaused);
        suspendGame(false);
    }
    s.overlay.hideBanner();
    s.showing.reset();
    s.refused.clear();
    s.mode = AdsMode::Always;
    s.seed = kDefaultSeed;
    s.random.setSeed(kDefaultSeed);
    s.initialized = false;
    s.durations[0] = kDefaultInterstitialSeconds;
    s.durations[1] = kDefaultRewardedSeconds;
    s.loaded[0] = s.loaded[1] = true;
    s.retryAt[0] = s.retryAt[1] = 0;
    s.bannerShown = false;
    s.shown[0] = s.shown[1] = 0;
    s.interstitialInterval = 0;
    s.lastInterstitialClosed.reset();
}

int Ads::shownCount(AdFormat format) {
    return state().shown[index(format)];
}

std::unique_ptr<EngineSystem> createAdsSystem(const ModuleConfig& config) {
    // A fresh package in the mode the command line asked for.
    Ads::reset();
    // reset() has cleared the initialised flag, so setting the mode draws nothing and the first
    // rolls come from the seed set next.
    Ads::setMode(config.adsMode);
    Ads::setSeed(config.seed);
    return std::make_unique<AdsSystem>();
}

}  // namespace eng
