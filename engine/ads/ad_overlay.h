#pragma once
// The views of the simulated adverts (internal to engine/ads): the full-screen overlay with its
// count-down, progress bar and close control, and the banner strip. Both are built on first use
// as objects that survive scene loads, and built again if something freed them.
#include "engine/ads/ads.h"
#include "engine/core/ref.h"

namespace eng {

class Object;
class Text;
class Image;

namespace detail {

class AdOverlay {
  public:
    void show(AdFormat format, float duration);
    void update(AdFormat format, float remaining, float duration);
    void hide();

    void showBanner(BannerPosition position, BannerSize size);
    void hideBanner();
    float bannerHeight() const;

  private:
    void build();
    void buildBanner();

    Ref<Object> root_;
    Ref<Text> title_, message_, countdown_;
    Ref<Image> progress_;
    Ref<Object> banner_;
    Ref<Object> bannerStrip_;
    BannerPosition bannerPosition_ = BannerPosition::Top;
    BannerSize bannerSize_ = BannerSize::Adaptive;
};

}  // namespace detail
}  // namespace eng
