#pragma once
// Canvases, their scaling to the screen, and group alpha.
//
// A Canvas on a root object draws its subtree as an overlay on top of the 3D scene, in
// screen space. Canvases draw in increasing sortingOrder (ties in creation order); within a
// canvas, parents draw before children and earlier siblings before later ones, so the last
// drawn element is the topmost one for the pointer. A canvas below another canvas is laid out
// and drawn as a plain element of the outer one.
//
// A CanvasScaler beside the Canvas sets how many screen pixels one canvas unit covers: a
// constant factor, or a reference resolution scaled to the screen, matching its width, its
// height or a blend of the two (on a log scale, so 0.5 sits halfway between the width's and
// the height's factor), or the factor that fits it wholly inside (Expand) or covers the
// screen (Shrink). The canvas's size in units is the screen size divided by that factor.
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/registry.h"

namespace eng {

class Canvas final : public Component {
    TB_COMPONENT(Canvas, Component)
  public:
    enum class RenderMode { ScreenSpaceOverlay = 0 };

    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int order) { sortingOrder_ = order; }
    // Screen pixels per canvas unit on the current screen.
    float scaleFactor() const;
    float scaleFactorFor(float screenWidth, float screenHeight) const;
    // True when no ancestor carries a canvas.
    bool isRootCanvas() const;

    // Enabled root canvases in drawing order.
    static std::vector<Canvas*> rootCanvases();

    static void reflect(Reflector<Canvas>& r);
    ~Canvas() override;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    int sortingOrder_ = 0;
    bool listed_ = false;
};

class CanvasScaler final : public Component {
    TB_COMPONENT(CanvasScaler, Component)
  public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
    float scaleFactor = 1.f;                 // ConstantPixelSize
    Vec2 referenceResolution{800.f, 600.f};  // ScaleWithScreenSize
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0.f;  // 0 width, 1 height

    float computeScale(float screenWidth, float screenHeight) const;

    static void reflect(Reflector<CanvasScaler>& r);
};

// Alpha, interactivity and pointer blocking for a whole panel.
class CanvasGroup final : public Component {
    TB_COMPONENT(CanvasGroup, Component)
  public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    // Products and conjunctions of the enabled groups on t and above it, up to the first
    // group that ignores its parents.
    static float alphaAt(const Transform& t);
    static bool interactableAt(const Transform& t);
    static bool blocksRaycastsAt(const Transform& t);

    static void reflect(Reflector<CanvasGroup>& r);
};

}  // namespace eng
