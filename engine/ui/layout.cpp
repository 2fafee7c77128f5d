/*
 * Places interface elements on screen by composing one affine map per level, from the root canvas
 * down. canvasLayout gives the top node, childLayout derives a node from its parent's, and
 * layoutOf chains the two for one object. Hit tests go the other way: toLocal inverts a node's
 * map, so that contains can compare the point with an unrotated rectangle. Nothing is cached here;
 * each layoutOf call walks the ancestors again.
 */
#include "engine/ui/layout.h"

#include <cmath>
#include <vector>

#include "engine/core/object.h"
#include "engine/platform/screen.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace eng {

Affine2 Affine2::operator*(const Affine2& o) const {
    Affine2 r;
    r.a = a * o.a + c * o.b;
    r.b = b * o.a + d * o.b;
    r.c = a * o.c + c * o.d;
    r.d = b * o.c + d * o.d;
    r.tx = a * o.tx + c * o.ty + tx;
    r.ty = b * o.tx + d * o.ty + ty;
    return r;
}

bool Affine2::inverse(Affine2& out) const {
    float det = a * d - b * c;
    // The determinant is the area scale, so a zero scale on either axis ends here instead of
    // dividing by zero.
    if (std::fabs(det) < 1e-12f) {
        out = Affine2{};
        return false;
    }
    float k = 1.f / det;
    out.a = d * k;
    out.b = -b * k;
    out.c = -c * k;
    out.d = a * k;
    // Uses the inverted linear part, so it must follow the four assignments above. `out` has to be
    // another object than this one, since `a` is read again after `out.a` is written.
    out.tx = -(out.a * tx + out.c * ty);
    out.ty = -(out.b * tx + out.d * ty);
    return true;
}

// The length of the mapped x unit vector, so a mirrored axis still gives a positive scale.
float Affine2::scaleX() const {
    return std::sqrt(a * a + b * b);
}
float Affine2::scaleY() const {
    return std::sqrt(c * c + d * d);
}
float Affine2::rotationDegrees() const {
    return std::atan2(b, a) * kRad2Deg;
}

Affine2 Affine2::trs(Vec2 t, float degrees, Vec2 s) {
    Affine2 m;
    if (degrees == 0.f) {
        m.a = s.x;
        m.d = s.y;
    } else {
        // Scales first, then turns: 90 degrees with scale (2, 3) gives b = 2 and c = -3, with a
        // and d about 0.
        float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
        m.a = cs * s.x;
        m.b = sn * s.x;
        m.c = -sn * s.y;
        m.d = cs * s.y;
    }
    m.tx = t.x;
    m.ty = t.y;
    return m;
}

ScreenRect LayoutNode::screenBounds() const {
    Vec2 p[4] = {toScreen.apply({rect.x, rect.y}), toScreen.apply({rect.x + rect.width, rect.y}),
                 toScreen.apply({rect.x, rect.y + rect.height}),
                 toScreen.apply({rect.x + rect.width, rect.y + rect.height})};
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    // A turn can make any corner the outermost one. Taking min and max also keeps the returned
    // width and height non-negative when the rectangle's own size is negative.
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x), x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y), y1 = std::max(y1, q.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool LayoutNode::toLocal(Vec2 screenPoint, Vec2& local) const {
    Affine2 inv;
    if (!toScreen.inverse(inv)) return false;
    local = inv.apply(screenPoint);
    return true;
}

bool LayoutNode::contains(Vec2 screenPoint) const {
    Vec2 l;
    if (!toLocal(screenPoint, l)) return false;
    // Negative sizes (a rectangle smaller than nothing) contain no point.
    return l.x >= rect.x && l.y >= rect.y && l.x < rect.x + rect.width &&
           l.y < rect.y + rect.height;
}

Canvas* rootCanvasOf(const Transform& t) {
    Canvas* found = nullptr;
    // Goes on to the top instead of stopping at the first hit, so nested canvases yield the
    // outermost enabled one.
    for (const Transform* x = &t; x; x = x->parent())
        if (auto* c = componentOf<Canvas>(x->gameObject()); c && c->enabled()) found = c;
    return found;
}

LayoutNode canvasLayout(const Canvas& canvas, float w, float h) {
    float s = canvas.scaleFactorFor(w, h);
    LayoutNode n;
    // The origin is the screen's centre. For 1920 x 1080 and s = 2 the rectangle is {-480, -270,
    // 960, 540}, and x = -480 maps to -480 * 2 + 960 = 0.
    n.toScreen = Affine2::trs({w * 0.5f, h * 0.5f}, 0.f, {s, s});
    n.rect = {-w * 0.5f / s, -h * 0.5f / s, w / s, h / s};
    return n;
}

namespace {
float zRotation(const Transform& t) {
    Quat q = t.localRotation();
    if (q.x == 0.f && q.y == 0.f && q.z == 0.f) return 0.f;
    float z = t.localEulerAngles().z;
    // Brings the angle into the signed range: 350 becomes -10.
    return z > 180.f ? z - 360.f : z;
}
}  // namespace

LayoutNode childLayout(const LayoutNode& parent, Transform& child, bool sync) {
    LayoutNode n;
    Vec2 local;
    if (auto* rt = componentOf<RectTransform>(child.gameObject())) {
        auto place =
            rt->place({parent.rect.x, parent.rect.y}, {parent.rect.width, parent.rect.height});
        local = sync ? rt->sync(place.reference) : rt->localPositionFor(place.reference);
        Vec2 p = rt->pivot();
        // Puts the pivot at the origin: size 100 x 40 with pivot (0.5, 0) gives {-50, 0, 100, 40}.
        n.rect = {-p.x * place.size.x, -p.y * place.size.y, place.size.x, place.size.y};
    } else {
        Vec3 lp = child.localPosition();
        local = {lp.x, lp.y};
        n.rect = parent.rect;
    }
    Vec3 s = child.localScale();
    n.toScreen = parent.toScreen * Affine2::trs(local, zRotation(child), {s.x, s.y});
    return n;
}

std::optional<LayoutNode> layoutOf(const Transform& t) {
    Canvas* canvas = rootCanvasOf(t);
    if (!canvas) return std::nullopt;
    std::vector<Transform*> chain;
    // The const_cast only serves childLayout's signature: with sync false it writes nothing. The
    // chain is gathered from the child upwards and replayed in reverse, because each node needs
    // its parent's layout first.
    for (Transform* x = const_cast<Transform*>(&t); x && x != &canvas->transform(); x = x->parent())
        chain.push_back(x);
    LayoutNode n = canvasLayout(*canvas, float(Screen::width()), float(Screen::height()));
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) n = childLayout(n, **it, false);
    return n;
}

}  // namespace eng
