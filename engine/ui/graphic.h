#pragma once
// The base of everything an interface draws (Image, Text), and the mesh-effect hook.
//
// A graphic's drawn colour is its colour times a second colour layer that cross-fades
// change (as a canvas renderer's colour does), times the state tint of a control, times the
// alpha of the canvas groups above it. Cross-fades run on unscaled time when asked to ignore the
// time scale, so a paused game (time scale 0) still fades its menus; otherwise they stop with game
// time. A new fade of a channel (colour or alpha) replaces the running one; a fade of duration 0 or
// less sets the value at once. A fade stops where it is when its graphic is disabled.
//
// raycastTarget graphics take the pointer: the topmost one under it decides which element
// receives the pointer's events, even when that element has no handler (it still blocks what
// lies below).
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/math.h"
#include "engine/render/batch2d.h"
#include "engine/scene/registry.h"
#include "engine/ui/layout.h"

namespace eng {

class RectTransform;

// What a graphic needs to build its geometry for one draw.
struct GraphicDrawContext {
    ScreenRect rect;         // where it lands on screen, before any rotation (pixels)
    float scale = 1.f;       // screen pixels per canvas unit, the element's own scale included
    float pixelScale = 1.f;  // target pixels per screen pixel (a capture's factor)
    Color color;             // the final colour, fades and groups included
};

class Graphic : public Behaviour {
    TB_COMPONENT(Graphic, Behaviour)
  public:
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    bool raycastTarget() const { return raycastTarget_; }
    void setRaycastTarget(bool on) { raycastTarget_ = on; }

    // The cross-fade layer.
    float fadeAlpha() const { return fade_.a; }
    void setFadeAlpha(float a);
    Color fadeColor() const { return fade_; }
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Fades the colour layer's red, green and blue (and alpha with useAlpha) to target.
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    bool isFading() const { return alphaFade_.running || colorFade_.running; }
    // The state tint of a control (Button, Slider) on its target graphic: a layer of its own,
    // so that hovering a button does not undo a fade of its panel.
    Color tint() const { return tint_; }
    void crossFadeTint(Color target, float duration, bool ignoreTimeScale);

    // color x fade layer x tint x canvas-group alpha.
    Color drawColor() const;
    RectTransform* rectTransform() const;

    // Appends this graphic's triangles in screen pixels; `texture` is what they sample
    // (null: plain colour), `runs` splits them by texture where that changes (text).
    virtual void populate(const GraphicDrawContext& ctx, std::vector<Vertex2D>& out,
                          std::vector<TextRun>& runs, Texture*& texture) = 0;

    static void reflect(Reflector<Graphic>& r);

  protected:
    Graphic() = default;
    void update() override;
    void onDisable() override;

  private:
    struct Fade {
        bool running = false;
        bool ignoreTimeScale = true;
        float elapsed = 0, duration = 0;
        Color from, to;
    };
    enum class Channel { Rgb, Alpha, All };
    static void start(Fade& f, Color from, Color to, float duration, bool ignoreTimeScale);
    static void advance(Fade& f, Color& value, Channel channel, float unscaledDt, float scaledDt);

    Color color_ = Color::white();
    bool raycastTarget_ = true;
    Color fade_ = Color::white();
    Color tint_ = Color::white();
    Fade alphaFade_, colorFade_, tintFade_;
};

// Rewrites a graphic's triangles before they are drawn (gradients, shadows, ...). Every
// enabled effect on the graphic's object runs, in component order. The triangles come in
// screen pixels, y up, three vertices each.
class MeshEffect : public Behaviour {
    TB_COMPONENT(MeshEffect, Behaviour)
  public:
    virtual void modifyMesh(std::vector<Vertex2D>& triangles) = 0;

  protected:
    MeshEffect() = default;
};

// Builds a graphic's triangles as they would be drawn, effects applied: the drawing step's
// own path, also handy for checks without a screen. False when it is not under a canvas.
bool buildGraphicMesh(Graphic& g, std::vector<Vertex2D>& out, std::vector<TextRun>& runs,
                      Texture*& texture, float pixelScale = 1.f);
// The same for a graphic laid out as `layout`, drawn in `color`.
void buildGraphicMesh(Graphic& g, const LayoutNode& layout, Color color, float pixelScale,
                      std::vector<Vertex2D>& out, std::vector<TextRun>& runs, Texture*& texture);

}  // namespace eng
