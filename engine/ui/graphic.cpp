/*
 * Keeps a graphic's colour layers moving and turns the graphic into screen triangles. A timed
 * cross-fade only records a start and a target; update then advances the running fades each frame,
 * and drawColor multiplies the layers when a colour is wanted. For drawing, the mesh builder lets
 * the subclass populate an upright mesh, turns it, and then hands it to the object's mesh effects,
 * so effects see final screen positions.
 */
#include "engine/ui/graphic.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

TB_REGISTER(Graphic)
TB_REGISTER(MeshEffect)

void Graphic::reflect(Reflector<Graphic>& r) {
    r.field("color", &Graphic::color_).field("raycastTarget", &Graphic::raycastTarget_);
}

namespace {
Color multiply(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}
}  // namespace

// Callers pass the layer's present value as `from`, so a fade that replaces a running one goes on
// from there without a jump.
void Graphic::start(Fade& f, Color from, Color to, float duration, bool ignoreTimeScale) {
    f.running = true;
    f.ignoreTimeScale = ignoreTimeScale;
    f.elapsed = 0;
    f.duration = duration;
    f.from = from;
    f.to = to;
}

void Graphic::advance(Fade& f, Color& value, Channel channel, float unscaledDt, float scaledDt) {
    if (!f.running) return;
    f.elapsed += f.ignoreTimeScale ? unscaledDt : scaledDt;
    // A fade of 0.5 s with 0.125 s elapsed gives t = 0.25: going from alpha 1 to 0, the value is
    // then 0.75.
    float t = f.duration > 0 ? mathf::clamp01(f.elapsed / f.duration) : 1.f;
    Color c = Color::lerp(f.from, f.to, t);
    // Alpha and colour fades share fade_, so each writes just its own channels; otherwise two
    // running together would overwrite each other.
    if (channel != Channel::Alpha) value.r = c.r, value.g = c.g, value.b = c.b;
    if (channel != Channel::Rgb) value.a = c.a;
    if (t >= 1.f) f.running = false;
}

void Graphic::setFadeAlpha(float a) {
    // A fade left running would overwrite the new value in the next update.
    alphaFade_.running = false;
    fade_.a = a;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    if (duration <= 0.f) {
        setFadeAlpha(alpha);
        return;
    }
    Color to = fade_;
    to.a = alpha;
    start(alphaFade_, fade_, to, duration, ignoreTimeScale);
}

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha) {
    if (duration <= 0.f) {
        colorFade_.running = false;
        fade_.r = target.r, fade_.g = target.g, fade_.b = target.b;
        if (useAlpha) setFadeAlpha(target.a);
        return;
    }
    start(colorFade_, fade_, target, duration, ignoreTimeScale);
    if (useAlpha) crossFadeAlpha(target.a, duration, ignoreTimeScale);
}

void Graphic::crossFadeTint(Color target, float duration, bool ignoreTimeScale) {
    if (duration <= 0.f) {
        tintFade_.running = false;
        tint_ = target;
        return;
    }
    start(tintFade_, tint_, target, duration, ignoreTimeScale);
}

void Graphic::update() {
    if (!alphaFade_.running && !colorFade_.running && !tintFade_.running) return;
    float u = Time::unscaledDeltaTime(), s = Time::deltaTime();
    advance(alphaFade_, fade_, Channel::Alpha, u, s);
    advance(colorFade_, fade_, Channel::Rgb, u, s);
    advance(tintFade_, tint_, Channel::All, u, s);
}

void Graphic::onDisable() {
    // Clearing the flags keeps a fade from resuming when the graphic is enabled again; the layers
    // keep their values.
    alphaFade_.running = colorFade_.running = tintFade_.running = false;
}

Color Graphic::drawColor() const {
    Color c = multiply(multiply(color_, fade_), tint_);
    c.a *= CanvasGroup::alphaAt(transform());
    return c;
}

RectTransform* Graphic::rectTransform() const {
    return getComponent<RectTransform>();
}

void buildGraphicMesh(Graphic& g, const LayoutNode& layout, Color color, float pixelScale,
                      std::vector<Vertex2D>& out, std::vector<TextRun>& runs, Texture*& texture) {
    // populate appends and may return without setting a texture, so all three outputs start empty.
    out.clear();
    runs.clear();
    texture = nullptr;
    // Split the map into a rotation (with a mirror when it flips) and axis scales: the
    // geometry is built upright at its screen size, so text is rasterised at the size it
    // shows, and turned afterwards.
    const Affine2& m = layout.toScreen;
    // A negative determinant means a flip, taken here as a mirror in x followed by a rotation. A
    // vertical flip (a = 1, d = -1) gives an angle of half a turn: negating x and then turning by
    // it leaves x as it was and y negated.
    bool mirrored = m.a * m.d - m.b * m.c < 0;
    float ca = mirrored ? -m.a : m.a, cb = mirrored ? -m.b : m.b;
    float sx = m.scaleX(), sy = m.scaleY();
    float angle = std::atan2(cb, ca);
    Vec2 pivot = m.apply({0, 0});
    const ScreenRect& r = layout.rect;
    GraphicDrawContext ctx;
    // With the pivot at x 100, r.x -20, width 40 and scale 2, the rect starts at 60 and is 80
    // wide.
    ctx.rect = {pivot.x + r.x * sx, pivot.y + r.y * sy, r.width * sx, r.height * sy};
    ctx.scale = sy;
    ctx.pixelScale = pixelScale;
    ctx.color = color;
    g.populate(ctx, out, runs, texture);
    if (mirrored || std::fabs(angle) > 1e-6f) {
        float cs = std::cos(angle), sn = std::sin(angle);
        for (Vertex2D& v : out) {
            float x = v.position.x - pivot.x, y = v.position.y - pivot.y;
            if (mirrored) x = -x;
            v.position = {pivot.x + cs * x - sn * y, pivot.y + sn * x + cs * y};
        }
    }
    size_t before = out.size();
    for (auto& c : g.gameObject().components()) {
        if (!isComponent<MeshEffect>(*c)) continue;
        auto* e = static_cast<MeshEffect*>(c.get());
        if (!e->isActiveAndEnabled()) continue;
        Engine::get().guarded("mesh effect", [&] { e->modifyMesh(out); });
    }
    // An effect that changed the number of vertices leaves no runs to split by.
    if (out.size() != before && !runs.empty()) {
        texture = runs.front().texture;
        runs.clear();
    }
}

bool buildGraphicMesh(Graphic& g, std::vector<Vertex2D>& out, std::vector<TextRun>& runs,
                      Texture*& texture, float pixelScale) {
    auto layout = layoutOf(g.transform());
    if (!layout) return false;
    buildGraphicMesh(g, *layout, g.drawColor(), pixelScale, out, runs, texture);
    return true;
}

}  // namespace eng
