/*
 * Draws the engine's own ad screens from ordinary UI objects: a full-screen card with a countdown,
 * and a banner strip. Each is a separate canvas, built the first time it is shown, kept across
 * scene loads and afterwards only switched active or inactive. No time is kept here: show() fills
 * in the texts and the starting state, and the caller then passes the remaining seconds to
 * update(). The Close button does not hide the card itself but calls Ads::close(), so the ad logic
 * decides what follows. Showing either one does nothing while no engine exists.
 */
#include "engine/ads/ad_overlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace eng::detail {

namespace {

// Above every canvas a scene is likely to use.
constexpr int kOverlayOrder = 32000;
// Below kOverlayOrder, so a full-screen ad covers a banner that is still up.
constexpr int kBannerOrder = 31000;

constexpr Color kBackdrop{0.02f, 0.03f, 0.05f, 1.f};
constexpr Color kCard{0.99f, 0.55f, 0.12f, 1.f};
constexpr Color kCardText{0.08f, 0.06f, 0.05f, 1.f};
constexpr Color kBadge{0.08f, 0.06f, 0.05f, 1.f};
constexpr Color kBar{0.08f, 0.06f, 0.05f, 0.85f};
constexpr Color kCloseFill{0.97f, 0.97f, 0.97f, 1.f};
constexpr Color kBannerFill{0.10f, 0.22f, 0.42f, 1.f};

// Each node gets a RectTransform, which is what lets rect() dereference the component without a
// check. A null parent makes a root object.
Object* node(const char* name, Object* parent) {
    Object* o = Object::create(name, parent ? &parent->transform() : nullptr);
    o->addComponent<RectTransform>();
    return o;
}

RectTransform& rect(Object* o) {
    return *o->getComponent<RectTransform>();
}

// Spans the parent between two anchor corners (fractions of its size).
void span(Object* o, Vec2 min, Vec2 max) {
    auto& r = rect(o);
    r.setAnchorMin(min);
    r.setAnchorMax(max);
    r.setPivot({0.5f, 0.5f});
    // With no extra size and no offset the edges lie exactly on the anchors, so the object follows
    // its parent's size.
    r.setSizeDelta({0, 0});
    r.setAnchoredPosition({0, 0});
}

// A null sprite leaves a plain coloured area. A named sprite is set to Sliced, so a caller wanting
// another image type must set it after this call.
Image* image(Object* o, const char* sprite, Color color, bool raycast) {
    auto* img = o->addComponent<Image>();
    if (sprite) {
        img->setSprite(sprite);
        img->setImageType(ImageType::Sliced);
    }
    img->setColor(color);
    img->setRaycastTarget(raycast);
    return img;
}

Text* label(Object* o, const std::string& text, int size, Color color,
            Text::FontStyle style = Text::FontStyle::Normal) {
    auto* t = o->addComponent<Text>();
    t->setText(text);
    t->setFontSize(size);
    t->setBestFit(true);
    // The given size is the upper limit and half of it the lower, but never under 10: a 52 title
    // may shrink to 26, a 22 badge to 11.
    t->setBestFitRange(std::max(10, size / 2), size);
    t->setAlignment(TextAnchor::MiddleCenter);
    t->setFontStyle(style);
    t->setColor(color);
    t->setRaycastTarget(false);
    return t;
}

void scaleLikeTheGame(Object* root) {
    auto* scaler = root->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280.f, 720.f};
    scaler->matchWidthOrHeight = 0.5f;
}

const char* titleOf(AdFormat f) {
    return f == AdFormat::RewardedVideo ? "Rewarded video" : "Advertisement";
}

std::string countdownOf(AdFormat f, float remaining) {
    // Rounds up, so 4.2 s left reads as 5 and 0 appears only at the end. The small subtraction
    // absorbs float error: 5.00005 would otherwise show as 6. Negative times count as 0.
    int s = int(std::ceil(std::max(0.f, remaining) - 1e-4f));
    if (f == AdFormat::RewardedVideo) return "Reward in " + std::to_string(s) + " s";
    return "Closes in " + std::to_string(s) + " s";
}

}  // namespace

// Called by show() while root_ is empty. The handles filled here are those that show() and
// update() write through later.
void AdOverlay::build() {
    Object* root = node("AdOverlay", nullptr);
    root->addComponent<Canvas>()->setSortingOrder(kOverlayOrder);
    scaleLikeTheGame(root);
    Object::dontDestroyOnLoad(root);

    // The backdrop takes every touch, so nothing of the game below can be pressed.
    Object* backdrop = node("AdBackdrop", root);
    span(backdrop, {0, 0}, {1, 1});
    image(backdrop, nullptr, kBackdrop, true);

    Object* card = node("AdCard", root);
    // On a 1280x720 canvas this is x 102.4 to 1177.6 and y 144 to 576, which leaves the backdrop
    // visible all round.
    span(card, {0.08f, 0.2f}, {0.92f, 0.8f});
    image(card, "panel", kCard, true);

    Object* badge = node("AdBadge", card);
    // Anchor and pivot are both the card's top left corner, so the offset moves the badge 24 units
    // inward on each axis.
    auto& br = rect(badge);
    br.setAnchors({0, 1});
    br.setPivot({0, 1});
    br.setSizeDelta({84, 44});
    br.setAnchoredPosition({24, -24});
    image(badge, "panel", kBadge, false);
    Object* badgeText = node("AdBadgeText", badge);
    span(badgeText, {0, 0}, {1, 1});
    label(badgeText, "Ad", 26, kCard, Text::FontStyle::Bold);

    Object* title = node("AdTitle", card);
    span(title, {0.05f, 0.64f}, {0.95f, 0.9f});
    title_.reset(label(title, "", 52, kCardText, Text::FontStyle::Bold));

    Object* message = node("AdMessage", card);
    span(message, {0.08f, 0.4f}, {0.92f, 0.62f});
    message_.reset(label(message, "", 32, kCardText));

    Object* countdown = node("AdCountdown", card);
    span(countdown, {0.05f, 0.17f}, {0.95f, 0.36f});
    countdown_.reset(label(countdown, "", 40, kCardText, Text::FontStyle::Bold));

    Object* track = node("AdProgressTrack", card);
    span(track, {0.06f, 0.06f}, {0.94f, 0.11f});
    image(track, "panel", Color{kBar.r, kBar.g, kBar.b, 0.25f}, false);
    Object* bar = node("AdProgress", track);
    span(bar, {0, 0}, {1, 1});
    Image* fill = image(bar, "white", kBar, false);
    // Replaces the Sliced type that image() has just set; the fill amount is what update() moves.
    fill->setImageType(ImageType::Filled);
    fill->setFillMethod(FillMethod::Horizontal);
    fill->setFillAmount(0);
    progress_.reset(fill);

    // The close control, large enough for a thumb, in the screen's top right corner.
    Object* close = node("Close", root);
    auto& cr = rect(close);
    cr.setAnchors({1, 1});
    cr.setPivot({1, 1});
    cr.setSizeDelta({200, 84});
    cr.setAnchoredPosition({-28, -28});
    Image* closeImage = image(close, "panel", kCloseFill, true);
    auto* button = close->addComponent<Button>();
    button->setTargetGraphic(closeImage);
    // The listener captures nothing, so it holds no pointer to this overlay.
    button->onClick().addListener([] { Ads::close(); });
    Object* closeText = node("CloseLabel", close);
    span(closeText, {0, 0}, {1, 1});
    label(closeText, "Close", 36, kCardText, Text::FontStyle::Bold);

    // Stays hidden until show() has filled in the texts.
    root->setActive(false);
    root_.reset(root);
}

void AdOverlay::show(AdFormat format, float duration) {
    if (!Engine::exists()) return;
    if (!root_) build();
    title_->setText(titleOf(format));
    message_->setText(format == AdFormat::RewardedVideo
                          ? "Watch to the end to get your reward."
                          : "Thanks for riding Trialbike. Your ride goes on in a moment.");
    // Passing the full duration as the time remaining starts the countdown at its top and the bar
    // empty.
    update(format, duration, duration);
    root_->transform().setAsLastSibling();
    root_->setActive(true);
}

// With 12 s left of 30 the bar stands at 1 - 12/30 = 0.6. A duration of zero or less gives a full
// bar and avoids the division. Before the first show() there is nothing to update and the call
// returns.
void AdOverlay::update(AdFormat format, float remaining, float duration) {
    if (!root_) return;
    if (Text* t = countdown_.get()) t->setText(countdownOf(format, remaining));
    if (Image* p = progress_.get())
        p->setFillAmount(duration > 0 ? std::clamp(1.f - remaining / duration, 0.f, 1.f) : 1.f);
}

void AdOverlay::hide() {
    if (Object* r = root_.get()) r->setActive(false);
}

// Leaves the strip's anchors and size and the badge's width unset, because they depend on the
// screen and the chosen position; showBanner() sets them right after.
void AdOverlay::buildBanner() {
    Object* root = node("AdBanner", nullptr);
    root->addComponent<Canvas>()->setSortingOrder(kBannerOrder);
    Object::dontDestroyOnLoad(root);  // constant pixel size: the strip is sized in pixels

    Object* strip = node("AdBannerStrip", root);
    image(strip, "white", kBannerFill, true);
    Object* badge = node("AdBannerBadge", strip);
    auto& br = rect(badge);
    br.setAnchorMin({0, 0.2f});
    br.setAnchorMax({0, 0.8f});
    br.setPivot({0, 0.5f});
    br.setSizeDelta({0, 0});
    image(badge, "panel", kCard, false);
    Object* badgeText = node("AdBannerBadgeText", badge);
    span(badgeText, {0, 0}, {1, 1});
    label(badgeText, "Ad", 22, kCardText, Text::FontStyle::Bold);
    Object* text = node("AdBannerText", strip);
    span(text, {0.12f, 0.1f}, {0.98f, 0.9f});
    label(text, "Advertisement", 26, Color::white());

    banner_.reset(root);
    bannerStrip_.reset(strip);
}

// A tenth of the shorter side, so turning the device keeps the height: 1280x720 and 720x1280 both
// give 72 pixels.
float AdOverlay::bannerHeight() const {
    float shortSide = float(std::min(Screen::width(), Screen::height()));
    return std::round(shortSide * 0.1f);
}

void AdOverlay::showBanner(BannerPosition position, BannerSize size) {
    if (!Engine::exists()) return;
    if (!banner_) buildBanner();
    bannerPosition_ = position;
    bannerSize_ = size;
    float h = bannerHeight();
    // Serves as both anchor and pivot: 1 puts the strip's top edge on the top of the screen, 0 its
    // bottom edge on the bottom, so it lies inside the screen either way.
    float y = position == BannerPosition::Top ? 1.f : 0.f;
    auto& r = rect(bannerStrip_.get());
    if (size == BannerSize::Adaptive) {
        r.setAnchorMin({0, y});
        r.setAnchorMax({1, y});
        r.setSizeDelta({0, h});
    } else {
        r.setAnchors({0.5f, y});
        // A centred strip of fixed proportions: a height of 72 gives round(460.8) = 461 pixels of
        // width.
        r.setSizeDelta({std::round(h * 6.4f), h});
    }
    r.setPivot({0.5f, y});
    r.setAnchoredPosition({0, 0});
    // The badge is a square as tall as its share of the strip.
    if (Object* strip = bannerStrip_.get())
        if (Transform* b = strip->transform().find("AdBannerBadge"))
            if (auto* br = b->gameObject().getComponent<RectTransform>()) {
                // Only the width is given here; the zero leaves the height to the badge's vertical
                // anchors. At a strip height of 72 the badge is 64.8 wide and starts 21.6 from the
                // left edge.
                br->setSizeDelta({h * 0.9f, 0});
                br->setAnchoredPosition({h * 0.3f, 0});
            }
    banner_->setActive(true);
}

// The banner is kept for the next showBanner(), which works out its size again. Calling this
// before any banner was built does nothing.
void AdOverlay::hideBanner() {
    if (Object* b = banner_.get()) b->setActive(false);
}

}  // namespace eng::detail
